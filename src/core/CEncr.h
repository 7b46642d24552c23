#pragma once
// The cipher wrapper every program of the system enciphers and deciphers with, so that
// a text enciphered by one deciphers in all. The key is the installation's key file
// (see platform/crypt/Cipher.h), never a key in the program.

#include <QString>

class CEncr {
public:
    // The enciphered token; "" when it cannot be made.
    QString EncryptString(const QString& text) const;
    // The plain text; "" for anything that is not a token of this installation's key.
    QString DecryptString(const QString& text) const;
};

namespace modMain {

// CEncr().DecryptString(text).
QString DecryptText(const QString& text);
// clsEncodeEncr().DecodeString(text).
QString DecodeText(const QString& text);

} // namespace modMain
