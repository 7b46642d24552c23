#include "platform/crypt/PasswordHash.h"

#include "platform/crypt/Sodium.h"

namespace cipher {

QString hashPassword(const QString& password) {
    if (!detail::sodiumReady())
        return {};
    const QByteArray folded = password.toCaseFolded().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, folded.constData(), static_cast<unsigned long long>(folded.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& stored) {
    if (!detail::sodiumReady() || !isPasswordHash(stored))
        return false;
    const QByteArray folded = password.toCaseFolded().toUtf8();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), folded.constData(),
                                    static_cast<unsigned long long>(folded.size())) == 0;
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() < crypto_pwhash_STRBYTES;
}

} // namespace cipher
