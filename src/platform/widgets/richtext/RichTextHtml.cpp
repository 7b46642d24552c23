// The editor's document written as HTML of our own shape, the one stored memo text is
// made from: small, predictable tags, every character that HTML gives a meaning written
// as an entity, and fields written as their stand-ins.
#include "platform/widgets/richtext/RichTextDocument.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

// Must have the same value as FieldNumberProperty in RichTextFields.cpp, which sets it on the
// text; with another value fields would be written as ordinary text.
constexpr int HtmlFieldNumberProperty = QTextFormat::UserProperty + 1;

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '&': out += QLatin1String("&amp;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            case 0xAB: out += QLatin1String("&laquo;"); break;
            case 0xBB: out += QLatin1String("&raquo;"); break;
            case 0xA0: out += QLatin1String("&nbsp;"); break;
            // The line separator is a break within a paragraph, unlike the end of a block, which
            // writeBlock() handles.
            case 0x2028: out += QLatin1String("<br>"); break;
            // The mark that keeps an empty field in the text; it has no place in the stored form.
            case 0x200B: break;
            default: out += c; break;
        }
    }
    return out;
}

// An address inside double quotes; the quote and angle brackets percent-encoded, as
// entities would turn back into markup when the text is stored.
QString urlAttribute(const QString& url) {
    // Works on a copy, since replace() changes the string in place. The ampersand stays as it is.
    return QString(url)
        .replace(QLatin1Char('"'), QLatin1String("%22"))
        .replace(QLatin1Char('<'), QLatin1String("%3C"))
        .replace(QLatin1Char('>'), QLatin1String("%3E"));
}

