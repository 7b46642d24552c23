#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PdfGlyphText.h"
#include "platform/win/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace widgets {

namespace {

// How hard the pages' content is deflated: the fastest level keeps most of the gain.
constexpr int kContentLevel = 1;

QPageSize pageSizeOf(const PageDocument& doc) {
    return QPageSize(QSizeF(doc.pageWidth() / 20.0, doc.pageHeight() / 20.0), QPageSize::Point, QString(),
                     QPageSize::ExactMatch);
}

// A PDF text string: UTF-16 with its byte-order mark, written in hex.
QByteArray pdfText(const QString& text) {
    QByteArray out("<FEFF");
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// A PDF as Qt's writer leaves it: its objects where its cross-reference table puts them.
struct WrittenPdf {
    QByteArray data;
    std::map<int, qsizetype> offsets;
    QString trailer;
    qsizetype xrefAt = -1;

    bool read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        data = file.readAll();
        const qsizetype start = data.lastIndexOf("startxref");
        if (start < 0)
            return false;
        bool ok = false;
        xrefAt = data.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || xrefAt < 0 || !data.mid(xrefAt, 4).startsWith("xref"))
            return false;
        qsizetype at = data.indexOf('\n', xrefAt) + 1;
        for (;;) {
            const qsizetype eol = data.indexOf('\n', at);
            if (at <= 0 || eol < 0)
                return false;
            const QList<QByteArray> head = data.mid(at, eol - at).trimmed().split(' ');
            if (head.value(0).startsWith("trailer"))
                break;
            if (head.size() != 2)
                return false;
            const int first = head[0].toInt(), count = head[1].toInt();
            at = eol + 1;
            for (int i = 0; i < count; ++i, at += 20) {
                if (at + 18 > data.size())
                    return false;
                if (data.at(at + 17) == 'n')
                    offsets[first + i] = data.mid(at, 10).toLongLong();
            }
        }
        trailer = QString::fromLatin1(data.mid(at, start - at));
        return true;
    }

    // An object's text between "obj" and "endobj" (dictionaries, not streams).
    QByteArray body(int number) const {
        const auto it = offsets.find(number);
        if (it == offsets.end())
            return QByteArray();
        const qsizetype open = data.indexOf(" obj", it->second), close = data.indexOf("endobj", it->second);
        return open < 0 || close < open ? QByteArray() : data.mid(open + 4, close - open - 4);
    }
};

