#include "catalog/SqlText.h"

namespace modMain {

QString NormalizeWhitespace(const QString& sql)
{
    QString s = sql;
    s.replace(QChar(11), QLatin1Char(' '));
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c != QLatin1Char(' ') || !out.endsWith(QLatin1Char(' ')))
            out += c;
    return out;
}

} // namespace modMain
