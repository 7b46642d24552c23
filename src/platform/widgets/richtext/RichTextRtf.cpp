// The editor's document as RTF and back, on the escaping and table rows of the page
// documents' RTF: paragraphs with their alignment, bold, italic, underline, strike-out,
// colour and size of runs, line breaks and tabs, tables as rows of cells. The reader
// takes the same subset; pictures and other destinations are skipped.
#include "platform/widgets/pagedoc/PageRtf.h"
#include "platform/widgets/richtext/RichTextDocument.h"

#include <QHash>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Writes paragraphs and table rows as RTF and numbers the text colours as they turn up. Fields go
// out as their plain text, and images are left out.
class RtfOut {
public:
    explicit RtfOut(const QTextDocument* doc) : m_doc(doc) {}

    QByteArray write() {
        QByteArray body;
        // The body comes first although it stands last in the result: writing the runs is what
        // fills m_colours, and the colour table has to precede the text.
        writeFrame(m_doc->rootFrame(), body);
        // The lone semicolon is entry 0, the automatic colour, so the first colour in m_colours
        // gets index 1.
        QByteArray colours = "{\\colortbl;";
        for (const QRgb c : m_colours)
            colours += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
                QByteArray::number(qBlue(c)) + ';';
        colours += "}\n";
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 " + widgets::RtfText(m_doc->defaultFont().family()) +
            ";}}\n" + colours + body + "}\n";
    }

private:
    void writeFrame(QTextFrame* frame, QByteArray& out) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    writeTable(table, out);
                else
                    writeFrame(child, out);
            } else if (it.currentBlock().isValid()) {
                // \pard and \plain clear what the paragraph before has set, so each one states its
                // format in full.
                out += "\\pard\\plain" + alignment(it.currentBlock()) + ' ' + runs(it.currentBlock()) + "\\par\n";
            }
        }
    }

    void writeTable(QTextTable* t, QByteArray& out) {
        // qMax keeps the division from a zero column count. \cellx takes a cell's right edge and
        // not its width, so three columns give 3000, 6000 and 9000.
        const int width = 9000 / qMax(1, t->columns());
        for (int r = 0; r < t->rows(); ++r) {
            out += widgets::RtfRowStart(0) + '\n';
            // RTF wants all cell definitions of a row before the contents, so the contents are
            // gathered here and added after the loop.
            QByteArray cells;
            for (int c = 0; c < t->columns(); ++c) {
                out += widgets::RtfCellBorders() + "\\cellx" + QByteArray::number(width * (c + 1)) + '\n';
                const QTextTableCell cell = t->cellAt(r, c);
                cells += "\\pard\\plain\\intbl ";
                bool first = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it)
                    if (it.currentBlock().isValid()) {
                        // Paragraphs of one cell are joined with line breaks.
                        if (!first)
                            cells += "\\line ";
                        first = false;
                        cells += runs(it.currentBlock());
                    }
                cells += "\\cell\n";
            }
            out += cells + "\\row\n";
        }
    }

    // Left gives no code, as \pard in front of it already means left.
    static QByteArray alignment(const QTextBlock& b) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        return a == Qt::AlignHCenter ? "\\qc" : a == Qt::AlignRight ? "\\qr" : a == Qt::AlignJustify ? "\\qj" : "";
    }

    QByteArray runs(const QTextBlock& b) {
        QByteArray out;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat())
                continue;
            // The codes stand inside a group with the text, so the closing brace ends them and no
            // switching off is needed.
            QByteArray codes;
            if (cf.fontWeight() >= QFont::Bold)
                codes += "\\b";
            if (cf.fontItalic())
                codes += "\\i";
            if (cf.fontUnderline())
                codes += "\\ul";
            if (cf.fontStrikeOut())
                codes += "\\strike";
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
                codes += "\\cf" + QByteArray::number(colourIndex(cf.foreground().color().rgb()));
            // \fs counts half points: a size of 10.5 is written as 21.
            if (cf.hasProperty(QTextFormat::FontPointSize) && cf.fontPointSize() > 0)
                codes += "\\fs" + QByteArray::number(qRound(cf.fontPointSize() * 2));
            QString text = f.text();
            text.remove(QChar(0x200B));
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            const QByteArray escaped = widgets::RtfText(text);
            // The space ends the last control word and is not part of the text: bold "x" gives {\b
            // x}.
            out += codes.isEmpty() ? escaped : '{' + codes + ' ' + escaped + '}';
        }
        return out;
    }

    // A table read from outside may hold many colours: looked up, not searched.
    int colourIndex(QRgb c) {
        // Alpha is forced to opaque, so colours that differ only in transparency share one entry.
        c |= 0xFF000000;
        auto found = m_indexes.constFind(c);
        if (found == m_indexes.constEnd()) {
            m_colours << c;
            // The size after appending is the one-based index that matches the table write()
            // builds.
            found = m_indexes.insert(c, int(m_colours.size()));
        }
        return *found;
    }

    const QTextDocument* m_doc;
    QVector<QRgb> m_colours;
    QHash<QRgb, int> m_indexes;
};

