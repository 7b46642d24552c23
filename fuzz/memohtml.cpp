// Memo and HTML field values as stored: the HTML body with its links written out as
// markup (or a page document), turned into link fields in the editor and written back.

#include "FuzzSupport.h"

#include "core/CHtml.h"
#include "platform/widgets/richtext/RichTextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static RichTextEdit* editor = new RichTextEdit;
    const QByteArray bytes = fuzz::bytes(data, size);
    CHtml html;
    html.qzImportHtmlFromMemory(editor, QVariant(bytes));
    html.CollectLinkTags(editor);
    html.qzExtractHtmlFromTx(editor);
    // The same text handed over as a string, as a recordset's text field gives it.
    html.qzImportHtmlFromMemory(editor, QVariant(QString::fromUtf8(bytes)));
    const QString text = QString::fromUtf8(bytes);
    html.LinkTarget(text);
    html.qzPrepareParseContent(text);
    html.qzPrepareParseLink(text, html.qzPrepareParseGetLinkStartTag(html.qzPrepareParseGetLinkEndTag(text)));
    return 0;
}
