/*
 * Loads one catalog's web settings and turns its records into HTML: item tables, single item
 * boxes, a rating survey and the links among them. BuildCatInfo comes first, because it fills m,
 * which the drawing and link methods read, and it returns a record source whose markers
 * qzMakeSearch or qzMakePickExact fill. ShowMainTable walks a recordset and has showContent draw
 * the titled records, whose links come from BuildItemUrl. showContent and showSurvey share the
 * buffer m_html and reset it before they draw. Where they fail, they return text that starts with
 * the method's name and keep the exception in m_failure.
 */
#include "web/clsParse.h"

#include "catalog/Placeholders.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/common/HtmlSafe.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

namespace web {

using markup::bare;
using markup::text;
using markup::tpl;
using markup::urlPart;

namespace {

QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A variant of another type gives a default recordset here, not an error, so the script-facing
// methods can pass on whatever they were handed.
ado::Recordset recordsetOf(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<ado::Recordset>() ? v.value<ado::Recordset>() : ado::Recordset();
}

// A closed connection when the page passed none: the query then fails with its message.
ado::Connection connectionOf(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<ado::Connection>() ? v.value<ado::Connection>() : ado::Connection();
}

// The value of a column of the current row; a name qualified by its table reads the bare column.
QVariant fieldValue(const ado::Recordset& rs, QString field) {
    // Cuts at the first dot: "Items.Title" reads column "Title", and a name without a dot is used
    // as it stands.
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        field = field.mid(dot + 1);
    return rs.Fields(field).Value();
}

// An id the page passed: a whole number of 32 bits, as a number or as text.
std::optional<qint32> wholeId(const QVariant& v) {
    // Blanks around the number and a sign are allowed, so " +12 " is 12, while "12.0", "1e3" and
    // the empty text give no id.
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    qint64 n = 0;
    if (v.metaType().id() == QMetaType::QString) {
        if (!digits.match(v.toString()).hasMatch())
            return std::nullopt;
        bool ok = false;
        // The pattern puts no limit on the number of digits, so the conversion can still fail
        // beyond 64 bits.
        n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    } else if (vb::IsNumeric(v) && !vb::IsEmpty(v) && v.metaType().id() != QMetaType::Bool) {
        // Casting a huge double to an integer is undefined in C++, so the size is bounded before
        // the cast. NaN fails the first test, since it equals nothing, and infinity fails the
        // second. 3e9 still passes here and is turned away by the exact 32-bit check below.
        const double d = v.toDouble();
        if (d != std::floor(d) || std::abs(d) > 4e9)
            return std::nullopt;
        n = qint64(d);
    } else {
        // Empty, Null and booleans end up here, so an unset value is not mistaken for id 0.
        return std::nullopt;
    }
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

// The id as a message shows it.
QString idText(const QVariant& v, std::optional<qint32> id) {
    // A parsed id is plain digits; a value that did not parse goes through text() below, because
    // the message is put into a page.
    if (id)
        return QString::number(*id);
    try {
        return text(vb::CStr(v));
    } catch (const vb::Error&) {
        return QStringLiteral("Null"); // only Null has no text form
    }
}

// A position of the paragraph search, which the site's pages hold in 16 bits.
qsizetype position16(qsizetype p) {
    // The limit is on positions, not on the length of the text: a longer text works as long as no
    // mark or search start lies beyond 32767.
    if (p > 32767)
        throw vb::Error::overflow();
    return p;
}

// Paragraphs start to end (1-based) of a text parted by "<BR>" in any case.
QString paragraphs(const QString& s, int start, int end) {
    // For a start after the first, the result keeps the "<BR>" that leads into the paragraph, so
    // pieces cut separately can be put one after another without losing a break. In "a<BR>b<BR>c",
    // paragraph 1 to 1 is "a" and 2 to 2 is "<BR>b". The mark after the last wanted paragraph is
    // left out.
    static const QString mark = QStringLiteral("<BR>");
    const auto find = [&](qsizetype from) { // 1-based, 0 when none
        // indexOf counts from 0 and gives -1 for no hit; the added 1 turns that into a 1-based
        // position and 0.
        return position16(s.indexOf(mark, from - 1, Qt::CaseInsensitive) + 1);
    };
    if (start < 1)
        return {};
    qsizetype begin = 1;
    if (start > 1) {
        qsizetype from = 1;
        // Paragraph n begins at mark n - 1, so start - 1 marks are passed. If the text has fewer,
        // the paragraph does not exist and the result is empty.
        for (int i = 1; i < start; ++i) {
            const qsizetype hit = find(from);
            if (hit == 0)
                return {};
            begin = hit;
            // 4 is the length of "<BR>", so the next search begins right behind the mark.
            from = position16(hit + 4);
        }
    }
    // 0 means that no closing mark was found, and the result then runs to the end of the text.
    // This lets a caller ask for 8 to 9999 to get all that is left.
    qsizetype stopAt = 0;
    // Starts one past begin, so that the mark which opens the paragraph is not found again as its
    // end.
    qsizetype from = position16(begin + 1);
    // One mark is passed per wanted paragraph. For "a<BR>b<BR>c" from 1 to 2, begin is 1, the
    // first hit is 2 and the second is 7, so the result is the six characters before position 7,
    // "a<BR>b".
    for (int k = start; k <= end; ++k) {
        const qsizetype hit = find(from);
        if (hit == 0)
            break;
        if (k == end)
            stopAt = hit;
        from = position16(hit + 4);
    }
    return stopAt ? s.mid(begin - 1, stopAt - begin) : s.mid(begin - 1);
}

// The inner join means that a catalog without a settings row yields no record and is reported as
// not found. The left join keeps a catalog that has no survey question; its question columns are
// then Null and read as empty, which turns the survey off. The catalog id is bound to the "?".
const QString kBuildCatInfoSql = QStringLiteral(
    "SELECT qzUserConfigCatalog.qzCatalogId, qzUserConfigCatalog.qzDataSource, qzUserConfigCatalog.qzWebTemplate, "
    "qzZSystemWebCatSettings.*, qzZSystemWebRateQuestions.* FROM (qzUserConfigCatalog INNER JOIN "
    "qzZSystemWebCatSettings ON qzUserConfigCatalog.qzWebSettingId = qzZSystemWebCatSettings.qzWebSettingId) "
    "LEFT JOIN qzZSystemWebRateQuestions ON qzZSystemWebCatSettings.qzQuestionId = "
    "qzZSystemWebRateQuestions.qzQuestionId WHERE (((qzUserConfigCatalog.qzCatalogId)=?))");

} // namespace

// The names are spelled exactly as the fields of m that BuildCatInfo sets. The list is built on
// the first call and handed out by reference afterwards.
const QStringList& clsParse::propertyNames() {
    static const QStringList names{"strSOFTIMAGES",
                                   "strFont",
                                   "strASP_PAGES",
                                   "strLinkText",
                                   "strKeyFld",
                                   "strTitleFld",
                                   "strContentFld",
                                   "strImage1Fld",
                                   "strImage2Fld",
                                   "strImage3Fld",
                                   "strHeader1Fld",
                                   "strHeader2Fld",
                                   "strHeader3Fld",
                                   "strHeader1Prompt",
                                   "strHeader2Prompt",
                                   "strHeader3Prompt",
                                   "strHeaderRowBgColor",
                                   "strDarkColor",
                                   "strLightColor",
                                   "blnForceLink",
                                   "strTitleColor",
                                   "lngTitleSize",
                                   "strTitleBgColor",
                                   "lngContentSize",
                                   "strContentColor",
                                   "strContentBgColor",
                                   "strBorderColor",
                                   "strBannerText",
                                   "strBannerColor",
                                   "lngBannerSize",
                                   "strBannerBgColor",
                                   "strDefTemplate",
                                   "strItemBorderColor",
                                   "lngItemsPerPage",
                                   "blnShowMailThis",
                                   "lngQuestionId",
                                   "blnShowSurvey",
                                   "blnShowSurveyResults",
                                   "blnShowSurveyReadComments",
                                   "strSurveyQuestion",
                                   "strSurvey1Prompt",
                                   "strSurvey2Prompt",
                                   "strSurvey3Prompt",
                                   "strSurvey4Prompt",
                                   "blnToggleColors"};
    return names;
}

// Null is tested first because it has no text form. Null, a missing column and a stored empty text
// look alike to the caller, so an emptiness test is enough to skip an optional column.
QString clsParse::readAlpha(const ado::Recordset& rs, const QString& field) {
    try {
        const QVariant v = fieldValue(rs, field);
        return vb::IsNull(v) ? QString() : vb::CStr(v);
    } catch (const std::exception&) {
        return {}; // a column that cannot be read reads as empty, by design
    }
}

// A value that CDbl refuses gives the same 0 as a stored 0. Where 0 makes no sense the caller has
// to replace it, as BuildCatInfo does for the items per page.
double clsParse::readNum(const ado::Recordset& rs, const QString& field) {
    try {
        return vb::CDbl(fieldValue(rs, field));
    } catch (const std::exception&) {
        return 0; // a column that cannot be read reads as 0, by design
    }
}

// A flag whose column is missing is simply off, so an option appears only where the database turns
// it on.
bool clsParse::readBool(const ado::Recordset& rs, const QString& field) {
    try {
        return vb::CBool(fieldValue(rs, field));
    } catch (const std::exception&) {
        return false; // a column that cannot be read reads as false, by design
    }
}

// Takes variants for callers that hold no typed recordset. A Null field name gives the empty text
// without touching the recordset; the same rule gives 0 and false in the two methods below.
QString clsParse::rsReadAlpha(QVariant& rs, const QVariant& strField) {
    return vb::IsNull(strField) ? QString() : readAlpha(recordsetOf(rs), strField.toString());
}

double clsParse::rsReadNum(QVariant& rs, const QVariant& strField) {
    return vb::IsNull(strField) ? 0 : readNum(recordsetOf(rs), strField.toString());
}

bool clsParse::rsReadBool(QVariant& rs, const QVariant& strField) {
    return !vb::IsNull(strField) && readBool(recordsetOf(rs), strField.toString());
}

// Three kinds of result: the catalog's data source ready for its search markers, the empty text
// for catalog 0 when it has no record, or a message beginning with "BuildCatInfo". Callers tell
// the message from a source by that prefix, so it must stay. After a message the settings in m may
// still be those of an earlier catalog, in part or in whole, so test the result before reading
// them.
QString clsParse::BuildCatInfo(QVariant& objCurConn, const QVariant& intCatId, const QVariant& intPageId,
                               const QString& strASP_PAGES, const QString& strFont, const QString& strSOFTIMAGES) {
    // These come from the caller, not the database, so they are stored before a step that can
    // fail.
    m.strSOFTIMAGES = strSOFTIMAGES;
    m.strASP_PAGES = strASP_PAGES;
    m.strFont = strFont;
    // Cleared so that it speaks of this call alone. A catalog that is not found gives a message
    // but leaves this null, as no exception was thrown.
    m_failure = nullptr;
    // Parsed outside the try block because the handler at the end needs the id for its message.
    const std::optional<qint32> catId = wholeId(intCatId);
    try {
        if (!catId)
            throw vb::Error(13, QStringLiteral("The catalog id is not a whole number."));
        const std::optional<qint32> pageId = wholeId(intPageId);
        if (!pageId)
            throw vb::Error(13, QStringLiteral("The page id is not a whole number."));
        ado::Recordset rs;
        rs.Open(kBuildCatInfoSql, connectionOf(objCurConn), ado::adOpenStatic, ado::adLockReadOnly,
                QVariantList{*catId});
        if (rs.IsEOF()) {
            rs.Close();
            // Catalog 0 without a record counts as no catalog chosen, so the caller gets an empty
            // source and no message.
            return *catId == 0
                ? QString()
                : QStringLiteral("BuildCatInfo: Catalog ") + QString::number(*catId) + QStringLiteral(" Not Found.");
        }
        // The page id is written as the digits of the parsed number: with page 7, "{@CurWebPage}"
        // becomes "7". The marker must match in case. The search markers stay in place for
        // qzMakeSearch.
        const QString result =
            readAlpha(rs, QStringLiteral("qzDataSource"))
                .replace(QStringLiteral("{@CurWebPage}"), QString::number(*pageId), Qt::CaseSensitive);
        const auto alpha = [&](const char* c) { return readAlpha(rs, QString::fromLatin1(c)); };
        const auto flag = [&](const char* c) { return readBool(rs, QString::fromLatin1(c)); };
        // Going through readNum first turns a Null or missing column into 0 before CLng sees it.
        const auto whole = [&](const char* c) { return vb::CLng(QVariant(readNum(rs, QString::fromLatin1(c)))); };
        // Colours are stored as numbers and kept in m as the hex text that the pages write after
        // "#". A missing colour column counts as the number 0.
        const auto colour = [&](const char* c) {
            return markup::qzMakeHex(vb::CStr(QVariant(readNum(rs, QString::fromLatin1(c)))));
        };
        // The settings ending in Fld hold names of columns in the catalog's own records, not
        // values. They are looked up later with readAlpha against the recordset that the returned
        // source opens.
        m.strLinkText = alpha("qzLinkText");
        m.strKeyFld = alpha("qzKeyField");
        m.strTitleFld = alpha("qzTitleField");
        m.strContentFld = alpha("qzContentField");
        m.strImage1Fld = alpha("qzImage1Field");
        m.strImage2Fld = alpha("qzImage2Field");
        m.strImage3Fld = alpha("qzImage3Field");
        m.strHeader1Fld = alpha("qzHeader1Field");
        m.strHeader2Fld = alpha("qzHeader2Field");
        m.strHeader3Fld = alpha("qzHeader3Field");
        m.strHeader1Prompt = alpha("qzHeader1Prompt");
        m.strHeader2Prompt = alpha("qzHeader2Prompt");
        m.strHeader3Prompt = alpha("qzHeader3Prompt");
        m.strHeaderRowBgColor = colour("qzHeaderRowBgColor");
        m.strDarkColor = colour("qzTableDarkColor");
        m.strLightColor = colour("qzTableLightColor");
        m.strDefTemplate = alpha("qzWebTemplate");
        m.blnForceLink = flag("qzForceLink");
        m.strTitleColor = colour("qzTitleColor");
        m.lngTitleSize = whole("qzTitleSize");
        m.strTitleBgColor = colour("qzTitleBgColor");
        m.lngContentSize = whole("qzContentSize");
        m.strContentColor = colour("qzContentColor");
        m.strContentBgColor = colour("qzContentBgColor");
        m.strBorderColor = colour("qzTableBorderColor");
        m.strBannerText = alpha("qzTableBannerText");
        m.strBannerColor = colour("qzTableBannerColor");
        m.lngBannerSize = whole("qzTableBannerSize");
        m.strBannerBgColor = colour("qzTableBannerBgColor");
        m.strItemBorderColor = colour("qzItemBorderColor");
        m.lngItemsPerPage = whole("qzItemsPerPage");
        m.blnShowMailThis = flag("qzShowMailThis");
        m.lngQuestionId = whole("qzQuestionId");
        m.blnShowSurveyResults = flag("qzSurveyShowResults");
        m.blnShowSurveyReadComments = flag("qzSurveyReadComments");
        m.strSurveyQuestion = alpha("qzSurveyQuestion");
        m.strSurvey1Prompt = alpha("qzSurvey1Prompt");
        m.strSurvey2Prompt = alpha("qzSurvey2Prompt");
        m.strSurvey3Prompt = alpha("qzSurvey3Prompt");
        m.strSurvey4Prompt = alpha("qzSurvey4Prompt");

        // Alternating has no setting of its own: two equal row colours, which includes both being
        // absent, switch it off.
        m.blnToggleColors = m.strLightColor != m.strDarkColor;
        m.blnShowSurvey = !m.strSurveyQuestion.isEmpty();
        // An unset column reads as 0, which would give empty pages, so whatever is below 1 becomes
        // 4. Row counts and paging can thus count on at least 1 after a successful load.
        if (m.lngItemsPerPage < 1)
            m.lngItemsPerPage = 4;
        // The default answers replace all four prompts together, and only when the first is empty.
        // If the first is set, the others keep their values, and showSurvey leaves out the rows of
        // those that are empty.
        if (m.blnShowSurvey && m.strSurvey1Prompt.isEmpty()) {
            m.strSurvey1Prompt = QStringLiteral("Excellent");
            m.strSurvey2Prompt = QStringLiteral("Good");
            m.strSurvey3Prompt = QStringLiteral("Average");
            m.strSurvey4Prompt = QStringLiteral("Poor");
        }
        rs.Close();
        return result;
    } catch (const std::exception& e) {
        // current_exception has to be taken inside the handler. The caller's text result holds
        // just the description, while this keeps the error itself.
        m_failure = std::current_exception();
        return QStringLiteral("BuildCatInfo (Catalog ") + idText(intCatId, catId) + QStringLiteral("): ") + describe(e);
    }
}

// Converts the arguments and leaves the cutting to paragraphs. A Null text, or a mark too far into
// the text, comes back as a message starting with "GetParagraph: ".
QString clsParse::GetParagraph(QVariant& vstrParam, const QVariant& intParagraphStart,
                               const QVariant& intParagraphEnd) {
    try {
        return paragraphs(vb::CStr(vstrParam), vb::CInt(intParagraphStart), vb::CInt(intParagraphEnd));
    } catch (const std::exception& e) {
        return QStringLiteral("GetParagraph: ") + describe(e);
    }
}

// Chooses the page that shows an item. Without a qzTemplate column, or with an empty or purely
// numeric value in it, the standard page is used; other text is taken as the page's name. Null
// differs from empty here: it gives no name at all.
QString clsParse::itemPageName(const ado::Recordset& rs) {
    static const QString standard = QStringLiteral("qzWebStyle1.asp");
    // Asked by index first, because reading a column that the record source lacks would raise an
    // error, and the column is optional.
    if (rs.Fields().IndexOf(QStringLiteral("qzTemplate")) < 0)
        return standard;
    const QVariant v = rs.Fields(QStringLiteral("qzTemplate")).Value();
    if (vb::IsNull(v))
        return {};
    const QString name = vb::CStr(v);
    return name.isEmpty() || markup::isNumericText(name) ? standard : name;
}

// The first part is plain "id" and later ones count from 2: parts 0, 1 and 2 are "id", "id2" and
// "id3". Links and the survey form both take their names from here, so a key is spelled the same
// way in either.
QString clsParse::keyArgument(qsizetype part) {
    return part == 0 ? QStringLiteral("id") : QStringLiteral("id") + QString::number(part + 1);
}

// Gives one value per key column, in column order. An unreadable column adds an empty text instead
// of dropping out, so later parts keep their place and their argument name.
QStringList clsParse::itemKey(const ado::Recordset& rs) const {
    QStringList values;
    for (const QString& column : itemKeyColumns())
        values << readAlpha(rs, column);
    return values;
}

// With pages under "/p/", key {"5"}, catalog 3, page 2 and the standard item page, the result is
// "/p/qzWebStyle1.asp?id=5&catid=3&pg=2&cpg=qzWebStyle1.asp". The key needs at least one part,
// since its first part brings the "?" that the later arguments follow.
QString clsParse::BuildItemUrl(const ado::Recordset& rs, const QStringList& key, qint32 catalogId,
                               qint16 webPage) const {
    try {
        const QString page = itemPageName(rs);
        QString arguments;
        for (qsizetype i = 0; i < key.size(); ++i)
            arguments += (i == 0 ? QStringLiteral("?") : QStringLiteral("&")) + keyArgument(i) + QLatin1Char('=') +
                urlPart(key[i]);
        // The item page goes in twice: as the address itself and again as cpg, which hands its
        // name on to the page that opens.
        return text(m.strASP_PAGES) + urlPart(page, true) + arguments + QStringLiteral("&catid=") + QString::number(catalogId) + QStringLiteral("&pg=") + QString::number(webPage) +
            QStringLiteral("&cpg=") + urlPart(page);
    } catch (const std::exception&) {
        return {}; // an item without an address still shows; its links lead to the page itself
    }
}

QString clsParse::ShowContent(const QString& strRunType, QVariant& varRs, const QString& strImgPosition,
                              const QString& strShowColorNow, int lngPickCatId, int lngWebPage,
                              const QString& strTitle) {
    return showContent(strRunType, recordsetOf(varRs), strImgPosition, strShowColorNow, lngPickCatId, lngWebPage,
                       strTitle);
}

// Draws one record as a table of up to three rows: title, headers and content. The run type
// "PARTIAL" gives the first paragraph and a link to the item; other values give the full text with
// up to three pictures. The recordset is read at its current row and not moved, so the caller does
// the stepping.
QString clsParse::showContent(const QString& strRunType, const ado::Recordset& rs, const QString& strImgPosition,
                              const QString& strShowColorNow, int lngPickCatId, int lngWebPage,
                              const QString& strTitle) {
    m_failure = nullptr;
    try {
        m_html.reset();
        QString image1, image2, image3;
        // The second and third pictures depend on the first: with no column named for it, none of
        // the three is read.
        if (!m.strImage1Fld.trimmed().isEmpty()) {
            image1 = readAlpha(rs, m.strImage1Fld);
            image2 = readAlpha(rs, m.strImage2Fld);
            image3 = readAlpha(rs, m.strImage3Fld);
        }
        // An item with neither picture nor title is not drawn, even if it has content.
        if (image1.isEmpty() && strTitle.isEmpty())
            return {};
        const QString content = readAlpha(rs, m.strContentFld);
        const QString address =
            BuildItemUrl(rs, itemKey(rs), lngPickCatId, vb::CInt(QVariant(lngWebPage)));

        // When rows alternate, the caller's colour takes over the whole box; otherwise each part
        // has its own colour from the settings.
        const bool toggle = m.blnToggleColors;
        const QString tableColour = text(toggle ? strShowColorNow : m.strItemBorderColor);
        const QString titleColour = text(toggle ? strShowColorNow : m.strTitleBgColor);
        // Values from bare() go into attributes written without quotes, such as BGCOLOR=# here,
        // and those from text() into quoted ones. Keep the two matched when you change the markup.
        const QString headerColour = bare(toggle ? strShowColorNow : m.strHeaderRowBgColor);
        const QString contentColour = bare(toggle ? strShowColorNow : m.strContentBgColor);
        const QString font = bare(m.strFont);

        m_html.addLine(QStringLiteral("<DIV ALIGN=CENTER>"));
        m_html.addLine(
            QStringLiteral("<TABLE WIDTH=\"99%\" CELLSPACING=\"1\" CELLPADDING=\"2\" BORDER=\"0\" BGCOLOR=\"#") +
            tableColour + QStringLiteral("\">"));
        m_html.addLine(QStringLiteral("<TR><TD BGCOLOR=\"#") + titleColour + QStringLiteral("\" COLSPAN=\"3\">"));
        m_html.addLine(QStringLiteral("<FONT FACE=") + font + QStringLiteral(" SIZE=") +
                       QString::number(m.lngTitleSize) + QStringLiteral(" COLOR=\"#") + text(m.strTitleColor) +
                       QStringLiteral("\">"));
        m_html.addLine(QStringLiteral("<b>") + widgets::sanitizedHtml(strTitle, widgets::UnsafeMarkup::ShowAsText) + QStringLiteral("</b></FONT>"));
        m_html.addLine(QStringLiteral("</TD></TR>"));

        const QString prompts[3] = {m.strHeader1Prompt, m.strHeader2Prompt, m.strHeader3Prompt};
        const QString fields[3] = {m.strHeader1Fld, m.strHeader2Fld, m.strHeader3Fld};
        bool present[3];
        // A header counts as present when it has a prompt or a column, so a prompt alone is shown
        // with an empty value.
        for (int i = 0; i < 3; ++i)
            present[i] = !prompts[i].isEmpty() || !fields[i].isEmpty();
        if (present[0] || present[1] || present[2]) {
            m_html.addLine(QStringLiteral("<TR BGCOLOR=#") + headerColour + QLatin1Char('>'));
            // Once one header is present, three cells are written, because the rows around this
            // one span three columns. With just the second header set, the first and third cells
            // stay empty. The last cell has no width and also ends the row.
            for (int i = 0; i < 3; ++i) {
                m_html.addLine(
                    (i < 2 ? QStringLiteral("<TD WIDTH=\"33%\"><FONT FACE=") : QStringLiteral("<TD><FONT FACE=")) +
                    font + QStringLiteral(" SIZE=-1>"));
                if (present[i])
                    m_html.addLine(QStringLiteral("<B>") + text(prompts[i]) + QStringLiteral(":</B> ") +
                                   text(readAlpha(rs, fields[i])));
                m_html.addLine(i < 2 ? QStringLiteral("</FONT></TD>") : QStringLiteral("</FONT></TD></TR>"));
            }
        }

        m_html.addLine(QStringLiteral("<TR BGCOLOR=#") + contentColour + QLatin1Char('>'));
        m_html.addLine(QStringLiteral("<TD colspan=\"3\">"));
        m_html.addLine(QStringLiteral("<FONT FACE=") + font + QStringLiteral(" COLOR=#") + bare(m.strContentColor) +
                       QStringLiteral(" SIZE=") + QString::number(m.lngContentSize) + QLatin1Char('>'));
        QString alt;
        // Shared by the three pictures. A title that contains a link would put markup into the
        // alternative text, so it is replaced by a fixed caption.
        if (!image1.isEmpty())
            alt = strTitle.toUpper().contains(QLatin1String("HREF=")) ? QStringLiteral("Click Here") : text(strTitle);
        const QString images = text(m.strSOFTIMAGES);
        // The caller picks the side of the first picture, which ShowMainTable swaps from row to
        // row; the later two have fixed sides.
        if (!image1.isEmpty())
            m_html.addLine(markup::MakeImageLink(address, alt, text(strImgPosition), images + urlPart(image1, true)));
        m_html.addLine(QStringLiteral("<DIV align=\"justify\" style=\"margin-left: 6; margin-right: 6\">"));

        // Cuts first and sanitizes afterwards, so that the search for "<BR>" runs on the text as
        // stored.
        const auto paragraph = [&](int from, int to) { return widgets::sanitizedHtml(paragraphs(content, from, to), widgets::UnsafeMarkup::ShowAsText); };
        if (strRunType == QLatin1String("PARTIAL")) {
            m_html.addLine(paragraph(1, 1));
            // Shows the link when there is more to read or the catalog forces it. The second
            // paragraph comes with its leading mark: "a<BR>b" yields "<BR>b" and so a link, while
            // "a" yields nothing and gets one only if forced.
            if (m.blnForceLink || !paragraphs(content, 2, 2).trimmed().isEmpty()) {
                // The same test guards the closing tags below; the two must change together or the
                // bold paragraph stays open.
                if (!toggle)
                    m_html.addLine(QStringLiteral("<p><b>"));
                m_html.addLine(QStringLiteral("<FONT FACE=") + font + QStringLiteral(" SIZE=2>&nbsp;") +
                               markup::MakeLink(address, text(m.strLinkText)));
                m_html.addLine(QStringLiteral("</font>"));
                if (!toggle)
                    m_html.addLine(QStringLiteral("</b></p>"));
            }
        } else {
            // The full text is laid around the pictures: paragraphs 1 to 3, the second picture, 4
            // to 7, the third picture, then the rest. A text of 5 paragraphs gives 1 to 3 and 4 to
            // 5 and nothing from 8 on. A picture that is set is drawn even if no text follows it.
            m_html.addLine(paragraph(1, 3));
            if (!image2.isEmpty())
                m_html.addLine(
                    markup::MakeImageLink(address, alt, QStringLiteral("LEFT"), images + urlPart(image2, true)));
            if (const QString p = paragraph(4, 7); !p.isEmpty())
                m_html.addLine(p);
            if (!image3.isEmpty())
                m_html.addLine(
                    markup::MakeImageLink(address, alt, QStringLiteral("RIGHT"), images + urlPart(image3, true)));
            if (const QString p = paragraph(8, 9999); !p.isEmpty())
                m_html.addLine(p);
        }
        m_html.addLine(QStringLiteral("</DIV></FONT></TD></TR></TABLE></DIV>"));
        return m_html.text();
    } catch (const std::exception& e) {
        m_failure = std::current_exception();
        return QStringLiteral("ShowContent: ") + describe(e);
    }
}

// Asks the recordset for its record count and leaves the drawing to the method below, which takes
// the count as an argument for callers that already have it.
QString clsParse::ShowMainTable(QVariant& varRs, int lngPickCenterCatId, int lngStartRec, int lngStopRec,
                                const QString& strPrimaryBgColor, const QString& strSearchPhrase, int lngPageId,
                                int lngColCount, const QString& strDefaultPage, const QString& strMyFont) {
    const ado::Recordset rs = recordsetOf(varRs);
    return ShowMainTableCounted(rs, rs.RecordCount(), lngPickCenterCatId, lngStartRec, lngStopRec, strPrimaryBgColor,
                                strSearchPhrase, lngPageId, lngColCount, strDefaultPage, strMyFont);
}

// Lays out records lngStartRec to lngStopRec, counted from 1, in rows of one to five columns,
// followed by the paging row. It expects the recordset on its first record, because the skip to
// the start is made relative to the current one, and it leaves the recordset behind the last
// record read.
QString clsParse::ShowMainTableCounted(const ado::Recordset& constRs, long recordCount, int lngPickCenterCatId,
                                       int lngStartRec, int lngStopRec, const QString& strPrimaryBgColor,
                                       const QString& strSearchPhrase, int lngPageId, int lngColCount,
                                       const QString& strDefaultPage, const QString& strMyFont) {
    try {
        ado::Recordset rs = constRs; // the page's recordset: a handle, it moves with us
        // The templates write the "#" themselves, so a leading one is dropped here: "#FFEEDD"
        // becomes "FFEEDD".
        const QString primary =
            strPrimaryBgColor.startsWith(QLatin1Char('#')) ? strPrimaryBgColor.mid(1) : strPrimaryBgColor;
        QString out =
            tpl("<table border=~0~ width=~99%~ cellspacing=~1~ bgcolor=~#") + text(m.strBorderColor) + tpl("~ >");
        // Keeps the index into the five widths in range: 0 columns are treated as 1 and give
        // "100%", 9 are treated as 5 and give "20%".
        const int columns = std::clamp(lngColCount, 1, 5);
        static const char* const widths[] = {"100%", "50%", "33%", "25%", "20%"};
        const QString width = QString::fromLatin1(widths[columns - 1]);
        if (lngStartRec - 1 <= 0)
            out += QStringLiteral("&nbsp;");
        else
            rs.Move(lngStartRec - 1);

        // n is the number of the record read last. With start 11 and stop 20, ten records are
        // skipped, n begins at 10 and the loop ends after record 20.
        long n = lngStartRec - 1;
        int column = 0;
        bool rowOpen = false, dark = true;
        while (!rs.IsEOF() && n < lngStopRec) {
            ++n;
            QString colour = primary, side = QStringLiteral("Right");
            // Colour and picture side switch together, once per record read. This happens before
            // the title test, so a record without a title uses up its turn.
            if (m.blnToggleColors) {
                colour = dark ? m.strDarkColor : m.strLightColor;
                side = dark ? QStringLiteral("Right") : QStringLiteral("Left");
                dark = !dark;
            }
            const QString title = readAlpha(rs, m.strTitleFld);
            // A record without a title gets no cell but still counts in n, so a page can show
            // fewer items than its range holds.
            if (!title.isEmpty()) {
                // column counts the cells in the open row: the first cell opens the row, and a
                // full row closes it and sets the count back to 0.
                if (++column == 1) {
                    out += QStringLiteral("<tr>");
                    rowOpen = true;
                }
                out += tpl("<td width=~") + width + tpl("~ leftmargin=~2~ bgcolor=~#") + text(colour) +
                    tpl("~ valign=~top~>");
                if (m.blnToggleColors)
                    out += QStringLiteral("<br>");
                // showContent resets m_html for each item, which is why the table grows in its own
                // string. If an item fails, its message lands in its cell and the table goes on
                // with the next record.
                out += showContent(QStringLiteral("PARTIAL"), rs, side, colour, lngPickCenterCatId, lngPageId, title);
                if (!m.blnToggleColors)
                    out += QStringLiteral("<br>");
                out += QStringLiteral("</td>");
                if (column == columns) {
                    out += QStringLiteral("</tr>");
                    column = 0;
                    rowOpen = false;
                }
            }
            rs.MoveNext();
        }

        if (recordCount > 0) {
            if (rowOpen) {
                // Fills up a row that was left open: with 3 columns and 2 cells drawn, one empty
                // cell is added before the row closes.
                for (int i = column; i < columns; ++i)
                    out += tpl("<td bgcolor=~") + text(primary) + tpl("~></td>");
                out += QStringLiteral("</tr>");
            }
            // A handler of its own, so that a failure in the paging links adds a message below the
            // items instead of discarding the finished table.
            try {
                markup::PagingRow row;
                row.start = lngStartRec;
                row.stop = lngStopRec;
                // Depends on where the loop left the recordset, so this must be read after the
                // loop and before the recordset moves again.
                row.recordsFollow = !rs.IsEOF();
                row.searchPhrase = strSearchPhrase;
                row.itemsPerPage = m.lngItemsPerPage;
                row.recordCount = recordCount;
                row.rowColour = m.strBannerBgColor;
                row.currentColour = m.strTitleColor;
                row.pageAddress = strDefaultPage;
                row.pageArgument = QStringLiteral("pg=") + QString::number(lngPageId);
                row.font = strMyFont;
                // Can be below lngStopRec when the records run out: with start 11, stop 20 and 14
                // records it is 14.
                row.lastDrawn = n;
                row.columnSpan = columns;
                out += markup::DrawPrevNextLinks(row);
            } catch (const std::exception& e) {
                out += QStringLiteral("DrawPrevNextLinks: ") + describe(e);
            }
        }
        return out + QStringLiteral("</table>");
    } catch (const std::exception& e) {
        return QStringLiteral("ShowMainTable: ") + describe(e);
    }
}

// Fills the search markers of a record source and writes the cleaned phrase back into the caller's
// variant. The result is either the finished source or a message starting with "qzMakeSearch: ".
QString clsParse::qzMakeSearch(const QString& strSQL, QVariant& varstrSearchPhrase) {
    try {
        if (vb::IsNull(varstrSearchPhrase))
            throw vb::Error::invalidUseOfNull();
        QString phrase = vb::CStr(varstrSearchPhrase);
        const QString numSearch = QStringLiteral("{@NumSearch}");
        // With no phrase just the numeric marker is filled, with 0, and the caller's variant is
        // left as it was.
        if (phrase.isEmpty())
            return modMain::ReplaceSqlMarkers(strSQL, {{numSearch, QStringLiteral("0")}});
        // A query string writes a space as "+", so "red+car" is searched as "red car".
        phrase.replace(QLatin1Char('+'), QLatin1Char(' '));
        varstrSearchPhrase = phrase;
        // The numeric marker needs a number whatever was typed: "red car" gives 0, and " 007 "
        // gives 7, because the text is rebuilt from the parsed value.
        const QString number =
            markup::isNumericText(phrase) ? vb::CStr(QVariant(phrase.trimmed().toDouble())) : QStringLiteral("0");
        return modMain::ReplaceSqlMarkers(strSQL, {{QStringLiteral("{@SearchPhrase}"), phrase}, {numSearch, number}});
    } catch (const std::exception& e) {
        return QStringLiteral("qzMakeSearch: ") + describe(e);
    }
}

// Puts one whole-number key into the {@KeyValue} marker. The number is parsed and written again,
// so " +42 " goes in as 42, while "42a", "4.2" or an empty text returns a message instead of a
// source.
QString clsParse::qzMakePickExact(const QString& strSQL, const QString& strNumKeyVal) {
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    try {
        if (!digits.match(strNumKeyVal).hasMatch())
            throw vb::Error(13, QStringLiteral("The key value is not a whole number."));
        bool ok = false;
        // The pattern accepts digits of unlimited length, so a key beyond 64 bits is caught here
        // and reported as an overflow.
        const qlonglong key = strNumKeyVal.trimmed().toLongLong(&ok);
        if (!ok)
            throw vb::Error::overflow();
        return modMain::ReplaceSqlMarkers(strSQL, {{QStringLiteral("{@KeyValue}"), QString::number(key)}});
    } catch (const std::exception& e) {
        return QStringLiteral("qzMakePickExact: ") + describe(e);
    }
}

// Common builder for the links to the rating pages, laid out like an item link with the question
// and heading added. templateArgument is inserted as it stands, so it has to be ready-made query
// text such as "&cpg=", with its leading "&" and closing "=". As in BuildItemUrl, the key must
// have at least one part.
QString clsParse::rateUrl(const QStringList& key, qint32 catalogId, qint32 webPage, const QString& heading,
                          const QString& templatePage, qint32 questionId, const QString& targetPage,
                          const char* templateArgument) const {
    QString arguments;
    for (qsizetype i = 0; i < key.size(); ++i)
        arguments += (i == 0 ? QStringLiteral("?") : QStringLiteral("&")) + keyArgument(i) + QLatin1Char('=') +
            urlPart(key[i]);
    return text(m.strASP_PAGES) + text(targetPage) + arguments + QStringLiteral("&catid=") + QString::number(catalogId) + QStringLiteral("&pg=") + QString::number(webPage) +
        QStringLiteral("&question=") + QString::number(questionId) + QStringLiteral("&h=") + urlPart(heading) +
        QString::fromLatin1(templateArgument) + urlPart(templatePage);
}

// For callers with a single numeric key, which becomes a list of one part and so the argument
// "id".
QString clsParse::BuildRateUrl(qint32 key, qint32 catalogId, qint32 webPage, const QString& heading,
                               const QString& templatePage, qint32 questionId, const QString& targetPage) const {
    return rateUrl({QString::number(key)}, catalogId, webPage, heading, templatePage, questionId, targetPage, "&cpg=");
}

// Differs from BuildRateUrl by the extra "s=y" alone, which showSurvey also uses in its link for
// reading comments.
QString clsParse::BuildRateResultsUrl(qint32 key, qint32 catalogId, qint32 webPage, const QString& heading,
                                      const QString& templatePage, qint32 questionId, const QString& targetPage) const {
    return rateUrl({QString::number(key)}, catalogId, webPage, heading, templatePage, questionId, targetPage,
                   "&s=y&cpg=");
}

// Decides which column identifies the item in the rating tables. A single part that is a 32-bit
// number in its plain form goes to qzContentId; everything else becomes text for qzContentKey.
clsParse::RatedItem clsParse::ratedItem(const QStringList& key) {
    bool whole = false;
    const qint32 id = key.size() == 1 ? key.first().toInt(&whole) : 0;
    // Comparing the text again keeps different keys apart: "42" is the number 42, but "042" also
    // parses as 42 and would share its ratings, so it goes to the text column.
    if (whole && QString::number(id) == key.first())
        return {QStringLiteral("qzContentId"), id};
    // Each part with every capital escaped, joined by "/" (escaped in a part): one text per
    // key, also where texts are compared without regard to case.
    static const QByteArray capitals = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // For example, the parts "A1" and "b/c" become "%411" and "b%2Fc", joined as "%411/b%2Fc". The
    // "/" between them cannot be confused with one inside a part.
    QStringList parts;
    for (const QString& part : key)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part, QByteArray(), capitals));
    return {QStringLiteral("qzContentKey"), parts.join(QLatin1Char('/'))};
}

