/*
 * Forwards to the cipher functions; the two free functions build a temporary object for each call,
 * so no state is carried between calls.
 */
#include "core/CEncr.h"

#include "core/clsEncodeEncr.h"
#include "platform/crypt/Cipher.h"

QString CEncr::EncryptString(const QString& text) const { return cipher::encrypt(text); }

QString CEncr::DecryptString(const QString& text) const { return cipher::decrypt(text); }

namespace modMain {

QString DecryptText(const QString& text) { return CEncr().DecryptString(text); }

QString DecodeText(const QString& text) { return clsEncodeEncr().DecodeString(text); }

} // namespace modMain
