#pragma once
// The rich-text services the tip window uses: HTML loaded into a read-only text view
// whose links stay clickable and hand back the markup they came from, and the parsing
// of that markup into its target. Link markups: <a href="...">...</a>, «target»,
// ««target»», <img src="file://///..." border="0"> and <form ...>...</form>.

#include <QString>
#include <QStringList>

class QTextEdit;
class QWidget;
class RichTextEdit;
class QUrl;

class CHtml {
public:
    // Shows the HTML in the view; each link becomes a clickable field whose markup
    // LinkMarkup gives back. The caret ends at the start. Errors are ignored.
    void qzImportHtmlFromMemory(QTextEdit* txt, const QString& html) const;
    // The markup of a clicked field of a view filled by qzImportHtmlFromMemory; "" for
    // any other address.
    static QString LinkMarkup(const QTextEdit* txt, const QUrl& clicked);

    // Performs a command word of the memo menus on the editor; errors are ignored.
    // UNDO, REDO, CUT, COPY, PASTE, DELETE (only while the editor may be edited), SELECT,
    // FIND, REPLACE, SPELLCHECK, THESAURUS, FG, FONT, INSERT (the table dialog), the table
    // words INSCOLA/B, INSROWA/B, DELCOL, DELROW, SELCOL, SELROW, SELTAB; the file, format
    // and link words run the handler registered for them (SetHtmlCommand); any other
    // word is inserted at the caret as a field whose text and tag are the word.
    // Defined with the editor commands in src/richtext (qz_richtext).
    void qztlbHtmlWasClicked(RichTextEdit* tx, QWidget* frmParent, const QString& strMenuKey) const;

    // The closing part of a link markup ("</a>", "</form>", "»»", "»", the image's
    // closing part); "" when none fits.
    QString qzPrepareParseGetLinkEndTag(const QString& markup) const;
    // The opening part that belongs with a closing part; "" otherwise.
    QString qzPrepareParseGetLinkStartTag(const QString& endTag) const;
    // The target after the opening part: up to "»»" or "»" for the bracket forms; for
    // markup that begins "<", up to and including the double quote before the first
    // ">" that follows one (an anchor's address keeps its quotes). "" on failure.
    QString qzPrepareParseLink(const QString& markup, const QString& startTag) const;
};
