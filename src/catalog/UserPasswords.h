#pragma once
// Passwords of the user table (qzGroupUsers.qzUserPassword) and of the mail accounts
// (qzZSystemWebAccounts.qzPassword) as they are stored: log-on passwords as Argon2id
// hashes, mail passwords enciphered with the installation's key.

#include "platform/ado/Connection.h"

#include <QString>
#include <QVariant>

#include <chrono>

namespace catalog {

// What a password check found beside its answer.
struct PasswordCheck {
    QString userId; // as the user table holds it; "" when there is no such user
    std::chrono::nanoseconds verifying{0}; // the hash's verification alone
};

// Checks a log-on password against the user's stored value. A hash is verified; an
// old plain value (or a blank one, matched only by an empty password) compares
// without regard to case, and a plain value that matches is replaced by its hash.
// False when the user does not exist or the row cannot be read.
bool CheckUserPassword(ado::Connection& conn, const QString& userId, const QString& password,
                       PasswordCheck* found = nullptr);

// Stores the hash of the password for an existing user; false when there is no such user.
bool SetUserPassword(ado::Connection& conn, const QString& userId, const QString& password);

// The mail-account password to store, and the password that a stored value stands for
// (an old plain value is taken as it is). StoredMailPassword throws vb::Error when the
// key file can neither be read nor made.
QString StoredMailPassword(const QString& password);
QString MailPassword(const QVariant& stored);

} // namespace catalog
