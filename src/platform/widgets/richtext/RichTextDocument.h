#pragma once
// A text document that never reads a file or a network address that its HTML names:
// stored HTML comes from users and other programs, and showing it must not reach out.
// Inline "data:" pictures still show, and so do local pictures of image links (below).

#include <QImage>
#include <QTextDocument>

#include <functional>

namespace widgets {

class SafeTextDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The program's picture decoder, used for local pictures only.
void SetPictureLoader(std::function<QImage(const QByteArray&)> loader);
// The picture of an image link's address "file://///PATH": PATH a local path (relative
// ones from the application folder) naming a regular file, decoded by the loader. A null
// image otherwise; nothing is fetched from the network.
QImage LocalPicture(const QString& address);

// The plain text of an HTML fragment, read into a SafeTextDocument. Malformed markup
// gives its text; nothing is shown or loaded.
QString HtmlDocumentText(const QString& html);

// The document as the HTML stored memo text is made from; fieldText gives a field's
// stand-in by its number (RichTextHtml.cpp).
QString DocumentToHtml(const QTextDocument* doc, const std::function<QString(int field)>& fieldText);
// The document as RTF, and RTF read into the document at its start (RichTextRtf.cpp).
QByteArray DocumentToRtf(const QTextDocument* doc);
void ReadRtfInto(const QByteArray& rtf, QTextDocument* doc);

} // namespace widgets
