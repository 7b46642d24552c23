/*
 * Fetches one catalog's settings through a clsParse, opens the record source those settings name
 * and writes its leading records as rows of an HTML table. The order is fixed: BuildCatInfo must
 * run before a setting is read, qzMakeSearch must fill the source's markers before the recordset
 * opens, and colours, sizes and column names are then read back from the same clsParse. Rows
 * collect in m_html, which is cleared at the start of a call and returned as text at its end.
 * Errors thrown on the way are caught in the method and returned as text.
 */
#include "web/clsMiniTable.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/common/HtmlSafe.h"
#include "web/clsParse.h"

#include <exception>

namespace web {

using markup::bare;
using markup::text;
using markup::tpl;
using markup::urlPart;

QString clsMiniTable::ShowMiniTable(QVariant& objCurConn, int lngCatId, int lngPageId, const QString& strSearchPhrase,
                                    int lngPickCatId, const QString& strMyFont, const QString& strSOFTIMAGES,
                                    const QString& strASP_PAGES) {
    try {
        m_html.reset();
        // A fresh clsParse for this call, so settings of a catalog drawn earlier by this object
        // cannot leak into the box.
        clsParse parse;
        QString source = parse.BuildCatInfo(objCurConn, lngCatId, lngPageId, strASP_PAGES, strMyFont, strSOFTIMAGES);
        // Its failure text is no record source: say it rather than run it.
        if (source.startsWith(QLatin1String("BuildCatInfo")))
            throw vb::Error(5, source);
        const long rowsToShow = parse.lngItemsPerPage();
        // qzMakeSearch writes the phrase back with "+" turned into spaces, so it gets a local
        // variant instead of the caller's constant string.
        QVariant phrase = strSearchPhrase;
        source = parse.qzMakeSearch(source, phrase);
        // value() on a variant of another type would quietly give a default connection, so the
        // type is tested first and a mismatch gets its own message.
        if (objCurConn.metaType() != QMetaType::fromType<ado::Connection>())
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        ado::Recordset rs;
        rs.Open(source, objCurConn.value<ado::Connection>(), ado::adOpenStatic, ado::adLockReadOnly);
        if (!rs.IsEOF()) {
            const QString font = text(strMyFont);
            m_html.addLine(tpl("<tr><td bgColor=~") + text(parse.strBorderColor()) +
                           tpl("~><table cellpadding=~5~ cellspacing=~1~ border=~0~ width=~100%~><tr><td bgcolor=~#") +
                           text(parse.strBannerBgColor()) +
                           tpl("~ align=~center~><p align=~center~><nobr><b><font size=~") +
                           QString::number(parse.lngBannerSize()) + tpl("~ face=~") + font + tpl("~ color=~#") +
                           text(parse.strBannerColor()) + tpl("~>") + text(parse.strBannerText()) +
                           QStringLiteral("</font></b></nobr></td></tr>"));
            // BuildItemUrl takes the page as 16 bits, so the id is narrowed once here, before the
            // loop.
            const qint16 page = vb::CInt(QVariant(lngPageId));
            bool dark = true;
            // The loop stops at whichever comes first: with 4 items per page, 3 records give 3
            // rows and 10 records give 4.
            for (long shown = 0; !rs.IsEOF() && shown < rowsToShow; ++shown) {
                const QString title = clsParse::readAlpha(rs, parse.strTitleFld());
                const QString picture = clsParse::readAlpha(rs, parse.strImage1Fld());
                QString colour = parse.strTitleBgColor();
                if (parse.blnToggleColors()) {
                    colour = dark ? parse.strDarkColor() : parse.strLightColor();
                    dark = !dark;
                }
                m_html.addLine(tpl("<tr><td bgcolor=~#") + text(colour) + tpl("~ ><font face=~") + font +
                               tpl("~ size=~") + QString::number(parse.lngTitleSize()) + tpl("~ color=~#") +
                               text(parse.strTitleColor()) + tpl("~><DIV align=~left~>"));
                if (!title.isEmpty())
                    m_html.addLine(widgets::sanitizedHtml(title, widgets::UnsafeMarkup::ShowAsText));
                const QString address = parse.BuildItemUrl(rs, parse.itemKey(rs), lngPickCatId, page);
                if (!picture.isEmpty()) {
                    // The alternative text cannot carry a link, so a title holding "href=" in any
                    // case, or no title, becomes "Click Here".
                    const QString alt = title.isEmpty() || title.toUpper().contains(QLatin1String("HREF="))
                        ? QStringLiteral("Click Here")
                        : text(title);
                    m_html.addLine(markup::MakeImageLink(address, alt, QStringLiteral("Right"),
                                                         text(strSOFTIMAGES) + urlPart(picture, true)));
                }
                m_html.addLine(
                    markup::MakeLink(address,
                                     QStringLiteral("<b><nobr>") + text(parse.strLinkText()) + QStringLiteral("</b>")) +
                    QStringLiteral("&nbsp;"));
                m_html.addLine(QStringLiteral("</DIV></font>"));
                m_html.addLine(QStringLiteral("</td></tr>"));
                // Without this step the same record would be drawn until rowsToShow is reached.
                rs.MoveNext();
            }
            // Besides the footer row, this closes the inner table and the outer cell and row
            // opened with the banner, so it must stay inside the same condition.
            m_html.addLine(tpl("<tr><td bgcolor=~#") + text(parse.strBannerBgColor()) +
                           tpl("~>&nbsp;</td></tr></table></td></tr>"));
        }
        rs.Close();
        return m_html.text();
    } catch (const std::exception& e) {
        return QStringLiteral("ShowMiniTable: ") + QString::fromUtf8(e.what());
    }
}

} // namespace web

#include "moc_clsMiniTable.cpp"
