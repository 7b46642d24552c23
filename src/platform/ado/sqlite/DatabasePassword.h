#pragma once
// The database password of an embedded file: an Argon2id hash kept in a table of the file
// itself. It stops the program opening the file without the password; the file is not
// enciphered, so anyone can read it with other tools.

#include "platform/ado/Backend.h"

namespace ado::detail {

// Throws ErrPassword "Not a valid password." when the file holds a hash that `password`
// does not match; a file without a hash opens with any password.
void checkDatabasePassword(Backend& backend, const QString& password);
// Replaces the hash (none when newPassword is empty) after checking oldPassword.
void setDatabasePassword(Backend& backend, const QString& newPassword, const QString& oldPassword);

void createSqliteFile(const QString& path);
void removeSqliteFile(const QString& path);

} // namespace ado::detail
