#pragma once
// A page document with live objects in it, as the start page keeps one per tab. The bytes
// are 20 03 (what marks a page document among stored memo values; documents written
// without it read too), then UTF-8 JSON:
//
//   {"format": "qzpage", "version": 1,
//    "html": "<p>Welcome</p><p><img src=\"qzobject:3\"></p>",
//    "objects": [{"id": 3, "kind": 1, "tag": "1^^^", "width": 3000, "height": 900,
//                 "text": "<p>Open daily</p>"}]}
//
// An object stands in the text where an image named "qzobject:<id>" stands; its width and
// height are twips. "text" is the HTML a text object holds of its own; it is written only
// when there is some, so pages without it (all written before it existed) read as before.
// Loading lays the text out with room for each object, asks the host for a widget per
// object (id and kind), hands the widget's object its tag, puts an object's text into a
// rich-text widget, and keeps the widgets over their places as the page scrolls or flows
// anew.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class RichTextEdit;

namespace richtext {

struct PageObject {
    int id = 0;
    int kind = 0;
    QString tag;
    int widthTwips = 0;
    int heightTwips = 0;
    QString text; // HTML of a text object's own content; empty for none
};

// What a page asks of its host while it loads.
class PageObjectHost {
public:
    virtual ~PageObjectHost() = default;
    // The widget to show at object `id`'s place; null for none.
    virtual QWidget* objectWindow(int id, int kind) = 0;
    // The object's data (its tag), after its window was asked for.
    virtual void objectData(int id, const QString& data) = 0;
};

// The document of `bytes`: its HTML and objects; false when they are no page document.
bool ParsePageDocument(const QByteArray& bytes, QString& html, QList<PageObject>& objects);
QByteArray WritePageDocument(const QString& html, const QList<PageObject>& objects);

// Keeps the object widgets of one page over their places.
class PageObjectLayout : public QObject {
    Q_OBJECT
public:
    explicit PageObjectLayout(RichTextEdit* page);

    // Loads the document into the page; false (and an empty page) when the bytes are no
    // page document. Objects are asked for in document order.
    bool load(const QByteArray& bytes, PageObjectHost& host);
    // Forgets the widgets (their owner destroys them).
    void clear();
    // Places every widget over its object again.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        int id;
        int heightPx;
        QPointer<QWidget> widget;
    };
    RichTextEdit* m_page;
    QList<Placed> m_placed;
};

} // namespace richtext
