#pragma once
// The markup pieces the catalog renderer and the mini table share: the line buffer, the
// templates, the three ways a value goes into a page, and the pure rules (colour text,
// numeric text, rating shares, the paging row).
//
// Every value goes in through one of text(), bare() and urlPart(); only the templates'
// own "~" become double quotes, so a value can never open or close an attribute.

#include <QString>
#include <array>

namespace web::markup {

// Lines as the site's pages expect them: CR LF before every line, none after the last.
class HtmlBuffer {
public:
    void reset() { m_text.clear(); }
    void addLine(const QString& line) {
        m_text += QLatin1String("\r\n");
        m_text += line;
    }
    const QString& text() const { return m_text; }
    // The text itself, for appending a long run of lines piece by piece.
    QString& raw() { return m_text; }

private:
    QString m_text;
};

// A template of the site's markup: each "~" is a double quote.
QString tpl(const char* latin1);

// A value as element text or inside a quoted attribute: HTML-escaped.
QString text(const QString& value);
// A value inside an unquoted attribute (FACE=Arial): escaped, and blanks as character
// references as well, so that the value cannot end the attribute.
QString bare(const QString& value);
// A value inside an address: percent-encoded, letters, digits and ".,:;-_()~/" kept.
// `leading` for a page or image name that may start the address: ":" is encoded too, so
// that no value can make the address a "javascript:" one.
QString urlPart(const QString& value, bool leading = false);

// A decimal number with optional sign, point and exponent, blanks around ignored.
bool isNumericText(const QString& value);
// The number of such a text, rounded half to even to a 32-bit integer; vb::Error 6
// "Overflow" beyond it, 13 "Type mismatch" for a text that is no number.
qint32 wholeNumber32(const QString& value);

// A Windows colour number (decimal text, 0x00BBGGRR) as RRGGBB; "FFFFFF" for a text that
// is no number; "qzMakeHex: " and the description when it does not fit six digits.
QString qzMakeHex(const QString& colourNumber);

// "<a href="address">caption</a>"; the caller makes both parts safe.
QString MakeLink(const QString& address, const QString& caption);
// An image inside an anchor; the caller makes every part safe.
QString MakeImageLink(const QString& address, const QString& altText, const QString& alignment,
                      const QString& imageAddress);

// The shares of the four answers of a rating and its text ("Rated by 4 users.").
struct SurveyShares {
    std::array<int, 4> percent{};
    QString ratingText;
};
SurveyShares surveyShares(long rows, const std::array<long, 4>& counts);

// The paging row under a catalog table; `recordsFollow` is "the recordset is not at its
// end". Values are made safe here.
struct PagingRow {
    long start = 1;
    long stop = 0;
    bool recordsFollow = false;
    QString searchPhrase;
    long itemsPerPage = 0;
    long recordCount = 0;
    QString rowColour;
    QString currentColour;
    QString pageAddress;
    QString pageArgument;
    QString font;
    long lastDrawn = 0;
    long columnSpan = 1;
};
QString DrawPrevNextLinks(const PagingRow& row);

} // namespace web::markup
