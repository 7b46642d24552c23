/*
 * Makes and checks the stored form of log-on passwords. Both ways fold the password's case first
 * and must go on doing it alike, or stored hashes stop matching. A check first takes the hash
 * string apart and recomputes it with the Argon2 library on pooled memory; where that path reaches
 * no verdict, libsodium checks the same string.
 */
#include "platform/crypt/PasswordHash.h"

#include "platform/crypt/PasswordMemory.h"
#include "platform/crypt/Sodium.h"

#include <argon2.h>

#include <algorithm>
#include <optional>

namespace cipher {

namespace {

// Unpadded base64 as the hash string carries it; nothing when not exactly that.
std::optional<QByteArray> fromBase64(const QByteArray& text) {
    const auto options = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;
    auto decoded = QByteArray::fromBase64Encoding(text, options | QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the bytes again must give the same text. "QQ" and "QR" both stand for the single
    // byte "A", but only "QQ" is what the encoder writes, so "QR" is refused.
    if (!decoded || decoded.decoded.toBase64(options) != text)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// The value of a cost field: "m=65536" with the name "m=" gives 65536. The test for digits keeps
// out signs and blanks, and a number beyond 32 bits gives nothing.
std::optional<quint32> number(const QByteArray& field, const char* name) {
    if (!field.startsWith(name))
        return std::nullopt;
    const QByteArray digits = field.mid(qstrlen(name));
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const quint32 n = digits.toUInt(&ok);
    return ok ? std::optional<quint32>(n) : std::nullopt;
}

// The check of the form libsodium writes ($argon2id$v=19$m=..,t=..,p=1$salt$hash) with the
// Argon2 library on memory kept between checks, at the cost the string names; nothing for
// any other form, which libsodium checks as before.
std::optional<bool> verifyKeepingMemory(const QByteArray& hash, const QByteArray& password) {
    const QList<QByteArray> parts = hash.split('$');
    // The string begins with "$", so its five fields split into six parts, the first of them
    // empty.
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != "argon2id" || parts[2] != "v=19")
        return std::nullopt;
    const QList<QByteArray> costs = parts[3].split(',');
    if (costs.size() != 3)
        return std::nullopt;
    const std::optional<quint32> memory = number(costs[0], "m=");
    const std::optional<quint32> passes = number(costs[1], "t=");
    const std::optional<quint32> lanes = number(costs[2], "p=");
    std::optional<QByteArray> salt = fromBase64(parts[4]);
    const std::optional<QByteArray> expected = fromBase64(parts[5]);
    // An absent lane count also differs from 1, so this one comparison covers both cases.
    if (!memory || !passes || lanes != 1u || !salt || !expected || expected->isEmpty())
        return std::nullopt;
    // As long as the stored hash, because the library compares as many bytes as it computes.
    QByteArray out(expected->size(), '\0');
    argon2_context c{};
    c.out = reinterpret_cast<uint8_t*>(out.data());
    c.outlen = uint32_t(out.size());
    c.pwd = reinterpret_cast<uint8_t*>(const_cast<char*>(password.constData())); // only read: no clearing flag
    c.pwdlen = uint32_t(password.size());
    c.salt = reinterpret_cast<uint8_t*>(salt->data());
    c.saltlen = uint32_t(salt->size());
    c.t_cost = *passes;
    // Counted in KiB: 65536 asks the pool for a block of 64 MB.
    c.m_cost = *memory;
    c.lanes = 1;
    c.threads = 1;
    c.version = ARGON2_VERSION_13;
    c.allocate_cbk = detail::takePasswordMemory;
    c.free_cbk = detail::giveBackPasswordMemory;
    c.flags = ARGON2_DEFAULT_FLAGS;
    const int result = argon2_verify_ctx(&c, expected->constData(), Argon2_id);
    sodium_memzero(out.data(), size_t(out.size()));
    if (result == ARGON2_OK)
        return true;
    // Only a mismatch is a "no". Other codes, a failed allocation among them, must not pass for a
    // wrong password.
    if (result == ARGON2_VERIFY_MISMATCH)
        return false;
    return std::nullopt; // costs the library refuses: libsodium decides
}

} // namespace

QString hashPassword(const QString& password) {
    if (!detail::sodiumReady())
        return {};
    const QByteArray folded = password.toCaseFolded().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // libsodium draws a new salt for each call, so one password gives different strings; compare
    // through verifyPassword, not by equality.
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
    // Tests whether there is a verdict, not what it is: a mismatch returns false here without a
    // second check by libsodium.
    if (const std::optional<bool> matched = verifyKeepingMemory(hash, folded))
        return *matched;
    return crypto_pwhash_str_verify(hash.constData(), folded.constData(),
                                    static_cast<unsigned long long>(folded.size())) == 0;
}

// Looks at the beginning and the length only. The length stays below the constant because that
// counts the closing zero byte too.
bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() < crypto_pwhash_STRBYTES;
}

} // namespace cipher
