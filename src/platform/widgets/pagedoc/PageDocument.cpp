#include "platform/widgets/pagedoc/PageDocument.h"

#include "platform/vb/TextHash.h"
#include "platform/widgets/pagedoc/PageHtml.h"
#include "platform/widgets/pagedoc/PageRtf.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRegularExpression>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace widgets {

// A font's characters below U+0250 as Qt lays them out glyph by glyph: their glyph and
// advance, and for a glyph that starts a kerned pair its advance before each next one.
struct PageGlyphCache::Font {
    struct Char {
        quint32 glyph = 0;
        signed char state = 0; // 0 not looked up, 1 simple, -1 not (a mark, no glyph)
        bool kerns = false;
        QPointF advance;
    };
    QRawFont raw;
    bool usable = false;
    std::vector<Char> chars;
    std::vector<bool> kernLeft; // by glyph
    // By a kerning character: its advance before each next character, NaN until looked up.
    std::vector<std::unique_ptr<QPointF[]>> after;

    explicit Font(const QRawFont& font) : raw(font), chars(0x250), after(0x250) {
        usable = raw.isValid() && readKerning();
    }

    // Qt kerns glyph runs with the pairs of the horizontal subtables of the font's "kern"
    // table; a table that reads otherwise leaves every lookup to Qt (false).
    bool readKerning() {
        const QByteArray kern = raw.fontTable("kern");
        const auto u16 = [&](qsizetype at) {
            return at + 2 <= kern.size() ? quint16((quint8(kern[at]) << 8) | quint8(kern[at + 1])) : quint16(0);
        };
        if (kern.isEmpty())
            return true;
        if (u16(0) != 0)
            return false;
        qsizetype offset = 4;
        for (int t = 0, tables = u16(2); t < tables; ++t) {
            const quint16 version = u16(offset), length = u16(offset + 2), coverage = u16(offset + 4);
            if (length < 6 || offset + length > kern.size())
                return false;
            if (version == 0 && coverage == 0x0001) {
                const int count = u16(offset + 6);
                if (count * 6 + 8 > length - 6)
                    return false;
                for (int i = 0; i < count; ++i) {
                    const quint16 left = u16(offset + 14 + 6 * i);
                    if (left >= kernLeft.size())
                        kernLeft.resize(size_t(left) + 1, false);
                    kernLeft[left] = true;
                }
            }
            offset += length;
        }
        return true;
    }

    const Char& lookUp(char16_t u) {
        Char& c = chars[u];
        if (c.state)
            return c;
        const QChar ch(u);
        int count = 1;
        c.state = -1;
        if (ch.category() == QChar::Mark_NonSpacing || ch.category() == QChar::Other_Format ||
            !raw.glyphIndexesForChars(&ch, 1, &c.glyph, &count) || count != 1 || c.glyph == 0)
            return c;
        raw.advancesForGlyphIndexes(&c.glyph, &c.advance, 1, QRawFont::KernedAdvances);
        c.kerns = c.glyph < kernLeft.size() && kernLeft[c.glyph];
        c.state = 1;
        return c;
    }

    // The width of text as QFontMetricsF gives it for the layout fonts, which it lays out
    // glyph by glyph without kerning: the sum of the advances. False for text it measures
    // otherwise (other scripts, controls such as a tab, a character the font lacks).
    bool width(QStringView text, double& out) {
        if (!usable)
            return false;
        double w = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= 0x250 || u < 0x20 || (u >= 0x7f && u < 0xa0))
                return false;
            const Char& c = lookUp(u);
            if (c.state < 0)
                return false;
            w += c.advance.x();
        }
        out = w;
        return true;
    }

    // A kerning character's advance before the next one, by both characters (looked up
    // already): a table's columns meet the same pairs again and again.
    const QPointF& kernedBefore(char16_t left, char16_t right) {
        auto& row = after[left];
        if (!row) {
            row = std::make_unique<QPointF[]>(0x250);
            std::fill_n(row.get(), 0x250, QPointF(qQNaN(), 0));
        }
        QPointF& advance = row[right];
        if (qIsNaN(advance.x()))
            advance = kerned(chars[left].glyph, chars[right].glyph);
        return advance;
    }

    QPointF kerned(quint32 left, quint32 right) const {
        const quint32 both[2] = {left, right};
        QPointF advances[2];
        raw.advancesForGlyphIndexes(both, advances, 2, QRawFont::KernedAdvances);
        return advances[0];
    }
};

namespace {

constexpr double kCellPadX = 60; // twips inside a table cell, left and right
constexpr double kCellPadY = 30; // and above and below its text
constexpr double kFramePen = 10; // half a point
constexpr double kRuleHeight = 20; // a rule over a row: one point
constexpr QRgb kHeadingBack = 0xffe4e4e4;

std::map<int, PageDocument::ExportWriter>& exportWriters() {
    static std::map<int, PageDocument::ExportWriter> writers;
    return writers;
}

struct Line {
    QString text;
    double width;
};

// Widths of texts already measured: the texts are short and many, and Qt's seeded string
// hash cost as much as measuring them again.
using KnownWidths = std::unordered_map<QString, double, vb::TextHash, std::equal_to<>>;

// Metrics of the laid-out fonts, kept per font index. Text Qt lays out glyph by glyph is
// measured from the font's advances, looked up once a character; other text is measured by
// Qt once: a table's columns repeat their values (cities, dates, codes).
struct FontMeasures {
    FontMeasures(const QFont& font, PageGlyphCache::Font& glyphFont)
        : metrics(font), lineSpacing(metrics.lineSpacing()), ascent(metrics.ascent()), glyphs(glyphFont),
          // Spacing and capitals Qt adds itself: such a font is measured by Qt.
          plain(font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase &&
                (font.letterSpacing() == 0 ||
                 (font.letterSpacingType() == QFont::PercentageSpacing && font.letterSpacing() == 100))) {}
    QFontMetricsF metrics;
    double lineSpacing;
    double ascent;
    PageGlyphCache::Font& glyphs;
    const bool plain;
    KnownWidths widths;

