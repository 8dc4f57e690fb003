#pragma once

#include <QString>

#include <functional>

// Runs a save under the busy cursor. A save that failed because another workstation held the
// database past the wait asks whether to try again; any other failure shows its message (the
// cause in words, see SaveFailedText). Returns true when the save went through.
//     if (!SaveWithRetry([&] { code = m_bill->save(); }))
//         return;
bool SaveWithRetry(const std::function<void()>& save, const QString& firstLine = QString());
