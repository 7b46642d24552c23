#pragma once
// A text document that never reads a file or a network address that its HTML names:
// stored HTML comes from users and other programs, and showing it must not reach out.
// Inline "data:" pictures still show.

#include <QTextDocument>

namespace widgets {

class SafeTextDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The plain text of an HTML fragment, read into a SafeTextDocument. Malformed markup
// gives its text; nothing is shown or loaded.
QString HtmlDocumentText(const QString& html);

} // namespace widgets
