/*
 * Turns a page-layout document into one RTF byte string and can write it to a file. The body is
 * made first, in stream order, because fontIndex and colorIndex fill the font and colour tables as
 * items use them, while RTF wants those tables ahead of the body. Lengths are twips, rounded to
 * whole numbers by num, and text goes through RtfText so that it is not read as control words.
 * Body paragraphs begin with \pard\plain, which clears what the one before set; fontCodes relies
 * on that, as it switches bold and italic on but not off.
 */
#include "platform/widgets/pagedoc/PageRtf.h"

#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/win/WholeFile.h"

#include <QBuffer>

namespace widgets {

// Text as RTF: control characters escaped, line breaks as \line, everything beyond ASCII
// as \uN? (UTF-16 units, signed).
QByteArray RtfText(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // The space ends the control word and is swallowed by the reader; without it a
            // following letter would join the word.
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// Opens a row definition. The caller adds row options, then each cell's settings closed by its
// \cellx, before any cell text. left is measured from the left margin and can be negative.
QByteArray RtfRowStart(int left) {
    return "\\trowd\\trgaph" + QByteArray::number(kRtfCellGap) + "\\trleft" + QByteArray::number(left);
}

// Widths are in twips, so the heavy rule is 1.5 points against 0.5. The codes apply to the next
// \cellx.
QByteArray RtfCellBorders(bool ruleAbove) {
    // A rule over the row is its cells' top border drawn heavier.
    return QByteArray(ruleAbove ? "\\clbrdrt\\brdrs\\brdrw30" : "\\clbrdrt\\brdrs\\brdrw10") +
        "\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
}

namespace {

QByteArray num(double v) { return QByteArray::number(qRound(v)); }

class RtfWriter {
public:
    explicit RtfWriter(const PageDocument& doc) : m_doc(doc) {}

    QByteArray write() {
        QByteArray body;
        body += bandGroup("\\header", m_doc.header());
        body += bandGroup("\\footer", m_doc.footer());
        for (const PageStreamItem& item : m_doc.stream()) {
            switch (item.kind) {
                case PageStreamItem::TextBox: body += textBox(item); break;
                case PageStreamItem::Paragraph: body += paragraph(item); break;
                case PageStreamItem::Table:
                    if (item.table)
                        body += table(*item.table);
                    break;
                case PageStreamItem::Picture:
                    body += "\\pard\\plain " + picture(item.picture, item.rect.width(), item.rect.height()) + "\\par\n";
                    break;
                case PageStreamItem::PageBreak: body += "\\pard\\plain\\page\n"; break;
                case PageStreamItem::RawHtml: break;
            }
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + RtfText(m_fonts.at(i)) + ";}";
        out += "}\n{\\colortbl;";
        for (const QRgb c : m_colors)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
                QByteArray::number(qBlue(c)) + ';';
        out += "}\n";
        // The top margin is where the body starts, while \headery places the header band by its
        // own distance from the page's top; the bottom margin is counted up from the page's lower
        // edge.
        out += "\\paperw" + num(m_doc.pageWidth()) + "\\paperh" + num(m_doc.pageHeight()) + "\\margl" +
            num(m_doc.marginLeft()) + "\\margr" + num(m_doc.marginRight()) + "\\margt" + num(m_doc.bodyTop()) +
            "\\margb" + num(m_doc.pageHeight() - m_doc.bodyBottom()) + "\\headery" + num(m_doc.marginTop()) +
            "\\footery" + num(m_doc.marginBottom());
        if (m_doc.orientation() == 1)
            out += "\\landscape";
        out += "\n";
        return out + body + "}\n";
    }

private:
    int fontIndex(const QFont& f) {
        const QString family = f.family().isEmpty() ? QStringLiteral("Arial") : f.family();
        int i = int(m_fonts.indexOf(family));
        if (i < 0) {
            m_fonts.append(family);
            i = int(m_fonts.size() - 1);
        }
        return i;
    }
    // 1-based: entry 0 of the table is the automatic colour.
    int colorIndex(QRgb c) {
        // RTF colours have no alpha, so 0x80FF0000 and 0xFFFF0000 share one entry.
        c |= 0xff000000;
        int i = int(m_colors.indexOf(c));
        if (i < 0) {
            m_colors.append(c);
            i = int(m_colors.size() - 1);
        }
        return i + 1;
    }
    QByteArray fontCodes(const QFont& f, QRgb color) {
        // A font sized in pixels reports -1 here and gets 10 points. \fs counts half points, so
        // 10.5 becomes \fs21.
        double pt = f.pointSizeF();
        if (pt <= 0)
            pt = 10;
        QByteArray out = "\\f" + QByteArray::number(fontIndex(f)) + "\\fs" + num(pt * 2) + "\\cf" +
            QByteArray::number(colorIndex(color));
        if (f.bold())
            out += "\\b";
        if (f.italic())
            out += "\\i";
        return out + ' ';
    }
    static QByteArray alignCode(int align) {
        return align == PageAlignRight ? "\\qr" : align == PageAlignCenter ? "\\qc" : "\\ql";
    }

    QByteArray bandGroup(const char* word, const QString& text) {
        if (blankParts(text))
            return {};
        const QStringList parts = bandParts(text);
        const int w = m_doc.bodyWidth();
        // A centre tab at half the body width and a right tab at its full width place the parts:
        // 9000 twips gives stops at 4500 and 9000.
        QByteArray out = QByteArray("{") + word + "\\pard\\plain\\tqc\\tx" + num(w / 2.0) + "\\tqr\\tx" + num(w) + ' ' +
            fontCodes(m_doc.headerFont(), 0xff000000);
        // Each part breaks into its lines as print breaks it: line n of the left, centre
        // and right parts share the band's line n.
        QList<QStringList> lines;
        int count = 1;
        for (int i = 0; i < 3; ++i) {
            lines << bandPartLines(parts.at(i));
            count = qMax(count, int(lines.last().size()));
        }
        // A part with fewer lines gives empty text, but its tabs are still written: left A and B
        // with right C gives A, tab, tab, C on line one and B, tab, tab on line two.
        for (int l = 0; l < count; ++l) {
            if (l > 0)
                out += "\\line ";
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    out += "\\tab ";
                // "%d" is the page number.
                const QStringList pieces = lines.at(i).value(l).split(QStringLiteral("%d"));
                for (int p = 0; p < pieces.size(); ++p) {
                    if (p > 0)
                        out += "{\\chpgn}";
                    out += RtfText(pieces.at(p));
                }
            }
        }
        return out + "\\par}\n";
    }

    // \pvpg and \phpg measure the position from the page's edges, not the margins. Sizes stay at 1
    // or more because a height of 0 means automatic.
    QByteArray textBox(const PageStreamItem& item) {
        // A frame at its place on the page, as high as the box at least.
        QByteArray out = "\\pard\\plain\\pvpg\\phpg\\posx" + num(item.rect.left()) + "\\posy" + num(item.rect.top()) +
            "\\absw" + num(qMax(1.0, item.rect.width())) + "\\absh" + num(qMax(1.0, item.rect.height())) +
            "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
        if (item.framed)
            out += "\\box\\brdrs\\brdrw10";
        if (item.filled)
            out += "\\cbpat" + QByteArray::number(colorIndex(item.fill));
        return out + alignCode(item.align) + ' ' + fontCodes(item.font, item.color) + RtfText(item.text) + "\\par\n";
    }

    QByteArray paragraph(const PageStreamItem& item) {
        QByteArray out = "\\pard\\plain" + alignCode(item.align);
        // The indent counts from the margin: left 2160 with a margin of 1440 gives \li720. A
        // paragraph further left starts at the margin.
        if (item.rect.left() > m_doc.marginLeft())
            out += "\\li" + num(item.rect.left() - m_doc.marginLeft());
        return out + ' ' + fontCodes(item.font, item.color) + RtfText(item.text) + "\\par\n";
    }

    QByteArray picture(const QImage& image, double width, double height) {
        if (image.isNull())
            return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Without a size a pixel counts as 15 twips, as at 96 dpi, so 200 pixels become 3000.
        if (width <= 0 || height <= 0) {
            width = image.width() * 15.0;
            height = image.height() * 15.0;
        }
        return "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
            QByteArray::number(image.height()) + "\\picwgoal" + num(width) + "\\pichgoal" + num(height) + '\n' +
            png.toHex() + "}";
    }

    QByteArray table(const PageTable& t) {
        const int cols = t.columnCount();
        QVector<int> rights(cols);
        int x = t.left - m_doc.marginLeft();
        // Right edges add up from the margin: widths 2000 and 3000 in a table at the margin give
        // 2000 and 5000.
        for (int c = 0; c < cols; ++c)
            rights[c] = x += t.colWidths[c];
        QByteArray out;
        for (int r = t.hasHeadings ? 0 : 1; r <= t.bodyRows(); ++r) {
            const auto& row = t.rows.at(r);
            out += RtfRowStart(t.left - m_doc.marginLeft());
            if (r == 0)
                out += "\\trhdr";
            if (t.align == PageAlignCenter)
                out += "\\trqc";
            const PageTableRow settings = t.rowSettings.value(r);
            if (settings.keepTogether)
                out += "\\trkeep";
            if (settings.keepWithNext)
                out += "\\trkeepfollow";
            out += '\n';
            // Collected apart because every \cellx of the row must come before its first cell's
            // content.
            QByteArray cells;
            for (int c = 0; c < cols;) {
                const PageTableCell& cell = row.at(c);
                // A span of 0 becomes 1, which keeps the loop moving, and 5 at column 2 of 4
                // becomes 2, which keeps c + k inside rights.
                const int span = qBound(1, cell.span, cols - c);
                for (int k = 0; k < span; ++k) {
                    if (span > 1)
                        out += k == 0 ? "\\clmgf" : "\\clmrg";
                    out += RtfCellBorders(settings.ruleAbove);
                    if (cell.hasBack)
                        out += "\\clcbpat" + QByteArray::number(colorIndex(cell.back));
                    out += "\\cellx" + QByteArray::number(rights[c + k]) + '\n';
                }
                cells += "\\pard\\plain\\intbl" + alignCode(cell.align >= 0 ? cell.align : t.colAligns.value(c)) + ' ' +
                    fontCodes(t.cellFont(cell), cell.fore);
                // Shrunk to the column with its proportions kept, never enlarged: 400 pixels are
                // 6000 twips, so a column of 3000 halves both sides.
                if (!cell.picture.isNull())
                    cells += picture(cell.picture, qMin<double>(cell.picture.width() * 15.0, t.colWidths[c]),
                                     cell.picture.height() * 15.0 *
                                         qMin(1.0, t.colWidths[c] / qMax(1.0, cell.picture.width() * 15.0)));
                cells += RtfText(cell.text) + "\\cell\n";
                // Each \cellx needs its own \cell, so the merged columns get empty ones.
                for (int k = 1; k < span; ++k)
                    cells += "\\pard\\plain\\intbl\\cell\n";
                c += span;
            }
            out += cells + "\\row\n";
        }
        // A plain paragraph ends the table, so that a table right after it stays separate.
        return out + "\\pard\\plain\\par\n";
    }

    const PageDocument& m_doc;
    QStringList m_fonts;
    QVector<QRgb> m_colors;
};

} // namespace

QByteArray rtfOf(const PageDocument& doc) { return RtfWriter(doc).write(); }

bool writeRtf(const PageDocument& doc, const QString& path, QString* error) {
    QString why;
    // The text is built whole in memory before the file is touched. error may be null, and *error
    // is left alone on success.
    if (win::WriteWholeBytes(path, rtfOf(doc), &why))
        return true;
    if (error)
        *error = QStringLiteral("Unable to write ") + path + QStringLiteral(": ") + why;
    return false;
}

} // namespace widgets