    double width(QStringView text) {
        double w = 0;
        if (plain && glyphs.width(text, w))
            return w;
        const auto it = widths.find(text);
        if (it != widths.end())
            return it->second;
        const QString copy = text.toString();
        return widths.emplace(copy, metrics.horizontalAdvance(copy)).first->second;
    }
};

// The widest piece of text between two places a line may break, trailing spaces left out:
// what a cell needs to hold each of its words whole.
double widestWord(FontMeasures& measures, const QString& text) {
    double widest = 0;
    // Latin letters and digits break only after spaces: most cells need no look at the
    // rules of line breaking, which cost more than the measuring.
    const auto plainWord = [](QChar c) { return c.unicode() < 0x250 && c.isLetterOrNumber(); };
    if (std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return c == QLatin1Char(' ') || plainWord(c); })) {
        for (const QStringView word : QStringView(text).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = qMax(widest, measures.width(word));
        return widest;
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = breaks.toNextBoundary();
        if (end <= start)
            end = text.size();
        qsizetype stop = end;
        while (stop > start && text.at(stop - 1).isSpace())
            --stop;
        if (stop > start)
            widest = qMax(widest, measures.width(QStringView(text).sliced(start, stop - start)));
        start = end;
    }
    return widest;
}

// Breaks one text into lines of at most `width` twips; a text that fits is measured once.
// `measures`, when given, measures it (and keeps what it measured); `textWidth`, when not
// negative, is what it measured the whole text already.
void wrapInto(const QFontMetricsF& fm, const QFont& font, const QString& text, double width, bool wordWrap,
              QVector<Line>& out, FontMeasures* measures = nullptr, double textWidth = -1) {
    const auto measure = [&](const QString& par) {
        return measures ? measures->width(par) : fm.horizontalAdvance(par);
    };
    const auto addParagraph = [&](const QString& par, double w) {
        if (!wordWrap || w <= width || par.isEmpty()) {
            out.append({par, w});
            return;
        }
        QTextLayout layout(par, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            QString piece = par.mid(l.textStart(), l.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            out.append({piece, fm.horizontalAdvance(piece)});
        }
        layout.endLayout();
    };
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        addParagraph(text, textWidth >= 0 ? textWidth : measure(text));
        return;
    }
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& par : t.split(QLatin1Char('\n')))
        addParagraph(par, measure(par));
}

// Takes `amount` twips from the columns wider than their floor, each in proportion to its
// width above it; together they have at least that much.
void takeWidth(QVector<int>& widths, const QVector<int>& floors, qint64 amount) {
    qint64 room = 0;
    for (qsizetype c = 0; c < widths.size(); ++c)
        room += qMax(0, widths[c] - floors[c]);
    if (amount <= 0 || room <= 0)
        return;
    qint64 given = 0;
    for (qsizetype c = 0; c < widths.size(); ++c) {
        if (widths[c] <= floors[c])
            continue;
        const qint64 share = amount * (widths[c] - floors[c]) / room;
        widths[c] -= int(share);
        given += share;
    }
    // The twips the shares rounded off, one a column.
    for (qsizetype c = 0; given < amount; c = (c + 1) % widths.size()) {
        if (widths[c] > floors[c]) {
            --widths[c];
            ++given;
        }
    }
}

// Widths giving each column what its widest word needs (`needs`) where the room allows. A
// column short of it takes first the room no cell of the others uses (beyond `uses`), then
// their room beyond their own widest words, then up to `freeWidth` beside the table. When
// not all can be helped, the smallest shortfalls are; the rest keep their widths.
QVector<int> widthsForWords(QVector<int> widths, const QVector<int>& needs, QVector<int> uses, int freeWidth) {
    QVector<int> narrow;
    qint64 unused = 0, beyondWords = 0;
    for (int c = 0; c < widths.size(); ++c) {
        if (needs[c] > widths[c]) {
            narrow.append(c);
            uses[c] = needs[c];
        } else {
            unused += qMax(0, widths[c] - uses[c]);
            beyondWords += widths[c] - needs[c];
        }
    }
    std::sort(narrow.begin(), narrow.end(), [&](int a, int b) { return needs[a] - widths[a] < needs[b] - widths[b]; });
    qint64 wanted = 0;
    for (const int c : narrow) {
        if (wanted + needs[c] - widths[c] > beyondWords + qMax(0, freeWidth))
            break;
        wanted += needs[c] - widths[c];
        widths[c] = needs[c];
    }
    const qint64 fromUnused = qMin(wanted, unused);
    takeWidth(widths, uses, fromUnused);
    takeWidth(widths, needs, qMin(wanted, beyondWords) - fromUnused);
    return widths;
}

// Latin text without marks, with the dashes, quotes and currency signs (the euro) that
// go with it: one glyph per character, no shaping needed.
bool simpleText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0250 && (u < 0x2010 || u > 0x20BF))
            return false;
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

double alignedX(double left, double width, double lineWidth, int align) {
    if (align == PageAlignRight)
        return left + width - lineWidth;
    if (align == PageAlignCenter)
        return left + (width - lineWidth) / 2;
    return left;
}

int bandLines(const QString& text) {
    int lines = 1;
    for (const QString& part : text.split(QLatin1Char('|')))
        lines = qMax(lines, int(bandPartLines(part).size()));
    return lines;
}

QStringList threeParts(const QString& text, int page) {
    QString t = text;
    return bandParts(t.replace(QLatin1String("%d"), QString::number(page)));
}

// A cell's picture at its own size (96-dpi pixels), made smaller only to fit the cell.
QSizeF cellPictureSize(const QImage& image, const QSizeF& room) {
    const QSizeF natural(image.width() * 15.0, image.height() * 15.0);
    if (natural.width() <= room.width() && natural.height() <= room.height())
        return natural;
    return natural.scaled(room.expandedTo(QSizeF(1, 1)), Qt::KeepAspectRatio);
}

} // namespace

QStringList bandPartLines(const QString& part) {
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
    return part.split(breaks);
}

QStringList bandParts(const QString& text) {
    QStringList parts = text.split(QLatin1Char('|'));
    while (parts.size() < 3)
        parts.append(QString());
    return parts;
}

bool blankParts(const QString& text) {
    QString t = text;
    return t.remove(QLatin1Char('|')).trimmed().isEmpty();
}

PageDocument::PageDocument() {
    m_font = QFont(QStringLiteral("Arial"), 10);
    m_headerFont = QFont(QStringLiteral("Arial"), 10, QFont::Bold);
}

PageDocument::~PageDocument() = default;

