// Start-page tabs and other page documents (20 03 and JSON: HTML with live objects), as
// the start page loads one into its page with a widget for every object, and as a memo
// field reads one.

#include "FuzzSupport.h"

#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QLabel>

namespace {

// Stands for the start page: a label for every other object, nothing for the rest.
class Host : public richtext::PageObjectHost {
public:
    explicit Host(QWidget* page) : m_page(page) {}
    QWidget* objectWindow(int id, int) override { return id % 2 ? new QLabel(m_page) : nullptr; }
    void objectData(int, const QString&) override {}

private:
    QWidget* m_page;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    QString html;
    QList<richtext::PageObject> objects;
    if (richtext::ParsePageDocument(bytes, html, objects))
        richtext::WritePageDocument(html, objects);
    auto* page = new RichTextEdit;
    page->resize(640, 480);
    {
        richtext::PageObjectLayout layout(page);
        Host host(page);
        if (layout.load(bytes, host))
            layout.relayout();
        layout.clear();
    }
    delete page; // with the object widgets it holds
    return 0;
}
