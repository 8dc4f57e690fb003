#include "core/PasswordHash.h"

#include "core/DbError.h"
#include "core/RuntimeLibrary.h"

#include <QObject>

#include <sodium.h>

namespace {

// libsodium is loaded when the first password is checked or set, not linked: every library the
// program links is mapped and relocated before its first window, and this one is needed only
// once the login button is pressed.
struct Sodium {
    decltype(&::sodium_init) init = nullptr;
    decltype(&::crypto_pwhash_str) hashStr = nullptr;
    decltype(&::crypto_pwhash_str_verify) verifyStr = nullptr;
};

const Sodium& sodium() {
    static Sodium lib;
    static const QString problem = [] {
        static RuntimeLibrary library;
        QString reasons;
        if (!library.open({"libsodium.so.23", "libsodium.so"}, &reasons))
            return QObject::tr("找不到密码库libsodium（%1）").arg(reasons);
        if (!(library.resolve(lib.init, "sodium_init") & library.resolve(lib.hashStr, "crypto_pwhash_str") &
              library.resolve(lib.verifyStr, "crypto_pwhash_str_verify")))
            return QObject::tr("密码库libsodium的版本不符");
        if (lib.init() < 0)
            return QObject::tr("密码库初始化失败");
        return QString();
    }();
    if (!problem.isEmpty())
        throw DbError(problem);
    return lib;
}

} // namespace

namespace PasswordHash {

QString hash(const QString& password) {
    const Sodium& s = sodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (s.hashStr(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                  crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError(QObject::tr("内存不足，无法保存密码"));
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password) {
    const QByteArray h = storedHash.toLatin1();
    if (!h.startsWith("$argon2"))
        return false;
    const Sodium& s = sodium();
    const QByteArray utf8 = password.toUtf8();
    return s.verifyStr(h.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace PasswordHash