QFont PageDocument::layoutFont(const QFont& font) {
    QFont f(font);
    double pt = font.pointSizeF();
    if (pt <= 0)
        pt = font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 10;
    f.setPixelSize(qMax(1, qRound(pt * 20)));
    f.setHintingPreference(QFont::PreferNoHinting);
    // Letters stay letters where text is shaped (headers, other scripts): a ligature ("fi")
    // would reach a PDF as one glyph that its readers cannot search or copy as two letters.
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

QStringList PageDocument::breakLines(const QFont& layout, const QString& text, double width, bool wordWrap) {
    QVector<Line> lines;
    wrapInto(QFontMetricsF(layout), layout, text, width, wordWrap, lines);
    QStringList out;
    for (const Line& l : lines)
        out.append(l.text);
    return out;
}

void PageDocument::setOrientation(int landscape) {
    const int lo = qMin(m_pageW, m_pageH), hi = qMax(m_pageW, m_pageH);
    m_pageW = landscape ? hi : lo;
    m_pageH = landscape ? lo : hi;
}

void PageDocument::setMargins(int left, int top, int right, int bottom) {
    m_marginL = left;
    m_marginT = top;
    m_marginR = right;
    m_marginB = bottom;
}

int PageDocument::headerHeight() const {
    if (blankParts(m_header))
        return 0;
    return qRound(QFontMetricsF(layoutFont(m_headerFont)).lineSpacing() * (bandLines(m_header) + 1));
}

int PageDocument::footerHeight() const {
    if (blankParts(m_footer))
        return 0;
    return qRound(QFontMetricsF(layoutFont(m_headerFont)).lineSpacing() * (bandLines(m_footer) + 1));
}

void PageDocument::setHeader(const QString& text) {
    m_header = text;
    if (!m_pages.isEmpty())
        m_pages.last().header = text;
}

void PageDocument::setFooter(const QString& text) {
    m_footer = text;
    if (!m_pages.isEmpty())
        m_pages.last().footer = text;
}

void PageDocument::setHtmlPageCode(int part, const QString& code) { m_pageCode[part == 0 ? 0 : 1] = code; }

void PageDocument::registerExportWriter(int format, ExportWriter writer) {
    // An empty writer takes the registration back.
    if (writer)
        exportWriters()[format] = std::move(writer);
    else
        exportWriters().erase(format);
}

int PageDocument::fontIndex(const QFont& layout) {
    for (int i = m_fonts.size() - 1; i >= 0; --i)
        if (m_fonts.at(i) == layout)
            return i;
    m_fonts.append(layout);
    return m_fonts.size() - 1;
}

void PageDocument::startDoc() {
    m_pages.clear();
    m_stream.clear();
    m_fonts.clear();
    m_glyphs.m_fonts.clear();
    m_images.clear();
    m_table.reset();
    m_exportOk = true;
    m_exportError.clear();
    m_open = true;
    m_stopped = false;
    addPage(false);
}

void PageDocument::addPage(bool toStream) {
    Page p;
    p.header = m_header;
    p.footer = m_footer;
    // As many drawings as the page before: the pages of a long table are alike.
    if (!m_pages.isEmpty())
        p.ops.reserve(m_pages.last().ops.size());
    m_pages.append(std::move(p));
    m_x = m_marginL;
    m_y = bodyTop();
    if (m_onPage && !m_stopped && !m_onPage(int(m_pages.size())))
        m_stopped = true;
    if (toStream) {
        PageStreamItem item;
        item.kind = PageStreamItem::PageBreak;
        item.page = currentPage();
        m_stream.append(std::move(item));
    }
}

void PageDocument::newPage() {
    if (!m_open)
        startDoc();
    if (m_table)
        endTable();
    addPage(true);
}

void PageDocument::endDoc() {
    if (!m_open)
        return;
    if (m_table)
        endTable();
    m_open = false;
    if (m_exportFile.isEmpty())
        return;
    m_exportError.clear();
    const auto it = exportWriters().find(m_exportFormat);
    if (it != exportWriters().end())
        m_exportOk = it->second(*this, m_exportFile);
    else if (m_exportFormat == ExportHtml)
        m_exportOk = writeHtmlPages(*this, m_exportFile, &m_exportError);
    else if (m_exportFormat == ExportRtf)
        m_exportOk = writeRtf(*this, m_exportFile, &m_exportError);
}

void PageDocument::drawLines(const QStringList& lines, const QFont& layout, const QRectF& box, int align, QRgb color) {
    const int fi = fontIndex(layout);
    const QFontMetricsF fm(layout);
    const double lh = fm.lineSpacing();
    double y = box.top() + fm.ascent();
    for (const QString& line : lines) {
        if (box.height() > 0 && y - fm.ascent() + lh > box.bottom() + 1 && y - fm.ascent() > box.top())
            break; // the box is full
        Op op;
        op.kind = Op::Text;
        op.font = fi;
        op.color = color;
        op.rect = QRectF(alignedX(box.left(), box.width(), fm.horizontalAdvance(line), align), y, 0, 0);
        op.text = line;
        m_pages.last().ops.append(std::move(op));
        y += lh;
    }
}

void PageDocument::textBox(const QString& text, double left, double top, double width, double height, bool wordWrap,
                           bool measureOnly, bool framed) {
    if (width <= 0)
        width = m_pageW - m_marginR - left;
    const QFont layout = layoutFont(m_font);
    const QStringList lines = breakLines(layout, text, width, wordWrap);
    m_textHeight = lines.size() * QFontMetricsF(layout).lineSpacing();
    if (measureOnly)
        return;
    if (!m_open)
        startDoc();
    const QRectF box(left, top, width, height > 0 ? height : m_textHeight);
    if (m_fillStyle == 0)
        m_pages.last().ops.append({Op::Fill, 0, 0, m_fillColor, box, QString()});
    drawLines(lines, layout, box, m_align, m_textColor);
    if (framed)
        m_pages.last().ops.append({Op::Frame, 0, 0, 0xff000000, box, QString()});
    PageStreamItem item;
    item.kind = PageStreamItem::TextBox;
    item.text = text;
    item.rect = box;
    item.page = currentPage();
    item.align = m_align;
    item.font = m_font;
    item.color = m_textColor;
    item.fill = m_fillColor;
    item.filled = m_fillStyle == 0;
    item.framed = framed;
    m_stream.append(std::move(item));
    m_y = box.bottom();
}

void PageDocument::paragraph(const QString& text) {
    if (!m_open)
        startDoc();
    if (m_table)
        endTable();
    const QFont layout = layoutFont(m_font);
    const QFontMetricsF fm(layout);
    const double lh = fm.lineSpacing();
    const double left = qMax<double>(m_marginL, m_x);
    const double width = m_pageW - m_marginR - left;
    PageStreamItem item;
    item.kind = PageStreamItem::Paragraph;
    item.text = text;
    item.page = currentPage();
    item.align = m_align;
    item.font = m_font;
    item.color = m_textColor;
    item.rect = QRectF(left, m_y, width, 0);
    m_stream.append(std::move(item));
    for (const QString& line : breakLines(layout, text, width, true)) {
        if (m_y + lh > bodyBottom() && m_y > bodyTop())
            addPage(false);
        drawLines({line}, layout, QRectF(left, m_y, width, 0), m_align, m_textColor);
        m_y += lh;
    }
    m_x = m_marginL;
    m_textHeight = 0;
}

void PageDocument::rectangle(double left, double top, double right, double bottom) {
    if (!m_open)
        startDoc();
    const QRectF r(QPointF(left, top), QPointF(right, bottom));
    if (m_fillStyle == 0)
        m_pages.last().ops.append({Op::Fill, 0, 0, m_fillColor, r, QString()});
    m_pages.last().ops.append({Op::Frame, 0, 0, 0xff000000, r, QString()});
}

void PageDocument::picture(const QImage& image, double left, double top, double width, double height, int mode) {
    if (!m_open)
        startDoc();
    if (image.isNull())
        return;
    QRectF r(left, top, width, height);
    if (width <= 0 || height <= 0) {
        r.setSize(QSizeF(image.width() * 15.0, image.height() * 15.0)); // 96 dpi pixels
    } else if (mode == 1) {
        const QSizeF fit = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        r = QRectF(left, top, fit.width(), fit.height());
    }
    m_images.append(image);
    m_pages.last().ops.append({Op::Image, 0, int(m_images.size() - 1), 0, r, QString()});
    PageStreamItem item;
    item.kind = PageStreamItem::Picture;
    item.rect = r;
    item.page = currentPage();
    item.picture = image;
    m_stream.append(std::move(item));
}

void PageDocument::rawHtml(const QString& html) {
    PageStreamItem item;
    item.kind = PageStreamItem::RawHtml;
    item.text = html;
    item.page = qMax(0, currentPage());
    m_stream.append(std::move(item));
}

// ---- tables ----

QFont PageTable::cellFont(const PageTableCell& cell) const {
    QFont f(font);
    if (cell.bold >= 0)
        f.setBold(cell.bold == 1);
    if (cell.italic >= 0)
        f.setItalic(cell.italic == 1);
    if (cell.fontSize > 0)
        f.setPointSizeF(cell.fontSize);
    return f;
}

void PageDocument::startTable() {
    if (!m_open)
        startDoc();
    if (m_table)
        endTable();
    m_table = std::make_unique<PageTable>();
    m_table->rows.resize(1);
    m_table->rowHeights.resize(1);
}

void PageDocument::addTable(const QString& format, const QString& headings, const QString& body) {
    if (!m_table)
        startTable();
    PageTable& t = *m_table;
    t.font = m_font;
    t.align = m_align;
    t.colWidths.clear();
    t.colAligns.clear();
    for (const QString& spec : format.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        int align = PageAlignLeft;
        QString digits;
        for (const QChar c : spec) {
            if (c == QLatin1Char('>'))
                align = PageAlignRight;
            else if (c == QLatin1Char('^'))
                align = PageAlignCenter;
            else if (c == QLatin1Char('<'))
                align = PageAlignLeft;
            else if (c.isDigit())
                digits.append(c);
        }
        t.colWidths.append(digits.isEmpty() ? 1440 : digits.toInt());
        t.colAligns.append(align);
    }
    const QStringList heads = headings.isEmpty() ? QStringList() : headings.split(QLatin1Char('|'));
    // The body is read in place, each cell's text taken once: a long table's rows are many.
    const QStringView all(body);
    const int rowCount = body.isEmpty() ? 0 : int(all.count(QLatin1Char(';'))) + 1;
    int cols = t.colWidths.size();
    if (cols == 0) {
        cols = qMax<int>(heads.size(), rowCount == 0 ? 1 : all.left(all.indexOf(QLatin1Char(';'))).count(QLatin1Char('|')) + 1);
        for (int c = 0; c < cols; ++c) {
            t.colWidths.append(bodyWidth() / cols);
            t.colAligns.append(PageAlignLeft);
        }
    }
    t.hasHeadings = !heads.isEmpty();
    t.rows.resize(1 + rowCount);
    t.rowHeights.fill(0, t.rows.size());
    t.rowSettings.fill(PageTableRow(), t.rows.size());
    for (auto& row : t.rows)
        row.resize(cols);
    for (int c = 0; c < cols && c < heads.size(); ++c) {
        t.rows[0][c].text = heads.at(c);
        t.rows[0][c].bold = 1;
        t.rows[0][c].hasBack = true;
        t.rows[0][c].back = kHeadingBack;
    }
    qsizetype at = 0;
    for (int r = 0; r < rowCount; ++r) {
        qsizetype end = all.indexOf(QLatin1Char(';'), at);
        if (end < 0)
            end = all.size();
        const QStringView line = all.sliced(at, end - at);
        auto& row = t.rows[r + 1];
        qsizetype from = 0;
        for (int c = 0; c < cols; ++c) {
            qsizetype to = line.indexOf(QLatin1Char('|'), from);
            if (to < 0)
                to = line.size();
            row[c].text = line.sliced(from, to - from).toString();
            if (to == line.size())
                break;
            from = to + 1;
        }
        at = end + 1;
    }
}

PageTableCell* PageDocument::cellAt(int row, int col) {
    if (!m_table || row < 0 || row >= m_table->rows.size() || col < 0 || col >= m_table->columnCount())
        return nullptr;
    return &m_table->rows[row][col];
}

void PageDocument::setTableCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value) {
    if (!m_table)
        return;
    PageTable& t = *m_table;
    if (row2 < row1)
        row2 = row1;
    if (col2 < col1)
        col2 = col1;
    switch (setting) {
        case TableRows: {
            const int n = qMax(0, value.toInt());
            t.rows.resize(n + 1);
            t.rowHeights.resize(n + 1);
            t.rowSettings.resize(n + 1);
            for (auto& row : t.rows)
                row.resize(t.columnCount());
            return;
        }
        case TableRowHeight:
            for (int r = qMax(0, row1); r <= row2 && r < t.rowHeights.size(); ++r)
                t.rowHeights[r] = value.toInt();
            return;
        case TableKeepWithNext:
        case TableKeepTogether:
        case TableRuleAbove:
            for (int r = qMax(0, row1); r <= row2 && r < t.rowSettings.size(); ++r) {
                PageTableRow& settings = t.rowSettings[r];
                (setting == TableKeepWithNext       ? settings.keepWithNext
                     : setting == TableKeepTogether ? settings.keepTogether
                                                    : settings.ruleAbove) = value.toBool();
            }
            return;
        case TableColWidth:
            for (int c = qMax(0, col1); c <= col2 && c < t.columnCount(); ++c)
                t.colWidths[c] = value.toInt();
            return;
        default: break;
    }
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            PageTableCell* cell = cellAt(r, c);
            if (!cell)
                continue;
            switch (setting) {
                case TableColSpan: cell->span = qMax(1, value.toInt()); break;
                case TableCellText: cell->text = value.toString(); break;
                case TableCellAlign: cell->align = value.toInt(); break;
                case TableBackColor:
                    cell->hasBack = value.toLongLong() >= 0;
                    cell->back = QRgb(value.toLongLong()) | 0xff000000;
                    break;
                case TableForeColor: cell->fore = QRgb(value.toLongLong()) | 0xff000000; break;
                case TableCellPicture: cell->picture = value.value<QImage>(); break;
                case TableCellPictureFile: cell->pictureFile = value.toString(); break;
                case TableFontBold:
                case TableRowEmphasis: cell->bold = value.toBool() ? 1 : 0; break;
                case TablePictureFit: cell->stretchPicture = value.toInt() != 0; break;
                case TableFontItalic: cell->italic = value.toBool() ? 1 : 0; break;
                case TableFontSize: cell->fontSize = value.toFloat(); break;
                default: break;
            }
        }
    }
}

