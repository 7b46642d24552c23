#pragma once
// Log-on passwords are stored as Argon2id hashes (libsodium's string form, which
// carries its own salt and cost). Passwords compare without regard to letter case,
// so the case-folded password is what is hashed.

#include <QString>

namespace cipher {

// The stored form of `password`; "" only when the system is out of memory.
QString hashPassword(const QString& password);

// True when `password` matches `stored`, a value made by hashPassword.
bool verifyPassword(const QString& password, const QString& stored);

// True when `stored` is a hash made by hashPassword (and not an old plain value).
bool isPasswordHash(const QString& stored);

} // namespace cipher
