/*
 * Checks and replaces log-on passwords in the user table, and converts mail-account passwords to
 * and from their stored form. The check and the setter both start from openUser, which hands back
 * an updatable recordset on the user's row, so a new hash is written through the same row that was
 * read. The mail functions touch no table: the caller stores what StoredMailPassword returns and
 * later gives it to MailPassword.
 */
#include "catalog/UserPasswords.h"

#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/crypt/Cipher.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <exception>

namespace catalog {

namespace {

// An unknown user gives a recordset that is already at its end, which both callers test before
// they read or write a field. Optimistic locking rather than read-only, because the callers go on
// to Update this row.
ado::Recordset openUser(ado::Connection& conn, const QString& userId) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT qzUserId, qzUserPassword FROM qzGroupUsers WHERE qzUserId=") +
                ado::SqlLiteral(userId, conn.Target()),
            conn, ado::adOpenKeyset, ado::adLockOptimistic);
    return rs;
}

QString storedText(const QVariant& v) { return vb::IsNull(v) || vb::IsEmpty(v) ? QString() : v.toString(); }

} // namespace

bool CheckUserPassword(ado::Connection& conn, const QString& userId, const QString& password, PasswordCheck* found) {
    ado::Recordset rs = openUser(conn, userId);
    if (rs.IsEOF())
        return false;
    // Taken from the row and not from the argument, as the database may match an id written in
    // another case.
    if (found)
        found->userId = storedText(rs.Fields(QStringLiteral("qzUserId")).Value());
    const QString stored = storedText(rs.Fields(QStringLiteral("qzUserPassword")).Value());
    if (cipher::isPasswordHash(stored)) {
        // Timed around the verification alone, so the query is not counted; the plain-value
        // branches leave verifying as it was.
        const auto start = std::chrono::steady_clock::now();
        const bool right = cipher::verifyPassword(password, stored);
        if (found)
            found->verifying = std::chrono::steady_clock::now() - start;
        return right;
    }
    if (stored.trimmed().isEmpty())
        return password.isEmpty();
    if (stored.compare(password, Qt::CaseInsensitive) != 0)
        return false;
    // The old plain value served once; from now on only its hash is kept.
    const QString hash = cipher::hashPassword(password);
    try {
        if (!hash.isEmpty())
            rs.Update({QStringLiteral("qzUserPassword")}, {hash});
    } catch (const std::exception&) {
        // Another log-on of the user replaced it first, or it cannot be written now: the
        // password was right all the same, and the next log-on tries again.
    }
    return true;
}

bool SetUserPassword(ado::Connection& conn, const QString& userId, const QString& password) {
    ado::Recordset rs = openUser(conn, userId);
    if (rs.IsEOF())
        return false;
    const QString hash = cipher::hashPassword(password);
    // An empty hash means that hashing failed. Storing it would blank the column, and the check
    // accepts an empty password for a blank value.
    if (hash.isEmpty())
        return false;
    rs.Update({QStringLiteral("qzUserPassword")}, {hash});
    return true;
}

QString StoredMailPassword(const QString& password) {
    if (password.isEmpty())
        return QString();
    const QString token = cipher::encrypt(password);
    if (token.isEmpty()) // never fall back to storing it in clear
        throw vb::Error(31002,
                        QStringLiteral("The password could not be enciphered: the key file ") + cipher::keyFile() +
                            QStringLiteral(" cannot be read or made."));
    return token;
}

QString MailPassword(const QVariant& stored) {
    const QString text = storedText(stored);
    return cipher::looksEnciphered(text) ? cipher::decrypt(text) : text;
}

} // namespace catalog