QVariant PageDocument::tableCell(int setting, int row, int col) const {
    if (!m_table)
        return QVariant();
    const PageTable& t = *m_table;
    switch (setting) {
        case TableRows: return t.bodyRows();
        case TableRowHeight: return row >= 0 && row < t.rowHeights.size() ? QVariant(t.rowHeights[row]) : QVariant();
        case TableKeepWithNext:
        case TableKeepTogether:
        case TableRuleAbove: {
            if (row < 0 || row >= t.rowSettings.size())
                return QVariant();
            const PageTableRow& settings = t.rowSettings[row];
            return setting == TableKeepWithNext ? settings.keepWithNext
                : setting == TableKeepTogether  ? settings.keepTogether
                                                : settings.ruleAbove;
        }
        case TableColWidth: return col >= 0 && col < t.columnCount() ? QVariant(t.colWidths[col]) : QVariant();
        default: break;
    }
    if (row < 0 || row >= t.rows.size() || col < 0 || col >= t.columnCount())
        return QVariant();
    const PageTableCell& c = t.rows[row][col];
    switch (setting) {
        case TableColSpan: return c.span;
        case TableCellText: return c.text;
        case TableCellAlign: return c.align < 0 ? t.colAligns[col] : c.align;
        case TableBackColor: return c.hasBack ? QVariant(qint64(c.back & 0xffffff)) : QVariant(-1);
        case TableForeColor: return qint64(c.fore & 0xffffff);
        case TableCellPicture: return c.picture;
        case TableCellPictureFile: return c.pictureFile;
        case TableFontBold:
        case TableRowEmphasis: return c.bold == 1;
        case TablePictureFit: return c.stretchPicture ? 1 : 0;
        case TableFontItalic: return c.italic == 1;
        case TableFontSize: return c.fontSize > 0 ? double(c.fontSize) : t.font.pointSizeF();
        default: return QVariant();
    }
}