int captured(const QRegularExpression& re, const QString& text) {
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray objectText(int number, const QByteArray& body) {
    return QByteArray::number(number) + " 0 obj" + body + "endobj\n";
}

// Where the pages' text goes: their objects, heights (points) and dictionaries. False
// when the page tree does not read as Qt's writer makes it.
bool readPages(const WrittenPdf& pdf, int root, int pageCount, std::vector<int>& kids, std::vector<QString>& dicts,
               std::vector<double>& heights) {
    static const QRegularExpression pagesRef(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    const QString pages = QString::fromLatin1(pdf.body(captured(pagesRef, QString::fromLatin1(pdf.body(root)))));
    const qsizetype kidsAt = pages.indexOf(QLatin1String("/Kids"));
    const qsizetype kidsOpen = pages.indexOf(QLatin1Char('['), kidsAt);
    const qsizetype kidsClose = pages.indexOf(QLatin1Char(']'), kidsAt);
    if (kidsAt < 0 || kidsOpen < 0 || kidsClose < kidsOpen)
        return false;
    for (auto m = ref.globalMatch(pages.mid(kidsOpen, kidsClose - kidsOpen)); m.hasNext();)
        kids.push_back(m.next().captured(1).toInt());
    if (int(kids.size()) != pageCount)
        return false;
    for (const int kid : kids) {
        dicts.push_back(QString::fromLatin1(pdf.body(kid)));
        const QStringList box = mediaBox.match(dicts.back()).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (box.size() != 4 || box[0].toDouble() != 0 || box[1].toDouble() != 0 ||
            dicts.back().contains(QLatin1String("/UserUnit")))
            return false;
        heights.push_back(box[3].toDouble());
    }
    return true;
}

// Completes the file Qt wrote with an incremental update: a new copy of the information
// dictionary with the author and the subject (QPdfWriter in Qt 6.4 writes only the title
// and the creator) and, when given, the pages' text; then a cross-reference section for
// what changed and a trailer that points back to the first. False when the file does not
// read as expected; `textFailed` tells that it was the text that could not go in.
bool completePdf(const QString& path, const PdfDocumentInfo& info, const PdfGlyphText* text, int pageCount,
                 bool* textFailed) {
    WrittenPdf pdf;
    if (!pdf.read(path))
        return false;
    static const QRegularExpression infoRef(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression rootRef(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression sizeOf(QStringLiteral("/Size\\s+(\\d+)"));
    const int infoObject = captured(infoRef, pdf.trailer), root = captured(rootRef, pdf.trailer);
    int next = captured(sizeOf, pdf.trailer);
    const QByteArray infoBody = pdf.body(infoObject);
    const qsizetype open = infoBody.indexOf("<<"), dictEnd = infoBody.lastIndexOf(">>");
    if (infoObject < 0 || root < 0 || next < 0 || open < 0 || dictEnd < open)
        return false;
    QByteArray dict;
    for (const QByteArray& line : infoBody.mid(open + 2, dictEnd - open - 2).split('\n'))
        if (!line.trimmed().startsWith("/Author") && !line.trimmed().startsWith("/Subject"))
            dict += line + '\n';
    std::map<int, QByteArray> changed;
    changed[infoObject] = objectText(infoObject,
                                     "\n<<" + dict + "/Author " + pdfText(info.author) + "\n/Subject " +
                                         pdfText(info.subject) + "\n>>\n");
    QByteArray added;
    std::vector<std::pair<int, qsizetype>> placed;
    if (text && !text->isEmpty()) {
        const auto failText = [&] {
            if (textFailed)
                *textFailed = true;
            return false;
        };
        static const QRegularExpression contentsRef(QStringLiteral("/Contents\\s+(\\d+)\\s+0\\s+R"));
        static const QRegularExpression resourcesRef(QStringLiteral("/Resources\\s+(\\d+)\\s+0\\s+R"));
        std::vector<int> kids;
        std::vector<QString> pageDicts;
        std::vector<double> heights;
        if (!readPages(pdf, root, pageCount, kids, pageDicts, heights))
            return failText();
        std::map<int, PdfGlyphText::PageAdditions> additions;
        added = text->objects(next, heights, additions, placed);
        std::map<int, QByteArray> resources;
        for (const auto& [page, add] : additions) {
            if (page < 0 || page >= int(kids.size()))
                return failText();
            QString& dictText = pageDicts[size_t(page)];
            const auto contents = contentsRef.match(dictText);
            const int res = captured(resourcesRef, dictText);
            if (!contents.hasMatch() || res < 0)
                return failText();
            dictText.replace(contents.capturedStart(), contents.capturedLength(),
                             QStringLiteral("/Contents [%1 0 R %2 0 R %3 0 R]")
                                 .arg(add.before)
                                 .arg(contents.captured(1))
                                 .arg(add.after));
            changed[kids[size_t(page)]] = objectText(kids[size_t(page)], dictText.toLatin1());
            if (!resources.count(res))
                resources[res] = pdf.body(res);
            QByteArray& resText = resources[res];
            const qsizetype fonts = resText.indexOf("/Font <<");
            if (fonts < 0)
                return failText();
            QByteArray entries;
            for (const QByteArray& line : add.fonts.split('\n'))
                if (!line.isEmpty() && !resText.contains(line))
                    entries += line + '\n';
            resText.insert(fonts + 8, "\n" + entries);
        }
        for (const auto& [res, body] : resources)
            changed[res] = objectText(res, body);
    }
    QByteArray& data = pdf.data;
    if (!data.endsWith('\n'))
        data += '\n';
    std::map<int, qsizetype> written;
    const qsizetype addedAt = data.size();
    data += added;
    for (const auto& [number, at] : placed)
        written[number] = addedAt + at;
    for (const auto& [number, object] : changed) {
        written[number] = data.size();
        data += object;
    }
    const qsizetype xrefOffset = data.size();
    data += "xref\n0 1\n0000000000 65535 f \n";
    for (auto it = written.begin(); it != written.end();) {
        auto end = std::next(it);
        while (end != written.end() && end->first == std::prev(end)->first + 1)
            ++end;
        data += QByteArray::number(it->first) + ' ' + QByteArray::number(qlonglong(std::distance(it, end))) + '\n';
        for (; it != end; ++it)
            data += QByteArray::number(qlonglong(it->second)).rightJustified(10, '0') + " 00000 n \n";
    }
    data += "trailer\n<< /Size " + QByteArray::number(next) + " /Root " + QByteArray::number(root) + " 0 R /Info " +
        QByteArray::number(infoObject) + " 0 R /Prev " + QByteArray::number(qlonglong(pdf.xrefAt)) +
        " >>\nstartxref\n" + QByteArray::number(qlonglong(xrefOffset)) + "\n%%EOF\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

// Qt's writer deflates each page through two buffers of 16 MB, of which it fills a few
// pages. The C library maps blocks that large afresh for every page, or, once it has seen
// one freed, takes them from the heap but gives the heap back after each page (it trims
// above twice the largest block freed), so each page's buffers are fresh memory, which
// costs far more than what is written into them. One unused block of 32 MB freed first,
// the largest the C library adapts to, lets the buffers come from the heap and stay there
// between pages. No setting of the C library is changed: setting one would end its own
// adjustment for the rest of the program.
void keepHeapForPageBuffers() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        void* volatile block = std::malloc(32 * 1024 * 1024 - 8192);
        std::free(block);
    });
#endif
}

// Paints every page with Qt's writer; with `text` given, the simple text goes there instead.
bool paintPdf(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info, PdfGlyphText* text) {
    QPdfWriter writer(path);
    writer.setResolution(1440);
    writer.setPageSize(pageSizeOf(doc));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(info.title);
    writer.setCreator(info.creator);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        if (text)
            doc.paintPage(painter, i, [&](const PageGlyphRun& run) { return text->add(i, run); });
        else
            doc.paintPage(painter, i);
    }
    painter.end();
    return true;
}

void putColor(QByteArray& out, QRgb color, const char* op) {
    for (const int v : {qRed(color), qGreen(color), qBlue(color)}) {
        appendPdfNumber(out, v / 255.0);
        out += ' ';
    }
    out += op;
    out += '\n';
}

// "x y w h re": four numbers into the buffer at once.
void putRect(QByteArray& out, const QRectF& r) {
    char buf[4 * kPdfNumberRoom + 8];
    char* p = putPdfNumber(buf, r.x());
    *p++ = ' ';
    p = putPdfNumber(p, r.y());
    *p++ = ' ';
    p = putPdfNumber(p, r.width());
    *p++ = ' ';
    p = putPdfNumber(p, r.height());
    std::memcpy(p, " re\n", 4);
    out.append(buf, p + 4 - buf);
}

// Our own writer: every page's drawing as plain operators in twips (y down), the text
// through PdfGlyphText, each distinct picture once as an image, all of it into one buffer
// that is written to the file at once. It gives up (failed) on anything it cannot write
// as Qt would draw it.
class DirectPdf final : public PageCanvas {
public:
    explicit DirectPdf(int contentLevel) : m_level(contentLevel) {
        m_out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        m_offsets.assign(4, -1); // 1 the catalog, 2 the page tree, 3 the information
    }

    bool failed() const { return m_failed; }

    void addPage(const PageDocument& doc, int index) {
        m_page = index;
        const qsizetype from = m_content.size();
        m_pageImages.clear();
        m_fillSet = false;
        m_content += "0.05 0 0 -0.05 0 ";
        appendPdfNumber(m_content, doc.pageHeight() / 20.0);
        m_content += " cm\n";
        doc.drawPage(*this, index);
        if (m_failed)
            return;
        const int contents = newObject();
        m_contents.push_back({contents, from, m_content.size()});
        const int page = newObject();
        beginObject(page);
        m_out += QByteArray::number(page) + " 0 obj\n<<\n/Type /Page\n/Parent 2 0 R\n/MediaBox [0 0 ";
        appendPdfNumber(m_out, doc.pageWidth() / 20.0);
        m_out += ' ';
        appendPdfNumber(m_out, doc.pageHeight() / 20.0);
        m_out += "]\n/Contents " + QByteArray::number(contents) + " 0 R\n/Resources <<\n";
        const std::vector<int>& faces = m_text.pageFaces(index);
        if (!faces.empty()) {
            m_out += "/Font <<\n";
            for (const int face : faces) {
                if (size_t(face) >= m_fontObjects.size())
                    m_fontObjects.resize(size_t(face) + 1, 0);
                int& object = m_fontObjects[size_t(face)];
                if (!object)
                    object = newObject();
                m_out += "/QzF" + QByteArray::number(face) + ' ' + QByteArray::number(object) + " 0 R\n";
            }
            m_out += ">>\n";
        }
        if (!m_pageImages.empty()) {
            m_out += "/XObject <<\n";
            for (const int image : m_pageImages)
                m_out += "/QzI" + QByteArray::number(image) + ' ' + QByteArray::number(m_imageObjects[size_t(image)]) +
                    " 0 R\n";
            m_out += ">>\n";
        }
        m_out += ">>\n>>\nendobj\n";
        m_kids.push_back(page);
    }

    // The fonts, the page tree, the catalog, the information and the cross-references.
    QByteArray& finish(const PdfDocumentInfo& info) {
        putContents();
        int next = int(m_offsets.size());
        std::vector<std::pair<int, qsizetype>> placed;
        const QByteArray fonts = m_text.fonts(m_fontObjects, next, placed);
        m_offsets.resize(size_t(next), -1);
        const qsizetype fontsAt = m_out.size();
        m_out += fonts;
        for (const auto& [number, at] : placed)
            m_offsets[size_t(number)] = fontsAt + at;
        beginObject(2);
        m_out += "2 0 obj\n<<\n/Type /Pages\n/Count " + QByteArray::number(qulonglong(m_kids.size())) + "\n/Kids [";
        for (size_t i = 0; i < m_kids.size(); ++i)
            m_out += (i % 10 ? " " : "\n") + QByteArray::number(m_kids[i]) + " 0 R";
        m_out += "]\n>>\nendobj\n";
        beginObject(1);
        m_out += "1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n";
        beginObject(3);
        m_out += "3 0 obj\n<<\n/Title " + pdfText(info.title) + "\n/Creator " + pdfText(info.creator) +
            "\n/Author " + pdfText(info.author) + "\n/Subject " + pdfText(info.subject) + "\n/CreationDate (D:" +
            creationDate() + ")\n>>\nendobj\n";
        const qsizetype xref = m_out.size();
        m_out += "xref\n0 " + QByteArray::number(qulonglong(m_offsets.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < m_offsets.size(); ++i) {
            if (m_offsets[i] < 0)
                m_out += "0000000000 65535 f \n"; // never met
            else
                m_out += QByteArray::number(qlonglong(m_offsets[i])).rightJustified(10, '0') + " 00000 n \n";
        }
        m_out += "trailer\n<<\n/Size " + QByteArray::number(qulonglong(m_offsets.size())) +
            "\n/Root 1 0 R\n/Info 3 0 R\n>>\nstartxref\n" + QByteArray::number(qlonglong(xref)) + "\n%%EOF\n";
        return m_out;
    }

    void fill(const QRectF& rect, QRgb color) override {
        if (!m_fillSet || color != m_fillColor)
            putColor(m_content, color, "rg");
        m_fillColor = color;
        m_fillSet = true;
        putRect(m_content, rect);
        m_content += "f\n";
    }

    void picture(const QRectF& rect, const QImage& image) override {
        if (image.isNull() || rect.isEmpty())
            return;
        const auto known = m_images.find(image.cacheKey());
        int index = 0;
        if (known != m_images.end()) {
            index = known->second;
        } else {
            index = int(m_imageObjects.size());
            m_imageObjects.push_back(putImage(image));
            m_images[image.cacheKey()] = index;
        }
        if (std::find(m_pageImages.begin(), m_pageImages.end(), index) == m_pageImages.end())
            m_pageImages.push_back(index);
        m_content += "q\n";
        appendPdfNumber(m_content, rect.width());
        m_content += " 0 0 ";
        appendPdfNumber(m_content, -rect.height());
        m_content += ' ';
        appendPdfNumber(m_content, rect.x());
        m_content += ' ';
        appendPdfNumber(m_content, rect.bottom());
        m_content += " cm\n/QzI" + QByteArray::number(index) + " Do\nQ\n";
    }

    void frames(const QVector<QRectF>& rects, double penWidth) override {
        // Qt's pen: square caps, bevelled joins.
        m_content += "0 0 0 RG\n";
        appendPdfNumber(m_content, penWidth);
        m_content += " w 2 J 2 j\n";
        for (const QRectF& r : rects)
            putRect(m_content, r);
        m_content += "S\n";
    }

    void glyphs(const PageGlyphRun& run) override {
        if (m_failed)
            return;
        if (!m_text.write(m_page, run, m_content))
            m_failed = true;
        m_fillSet = false; // the text set a colour of its own
    }

    void text(const QPointF& at, const QFont& font, QRgb color, const QString& text) override {
        if (m_failed)
            return;
        if (!m_hasRaw || !(font == m_rawOf)) {
            m_raw = QRawFont::fromFont(font);
            m_rawOf = font;
            m_hasRaw = true;
        }
        m_glyphs.clear();
        m_positions.clear();
        m_chars.clear();
        if (!appendSimpleGlyphs(m_raw, text, at, m_glyphs, m_positions, m_chars)) {
            m_failed = true;
            return;
        }
        glyphs(PageGlyphRun{m_raw, color, m_glyphs, m_positions, m_chars});
    }

private:
    // The pages' content streams. Deflating them is most of the writing, so the pages of a
    // long document share the cores that are free; each stream is deflated on its own.
    void putContents() {
        const size_t count = m_contents.size();
        std::vector<QByteArray> objects(count);
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t step = m_level && count >= 16 ? std::min<size_t>(4, cores) : 1;
        // What a helper throws (no memory) is thrown here once all are done.
        std::vector<std::exception_ptr> failures(step);
        const auto work = [&](size_t first) {
            try {
                PdfStreamWriter streams;
                for (size_t i = first; i < count; i += step) {
                    const PageContent& c = m_contents[i];
                    streams.append(objects[i], c.object, m_content.constData() + c.from, c.to - c.from, m_level);
                }
            } catch (...) {
                failures[first] = std::current_exception();
            }
        };
        {
            // Joined on every way out of here: a thread left joinable ends the program.
            std::vector<std::jthread> helpers;
            for (size_t first = 1; first < step; ++first) {
                try {
                    helpers.emplace_back(work, first);
                } catch (const std::system_error&) {
                    work(first); // no thread to be had: done here
                }
            }
            work(0);
        }
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        qsizetype size = m_out.size();
        for (const QByteArray& object : objects)
            size += object.size();
        m_out.reserve(size + 65536); // the fonts and the rest to come
        for (size_t i = 0; i < count; ++i) {
            beginObject(m_contents[i].object);
            m_out += objects[i];
        }
        m_contents.clear();
        m_content = QByteArray();
    }

    int newObject() {
        m_offsets.push_back(-1);
        return int(m_offsets.size() - 1);
    }
    void beginObject(int number) { m_offsets[size_t(number)] = m_out.size(); }

    // The picture as 8-bit RGB, its alpha (when it has one) as a soft mask.
    int putImage(const QImage& image) {
        const bool alpha = image.hasAlphaChannel();
        const QImage rgb = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        const int w = rgb.width(), h = rgb.height();
        QByteArray colors, mask;
        colors.reserve(qsizetype(w) * h * 3);
        if (alpha) {
            mask.reserve(qsizetype(w) * h);
            for (int y = 0; y < h; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    colors += char(qRed(line[x]));
                    colors += char(qGreen(line[x]));
                    colors += char(qBlue(line[x]));
                    mask += char(qAlpha(line[x]));
                }
            }
        } else {
            for (int y = 0; y < h; ++y)
                colors.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(w) * 3);
        }
        const QByteArray size = "/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(w) + "\n/Height " +
            QByteArray::number(h) + "\n/BitsPerComponent 8\n";
        int maskObject = 0;
        if (alpha) {
            maskObject = newObject();
            beginObject(maskObject);
            m_streams.append(m_out, maskObject, mask.constData(), mask.size(), 6, size + "/ColorSpace /DeviceGray\n");
        }
        const int object = newObject();
        beginObject(object);
        m_streams.append(m_out, object, colors.constData(), colors.size(), 6,
                        size + "/ColorSpace /DeviceRGB\n" +
                            (alpha ? "/SMask " + QByteArray::number(maskObject) + " 0 R\n" : QByteArray()));
        return object;
    }

    static QByteArray creationDate() {
        const QDateTime now = QDateTime::currentDateTime();
        const int offset = now.offsetFromUtc() / 60;
        return now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+') +
            QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + '\'' +
            QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + '\'';
    }

    const int m_level;
    // Every page's content, one after the other in one buffer that only grows: fresh
    // memory costs more than writing into it.
    QByteArray m_out, m_content;
    struct PageContent {
        int object;
        qsizetype from, to;
    };
    std::vector<PageContent> m_contents;
    PdfStreamWriter m_streams;
    std::vector<qsizetype> m_offsets;
    PdfGlyphText m_text;
    std::vector<int> m_fontObjects; // by face, 0 until a page uses it
    std::map<qint64, int> m_images; // by the picture's cache key
    std::vector<int> m_imageObjects;
    std::vector<int> m_pageImages, m_kids;
    int m_page = 0;
    QRgb m_fillColor = 0;
    bool m_fillSet = false;
    bool m_failed = false;
    QFont m_rawOf;
    QRawFont m_raw;
    bool m_hasRaw = false;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
    QString m_chars;
};

} // namespace

