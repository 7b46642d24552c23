#pragma once
// The keyless field encoder: every value inside compiled configuration records, the
// start-up record and page data is stored in this form. Each byte of the text's UTF-8
// form becomes two upper-case hexadecimal digits, low digit first ("abc" -> "162636"),
// so an encoded value holds only 0-9 and A-F and needs no quoting anywhere.
// ASCII text encodes exactly as the 8-bit form always did; other letters survive too.

#include <QString>

class clsEncodeEncr {
public:
    // The text cut at its first NUL and stripped of blanks around it, encoded.
    QString EncodeString(const QString& text) const;
    // The reverse: cut at the first NUL, stripped of blanks, read in pairs (a lone last
    // character is ignored; a pair that is no hexadecimal number counts up to where it
    // stops being one). Bytes that are no valid UTF-8 are read as Latin-1.
    QString DecodeString(const QString& text) const;
};