// The laid-out text of one table row.
struct PageDocument::TableRowLayout {
    double height = 0;
    struct Cell {
        int font = 0;
        double left = 0, width = 0;
        QVector<Line> lines;
    };
    QVector<Cell> cells;
};

// One table being laid out: its column edges and the fonts and measures of its cells.
struct PageDocument::TableRun {
    TableRun(PageDocument& document, PageTable& table);
    FontMeasures& measuresOf(int font);
    // The font index of a cell; cells mostly repeat the one before, which is not looked up again.
    int cellFont(const PageTableCell& cell);
    // Widens the columns too narrow for a word of theirs, as far as the room allows.
    void fitColumnsToWords();
    // Calls visit(row, column, cell) for each cell that is laid out in a column of its own.
    template <typename Visit> void eachSingleCell(Visit&& visit) const;
    // A cell's text as fitting the columns measured it; -1 when it did not.
    double textWidth(int row, int col) const {
        return textWidths.empty() ? -1 : textWidths[size_t(row) * size_t(cols) + size_t(col)];
    }

    PageDocument& doc;
    PageTable& t;
    const int cols;
    QVector<double> lefts; // the columns' left edges, then the table's right edge
    std::vector<std::unique_ptr<FontMeasures>> measures; // by font index
    std::vector<double> textWidths; // by row and column, so the layout need not measure again
    int baseFont = 0;
    int lastBold = -1, lastItalic = -1;
    float lastSize = -1;
    int lastFont = 0;
};

PageDocument::TableRun::TableRun(PageDocument& document, PageTable& table)
    : doc(document), t(table), cols(table.columnCount()), lefts(cols + 1) {
    baseFont = lastFont = doc.fontIndex(layoutFont(t.font));
    fitColumnsToWords();
    int tableWidth = 0;
    for (int c = 0; c < cols; ++c)
        tableWidth += t.colWidths[c];
    // A centred table narrower than the page stands in the middle of the body.
    t.left = doc.m_marginL;
    if (t.align == PageAlignCenter && tableWidth < doc.bodyWidth())
        t.left += (doc.bodyWidth() - tableWidth) / 2;
    lefts[0] = t.left;
    for (int c = 0; c < cols; ++c)
        lefts[c + 1] = lefts[c] + t.colWidths[c];
}

