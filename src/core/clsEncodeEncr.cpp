#include "core/clsEncodeEncr.h"

#include "core/AnsiText.h"
#include "core/FileHelpers.h"

namespace {

// VB's Trim: blanks only, not tabs or line breaks.
QString trimBlanks(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from] == QLatin1Char(' '))
        ++from;
    while (to > from && s[to - 1] == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

int hexValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString clsEncodeEncr::EncodeString(const QString& text) const {
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = modMain::TextToAnsi(trimBlanks(modMain::TrimAtNul(text)));
    QString out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += QLatin1Char(digits[b & 0x0f]);
        out += QLatin1Char(digits[b >> 4]);
    }
    return out;
}

QString clsEncodeEncr::DecodeString(const QString& text) const {
    if (text.isEmpty()) // most stored values are empty
        return QString();
    const QString s = trimBlanks(modMain::TrimAtNul(text));
    // The pair swapped back is read as a hexadecimal number up to its first non-digit.
    const auto byteAt = [&s](qsizetype i) {
        const int high = hexValue(s[i + 1]);
        const int low = hexValue(s[i]);
        return high < 0 ? 0 : (low < 0 ? high : high * 16 + low);
    };
    // Plain ASCII, nearly every value a compiled record holds, goes straight into the text;
    // other bytes are decoded as a whole.
    QString plain(s.size() / 2, Qt::Uninitialized);
    qsizetype i = 0;
    for (; i + 1 < s.size(); i += 2) {
        const int value = byteAt(i);
        if (value >= 0x80)
            break;
        plain[i / 2] = QChar(value);
    }
    if (i + 1 >= s.size())
        return plain;
    QByteArray bytes;
    bytes.reserve(s.size() / 2);
    for (i = 0; i + 1 < s.size(); i += 2)
        bytes.append(static_cast<char>(byteAt(i)));
    return modMain::AnsiToText(bytes);
}
