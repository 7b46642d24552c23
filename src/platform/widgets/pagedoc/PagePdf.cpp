#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PdfGlyphText.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <cstdlib>
#include <map>
#include <mutex>

namespace widgets {

namespace {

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

} // namespace

bool writePdf(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info, QString* error) {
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