template <typename Visit> void PageDocument::TableRun::eachSingleCell(Visit&& visit) const {
    for (int r = t.hasHeadings ? 0 : 1; r < t.rows.size(); ++r) {
        const auto& row = t.rows[r];
        for (int c = 0; c < cols;) {
            const int span = qBound(1, row[c].span, cols - c);
            if (span == 1)
                visit(r, c, row[c]);
            c += span;
        }
    }
}

// A narrow column (a code under the heading "Subdivision") broke its words in the middle.
// A cell's whole text is measured first, from the cache the layout measures it from again;
// only text wider than its column is split into its words. A table whose words all fit
// keeps the widths it was given, and so do the HTML and RTF written from it.
void PageDocument::TableRun::fitColumnsToWords() {
    const int pad = 2 * int(kCellPadX);
    QVector<double> widest(cols, 0.0); // the widest word of the cells split so far
    QVector<double> whole(cols, 0.0); // the widest cell that fits whole
    QVector<bool> wraps(cols, false);
    QVector<int> pictures(cols, 0); // a picture keeps its own width where the column gives it
    bool tooNarrow = false;
    textWidths.assign(size_t(t.rows.size()) * size_t(cols), -1);
    eachSingleCell([&](int r, int c, const PageTableCell& cell) {
        if (!cell.picture.isNull())
            pictures[c] = qMax(pictures[c], qMin(t.colWidths[c], qCeil(cell.picture.width() * 15.0) + pad));
        if (cell.text.isEmpty())
            return;
        FontMeasures& fm = measuresOf(cellFont(cell));
        const double inner = qMax(1.0, double(t.colWidths[c] - pad));
        // Text of several lines that fits as one fits line by line.
        const double w = textWidths[size_t(r) * size_t(cols) + size_t(c)] = fm.width(cell.text);
        if (w <= inner) {
            whole[c] = qMax(whole[c], w);
            return;
        }
        wraps[c] = true;
        const double word = widestWord(fm, cell.text);
        widest[c] = qMax(widest[c], word);
        tooNarrow = tooNarrow || word > inner;
    });
    if (!tooNarrow)
        return;
    QVector<int> needs(cols), uses(cols);
    const auto measured = [&] {
        for (int c = 0; c < cols; ++c) {
            needs[c] = qMax(qCeil(widest[c]) + pad, pictures[c]);
            uses[c] = wraps[c] ? t.colWidths[c] : qMax(needs[c], qCeil(whole[c]) + pad);
        }
    };
    measured();
    qint64 shortOf = 0, unused = 0;
    for (int c = 0; c < cols; ++c) {
        shortOf += qMax(0, needs[c] - t.colWidths[c]);
        unused += needs[c] > t.colWidths[c] ? 0 : qMax(0, t.colWidths[c] - uses[c]);
    }
    // The room no cell uses is not enough: the words of the cells that fit whole are
    // wanted too, as far as one may hold a word wider than those found.
    if (shortOf > unused) {
        eachSingleCell([&](int r, int c, const PageTableCell& cell) {
            if (whole[c] <= widest[c] || cell.text.isEmpty())
                return;
            FontMeasures& fm = measuresOf(cellFont(cell));
            if (textWidth(r, c) > widest[c])
                widest[c] = qMax(widest[c], widestWord(fm, cell.text));
        });
        measured();
    }
    int tableWidth = 0;
    for (int c = 0; c < cols; ++c)
        tableWidth += t.colWidths[c];
    t.colWidths = widthsForWords(t.colWidths, needs, uses, doc.bodyWidth() - tableWidth);
}

FontMeasures& PageDocument::TableRun::measuresOf(int font) {
    if (size_t(font) >= measures.size())
        measures.resize(size_t(font) + 1);
    auto& m = measures[size_t(font)];
    if (!m)
        m = std::make_unique<FontMeasures>(doc.m_fonts.at(font), doc.glyphFont(font));
    return *m;
}

int PageDocument::TableRun::cellFont(const PageTableCell& cell) {
    if (cell.bold < 0 && cell.italic < 0 && cell.fontSize <= 0)
        return baseFont;
    if (cell.bold != lastBold || cell.italic != lastItalic || cell.fontSize != lastSize) {
        lastFont = doc.fontIndex(layoutFont(t.cellFont(cell)));
        lastBold = cell.bold;
        lastItalic = cell.italic;
        lastSize = cell.fontSize;
    }
    return lastFont;
}

void PageDocument::endTable() {
    if (!m_table)
        return;
    layoutTable();
}

// A row's layout reuses the cells (and their lists of lines) of the row laid out before.
void PageDocument::layoutTableRow(TableRun& run, int r, TableRowLayout& out) {
    const PageTable& t = run.t;
    qsizetype used = 0;
    double textH = 0;
    const auto& row = t.rows[r];
    for (int c = 0; c < run.cols;) {
        const PageTableCell& cell = row[c];
        const int span = qBound(1, cell.span, run.cols - c);
        if (used == out.cells.size())
            out.cells.emplace_back();
        TableRowLayout::Cell& lc = out.cells[used++];
        lc.lines.clear();
        lc.left = run.lefts[c];
        lc.width = run.lefts[c + span] - run.lefts[c];
        lc.font = run.cellFont(cell);
        FontMeasures& fm = run.measuresOf(lc.font);
        double h = fm.lineSpacing;
        if (!cell.text.isEmpty()) {
            wrapInto(fm.metrics, m_fonts.at(lc.font), cell.text, qMax(1.0, lc.width - 2 * kCellPadX), true, lc.lines,
                     &fm, span == 1 ? run.textWidth(r, c) : -1);
            h = lc.lines.size() * fm.lineSpacing;
        }
        if (!cell.picture.isNull())
            h = qMax(h, cellPictureSize(cell.picture, QSizeF(lc.width - 2 * kCellPadX, 2880)).height());
        textH = qMax(textH, h);
        c += span;
    }
    out.cells.resize(used);
    out.height = t.rowHeights[r] > 0 ? t.rowHeights[r] : textH + 2 * kCellPadY;
}

