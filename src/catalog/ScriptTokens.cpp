/*
 * Cuts a script into tokens in one pass over its characters, tracking which kind of quote is open.
 * A separator outside quotes closes the current token, whose text and quote character go into two
 * parallel lists sharing one index. An unclosed quote empties both lists; otherwise a final Return
 * may be added.
 */
#include "catalog/ScriptTokens.h"

#include "core/FileHelpers.h"
#include "platform/ui/Dialogs.h"

namespace modMain {

namespace {
constexpr int kTokenCap = 10000; // the scan stops once the last index passes it

bool isSeparator(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 11;
}
} // namespace

void TokenizeScript(const QString& strText, int& nLast, bool bAppendReturn, QStringList& aTokens,
                    QStringList& aQuotes) {
    nLast = -1;
    aTokens.clear();
    aQuotes.clear();
    // The added blank ends the last token, since only a separator stores one.
    const QString text = TrimAtNul(strText) + QLatin1Char(' ');
    const QString single = QStringLiteral("'");
    const QString dbl = QStringLiteral("\"");

    qsizetype start = 0;
    qsizetype length = 0;
    bool inSingle = false;
    bool inDouble = false;
    QString quote;
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (isSeparator(c) && !inSingle && !inDouble) {
            // Runs of separators store nothing, but '' has length 2 and gives an empty token
            // marked as quoted.
            if (length > 0) {
                QString token = text.mid(start, length);
                if (!quote.isEmpty())
                    token = token.mid(1, token.size() - 2);
                aTokens.append(token);
                aQuotes.append(quote);
                if (++nLast > kTokenCap)
                    break;
            }
            start = pos + 1;
            length = 0;
            quote.clear();
            continue;
        }
        ++length;
        // Inside an open quote the other quote character is plain text, so "it's" stays one token.
        if (c == QLatin1Char('\'') && !inDouble) {
            inSingle = !inSingle;
            if (inSingle)
                quote = single;
        } else if (c == QLatin1Char('"') && !inSingle) {
            inDouble = !inDouble;
            if (inDouble)
                quote = dbl;
        }
    }

    if (nLast <= kTokenCap && (inSingle || inDouble)) {
        // Running the part before an unclosed quote would run half a script.
        ui::MsgBox(QStringLiteral("Tokenizing Error.\rUnclosed quote: ") + text.mid(start).trimmed(), ui::vbCritical,
                   ui::applicationTitle());
        nLast = -1;
        aTokens.clear();
        aQuotes.clear();
        return;
    }
    if (nLast < 0 || !bAppendReturn)
        return;
    // A quoted 'return' is a value, so Return is still added after it. The check above ensures
    // last() has an element.
    if (!aQuotes.last().isEmpty() || aTokens.last().trimmed().toUpper() != QLatin1String("RETURN")) {
        aTokens.append(QStringLiteral("Return"));
        aQuotes.append(QString());
        ++nLast;
    }
}

} // namespace modMain
