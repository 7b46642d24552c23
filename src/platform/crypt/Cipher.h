#pragma once
// The cipher of every stored secret (connection strings, command-line values, package
// passwords): libsodium secretbox under a key that belongs to the installation.
// The key lives in a key file readable by its owner only (mode 0600), made with a
// random key the first time a text is enciphered; no key is compiled in.
//
// An enciphered text is one printable token ("qz1" + URL-safe base64 without padding):
// no blanks, no line breaks, no "=", so it never contains "PROVIDER=" and passes as
// one command-line value.

#include <QString>

namespace cipher {

// Where the key file is: the path set here, else the environment variable
// QZ_KEY_FILE, else "Quillark/cipher.key" in the user's configuration folder.
// An empty path restores the default. All programs of the system share the file.
void setKeyFile(const QString& path);
QString keyFile();

// The token for `plain` (UTF-8 inside); "" when no key could be read or made.
QString encrypt(const QString& plain);

// A package token for `plain` ("qzp1" + URL-safe base64): enciphered under a fresh
// random key that the token itself carries, so that it deciphers on any machine. It
// keeps the text out of plain sight and no further: whoever holds the setup file can
// read it. "" when it cannot be made.
QString encryptForPackage(const QString& plain);

// The text inside a token of this installation's key or inside a package token; ""
// for a token that is tampered with, truncated, made under another key, or when the
// key file is missing. Never creates a key.
QString decrypt(const QString& token);

// True when `text` has the outer form of either token (a cheap test, no key needed).
bool looksEnciphered(const QString& text);
// True when `text` begins as a token does, whatever follows: a damaged token still tells
// what it was.
bool startsEnciphered(const QString& text);

} // namespace cipher
