#!/usr/bin/env python3
"""The print module binds, when it is loaded, to the report engine of the program that loads it.
Every symbol of ours it needs (those without a library's version) must be exported by the
program, or the first preview fails: a program built without it would start and print nothing.
And the program itself must not link Qt PrintSupport, which the module exists to keep out of
the start. Usage: check_print_module.py <module> <program>"""
import subprocess
import sys


def dynamic_symbols(path, *options):
    out = subprocess.run(["nm", "-D", *options, path], check=True, capture_output=True, text=True).stdout
    return out.splitlines()


module, program = sys.argv[1], sys.argv[2]
# The point of the module: the program starts without Qt's printing library.
dynamic = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
if "libQt6PrintSupport" in dynamic:
    print("The program links Qt PrintSupport again: only the print module may")
    sys.exit(1)
needed = set()
for line in dynamic_symbols(module, "--undefined-only"):
    kind, name = line.split()[-2:]
    if kind == "U" and "@" not in name:
        needed.add(name)
exported = {line.split()[-1] for line in dynamic_symbols(program, "--defined-only")}
missing = sorted(needed - exported)
if missing:
    names = subprocess.run(["c++filt"], input="\n".join(missing), capture_output=True, text=True).stdout
    print("The program does not export what the print module needs:\n" + names)
    sys.exit(1)
print(f"{len(needed)} symbols the print module needs are exported by the program")
