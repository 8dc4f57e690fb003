#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests (offscreen, no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Release: the same optimisation as the program, without debug information, which would make
# each of the many test executables tens of megabytes and their links the longest step.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
cmake --build build-test -j2
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