namespace {

bool writePdfFile(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info, QString* error) {
    DirectPdf pdf(kContentLevel);
    // A document without pages still gets one, as Qt's writer gives it.
    for (int i = 0; i < qMax(1, doc.pageCount()) && !pdf.failed(); ++i)
        pdf.addPage(doc, i);
    if (pdf.failed())
        return writePdfWithQt(doc, path, info, error);
    const QByteArray& data = pdf.finish(info);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("Unable to write ") + path;
        return false;
    }
    return true;
}

} // namespace

bool writePdf(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info, QString* error) {
    // Never half a document under the name the user chose, whatever ends the program; the
    // temporary file's name is nothing the user needs to read.
    if (win::WriteWhole(path, [&](const QString& temp) { return writePdfFile(doc, temp, info, nullptr); }))
        return true;
    if (error)
        *error = QStringLiteral("Unable to write ") + path;
    return false;
}

bool writePdfWithQt(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info, QString* error) {
    keepHeapForPageBuffers();
    PdfGlyphText text;
    if (!paintPdf(doc, path, info, &text)) {
        if (error)
            *error = QStringLiteral("Unable to write ") + path;
        return false;
    }
    bool textFailed = false;
    bool done = completePdf(path, info, &text, doc.pageCount(), &textFailed);
    // Should the file not take the text as expected, Qt's writer paints it all.
    if (!done && textFailed && paintPdf(doc, path, info, nullptr))
        done = completePdf(path, info, nullptr, doc.pageCount(), nullptr);
    if (!done && error)
        *error = QStringLiteral("Unable to complete the document information of ") + path;
    return done;
}

int printDocument(const PageDocument& doc, QPrinter& printer, int fromPage, int toPage,
                  const std::function<bool(int page)>& progress) {
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? qMin(toPage, doc.pageCount()) : doc.pageCount();
    if (first > last)
        return 0;
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(doc));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const double scale = printer.resolution() / 1440.0;
    int printed = 0;
    for (int page = first; page <= last; ++page) {
        if (progress && !progress(page))
            break;
        if (printed > 0)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        doc.paintPage(painter, page - 1);
        painter.restore();
        ++printed;
    }
    painter.end();
    return printed;
}

} // namespace widgets
