/*
 * Turns the document's ordered stream into HTML files, one for each part between page breaks.
 * writeHtmlPages splits the stream, asks htmlPartFiles for the names and writes what partHtml
 * builds for each part. Within a part, text boxes and pictures are placed absolutely at their
 * laid-out positions, while paragraphs, tables and raw HTML follow one another in normal flow. The
 * names must be settled before the first file is written, because fillHtmlPageCode links each part
 * to its neighbours through them. The document is only read, so an open table has to be laid out
 * before this runs.
 */
#include "platform/widgets/pagedoc/PageHtml.h"

#include "platform/widgets/common/HtmlSafe.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/win/WholeFile.h"

#include <QBuffer>
#include <QFileInfo>

namespace widgets {

namespace {

// 1440 twips to the inch divided by 15 gives the 96 pixels CSS counts to an inch.
constexpr double kTwipsPerPixel = 15;

// Cuts off the fraction: 1000 twips give 66 px, not 67. Widths converted one by one can therefore
// add up to less than their converted sum.
int px(double twips) { return int(twips / kTwipsPerPixel); }

// The mask drops the alpha byte and the padding keeps six digits, so 0xff0000ff becomes "#0000ff".
QString cssColor(QRgb c) { return QLatin1Char('#') + QString::number(c & 0xffffff, 16).rightJustified(6, '0'); }

QString cssAlign(int align) {
    return align == PageAlignRight ? QStringLiteral("right")
        : align == PageAlignCenter ? QStringLiteral("center")
                                   : QStringLiteral("left");
}

// The family name goes between single quotes inside a style attribute that is itself in double
// quotes. Quotes and semicolons are removed because they would end the name, the attribute or the
// declaration early.
QString cssFont(const QFont& f) {
    QString family = f.family();
    family.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    double pt = f.pointSizeF();
    // Qt reports -1 for a font sized in pixels; such a font is written at 10 pt.
    if (pt <= 0)
        pt = 10;
    QString css = QStringLiteral("font-family:'%1';font-size:%2pt;").arg(family, QString::number(pt));
    if (f.bold())
        css += QLatin1String("font-weight:bold;");
    if (f.italic())
        css += QLatin1String("font-style:italic;");
    return css;
}

// Puts the picture into the page itself as base64 PNG, so no picture file has to travel with the
// HTML.
QString dataUri(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// "left|centre|right" as a three-cell band; "%d" is the part number.
QString band(const QString& text, int part, const QFont& font) {
    if (blankParts(text))
        return QString();
    // Works on a copy, since replace() changes the string in place. The number goes in before the
    // split, so "%d" works in each of the three parts.
    QString t = text;
    const QStringList parts = bandParts(t.replace(QLatin1String("%d"), QString::number(part)));
    QString out = QStringLiteral("<table class=\"band\" style=\"width:100%;%1\"><tr>").arg(cssFont(font));
    const char* aligns[] = {"left", "center", "right"};
    // bandParts gives at least three parts, which makes at(0) to at(2) valid; a fourth or later
    // part is not written.
    for (int i = 0; i < 3; ++i) {
        // A part of several lines shows them as print does, one under the other.
        QStringList lines;
        for (const QString& line : bandPartLines(parts.at(i)))
            lines << htmlEscaped(line);
        out += QStringLiteral("<td style=\"text-align:%1;vertical-align:top;width:33%\">%2</td>")
                   .arg(QLatin1String(aligns[i]), lines.join(QLatin1String("<br>")));
    }
    return out + QLatin1String("</tr></table>\n");
}

QString cellHtml(const PageTable& t, const PageTableCell& cell, int col, int span, bool heading) {
    const QString tag = heading ? QStringLiteral("th") : QStringLiteral("td");
    // The cell's own alignment wins over the column's; value() gives 0, which is left, for a
    // column without an entry.
    QString style = QStringLiteral("text-align:") + cssAlign(cell.align >= 0 ? cell.align : t.colAligns.value(col));
    if (cell.hasBack)
        style += QLatin1String(";background:") + cssColor(cell.back);
    if ((cell.fore & 0xffffff) != 0)
        style += QLatin1String(";color:") + cssColor(cell.fore);
    // Bold has three states: -1 writes nothing and leaves the inherited weight, while 0 must write
    // "normal" because browsers show th cells in bold.
    if (cell.bold >= 0)
        style += cell.bold ? QLatin1String(";font-weight:bold") : QLatin1String(";font-weight:normal");
    if (cell.italic == 1)
        style += QLatin1String(";font-style:italic");
    if (cell.fontSize > 0)
        style += QStringLiteral(";font-size:%1pt").arg(double(cell.fontSize));
    QString out = QLatin1Char('<') + tag;
    if (span > 1)
        out += QStringLiteral(" colspan=\"%1\"").arg(span);
    out += QStringLiteral(" style=\"") + style + QLatin1String("\">");
    // A picture file named for the cell takes precedence over an embedded image; the text follows
    // either one.
    if (!cell.pictureFile.isEmpty())
        out += QStringLiteral("<img src=\"") + htmlEscaped(cell.pictureFile, false) + QLatin1String("\">");
    else if (!cell.picture.isNull())
        out += QStringLiteral("<img src=\"") + dataUri(cell.picture) + QLatin1String("\">");
    out += htmlEscaped(cell.text);
    return out + QLatin1String("</") + tag + QLatin1String(">");
}

QString rowHtml(const PageTable& t, int r, bool heading) {
    const PageTableRow settings = t.rowSettings.value(r);
    QString style;
    if (settings.ruleAbove)
        style += QLatin1String("border-top:2px solid #000000;");
    if (settings.keepTogether)
        style += QLatin1String("page-break-inside:avoid;");
    if (settings.keepWithNext)
        style += QLatin1String("page-break-after:avoid;");
    QString out = style.isEmpty() ? QStringLiteral("<tr>") : QStringLiteral("<tr style=\"%1\">").arg(style);
    const auto& row = t.rows.at(r);
    for (int c = 0; c < t.columnCount();) {
        // Holds the span between 1 and the columns left: a span of 5 at column 2 of 4 becomes 2.
        // The lower bound also makes sure that the loop moves on.
        const int span = qBound(1, row.at(c).span, t.columnCount() - c);
        out += cellHtml(t, row.at(c), c, span, heading);
        // Skips the cells the span covers; their content is not written.
        c += span;
    }
    return out + QLatin1String("</tr>\n");
}

QString tableHtml(const PageDocument& doc, const PageTable& t) {
    int width = 0;
    for (const int w : t.colWidths)
        width += w;
    QString style =
        QStringLiteral("border-collapse:collapse;table-layout:fixed;width:%1px;").arg(px(width)) + cssFont(t.font);
    // Centring is left to the browser through automatic margins. Other tables are indented by how
    // far they start beyond the page's left margin: a left of 2160 with a margin of 1440 gives 720
    // twips, or 48 px.
    if (t.align == PageAlignCenter)
        style += QLatin1String("margin-left:auto;margin-right:auto;");
    else if (t.left > doc.marginLeft())
        style += QStringLiteral("margin-left:%1px;").arg(px(t.left - doc.marginLeft()));
    QString out = QStringLiteral("<table class=\"grid\" style=\"") + style + QLatin1String("\">\n<colgroup>");
    for (const int w : t.colWidths)
        out += QStringLiteral("<col style=\"width:%1px\">").arg(px(w));
    out += QLatin1String("</colgroup>\n");
    if (t.hasHeadings)
        out += QLatin1String("<thead>") + rowHtml(t, 0, true) + QLatin1String("</thead>\n");
    out += QLatin1String("<tbody>\n");
    // Body rows start at 1 because row 0 is kept for the headings even when there are none.
    for (int r = 1; r <= t.bodyRows(); ++r)
        out += rowHtml(t, r, false);
    return out + QLatin1String("</tbody></table>\n");
}

QString boxHtml(const PageStreamItem& item) {
    QString style = QStringLiteral("position:absolute;left:%1px;top:%2px;width:%3px;height:%4px;text-align:%5;")
                        .arg(px(item.rect.left()))
                        .arg(px(item.rect.top()))
                        .arg(px(item.rect.width()))
                        .arg(px(item.rect.height()))
                        .arg(cssAlign(item.align)) +
        cssFont(item.font);
    if ((item.color & 0xffffff) != 0)
        style += QLatin1String("color:") + cssColor(item.color) + QLatin1Char(';');
    if (item.filled)
        style += QLatin1String("background:") + cssColor(item.fill) + QLatin1Char(';');
    if (item.framed)
        style += QLatin1String("border:1px solid #000000;");
    return QStringLiteral("<div style=\"") + style + QLatin1String("\">") + htmlEscaped(item.text) +
        QLatin1String("</div>\n");
}

QString partHtml(const PageDocument& doc, const QVector<const PageStreamItem*>& items, int part, int count,
                 const QStringList& names) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>") +
        htmlEscaped(QStringLiteral("Part %1 of %2").arg(part).arg(count), false) +
        QLatin1String("</title>\n<style>table.grid td,table.grid th{border:1px solid #000000;"
                      "padding:2px 4px;overflow:hidden}</style>\n</head><body>\n");
    out += fillHtmlPageCode(doc.htmlPageCode(0), names, part) + QLatin1Char('\n');
    // The page in pixels from its top left corner, as the boxes and pictures placed on it
    // (also those of raw inserts) count; it is as high as what stands on it absolutely.
    double bottom = 0;
    // Absolutely placed elements add no height to the element around them. The lowest bottom edge
    // therefore becomes a minimum height, which keeps the footer and lower navigation bar beneath
    // them; a box ending at 3000 twips asks for 200 px. As a minimum, it still lets flowing text
    // make the page taller.
    for (const PageStreamItem* item : items)
        if (item->kind == PageStreamItem::TextBox || item->kind == PageStreamItem::Picture)
            bottom = qMax(bottom, item->rect.bottom());
    out += QStringLiteral("<div class=\"page\" style=\"position:relative;width:%1px;min-height:%2px\">\n")
               .arg(px(doc.pageWidth()))
               .arg(px(bottom));
    const QString header = band(doc.header(), part, doc.headerFont());
    if (!header.isEmpty())
        out += QStringLiteral("<div style=\"position:absolute;left:%1px;top:%2px;width:%3px\">")
                   .arg(px(doc.marginLeft()))
                   .arg(px(doc.marginTop()))
                   .arg(px(doc.bodyWidth())) +
            header + QLatin1String("</div>\n");
    // Set once something flowing has been written. Raw HTML sets it too, so a paragraph or table
    // after it gets no spacer and simply follows on.
    bool flowed = false;
    for (const PageStreamItem* item : items) {
        switch (item->kind) {
            case PageStreamItem::TextBox: out += boxHtml(*item); break;
            case PageStreamItem::Picture:
                out += QStringLiteral("<img style=\"position:absolute;left:%1px;top:%2px;width:%3px;height:%4px\" "
                                      "src=\"%5\">\n")
                           .arg(px(item->rect.left()))
                           .arg(px(item->rect.top()))
                           .arg(px(item->rect.width()))
                           .arg(px(item->rect.height()))
                           .arg(dataUri(item->picture));
                break;
            case PageStreamItem::Paragraph:
            case PageStreamItem::Table: {
                // The first flowing block starts where it was laid out, below what stands above it.
                if (!flowed && item->rect.top() > 0)
                    out += QStringLiteral("<div style=\"height:%1px\"></div>\n").arg(px(item->rect.top()));
                flowed = true;
                // A table item that carries no table falls through to the paragraph form.
                if (item->kind == PageStreamItem::Table && item->table)
                    out += tableHtml(doc, *item->table);
                else
                    out += QStringLiteral("<div style=\"text-align:%1;%2color:%3\">%4</div>\n")
                               .arg(cssAlign(item->align), cssFont(item->font), cssColor(item->color),
                                    htmlEscaped(item->text));
                break;
            }
            case PageStreamItem::RawHtml:
                flowed = true;
                // Copied without escaping, so the caller's markup takes effect as given.
                out += item->text + QLatin1Char('\n');
                break;
            // writeHtmlPages uses the breaks to split the stream and does not pass them on; the
            // case completes the switch.
            case PageStreamItem::PageBreak: break;
        }
    }
    out += QLatin1String("</div>\n");
    // Stands after the page element in normal flow, and so below its content. It uses the header
    // font, as the document keeps no separate one for footers.
    out += band(doc.footer(), part, doc.headerFont());
    out += fillHtmlPageCode(doc.htmlPageCode(1), names, part) + QLatin1Char('\n');
    return out + QLatin1String("</body></html>\n");
}

} // namespace

// A single part keeps the path exactly as given. Otherwise the number goes before the last suffix:
// "report.htm" in two parts gives "report1.htm" and "report2.htm", and "report" without a suffix
// gets ".htm".
QStringList htmlPartFiles(const QString& path, int parts) {
    if (parts <= 1)
        return {path};
    const QFileInfo fi(path);
    const QString stem = fi.suffix().isEmpty() ? path : path.left(path.size() - fi.suffix().size() - 1);
    const QString ext = fi.suffix().isEmpty() ? QStringLiteral(".htm") : QLatin1Char('.') + fi.suffix();
    QStringList out;
    for (int i = 1; i <= parts; ++i)
        out << stem + QString::number(i) + ext;
    return out;
}

// Fills "%s" in order with the links to the first, previous, next and last part, and "%d" with the
// part number and the count. Text put in is not scanned again, and a fifth "%s" or third "%d"
// stays as it is.
QString fillHtmlPageCode(const QString& code, const QStringList& partNames, int part) {
    const int count = int(partNames.size());
    const auto link = [&](int target) {
        // A target outside the parts, or the part itself, gives no href, so in part 1 of 3 the
        // first two links are empty. The others hold the bare file name, which works because the
        // parts lie in the same folder.
        if (target < 1 || target > count || target == part)
            return QString();
        return QStringLiteral(" href=\"") + htmlEscaped(QFileInfo(partNames.at(target - 1)).fileName(), false) +
            QLatin1Char('"');
    };
    const QString links[4] = {link(1), link(part - 1), link(part + 1), link(count)};
    const QString numbers[2] = {QString::number(part), QString::number(count)};
    QString out;
    int s = 0, d = 0;
    for (int i = 0; i < code.size(); ++i) {
        if (code.at(i) == QLatin1Char('%') && i + 1 < code.size()) {
            const QChar n = code.at(i + 1);
            if (n == QLatin1Char('s') && s < 4) {
                out += links[s++];
                ++i;
                continue;
            }
            if (n == QLatin1Char('d') && d < 2) {
                out += numbers[d++];
                ++i;
                continue;
            }
        }
        out += code.at(i);
    }
    return out;
}

bool writeHtmlPages(const PageDocument& doc, const QString& path, QString* error) {
    // Starts with one part, so last() is valid from the first item and an empty stream still
    // writes one page. The pointers refer into the document's stream, which must not change until
    // the files are written.
    QVector<QVector<const PageStreamItem*>> parts(1);
    for (const PageStreamItem& item : doc.stream()) {
        if (item.kind == PageStreamItem::PageBreak)
            parts.append(QVector<const PageStreamItem*>());
        else
            parts.last().append(&item);
    }
    // A page break at the very end leaves nothing to show.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    const QStringList names = htmlPartFiles(path, int(parts.size()));
    for (int i = 0; i < parts.size(); ++i) {
        QString why;
        // Stops at the first file that can't be written; the parts before it stay on disk. The
        // reason is passed on only when the caller gave somewhere to put it.
        if (!win::WriteWholeBytes(names.at(i), partHtml(doc, parts.at(i), i + 1, int(parts.size()), names).toUtf8(),
                                  &why)) {
            if (error)
                *error = QStringLiteral("Unable to write ") + names.at(i) + QStringLiteral(": ") + why;
            return false;
        }
    }
    return true;
}

} // namespace widgets
