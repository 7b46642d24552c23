#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PageDocument.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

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

// QPdfWriter in Qt 6.4 writes only the title and the creator. The author and the subject
// go in with an incremental update: a new copy of the information dictionary, a one-entry
// cross-reference section and a trailer that points back to the first.
bool addAuthorAndSubject(const QString& path, const QString& author, const QString& subject) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    file.close();
    const qsizetype trailerAt = data.lastIndexOf("trailer");
    if (trailerAt < 0)
        return false;
    const QString trailer = QString::fromLatin1(data.mid(trailerAt));
    const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")).match(trailer);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R")).match(trailer);
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto start = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(trailer);
    if (!info.hasMatch() || !root.hasMatch() || !size.hasMatch() || !start.hasMatch())
        return false;
    const QByteArray num = info.captured(1).toLatin1();
    const qsizetype objAt = data.lastIndexOf("\n" + num + " 0 obj");
    if (objAt < 0)
        return false;
    const qsizetype open = data.indexOf("<<", objAt), close = data.indexOf("endobj", objAt);
    const qsizetype dictEnd = data.lastIndexOf(">>", close);
    if (open < 0 || close < 0 || dictEnd < open)
        return false;
    QByteArray dict;
    for (const QByteArray& line : data.mid(open + 2, dictEnd - open - 2).split('\n'))
        if (!line.trimmed().startsWith("/Author") && !line.trimmed().startsWith("/Subject"))
            dict += line + '\n';
    if (!data.endsWith('\n'))
        data += '\n';
    const qsizetype objOffset = data.size();
    data +=
        num + " 0 obj\n<<" + dict + "/Author " + pdfText(author) + "\n/Subject " + pdfText(subject) + "\n>>\nendobj\n";
    const qsizetype xrefOffset = data.size();
    data += "xref\n0 1\n0000000000 65535 f \n" + num + " 1\n" + QByteArray::number(objOffset).rightJustified(10, '0') +
        " 00000 n \n";
    data += "trailer\n<< /Size " + size.captured(1).toLatin1() + " /Root " + root.captured(1).toLatin1() + " R /Info " +
        num + " 0 R /Prev " + start.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefOffset) +
        "\n%%EOF\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

} // namespace

bool writePdf(const PageDocument& doc, const QString& path, const PdfDocumentInfo& info, QString* error) {
    {
        QPdfWriter writer(path);
        writer.setResolution(1440);
        writer.setPageSize(pageSizeOf(doc));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Unable to write ") + path;
            return false;
        }
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            doc.paintPage(painter, i);
        }
        painter.end();
    }
    if (!addAuthorAndSubject(path, info.author, info.subject)) {
        if (error)
            *error = QStringLiteral("Unable to complete the document information of ") + path;
        return false;
    }
    return true;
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
