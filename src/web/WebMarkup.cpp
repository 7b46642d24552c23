/*
 * Turns plain values into pieces of HTML and keeps no state between calls. The escaping helpers
 * build on one another, bare() on text(), and the paging row picks one of them for each value by
 * where it lands: element text, an unquoted attribute or an address. Number texts pass
 * isNumericText() before wholeNumber32() converts them, and qzMakeHex() turns a failure of that
 * conversion into text instead of letting it out. The link makers join their arguments as they
 * come, so these must arrive escaped.
 */
#include "web/WebMarkup.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/common/HtmlSafe.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace web::markup {

// Values are joined to a template after this call, never passed through it, so a "~" within a
// value stays a "~".
QString tpl(const char* latin1) { return QString::fromLatin1(latin1).replace(QLatin1Char('~'), QLatin1Char('"')); }

QString text(const QString& value) { return widgets::htmlEscaped(value, false); }

QString bare(const QString& value) {
    QString out = text(value);
    // Blanks are replaced after the escaping: the other way round, the "&" of each reference would
    // itself be escaped and the reference would show as text.
    out.replace(QLatin1Char(' '), QLatin1String("&#32;"))
        .replace(QLatin1Char('\t'), QLatin1String("&#9;"))
        .replace(QLatin1Char('\f'), QLatin1String("&#12;"));
    return out;
}

// Blanks, quotes, "&" and ">" all come out percent-encoded ("a&b" gives "a%26b"), so the result
// fits an unquoted HREF without further escaping.
QString urlPart(const QString& value, bool leading) {
    return QString::fromLatin1(
        QUrl::toPercentEncoding(value, leading ? QByteArrayLiteral(",;()/") : QByteArrayLiteral(",:;()/")));
}

// Takes "5." and ".5" as well as "-1e3", but not an empty text, a lone "." or "1,5".
bool isNumericText(const QString& value) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(value).hasMatch();
}

qint32 wholeNumber32(const QString& value) {
    if (!isNumericText(value))
        throw vb::Error::typeMismatch();
    return vb::CLng(QVariant(value.trimmed().toDouble()));
}

QString qzMakeHex(const QString& colourNumber) {
    try {
        QString hex = QStringLiteral("FFFFFF");
        if (isNumericText(colourNumber))
            hex = QString::number(quint32(wholeNumber32(colourNumber)), 16).toUpper();
        // A negative number becomes eight digits through the unsigned cast (-1 gives FFFFFFFF) and
        // ends here, as does anything above 16777215.
        if (hex.size() > 6)
            throw vb::Error::invalidProcedureCall();
        hex = hex.rightJustified(6, QLatin1Char('0'));
        // Swaps the outer byte pairs: 255 is padded to "0000FF" and comes out as "FF0000", red.
        return hex.mid(4, 2) + hex.mid(2, 2) + hex.left(2);
    } catch (const vb::Error& e) {
        return QStringLiteral("qzMakeHex: ") + e.description();
    }
}

QString MakeLink(const QString& address, const QString& caption) {
    return QStringLiteral("<a href=\"") + address + QStringLiteral("\">") + caption + QStringLiteral("</a>");
}

QString MakeImageLink(const QString& address, const QString& altText, const QString& alignment,
                      const QString& imageAddress) {
    return QStringLiteral("<a href=\"") + address + QStringLiteral("\"><IMG hspace=\"5\" alt=\"") + altText +
        QStringLiteral("\" border=\"0\" align=\"") + alignment + QStringLiteral("\" src=\"") + imageAddress +
        QStringLiteral("\"></a>");
}

SurveyShares surveyShares(long rows, const std::array<long, 4>& counts) {
    SurveyShares out;
    long total = 0;
    for (long c : counts)
        total += c;
    // With no answers counted, the percentages stay 0 and the rating text stays empty, even when
    // rows is not 0; this also keeps the division below from a zero total.
    if (total < 1)
        return out;
    int sum = 0;
    for (size_t i = 0; i < 4; ++i) {
        out.percent[i] = int(vb::Round(double(counts[i]) / double(total) * 100.0));
        sum += out.percent[i];
    }
    // Plain rounding stands if it adds up. Counts 1, 1, 4, 0 round to 17, 17, 67, which is 101;
    // their whole shares 16, 16, 66 leave two points, all remainders tie, and the result is 17,
    // 17, 66, 0.
    if (sum != 100) {
        // Largest remainder: each answer its whole share, the points left over to the
        // largest remainders, a tie to the lower answer. Nobody's answer gets a point
        // it was never given.
        std::array<long, 4> remainder{};
        int left = 100;
        for (size_t i = 0; i < 4; ++i) {
            out.percent[i] = int(counts[i] * 100 / total);
            remainder[i] = counts[i] * 100 % total;
            left -= out.percent[i];
        }
        for (; left > 0; --left) {
            size_t best = 0;
            for (size_t i = 1; i < 4; ++i)
                if (remainder[i] > remainder[best])
                    best = i;
            ++out.percent[best];
            // Below any real remainder, so no answer gets a second leftover point.
            remainder[best] = -1;
        }
    }
    out.ratingText = QStringLiteral("Rated by ") + QString::number(rows) +
        (rows == 1 ? QStringLiteral(" user.") : QStringLiteral(" users."));
    return out;
}

