#pragma once
// The memo menus' file and format words: LOAD and SAVEAS (HTML as stored memo text,
// plain text, RTF; ".doc" is written as RTF, Word files are not read), PRINT (page range
// and copies of the print dialog), and small dialogs of ours for LIST, STYLE, PARAGRAPH
// and ATTR.

#include <QDialog>
#include <functional>

class CComDlg32Print;
class QComboBox;
class QSpinBox;
class RichTextEdit;

namespace richtext {

// Format of a file extension (any case): TXT 1, HTM and HTML 4, RTF 5, DOC 9, else 1.
int MemoFileFormat(const QString& extension);
// Writes the memo to path in the format; a failure shows "File Save Error.".
void SaveMemoFile(RichTextEdit* tx, const QString& path, int format);
// Replaces the memo by the file's content read in the format; Word files (binary or
// zipped) are refused with a message.
void LoadMemoFile(RichTextEdit* tx, const QString& path, int format);

// Prints the memo on a page 12240 twips wide: the dialog's copies of its page range
// (all pages unless its flags hold 2). printPage(page, last) prints one page (from 1); the
// pages of a copy follow each other, copy after copy. The page width is 0 afterwards,
// also when the dialog is cancelled.
using PagePrinter = std::function<void(int page, bool last)>;
void PrintMemo(RichTextEdit* tx, CComDlg32Print& dlg, const PagePrinter& printPage);
// The memo's page count at the printing width.
int MemoPageCount(RichTextEdit* tx);

// LIST, STYLE, PARAGRAPH and ATTR: one small dialog each, acting on the selection's
// paragraphs (or the table at the caret for ATTR) when confirmed.
class MemoFormatDialog : public QDialog {
    Q_OBJECT
public:
    MemoFormatDialog(const QString& word, RichTextEdit* tx, QWidget* owner);
    QComboBox* choice() const { return m_choice; }
    QSpinBox* number() const { return m_number; }
    void apply();

private:
    QString m_word;
    RichTextEdit* m_tx;
    QComboBox* m_choice = nullptr;
    QSpinBox* m_number = nullptr;
};

// Registers LOAD, SAVEAS, PRINT, LIST, STYLE, PARAGRAPH and ATTR with the editor commands.
void RegisterMemoCommands();

} // namespace richtext
