#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <initializer_list>

// A C library loaded with dlopen when it is first needed instead of linked: every library the
// program links is mapped and relocated before its first window, and these serve a few windows
// only. Its header still gives the types (decltype(&::function)). Header-only, so the
// spreadsheet part, which links nothing of the program, can use it too.
class RuntimeLibrary {
public:
    // The one loaded instance of a library's wrapper: a class with a private default constructor
    // and bool load(QString* error), befriending RuntimeLibrary. Loaded on the first call; null
    // with *error set, on this call and every later one, when it cannot be used.
    template <typename Wrapper>
    static const Wrapper* loadOnce(QString* error) {
        static Wrapper library;
        static QString loadError;
        static const bool loaded = library.load(&loadError);
        if (!loaded) {
            if (error)
                *error = loadError;
            return nullptr;
        }
        return &library;
    }

    // Opens the first of the sonames (or file paths) that loads; false with the loader's
    // reasons when none does.
    bool open(std::initializer_list<const char*> sonames, QString* reasons) {
        QStringList names;
        for (const char* name : sonames)
            names << QString::fromLatin1(name);
        return open(names, reasons);
    }
    bool open(const QStringList& names, QString* reasons) {
        reasons->clear();
        for (const QString& name : names) {
            if ((m_handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL)))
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