// Reads RTF in one pass and inserts the text at its own cursor. Formatting is kept in a State that
// follows the groups: an opening brace saves it, the closing one brings it back.
class RtfIn {
public:
    RtfIn(const QByteArray& rtf, QTextDocument* doc) : m_in(rtf), m_cursor(doc) {}

    // The loop head does not advance i, so each branch has to move it on, or the loop would not
    // end.
    void read() {
        QVector<State> stack;
        State st;
        // Groups nested deeper than any writer goes share the state of the deepest kept.
        int beyond = 0;
        for (int i = 0; i < m_in.size();) {
            const char c = m_in.at(i);
            if (c == '{') {
                // With 256 states kept, the 257th nested group is only counted.
                if (stack.size() < kMaxDepth)
                    stack << st;
                else
                    ++beyond;
                ++i;
                continue;
            }
            if (c == '}') {
                // The uncounted groups are the innermost, so their closing braces come first;
                // taking a state from the stack here would restore one too early. A closing brace
                // without an opening one is ignored.
                if (beyond > 0)
                    --beyond;
                else if (!stack.isEmpty())
                    st = stack.takeLast();
                ++i;
                continue;
            }
            // Line ends in the source are layout and not text; paragraphs come from \par.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                // Plain text is taken as one stretch and inserted in one go, not character by
                // character.
                const int start = i;
                while (i < m_in.size() && !isRunEnd(m_in.at(i)))
                    ++i;
                if (!st.skip)
                    insert(QString::fromLatin1(m_in.constData() + start, i - start), st);
                continue;
            }
            ++i;
            if (i >= m_in.size())
                break;
            const char e = m_in.at(i);
            if (e == '\\' || e == '{' || e == '}') {
                if (!st.skip)
                    insert(QString(QLatin1Char(e)), st);
                ++i;
                continue;
            }
            if (e == '\'') {
                // Two hex digits give the character: \'e9 is 233, é. The step of 3 covers the
                // quote and both digits.
                const int code = m_in.mid(i + 1, 2).toInt(nullptr, 16);
                if (!st.skip)
                    insert(QString(QChar(code)), st);
                i += 3;
                continue;
            }
            if (e == '*') {
                // \* marks a destination that readers may ignore. The flag lasts until the group's
                // closing brace restores the state saved before it.
                st.skip = true;
                ++i;
                continue;
            }
            // A control word is letters, an optional signed number and at most one space, which
            // only ends the word. In "\fs24 text" the word is fs, the number 24, and the text
            // starts at the t.
            QByteArray word;
            while (i < m_in.size() && std::isalpha(uchar(m_in.at(i))))
                word += m_in.at(i++);
            QByteArray digits;
            if (i < m_in.size() && (m_in.at(i) == '-' || std::isdigit(uchar(m_in.at(i))))) {
                digits += m_in.at(i++);
                while (i < m_in.size() && std::isdigit(uchar(m_in.at(i))))
                    digits += m_in.at(i++);
            }
            // Tells \b, which switches bold on, from \b0, which switches it off; both have n equal
            // to 0.
            const bool hasNumber = !digits.isEmpty();
            const int n = digits.toInt();
            if (i < m_in.size() && m_in.at(i) == ' ')
                ++i;
            if (word.isEmpty()) {
                ++i; // a control symbol we do not know
                continue;
            }
            if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
                word == "footer" || word == "object") {
                st.skip = true;
            } else if (word == "colortbl") {
                // Set so that whatever is left of the group is not taken for text. readColours()
                // stops before the closing brace, which then restores the state as usual.
                st.skip = true;
                readColours(i);
            } else if (st.skip) {
                // The word has been read past by now; in a skipped group it only must have no
                // effect.
                continue;
            } else if (word == "par" || word == "row") {
                // A table comes back as text: \cell gives a tab and \row a new paragraph, so a row
                // of a and b becomes "a", tab, "b", tab.
                m_cursor.insertBlock();
                applyBlock(st);
            } else if (word == "line") {
                insert(QString(QChar::LineSeparator), st);
            } else if (word == "tab" || word == "cell") {
                insert(QStringLiteral("\t"), st);
            } else if (word == "u") {
                // The number is a signed 16-bit value, so codes above 32767 are written negative:
                // -10179 stands for 55357, half of a surrogate pair.
                insert(QString(QChar(char16_t(qint16(n)))), st);
                if (i < m_in.size() && m_in.at(i) != '\\' && m_in.at(i) != '{' && m_in.at(i) != '}')
                    ++i; // the fallback character
            } else if (word == "pard") {
                // Alignment belongs to the block, so it is applied to the current paragraph at
                // once, while run formats wait in the state for the next text.
                st.align = Qt::AlignLeft;
                applyBlock(st);
            } else if (word == "plain") {
                // Resets the run format only; alignment is left to \pard.
                st.bold = st.italic = st.underline = st.strike = false;
                st.colour = 0;
                st.halfPoints = 0;
            } else if (word == "b") {
                st.bold = !hasNumber || n != 0;
            } else if (word == "i") {
                st.italic = !hasNumber || n != 0;
            } else if (word == "ul") {
                st.underline = !hasNumber || n != 0;
            } else if (word == "ulnone") {
                st.underline = false;
            } else if (word == "strike") {
                st.strike = !hasNumber || n != 0;
            } else if (word == "cf") {
                // Stored unchecked; insert() ignores an index outside the table.
                st.colour = n;
            } else if (word == "fs") {
                st.halfPoints = qBound(0, n, kMaxHalfPoints);
            } else if (word == "qc" || word == "qr" || word == "qj" || word == "ql") {
                st.align = word == "qc" ? Qt::AlignHCenter
                    : word == "qr"      ? Qt::AlignRight
                    : word == "qj"      ? Qt::AlignJustify
                                        : Qt::AlignLeft;
                applyBlock(st);
            }
        }
    }