namespace {
// A row numbers every page up to this many; beyond, the first, the last and those within
// kPagesAround of the current one.
constexpr long kPagesInOneRow = 15;
constexpr long kPagesAround = 4;
} // namespace

QString DrawPrevNextLinks(const PagingRow& r) {
    HtmlBuffer b;
    const QString address =
        bare(r.pageAddress) + QLatin1Char('?') + bare(r.pageArgument) + QStringLiteral("&amp;Start=");
    const QString search = QStringLiteral("&amp;Search=") + urlPart(r.searchPhrase);
    const QString font = text(r.font);
    const bool previous = r.start != 1;
    b.addLine(QStringLiteral("<tr><td BGCOLOR =#") + bare(r.rowColour) + QStringLiteral(" COLSPAN=") +
              QString::number(r.columnSpan) + QStringLiteral(" >"));
    if (previous) {
        if (r.recordCount > r.itemsPerPage)
            b.addLine(tpl("<HR SIZE=~1~>"));
        // A start that is not on a page boundary may lie less than a page from the top: from 5
        // with 20 per page the link goes to 1, not -15.
        const long back = std::max(1L, r.start - r.itemsPerPage);
        b.addLine(tpl("<FONT SIZE=~3~ FACE=~") + font + tpl("~><STRONG>&nbsp;&nbsp;<A HREF=") + address +
                  QString::number(back) + search +
                  QStringLiteral(">[&lt;&lt;<u>Previous</u>]</A>&nbsp;</STRONG></FONT>"));
    }
    if (r.recordsFollow || previous) {
        if (!previous)
            b.addLine(QStringLiteral("<HR SIZE=1>"));
        // Without items per page there are no pages to number. Where more pages than fit
        // one row: the first, those around the current one and the last, a gap marked
        // between them, so that the row weighs the same at any size of table.
        const long pages = r.itemsPerPage >= 1 && r.recordCount > 0
            ? (r.recordCount - 1) / r.itemsPerPage + 1 : 0;
        // The page that holds item r.start: 21 with 20 per page is on page 2. The fallback of 1
        // avoids dividing by zero.
        const long current = r.itemsPerPage >= 1 ? (std::max(1L, r.start) - 1) / r.itemsPerPage + 1 : 1;
        const bool all = pages <= kPagesInOneRow;
        // The window is nine pages wide and slides inward at either end: of 30 pages, page 1 gives
        // 2 to 10, page 15 gives 11 to 19, page 30 gives 21 to 29. The inner max keeps the upper
        // bound from falling below 2, which std::clamp does not allow.
        const long from = std::clamp(current - kPagesAround, 2L, std::max(2L, pages - 2 * kPagesAround - 1));
        const long to = std::min(pages - 1, std::max(from + 2 * kPagesAround, current + kPagesAround));
        long shownBefore = 0;
        for (long k = 1; k <= pages; ++k) {
            if (!all && k != 1 && k != pages && (k < from || k > to))
                continue;
            if (k != shownBefore + 1)
                b.addLine(QStringLiteral("<STRONG>&hellip;&nbsp;</STRONG>"));
            shownBefore = k;
            const long s = 1 + (k - 1) * r.itemsPerPage;
            // Only a start that is exactly a page's first item marks that page as current; any
            // other start leaves every number a link.
            if (s == r.start)
                b.addLine(QStringLiteral("<STRONG><FONT COLOR=") + bare(r.currentColour) + QLatin1Char('>') +
                          QString::number(k) + QStringLiteral("</FONT>&nbsp;</STRONG>"));
            else
                b.addLine(QStringLiteral("<STRONG><A HREF=") + address + QString::number(s) + search +
                          QStringLiteral("><u>") + QString::number(k) + QStringLiteral("</u></A>&nbsp;</STRONG>"));
        }
    }
    if (r.recordsFollow)
        b.addLine(QStringLiteral("<STRONG><A HREF=") + address + QString::number(r.start + r.itemsPerPage) + search +
                  QStringLiteral(">[<u>Next</u>&nbsp;&gt;&gt;]</A></STRONG>"));
    // On a short last page lastDrawn is the smaller: 45 items at 20 per page, from 41, read "Items
    // 41 to 45 of 45" although stop is 60.
    if (r.recordCount > r.itemsPerPage)
        b.addLine(tpl("<HR SIZE=~1~>&nbsp;Items ") + QString::number(r.start) + QStringLiteral(" to ") +
                  QString::number(std::min(r.stop, r.lastDrawn)) + QStringLiteral(" of ") +
                  QString::number(r.recordCount));
    b.addLine(QStringLiteral("</td></tr>"));
    return b.text();
}

} // namespace web::markup
