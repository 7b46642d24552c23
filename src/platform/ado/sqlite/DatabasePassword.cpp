/*
 * Keeps at most one password hash in a table of the database and checks passwords against it with
 * libsodium. Both entry points read the hash through storedHash, where an empty result means no
 * password is set. Setting a password first runs the same check on the old one, then replaces the
 * row.
 */
#include "platform/ado/sqlite/DatabasePassword.h"

#include "platform/vb/Error.h"

#include <sodium.h>

namespace ado::detail {

namespace {
const QString kTable = QStringLiteral("qzDatabasePassword");

// Looks for the table first, since selecting from a missing one would fail; a table without rows
// also yields an empty string.
QString storedHash(Backend& backend) {
    const QVariantList exists = queryColumn(
        backend, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {kTable});
    if (exists.value(0).toInt() == 0)
        return {};
    return queryColumn(backend, QStringLiteral("SELECT qzHash FROM qzDatabasePassword")).value(0).toString();
}

bool matches(const QString& hash, const QString& password) {
    const QByteArray h = hash.toUtf8();
    const QByteArray p = password.toUtf8();
    // The stored string carries its own salt and cost settings, so nothing else need be kept to
    // verify it.
    return crypto_pwhash_str_verify(h.constData(), p.constData(), size_t(p.size())) == 0;
}
} // namespace

void checkDatabasePassword(Backend& backend, const QString& password) {
    const QString hash = storedHash(backend);
    if (hash.isEmpty())
        return;
    // sodium_init returns 1 when already initialised, so only a negative result is a failure.
    if (sodium_init() < 0 || !matches(hash, password))
        throw vb::Error(ErrPassword, QStringLiteral("Not a valid password."), QStringLiteral("SQLite"));
}

void setDatabasePassword(Backend& backend, const QString& newPassword, const QString& oldPassword) {
    if (sodium_init() < 0)
        throw vb::Error(ErrCommand, QStringLiteral("The password library could not start."), QStringLiteral("SQLite"));
    // Throws on a mismatch before anything is written, so the old hash stays.
    checkDatabasePassword(backend, oldPassword);
    backend.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS qzDatabasePassword (qzHash TEXT NOT NULL)"))
        ->execute({});
    backend.prepare(QStringLiteral("DELETE FROM qzDatabasePassword"))->execute({});
    // The emptied table remains, which storedHash reads as no password.
    if (newPassword.isEmpty())
        return;
    const QByteArray p = newPassword.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, p.constData(), size_t(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw vb::Error(ErrCommand, QStringLiteral("Out of memory while hashing the password."),
                        QStringLiteral("SQLite"));
    backend.prepare(QStringLiteral("INSERT INTO qzDatabasePassword (qzHash) VALUES (?)"))
        ->execute({QString::fromLatin1(hash)});
}

} // namespace ado::detail