void PageDocument::drawTableRow(TableRun& run, int r, const TableRowLayout& lay, double y) {
    const PageTable& t = run.t;
    const QVector<double>& lefts = run.lefts;
    auto& ops = m_pages.last().ops;
    const auto& row = t.rows[r];
    int c = 0;
    for (const TableRowLayout::Cell& lc : lay.cells) {
        while (c < run.cols && lefts[c] < lc.left)
            ++c;
        const PageTableCell& cell = row[c];
        const QRectF box(lc.left, y, lc.width, lay.height);
        if (cell.hasBack)
            ops.append({Op::Fill, 0, 0, cell.back, box, QString()});
        if (!cell.picture.isNull()) {
            m_images.append(cell.picture);
            const QSizeF room = box.size() - QSizeF(2 * kCellPadX, 2 * kCellPadY);
            const QSizeF fit = cell.stretchPicture ? room : cellPictureSize(cell.picture, room);
            const int align = cell.align >= 0 ? cell.align : t.colAligns[c];
            const double x = alignedX(box.left() + kCellPadX, box.width() - 2 * kCellPadX, fit.width(), align);
            ops.append({Op::Image, 0, int(m_images.size() - 1), 0, QRectF(x, y + kCellPadY, fit.width(), fit.height()),
                        QString()});
        }
        const FontMeasures& fm = run.measuresOf(lc.font);
        const int align = cell.align >= 0 ? cell.align : t.colAligns[c];
        double ly = y + kCellPadY + fm.ascent;
        const double inner = lc.width - 2 * kCellPadX;
        for (const Line& line : lc.lines) {
            if (ly - fm.ascent + fm.lineSpacing > box.bottom() + 1 && ly - fm.ascent > y + kCellPadY)
                break;
            ops.append({Op::Text, 0, lc.font, cell.fore,
                        QRectF(alignedX(box.left() + kCellPadX, inner, line.width, align), ly, 0, 0), line.text});
            ly += fm.lineSpacing;
        }
        ops.append({Op::Frame, 0, 0, 0xff000000, box, QString()});
    }
    if (t.rowSettings.value(r).ruleAbove)
        ops.append(
            {Op::Fill, 0, 0, 0xff000000, QRectF(lefts[0], y, lefts[run.cols] - lefts[0], kRuleHeight), QString()});
}

// Lays the body rows out from m_y on, page after page, the heading row at the top of each
// page; answers where the table ends.
double PageDocument::placeTableRows(TableRun& run) {
    const PageTable& t = run.t;
    double y = m_y;
    TableRowLayout heading, row;
    if (t.hasHeadings)
        layoutTableRow(run, 0, heading);
    const double headH = t.hasHeadings ? heading.height : 0;
    bool pageHasHeading = false;
    TableRowLayout next;
    for (int r = 1; r <= t.bodyRows(); ++r) {
        layoutTableRow(run, r, row);
        // A row kept with the next one goes to the next page with it (a chain of them too).
        double needed = row.height;
        for (int k = r; k < t.bodyRows() && t.rowSettings.value(k).keepWithNext && needed < bodyBottom() - bodyTop();
             ++k) {
            layoutTableRow(run, k + 1, next);
            needed += next.height;
        }
        if (y + headH * (pageHasHeading ? 0 : 1) + needed > bodyBottom() && y > bodyTop()) {
            addPage(false);
            y = m_y;
            pageHasHeading = false;
        }
        if (m_stopped) {
            // The page just begun stays unwritten: the run ends on the last full page.
            if (m_pages.size() > 1)
                m_pages.removeLast();
            pageHasHeading = true;
            break;
        }
        if (t.hasHeadings && !pageHasHeading) {
            drawTableRow(run, 0, heading, y);
            y += headH;
            pageHasHeading = true;
        }
        drawTableRow(run, r, row, y);
        y += row.height;
    }
    if (t.hasHeadings && !pageHasHeading) {
        drawTableRow(run, 0, heading, y);
        y += headH;
    }
    return y;
}

void PageDocument::layoutTable() {
    std::shared_ptr<PageTable> table(m_table.release());
    TableRun run(*this, *table);
    PageStreamItem item;
    item.kind = PageStreamItem::Table;
    item.page = currentPage();
    item.font = table->font;
    const double y = placeTableRows(run);
    item.rect = QRectF(table->left, m_y, run.lefts[run.cols] - table->left, 0);
    item.table = table;
    m_stream.append(std::move(item));
    m_y = y;
    m_x = m_marginL;
}

QString PageDocument::pageText(int index) const {
    if (index < 0 || index >= m_pages.size())
        return QString();
    QStringList lines;
    for (const Op& op : m_pages.at(index).ops)
        if (op.kind == Op::Text)
            lines.append(op.text);
    return lines.join(QLatin1Char('\n'));
}

bool appendSimpleGlyphs(const QRawFont& font, const QString& text, const QPointF& origin, QList<quint32>& glyphs,
                        QList<QPointF>& positions, QString& chars) {
    if (!font.isValid() || !simpleText(text))
        return false;
    const qsizetype first = glyphs.size();
    int count = int(text.size());
    glyphs.resize(first + count);
    if (count > 0 && !font.glyphIndexesForChars(text.constData(), count, glyphs.data() + first, &count))
        count = 0;
    glyphs.resize(first + count);
    // A character the font lacks is drawn from another font when the text is shaped.
    if (std::find(glyphs.cbegin() + first, glyphs.cend(), 0u) != glyphs.cend()) {
        glyphs.resize(first);
        return false;
    }
    chars += QStringView(text).left(count);
    QVarLengthArray<QPointF, 64> advances(count);
    font.advancesForGlyphIndexes(glyphs.constData() + first, advances.data(), count, QRawFont::KernedAdvances);
    QPointF at = origin;
    for (int i = 0; i < count; ++i) {
        positions.append(at);
        at += advances[i];
    }
    return true;
}

PageGlyphCache::PageGlyphCache() = default;
PageGlyphCache::~PageGlyphCache() = default;

PageGlyphCache::Font& PageDocument::glyphFont(int index) const {
    auto& fonts = m_glyphs.m_fonts;
    if (size_t(index) >= fonts.size())
        fonts.resize(size_t(index) + 1);
    auto& font = fonts[size_t(index)];
    if (!font)
        font = std::make_unique<PageGlyphCache::Font>(QRawFont::fromFont(m_fonts.at(index)));
    return *font;
}

