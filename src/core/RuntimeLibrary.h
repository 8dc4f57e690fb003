#pragma once

#include <QString>

#include <dlfcn.h>

#include <initializer_list>

// A C library loaded with dlopen when it is first needed instead of linked: every library the
// program links is mapped and relocated before its first window, and these serve a few windows
// only. Its header still gives the types (decltype(&::function)). Header-only, so the
// spreadsheet part, which links nothing of the program, can use it too.
class RuntimeLibrary {
public:
    // Opens the first of the sonames that loads; false with the loader's reasons when none does.
    bool open(std::initializer_list<const char*> sonames, QString* reasons) {
        reasons->clear();
        for (const char* name : sonames) {
            if ((m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
                return true;
            *reasons += QString::fromLocal8Bit(dlerror()) + QLatin1Char(' ');
        }
        *reasons = reasons->trimmed();
        return false;
    }
    // Points fn at the library's symbol; false (fn null) when the library lacks it.
    template <typename Fn>
    bool resolve(Fn& fn, const char* symbol) {
        fn = reinterpret_cast<Fn>(dlsym(m_handle, symbol));
        return fn != nullptr;
    }
    void close() {
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
    }

private:
    void* m_handle = nullptr;
};