// Always six digits without alpha, such as #FF0000 for red.
QString colourName(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

// Goes from frames to blocks to runs and appends to m_out as it goes. m_list and m_firstBlock
// carry from one block to the next whether a list is open and whether a break is due. Nothing
// resets them, so an object serves for one run().
class Writer {
public:
    Writer(const QTextDocument* doc, const std::function<QString(int)>& fieldText)
        : m_doc(doc), m_fieldText(fieldText), m_base(doc->defaultFont()) {}

    QString run() {
        m_out.reserve(m_doc->characterCount() + m_doc->characterCount() / 4);
        m_out += QLatin1String("<html><body bgcolor=\"#FFFFFF\">\r\n");
        writeFrame(m_doc->rootFrame());
        // A list that ends the document has no later block to close it.
        closeList();
        m_out += QLatin1String("</body></html>");
        return m_out;
    }

private:
    void writeFrame(QTextFrame* frame) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                // A table or frame ends an open list, so its markup does not land between the
                // list's items.
                closeList();
                if (auto* table = qobject_cast<QTextTable*>(child))
                    writeTable(table);
                else
                    writeFrame(child);
                // A paragraph after the table or frame then starts with a break, even if nothing
                // came before it.
                m_firstBlock = false;
            } else if (it.currentBlock().isValid()) {
                writeBlock(it.currentBlock());
            }
        }
    }

    void writeTable(QTextTable* table) {
        m_out += QLatin1String("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (int r = 0; r < table->rows(); ++r) {
            m_out += QLatin1String("<tr>");
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt() returns the same merged cell for every place it covers, but row() and
                // column() name its top left one. A cell over columns 0 and 1 is written at column
                // 0 and passed over at column 1.
                if (cell.row() != r || cell.column() != c)
                    continue;
                m_out += QLatin1String("<td");
                if (cell.rowSpan() > 1)
                    m_out += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan());
                if (cell.columnSpan() > 1)
                    m_out += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan());
                m_out += QLatin1Char('>');
                // Paragraphs of a cell are joined with breaks and go straight to writeInline(), so
                // they get no alignment and no list tags and leave m_firstBlock alone.
                bool first = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (!it.currentBlock().isValid())
                        continue;
                    if (!first)
                        m_out += QLatin1String("<br>");
                    first = false;
                    writeInline(it.currentBlock());
                }
                m_out += QLatin1String("</td>");
            }
            m_out += QLatin1String("</tr>");
        }
        m_out += QLatin1String("</table>");
    }

    void closeList() {
        if (m_list) {
            m_out += m_listTag == 'u' ? QLatin1String("</ul>") : QLatin1String("</ol>");
            m_list = nullptr;
        }
    }

    void writeBlock(const QTextBlock& block) {
        QTextList* list = block.textList();
        // Covers both leaving a list for plain text and going straight from one list to another,
        // which are different objects even when they touch.
        if (list != m_list)
            closeList();
        if (list) {
            if (!m_list) {
                const int style = list->format().style();
                // Numbered and lettered styles become ol, all others ul. The choice is kept in
                // m_listTag because closeList() needs it once the list itself is done.
                m_listTag = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
                        style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman ||
                        style == QTextListFormat::ListUpperRoman
                    ? 'o'
                    : 'u';
                m_out += m_listTag == 'u' ? QLatin1String("<ul>") : QLatin1String("<ol>");
                m_list = list;
            }
            m_out += QLatin1String("<li>");
            writeInline(block);
            m_out += QLatin1String("</li>");
            m_firstBlock = false;
            return;
        }
        // The break separates paragraphs and does not end them: a, b and c give a<br>b<br>c. List
        // items need none, but a paragraph after a list gets one.
        if (!m_firstBlock)
            m_out += QLatin1String("<br>");
        m_firstBlock = false;
        // The mask drops the vertical flags, which would spoil the comparisons. Left alignment
        // matches none of the names and gets no div.
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        const char* alignName = align == Qt::AlignHCenter ? "center"
            : align == Qt::AlignRight                     ? "right"
            : align == Qt::AlignJustify                   ? "justify"
                                                          : nullptr;
        if (alignName)
            m_out += QStringLiteral("<div align=\"%1\">").arg(QLatin1String(alignName));
        writeInline(block);
        if (alignName)
            m_out += QLatin1String("</div>");
    }

    // Writes the runs of one paragraph. A field of several formats has several runs, yet stands
    // for one thing; lastField lets only the first of them through.
    void writeInline(const QTextBlock& block) {
        int lastField = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            const int field = f.property(HtmlFieldNumberProperty).toInt();
            if (field > 0 && field == lastField)
                continue; // one field is written once, in its first format
            // Plain text sets this back to 0, so a field that goes on behind plain text is written
            // again.
            lastField = field;
            if (f.isImageFormat()) {
                // Equal images side by side share one fragment with one character each, so its
                // length is the number of images.
                writeImage(f.toImageFormat(), frag.length());
                continue;
            }
            // The callback's result goes out unescaped, so it must already be HTML. Without a
            // callback the run's own text is escaped and used.
            const QString text = field > 0 && m_fieldText ? m_fieldText(field) : escaped(frag.text());
            writeRun(f, text, field == 0 && f.isAnchor() ? f.anchorHref() : QString());
        }
    }

    void writeImage(const QTextImageFormat& f, int count) {
        const QString name = f.name();
        for (int i = 0; i < count; ++i) {
            m_out += QLatin1String("<img src=\"") + urlAttribute(name) + QLatin1Char('"');
            if (name.startsWith(QLatin1String("file://///"), Qt::CaseInsensitive)) {
                m_out += QLatin1String(" border=\"0\">");
                continue;
            }
            // An unset or zero size is left out.
            if (f.width() > 0)
                m_out += QStringLiteral(" width=\"%1\"").arg(qRound(f.width()));
            if (f.height() > 0)
                m_out += QStringLiteral(" height=\"%1\"").arg(qRound(f.height()));
            m_out += QLatin1Char('>');
        }
    }

    // Writes one run with its tags; text must already be escaped, and an empty href means no link.
    void writeRun(const QTextCharFormat& f, const QString& text, const QString& href) {
        QString open, close;
        // Opening tags are appended and closing ones prepended, so they nest properly: bold italic
        // x gives <b><i>x</i></b>.
        auto wrap = [&](const QString& tag, const QString& attrs = QString()) {
            open += QLatin1Char('<') + tag + attrs + QLatin1Char('>');
            close.prepend(QLatin1String("</") + tag + QLatin1Char('>'));
        };
        if (!href.isEmpty())
            wrap(QStringLiteral("a"), QLatin1String(" href=\"") + urlAttribute(href) + QLatin1Char('"'));
        if (f.fontWeight() >= QFont::Bold)
            wrap(QStringLiteral("b"));
        if (f.fontItalic())
            wrap(QStringLiteral("i"));
        if (f.fontStrikeOut())
            wrap(QStringLiteral("s"));
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            wrap(QStringLiteral("sup"));
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            wrap(QStringLiteral("sub"));
        // An anchor's own look is the editor's, not the text's.
        const bool anchorLook = !href.isEmpty();
        QString fontAttrs;
        const QStringList families = f.fontFamilies().toStringList();
        // Only what differs from the document's default font is written, which keeps ordinary text
        // free of font tags.
        if (!families.isEmpty() && families.first() != m_base.family())
            fontAttrs += QLatin1String(" face=\"") + escaped(families.first()) + QLatin1Char('"');
        // Compared in whole points but written exactly: with a default of 10, a size of 10.4 is
        // dropped and 10.6 is written as 10.6pt.
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0 &&
            qRound(f.fontPointSize()) != qRound(m_base.pointSizeF()))
            fontAttrs += QStringLiteral(" style=\"font-size:%1pt\"").arg(f.fontPointSize());
        // Blue is left out only for a link; any other colour on it is kept. A field made with the
        // link look has no href here, so its blue and its underline are written.
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush &&
            !(anchorLook && f.foreground().color() == QColor(0, 0, 255)))
            fontAttrs += QLatin1String(" color=\"") + colourName(f.foreground().color()) + QLatin1Char('"');
        if (!fontAttrs.isEmpty())
            wrap(QStringLiteral("font"), fontAttrs);
        if (f.fontUnderline() && !anchorLook)
            wrap(QStringLiteral("u"));
        m_out += open;
        m_out += text;
        m_out += close;
    }

    const QTextDocument* m_doc;
    // Only a reference: the function passed in must outlive the writer.
    const std::function<QString(int)>& m_fieldText;
    QFont m_base;
    QString m_out;
    // The list whose tag is open in m_out, null when none is.
    QTextList* m_list = nullptr;
    char m_listTag = 'u';
    bool m_firstBlock = true;
};

} // namespace

// fieldText may be empty; it is only used during this call.
QString widgets::DocumentToHtml(const QTextDocument* doc, const std::function<QString(int field)>& fieldText) {
    return Writer(doc, fieldText).run();
}
