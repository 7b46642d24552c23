/*
 * Turns stored page bytes into laid-out text with live widgets in it, and writes pages back to
 * bytes. Loading parses the JSON, registers a blank picture per object, sets the HTML that names
 * those pictures, then lists the widgets the host supplies. From then on scrolling, a viewport
 * resize or a change in the text layout leads to one routine, which finds each listed object's
 * image again and moves its widget there.
 */
#include "platform/widgets/richtext/PageObjects.h"

#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/win/Twips.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

namespace richtext {

namespace {

const QString kScheme = QStringLiteral("qzobject:");
// Stored memo values that begin with these two bytes are page documents.
const QByteArray kPageMark("\x20\x03", 2);

// The character position of object `id`'s image in the document; -1 when it has none.
int objectPosition(QTextDocument* doc, int id) {
    // Fragments are searched from the start of the document, so the first image of that name wins
    // if the HTML holds it twice.
    const QString name = kScheme + QString::number(id);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat() && f.charFormat().toImageFormat().name() == name)
                return f.position();
        }
    return -1;
}

} // namespace

// A bad id ends the parse after the HTML and earlier objects were stored, so callers must go by
// the result, not by what the outputs hold.
bool ParsePageDocument(const QByteArray& bytes, QString& html, QList<PageObject>& objects) {
    html.clear();
    objects.clear();
    QJsonParseError error;
    // Byte 03 is not valid at the start of JSON, so the mark has to come off before parsing.
    const QJsonDocument doc =
        QJsonDocument::fromJson(bytes.startsWith(kPageMark) ? bytes.mid(kPageMark.size()) : bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("qzpage"))
        return false;
    html = root.value(QStringLiteral("html")).toString();
    for (const QJsonValue& v : root.value(QStringLiteral("objects")).toArray()) {
        const QJsonObject o = v.toObject();
        PageObject p;
        // A missing or fractional id becomes -1, as does that of an entry that is no JSON object;
        // the range check below then refuses the whole document.
        p.id = o.value(QStringLiteral("id")).toInt(-1);
        p.kind = o.value(QStringLiteral("kind")).toInt();
        p.tag = o.value(QStringLiteral("tag")).toString();
        // Sizes as the page's 16-bit twips: a place is painted as a picture of that size.
        p.widthTwips = qBound(0, o.value(QStringLiteral("width")).toInt(), 0x7FFF);
        // For example, 40000 is cut to 32767, and a negative or missing size becomes 0.
        p.heightTwips = qBound(0, o.value(QStringLiteral("height")).toInt(), 0x7FFF);
        p.text = o.value(QStringLiteral("text")).toString();
        // Object ids are the page's 16-bit numbers.
        if (p.id < 0 || p.id > 0x7FFF)
            return false;
        objects << p;
    }
    return true;
}

QByteArray WritePageDocument(const QString& html, const QList<PageObject>& objects) {
    QJsonArray list;
    for (const PageObject& p : objects) {
        QJsonObject o{{QStringLiteral("id"), p.id},
                      {QStringLiteral("kind"), p.kind},
                      {QStringLiteral("tag"), p.tag},
                      {QStringLiteral("width"), p.widthTwips},
                      {QStringLiteral("height"), p.heightTwips}};
        if (!p.text.isEmpty())
            o.insert(QStringLiteral("text"), p.text);
        list.append(o);
    }
    // The parser insists on `format` but does not look at `version`.
    const QJsonObject root{{QStringLiteral("format"), QStringLiteral("qzpage")},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("html"), html},
                           {QStringLiteral("objects"), list}};
    return kPageMark + QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The connections belong to the page's present document and its layout. That fits `load`, because
// setHtml refills the same document instead of replacing it.
PageObjectLayout::PageObjectLayout(RichTextEdit* page) : QObject(page), m_page(page) {
    m_page->viewport()->installEventFilter(this);
    connect(m_page->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PageObjectLayout::relayout);
    // Text typed before an object on its line moves the object's place without changing
    // the document's size.
    connect(m_page->document()->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            &PageObjectLayout::relayout);
    connect(m_page->verticalScrollBar(), &QScrollBar::valueChanged, this, &PageObjectLayout::relayout);
    connect(m_page->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PageObjectLayout::relayout);
}

bool PageObjectLayout::load(const QByteArray& bytes, PageObjectHost& host) {
    clear();
    QString html;
    QList<PageObject> objects;
    QTextDocument* doc = m_page->document();
    if (!ParsePageDocument(bytes, html, objects)) {
        m_page->clear();
        return false;
    }
    // Each object's place is an empty picture of its size, so the text flows round it.
    for (const PageObject& p : objects) {
        // An image with no width or height is null and would hold no room, so each side is at
        // least one pixel.
        QImage room(qMax(1, win::TwipsToPixels(p.widthTwips)), qMax(1, win::TwipsToPixels(p.heightTwips)),
                    QImage::Format_ARGB32);
        room.fill(Qt::transparent);
        doc->addResource(QTextDocument::ImageResource, QUrl(kScheme + QString::number(p.id)), room);
    }
    m_page->setHtml(html);
    for (const PageObject& p : objects) {
        QWidget* w = host.objectWindow(p.id, p.kind);
        if (w) {
            w->setParent(m_page->viewport());
            w->resize(win::TwipsToPixels(p.widthTwips), win::TwipsToPixels(p.heightTwips));
            // The height is read back after the resize because a widget's own minimum or maximum
            // can overrule the size asked for, and `relayout` needs the real one.
            m_placed.append({p.id, w->height(), w});
        }
        // This runs even when the host gave no widget. The object's own text goes in last, after
        // its data.
        host.objectData(p.id, p.tag);
        if (auto* box = qobject_cast<RichTextEdit*>(w); box && !p.text.isEmpty())
            box->LoadHtml(p.text);
    }
    relayout();
    return true;
}

void PageObjectLayout::clear() { m_placed.clear(); }

void PageObjectLayout::relayout() {
    QTextDocument* doc = m_page->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QPoint scroll(m_page->horizontalScrollBar()->value(), m_page->verticalScrollBar()->value());
    for (const Placed& p : m_placed) {
        if (!p.widget)
            continue;
        const int pos = objectPosition(doc, p.id);
        if (pos < 0)
            continue;
        const QTextBlock block = doc->findBlock(pos);
        const QTextLayout* text = block.layout();
        if (!text)
            continue;
        // Line lookups count from the start of the block: position 57 in a block that starts at 50
        // is asked for as 7.
        const QTextLine line = text->lineForTextPosition(pos - block.position());
        if (!line.isValid())
            continue;
        const QRectF blockRect = layout->blockBoundingRect(block);
        const qreal x = blockRect.left() + line.cursorToX(pos - block.position());
        // A picture stands on the line's base line.
        const qreal y = blockRect.top() + line.y() + line.ascent() - p.heightPx;
        // Moves from document to viewport coordinates. With block top 100, line y 20, ascent 60
        // and a widget 45 high, y is 135; scrolled down by 30, the widget lands at 105.
        p.widget->move(QPoint(int(x), int(y)) - scroll);
    }
}

// The base class returns false, so the viewport still handles the resize itself.
bool PageObjectLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        relayout();
    return QObject::eventFilter(watched, event);
}

} // namespace richtext

#include "moc_PageObjects.cpp"