namespace {

// appendSimpleGlyphs through the cache; the same glyphs and places.
bool appendCachedGlyphs(PageGlyphCache::Font& font, const QString& text, const QPointF& origin,
                        QList<quint32>& glyphs, QList<QPointF>& positions, QString& chars) {
    const qsizetype n = text.size();
    QVarLengthArray<const PageGlyphCache::Font::Char*, 64> found(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u >= 0x250 || !font.usable)
            return appendSimpleGlyphs(font.raw, text, origin, glyphs, positions, chars);
        found[i] = &font.lookUp(u);
        if (found[i]->state < 0)
            return false;
    }
    const qsizetype first = glyphs.size();
    glyphs.resize(first + n);
    positions.resize(first + n);
    quint32* glyph = glyphs.data() + first;
    QPointF* place = positions.data() + first;
    QPointF at = origin;
    for (qsizetype i = 0; i < n; ++i) {
        const auto& c = *found[i];
        glyph[i] = c.glyph;
        place[i] = at;
        at += c.kerns && i + 1 < n ? font.kernedBefore(text.at(i).unicode(), text.at(i + 1).unicode()) : c.advance;
    }
    chars += text;
    return true;
}

// The canvas of the preview, the printer and Qt's PDF writer.
class PainterCanvas final : public PageCanvas {
public:
    PainterCanvas(QPainter& painter, const PageGlyphSink& sink) : m_painter(painter), m_sink(sink) {}

    void fill(const QRectF& rect, QRgb color) override { m_painter.fillRect(rect, QColor::fromRgb(color)); }
    void picture(const QRectF& rect, const QImage& image) override { m_painter.drawImage(rect, image); }
    void frames(const QVector<QRectF>& rects, double penWidth) override {
        m_painter.setPen(QPen(QColor(0, 0, 0), penWidth));
        m_pen = false;
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRects(rects.constData(), int(rects.size()));
    }
    void glyphs(const PageGlyphRun& run) override {
        if (m_sink && m_sink(run))
            return;
        setPen(run.color);
        if (!m_hasFont || !(m_font == run.font)) {
            m_font = run.font;
            m_run.setRawFont(m_font);
            m_hasFont = true;
        }
        m_run.setGlyphIndexes(run.glyphs);
        m_run.setPositions(run.positions);
        m_painter.drawGlyphRun(QPointF(0, 0), m_run);
    }
    void text(const QPointF& at, const QFont& font, QRgb color, const QString& text) override {
        m_painter.setFont(font);
        setPen(color);
        m_painter.drawText(at, text);
    }

private:
    void setPen(QRgb color) {
        if (m_pen && color == m_color)
            return;
        m_painter.setPen(QPen(QColor::fromRgb(color), 0));
        m_color = color;
        m_pen = true;
    }

    QPainter& m_painter;
    const PageGlyphSink& m_sink;
    QGlyphRun m_run;
    QRawFont m_font;
    bool m_hasFont = false;
    QRgb m_color = 0;
    bool m_pen = false;
};

} // namespace

void PageDocument::paintPage(QPainter& painter, int index, const PageGlyphSink& sink) const {
    if (index < 0 || index >= m_pages.size())
        return;
    painter.save();
    PainterCanvas canvas(painter, sink);
    drawPage(canvas, index);
    painter.restore();
}

void PageDocument::drawPage(PageCanvas& canvas, int index) const {
    if (index < 0 || index >= m_pages.size())
        return;
    const Page& page = m_pages.at(index);
    // Three passes: fills and pictures under everything, then the frames, then the text,
    // so the pen and the font change a few times per page rather than once per cell.
    for (const Op& op : page.ops) {
        if (op.kind == Op::Fill)
            canvas.fill(op.rect, op.color);
        else if (op.kind == Op::Image)
            canvas.picture(op.rect, m_images.at(op.font));
    }
    QVector<QRectF> frames;
    for (const Op& op : page.ops)
        if (op.kind == Op::Frame)
            frames.append(op.rect);
    if (!frames.isEmpty())
        canvas.frames(frames, kFramePen);
    // Simple text goes as glyphs straight from the font: shaping it again for every cell
    // is most of the cost of a long table in a PDF. Consecutive texts of one font, colour
    // and baseline (a table row) go out as one glyph run with every glyph at its place, so
    // a PDF holds one text object for them rather than one (with its state) per cell; each
    // line's first glyph still stands at its absolute place. Other scripts are shaped.
    int lastFont = -1;
    QRgb lastColor = 0;
    QRawFont raw;
    PageGlyphCache::Font* cached = nullptr;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QString chars;
    const auto flush = [&] {
        if (glyphs.isEmpty())
            return;
        canvas.glyphs(PageGlyphRun{raw, lastColor, glyphs, positions, chars});
        glyphs.clear();
        positions.clear();
        chars.resize(0); // keeps its room, as the lists do
    };
    for (const Op& op : page.ops) {
        if (op.kind != Op::Text)
            continue;
        if (op.font != lastFont) {
            flush();
            lastFont = op.font;
            cached = &glyphFont(op.font);
            raw = cached->raw;
        }
        if (op.color != lastColor)
            flush();
        lastColor = op.color;
        if (!positions.isEmpty() && positions.last().y() != op.rect.top())
            flush();
        if (!appendCachedGlyphs(*cached, op.text, op.rect.topLeft(), glyphs, positions, chars)) {
            flush();
            canvas.text(op.rect.topLeft(), m_fonts.at(op.font), op.color, op.text);
        }
    }
    flush();
    // Header and footer: left, centre and right part, "%d" the page number.
    const QFont hf = layoutFont(m_headerFont);
    const QFontMetricsF fm(hf);
    const auto band = [&](const QString& text, double top) {
        if (blankParts(text))
            return;
        const QStringList parts = threeParts(text, index + 1);
        const double width = m_pageW - m_marginL - m_marginR;
        for (int i = 0; i < 3; ++i) {
            const int align = i == 0 ? PageAlignLeft : i == 1 ? PageAlignCenter : PageAlignRight;
            double y = top + fm.ascent();
            for (const QString& line : bandPartLines(parts.at(i))) {
                const double w = fm.horizontalAdvance(line);
                canvas.text(QPointF(alignedX(m_marginL, width, w, align), y), hf, 0xff000000, line);
                y += fm.lineSpacing();
            }
        }
    };
    band(page.header, m_marginT);
    band(page.footer, m_pageH - m_marginB - fm.lineSpacing() * bandLines(page.footer));
}

} // namespace widgets
