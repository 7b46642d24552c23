#include "platform/widgets/richtext/RichTextDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QUrl>

namespace widgets {

QVariant SafeTextDocument::loadResource(int type, const QUrl& name) {
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    if (type != QTextDocument::ImageResource)
        return QVariant();
    if (const QImage local = LocalPicture(name.toString()); !local.isNull())
        return local;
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

namespace {
std::function<QImage(const QByteArray&)>& pictureLoader() {
    static std::function<QImage(const QByteArray&)> loader;
    return loader;
}
} // namespace

void SetPictureLoader(std::function<QImage(const QByteArray&)> loader) { pictureLoader() = std::move(loader); }

QImage LocalPicture(const QString& address) {
    static const QString prefix = QStringLiteral("file://///");
    if (!address.startsWith(prefix, Qt::CaseInsensitive) || !pictureLoader())
        return QImage();
    const QString path = address.mid(prefix.size());
    if (path.isEmpty())
        return QImage();
    const QFileInfo info(QDir(QCoreApplication::applicationDirPath()), path);
    if (!info.isFile())
        return QImage();
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return pictureLoader()(file.readAll());
}

QString HtmlDocumentText(const QString& html) {
    SafeTextDocument doc;
    doc.setUndoRedoEnabled(false);
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace widgets

#include "moc_RichTextDocument.cpp"