private:
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxHalfPoints = 3276; // 1638 points, the largest size editors offer

    static bool isRunEnd(char c) { return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n'; }

    // What a group saves and restores. Colour 0 and halfPoints 0 mean that nothing is set and the
    // document's own look applies.
    struct State {
        bool skip = false;
        bool bold = false, italic = false, underline = false, strike = false;
        int colour = 0;
        int halfPoints = 0;
        Qt::Alignment align = Qt::AlignLeft;
    };

    // Reads the colour table from i up to its closing brace, which is left for the caller's loop.
    void readColours(int& i) {
        QRgb c = qRgb(0, 0, 0);
        // The first semicolon ends entry 0, which m_colours already holds, so only later ones
        // append. In ";\red255\green0\blue0;" the second one adds red as index 1, the number \cf1
        // refers to.
        bool any = false;
        m_colours = {qRgb(0, 0, 0)};
        while (i < m_in.size() && m_in.at(i) != '}') {
            if (m_in.at(i) == ';') {
                if (any)
                    m_colours << c;
                c = qRgb(0, 0, 0);
                any = true;
                ++i;
                continue;
            }
            if (m_in.at(i) == '\\') {
                int j = i + 1;
                QByteArray w;
                while (j < m_in.size() && std::isalpha(uchar(m_in.at(j))))
                    w += m_in.at(j++);
                QByteArray d;
                while (j < m_in.size() && std::isdigit(uchar(m_in.at(j))))
                    d += m_in.at(j++);
                // Keeps the value in the range qRgb() takes; a missing number counts as 0.
                const int v = qBound(0, d.toInt(), 255);
                if (w == "red")
                    c = qRgb(v, qGreen(c), qBlue(c));
                else if (w == "green")
                    c = qRgb(qRed(c), v, qBlue(c));
                else if (w == "blue")
                    c = qRgb(qRed(c), qGreen(c), v);
                i = j;
                continue;
            }
            ++i;
        }
    }

    void applyBlock(const State& st) {
        // Starts from the block's present format, so only the alignment changes.
        QTextBlockFormat f = m_cursor.blockFormat();
        f.setAlignment(st.align);
        m_cursor.setBlockFormat(f);
    }

    // Turns the state into a character format for this one piece of text.
    void insert(const QString& text, const State& st) {
        if (text.isEmpty())
            return;
        QTextCharFormat f;
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        f.setFontStrikeOut(st.strike);
        // Colour 0, or an index beyond the table, leaves the foreground unset.
        if (st.colour > 0 && st.colour < m_colours.size())
            f.setForeground(QColor(m_colours.at(st.colour)));
        // Back from half points: 21 gives 10.5.
        if (st.halfPoints > 0)
            f.setFontPointSize(st.halfPoints / 2.0);
        m_cursor.insertText(text, f);
    }

    const QByteArray m_in;
    QTextCursor m_cursor;
    // Holds entry 0 from the start, so in a text without a colour table every \cf is out of range
    // and has no effect.
    QVector<QRgb> m_colours{qRgb(0, 0, 0)};
};

} // namespace

QByteArray widgets::DocumentToRtf(const QTextDocument* doc) { return RtfOut(doc).write(); }

// One edit for the whole read: the editor lays a paragraph out again after every change
// to it, which for a paragraph of many runs would take time growing with its square.
void widgets::ReadRtfInto(const QByteArray& rtf, QTextDocument* doc) {
    // The reader works through a cursor of its own; the edit block still covers it, as blocks are
    // counted per document. New cursors stand at the start and nothing is cleared, so the text
    // goes in before any content already there.
    QTextCursor whole(doc);
    whole.beginEditBlock();
    RtfIn(rtf, doc).read();
    whole.endEditBlock();
}