// Pairs with values() below by position: one name with one value, or both names with Null in front
// of the key text. Change the two together.
QStringList clsParse::RatedItem::names() const {
    QStringList out{QStringLiteral("qzContentId")};
    if (column != out.first())
        out << column;
    return out;
}

// A key stored as text leaves qzContentId Null, so it cannot be taken for a numeric item.
QVariantList clsParse::RatedItem::values() const {
    return column == QLatin1String("qzContentId") ? QVariantList{value} : QVariantList{vb::Null(), value};
}

// Turns the number into a one-part key. Its text is in plain form, so ratedItem stores and finds
// it under qzContentId.
QString clsParse::qzShowSurvey(QVariant& objCurConn, int lngContentId, int lngCatalogId, int lngWidth,
                               const QString& strPrimaryColor, const QString& strSurveyLightColor,
                               const QString& strSurveySubmitPage, int lngWebPage, const QString& strTemplate,
                               const QString& strRateResultsBackColor, const QString& strMyFont,
                               const QString& strQuestionFontColor, const QString& strRateResultFontColor,
                               const QString& strHeading, const QString& strLinkToCommentPage,
                               const QString& strWriteComments, const QString& strReadComments) {
    return showSurvey(objCurConn, {QString::number(lngContentId)}, lngCatalogId, lngWidth, strPrimaryColor,
                      strSurveyLightColor, strSurveySubmitPage, lngWebPage, strTemplate, strRateResultsBackColor,
                      strMyFont, strQuestionFontColor, strRateResultFontColor, strHeading, strLinkToCommentPage,
                      strWriteComments, strReadComments);
}

