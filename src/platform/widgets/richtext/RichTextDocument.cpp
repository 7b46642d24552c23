#include "platform/widgets/richtext/RichTextDocument.h"

#include <QImage>
#include <QPainter>
#include <QUrl>

namespace widgets {

QVariant SafeTextDocument::loadResource(int type, const QUrl& name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    if (type != QTextDocument::ImageResource)
        return QVariant();
    // A picture the text names shows as an empty frame: without one the layout would
    // read the file itself.
    static const QImage standIn = [] {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(QColor(160, 160, 160));
        p.drawRect(0, 0, 15, 15);
        return img;
    }();
    return standIn;
}

QString HtmlDocumentText(const QString& html)
{
    SafeTextDocument doc;
    doc.setUndoRedoEnabled(false);
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace widgets
