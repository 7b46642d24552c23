#pragma once
// Memo and HTML field text as stored (MemoHtml: an HTML body in which every link is
// written out as its markup) and as edited (a RichTextEdit in which every link is a
// numbered, protected field whose tag is its markup), the conversions between the two,
// the link fields and the parsing of link markup. Link markups: <a href="...">...</a>,
// <form ...>...</form> (button links), <img src="file://///..." border="0">, ««name»»
// and «name». Holds no state.

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
class RichTextEdit;

class CHtml {
public:
    // Reader: replaces the editor's document by a stored value. Bytes that begin 20 03
    // are a page document; anything else is MemoHtml, whose links become link fields.
    void qzImportHtmlFromMemory(RichTextEdit* tx, const QVariant& varHtml) const;
    // Writer: the editor's document as MemoHtml, passed through the sanitiser.
    QString qzExtractHtmlFromTx(RichTextEdit* tx) const;
    QString qzExtractPlainTextFromTx(RichTextEdit* tx) const;
    QString qzExtractRtfFromTx(RichTextEdit* tx) const;

    // Performs a command word of the memo menus on the editor; errors are ignored.
    // Defined with the editor commands in src/richtext (qz_richtext).
    void qztlbHtmlWasClicked(RichTextEdit* tx, QWidget* frmParent, const QString& strMenuKey) const;

    // Markup parsing.
    QString qzPrepareParseGetLinkEndTag(const QString& strTag) const;
    QString qzPrepareParseGetLinkStartTag(const QString& strEndTag) const;
    QString qzPrepareParseLink(const QString& strTag, const QString& strTagStart) const;
    QString qzPrepareParseContent(const QString& strTag) const;
    // The target of a link with its enclosing quotes taken off ("" for none).
    QString LinkTarget(const QString& strTag) const;
    static QString LinkPlaceholder(int n);
    // strContent with the placeholder of every non-empty element i (from 1) replaced by it.
    QString qzPrepareMemoReplaceMatch(const QString& strContent, const QStringList& arrTags) const;
    // Stored text made ready for loading: wrapped in a document, its links replaced by
    // placeholders; tags, targets and contents get one element per link from index 1.
    void PrepareMemoForEdit(int format, QString& text, QStringList& tags, QStringList& targets,
                            QStringList& contents) const;
    // Exported HTML made ready for storing: entities of markup characters back to
    // markup, placeholders replaced by their tags, the document envelope cut, sanitised.
    QString PrepareMemoForWriting(const QString& text, const QStringList& tags, int format) const;

    // Link fields.
    // A new field over the selection (behind the field the caret is in); link kinds blue
    // and underlined when blnHtmlLink.
    void qzTxLinkInsertCurrent(RichTextEdit* txCur, const QString& strTag, const QString& strContent,
                               bool blnHtmlLink) const;
    void qzResetOneHtmlField(RichTextEdit* txCur, int n) const;
    // The tag of field n (making it current), "" without one; blnAlterField shows its
    // placeholder.
    QString qzTxtLinkFindTag(RichTextEdit* txCur, int n, bool blnAlterField) const;
    int qzTxtLinkFindNew(RichTextEdit* txCur) const;
    int CountLinkFields(RichTextEdit* txCur) const;
    // Tag list by field number (element 0 empty; numbers without a tagged field empty).
    QStringList CollectLinkTags(RichTextEdit* txCur) const;

    // The markup and shown text of a new link from the link dialogs' boxes, for the keys
    // INSLINK, INSLINKEMAIL, INSLINKBUTTON, INSLINKDLBUT and INSLINKIMGLNK; on refusal
    // markup is empty and shown holds the message.
    struct NewLink {
        QString markup;
        QString shown;
        bool htmlLink = true;
    };
    static NewLink NewLinkMarkup(const QString& key, const QString& first, const QString& second);
    // An address as it goes between the quotes of an attribute: one leading and one
    // trailing quote off, inner quotes and angle brackets as entities, quoted.
    static QString QuotedAddress(const QString& address);
};