// Counts the ratings of one item first, then writes the form with one row per answer, the results
// row if enabled, and the comment links. Needs the settings of BuildCatInfo, above all the
// question and its id; without a question the result is empty and no query is run.
QString clsParse::showSurvey(QVariant& objCurConn, const QStringList& key, int lngCatalogId, int lngWidth,
                             const QString& strPrimaryColor, const QString& strSurveyLightColor,
                             const QString& strSurveySubmitPage, int lngWebPage, const QString& strTemplate,
                             const QString& strRateResultsBackColor, const QString& strMyFont,
                             const QString& strQuestionFontColor, const QString& strRateResultFontColor,
                             const QString& strHeading, const QString& strLinkToCommentPage,
                             const QString& strWriteComments, const QString& strReadComments) {
    m_failure = nullptr;
    try {
        const ado::Connection conn = connectionOf(objCurConn);
        m_html.reset();
        if (!m.blnShowSurvey)
            return {};
        const RatedItem item = ratedItem(key);
        // The three "?" are bound by position, so their order must match that of keys below. The
        // comment count further down uses the same pair.
        const QString where = QStringLiteral(" WHERE ") + item.column +
            QStringLiteral(" = ? AND qzCatalogId = ? AND qzQuestionId = ?");
        const QVariantList keys{item.value, lngCatalogId, m.lngQuestionId};
        long rows = 0;
        std::array<long, 4> counts{};
        {
            ado::Recordset rs;
            // An aggregate query without grouping returns one row even when no rating matches, so
            // no test for an empty recordset is needed. The sums are then Null, and readNum turns
            // them into 0.
            rs.Open(QStringLiteral("SELECT COUNT(*) AS qzRows, SUM(IIf(qzRateFirst = 1, 1, 0)) AS qzFirst, "
                                   "SUM(IIf(qzRateSecond = 1, 1, 0)) AS qzSecond, "
                                   "SUM(IIf(qzRateThird = 1, 1, 0)) AS qzThird, "
                                   "SUM(IIf(qzRateFourth = 1, 1, 0)) AS qzFourth FROM qzZSystemWebRate") +
                        where,
                    conn, ado::adOpenStatic, ado::adLockReadOnly, keys);
            rows = long(readNum(rs, QStringLiteral("qzRows")));
            // The order here is the order of the answers: the same index is used for the counts,
            // prompts, radio buttons and percentages.
            const char* names[] = {"qzFirst", "qzSecond", "qzThird", "qzFourth"};
            for (size_t i = 0; i < 4; ++i)
                counts[i] = long(readNum(rs, QString::fromLatin1(names[i])));
            rs.Close();
        }
        const markup::SurveyShares shares = markup::surveyShares(rows, counts);

        const QString font = text(strMyFont);
        const QString primary = text(strPrimaryColor);
        const QString light = text(strSurveyLightColor);
        m_html.addLine(tpl("<br><table border=~1~ bordercolor=~") + primary + tpl("~ cellspacing=~0~ width=~") +
                       QString::number(lngWidth) + tpl("~><tr>"));
        m_html.addLine(tpl("<td width=~100%~ bgcolor=~") + light + tpl("~>"));
        m_html.addLine(tpl("<form method=~POST~ action=~") + text(strSurveySubmitPage) + tpl("~>"));
        QString keyFields;
        // The key travels as hidden fields under the same names as in a link, so a two-part key
        // posts "id" and "id2".
        for (qsizetype i = 0; i < key.size(); ++i)
            keyFields += tpl("<input type=~hidden~ name=~") + keyArgument(i) + tpl("~ value=~") + text(key[i]) +
                tpl("~>");
        m_html.addLine(keyFields + tpl("<input type=~hidden~ name=~catid~ value=~") + QString::number(lngCatalogId) +
                       tpl("~><input type=~hidden~ name=~pg~ value=~") + QString::number(lngWebPage) +
                       tpl("~><input type=~hidden~ name=~template~ value=~") + text(strTemplate) +
                       tpl("~><input type=~hidden~ name=~question~ value=~") + QString::number(m.lngQuestionId) +
                       tpl("~><table border=~0~ width=~100%~ bgcolor=~") + light + tpl("~>"));
        m_html.addLine(tpl("<tr><td width=~100%~ colspan=~3~></td></tr>"));
        m_html.addLine(tpl("<tr><td width=~100%~ colspan=~3~ bgcolor=~") + primary +
                       tpl("~><div align=~center~><center><p><font face=~") + font + tpl("~ size=~2~ color=~") +
                       text(strQuestionFontColor) + tpl("~>") + text(m.strSurveyQuestion) +
                       QStringLiteral("</font></td></tr>"));

        const QString prompts[4] = {m.strSurvey1Prompt, m.strSurvey2Prompt, m.strSurvey3Prompt, m.strSurvey4Prompt};
        // The first button is preselected, so a form sent without a choice still posts a Rate
        // value, namely RateFirst.
        const char* const radios[4] = {
            "~ size=~2~><input type=~radio~ name=~Rate~ value=~RateFirst~ checked></font></td>",
            "~ size=~2~><input type=~radio~ name=~Rate~ value=~RateSecond~></font></td>",
            "~ size=~2~><input type=~radio~ name=~Rate~ value=~RateThird~></font></td>",
            "~ size=~2~><input type=~radio~ name=~Rate~ value=~RateFourth~></font></td>"};
        for (size_t i = 0; i < 4; ++i) {
            // Answers without a prompt are left out, except the first, which holds the preselected
            // button. Skipping does not renumber the rest, so percentages stay with their own
            // answers.
            if (i > 0 && prompts[i].isEmpty())
                continue;
            m_html.addLine(tpl("<tr align=~center~>"));
            m_html.addLine(tpl("<td width=~50%~><font face=~") + font + tpl("~ size=~2~>") + text(prompts[i]) +
                           QStringLiteral("</font></td>"));
            m_html.addLine(tpl("<td width=~25%~><font face=~") + font + tpl(radios[i]));
            // The third cell is written even when results are hidden, because the other rows of
            // the form span three columns.
            m_html.addLine(tpl("<td width=~25%~><font face=~") + font + tpl("~ size=~2~>"));
            if (m.blnShowSurveyResults)
                m_html.addLine(QString::number(shares.percent[i]) + QLatin1Char('%'));
            m_html.addLine(QStringLiteral("</font></td></tr>"));
        }
        m_html.addLine(tpl("<tr align=~center~><td width=~100%~ colspan=~3~><div align=~center~><center><p><input "
                           "type=~submit~ value=~Submit~ name=~B1~></td></tr>"));
        if (m.blnShowSurveyResults) {
            // "dot.gif" is an image name, not a colour, so white is used in its place.
            const QString back = strRateResultsBackColor == QLatin1String("dot.gif") ? QStringLiteral("#FFFFFF")
                                                                                     : strRateResultsBackColor;
            m_html.addLine(tpl("<tr align=~center~><td width=~100%~ colspan=~3~ bgcolor=~") + text(back) +
                           tpl("~><div align=~center~><center><p><font face=~") + font + tpl("~ size=~1~ color=~") +
                           text(strRateResultFontColor) + tpl("~>") + shares.ratingText +
                           QStringLiteral("</font></td></tr>"));
        }
        // Writes one table row holding one link; the writing link and the reading link differ in
        // address and caption.
        const auto commentLink = [&](const QString& address, const QString& caption) {
            m_html.addLine(tpl("<tr align=~center~><td width=~100%~ colspan=~3~><div align=~center~><center><p>"));
            m_html.addLine(markup::MakeLink(address,
                                            tpl("<font size=1 face=~") + font + tpl("~ color=~") +
                                                text(strRateResultFontColor) + tpl("~><b>") + text(caption) +
                                                QStringLiteral("</b></font>")));
            m_html.addLine(QStringLiteral("</center></div></td></tr>"));
        };
        commentLink(rateUrl(key, lngCatalogId, lngWebPage, strHeading, strTemplate, m.lngQuestionId,
                            strLinkToCommentPage, "&cpg="),
                    strWriteComments);
        // The link for reading comments needs both the catalog's setting and at least one stored
        // comment for this item and question. The link for writing one, above, has neither
        // condition.
        if (m.blnShowSurveyReadComments) {
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT COUNT(*) AS qzRows FROM qzZSystemWebComment") + where, conn,
                    ado::adOpenStatic, ado::adLockReadOnly, keys);
            // A count that cannot be read comes back as 0, which just leaves the link out.
            const bool comments = readNum(rs, QStringLiteral("qzRows")) > 0;
            rs.Close();
            if (comments)
                commentLink(rateUrl(key, lngCatalogId, lngWebPage, strHeading, strTemplate, m.lngQuestionId,
                                    strLinkToCommentPage, "&s=y&cpg="),
                            strReadComments);
        }
        m_html.addLine(QStringLiteral("</table></form></td></tr></table>"));
        return m_html.text();
    } catch (const std::exception& e) {
        // The lines gathered so far are dropped and just the message is returned, so a half-built
        // form does not reach the page.
        m_failure = std::current_exception();
        return QStringLiteral("qzShowSurvey: ") + describe(e);
    }
}

} // namespace web

#include "moc_clsParse.cpp"
