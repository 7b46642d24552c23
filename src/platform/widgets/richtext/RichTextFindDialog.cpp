/*
 * Builds the find or replace window for one editor and runs its searches on the editor's document.
 * The editor's selection is the only state between steps: findNext() selects a match, and
 * replaceOne() swaps that selection and searches on. replaceAll() ignores the caret and goes
 * through the document once from the start. The editor is held by a guarded pointer and checked
 * before each search, and replacing also needs EditMode() to be 0.
 */
#include "platform/widgets/richtext/RichTextFindDialog.h"

#include "platform/ui/Dialogs.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

RichTextFindDialog::RichTextFindDialog(RichTextEdit* editor, bool replace, QWidget* parent)
    : QDialog(parent), m_editor(editor) {
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Fi&nd what:")), 0, 0);
    m_find = new QLineEdit(editor ? editor->SelText() : QString());
    grid->addWidget(m_find, 0, 1);
    int row = 1;
    if (replace) {
        grid->addWidget(new QLabel(tr("Re&place with:")), 1, 0);
        m_replace = new QLineEdit;
        grid->addWidget(m_replace, 1, 1);
        row = 2;
    }
    m_case = new QCheckBox(tr("Match &case"));
    grid->addWidget(m_case, row, 0, 1, 2);
    auto* next = new QPushButton(tr("&Find Next"));
    next->setDefault(true);
    grid->addWidget(next, 0, 2);
    connect(next, &QPushButton::clicked, this, [this] {
        if (!findNext())
            ui::MsgBox(tr("The text was not found."), ui::vbInformation);
    });
    if (replace) {
        auto* one = new QPushButton(tr("&Replace"));
        auto* all = new QPushButton(tr("Replace &All"));
        grid->addWidget(one, 1, 2);
        grid->addWidget(all, 2, 2);
        connect(one, &QPushButton::clicked, this, &RichTextFindDialog::replaceOne);
        connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    }
    auto* close = new QPushButton(tr("Close"));
    // One row below the check box: row 2 when finding, row 3 when replacing, where Replace All
    // takes row 2.
    grid->addWidget(close, row + 1, 2);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool RichTextFindDialog::findNext() {
    if (!m_editor || m_find->text().isEmpty())
        return false;
    const QTextDocument::FindFlags flags =
        m_case->isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    // A search from a cursor with a selection starts behind it, so repeated calls move from match
    // to match.
    QTextCursor found = m_editor->document()->find(m_find->text(), m_editor->textCursor(), flags);
    if (found.isNull())
        found = m_editor->document()->find(m_find->text(), 0, flags);
    if (found.isNull())
        return false;
    m_editor->setTextCursor(found);
    return true;
}

void RichTextFindDialog::replaceOne() {
    if (!m_editor || !m_replace || m_editor->EditMode() != 0)
        return;
    const Qt::CaseSensitivity cs = m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Replaces only a selection that is itself a match under the current case setting; anything
    // else is left alone and the call just searches.
    if (m_editor->SelText().compare(m_find->text(), cs) == 0 && !m_find->text().isEmpty())
        m_editor->setSelText(m_replace->text());
    findNext();
}

int RichTextFindDialog::replaceAll() {
    if (!m_editor || !m_replace || m_find->text().isEmpty() || m_editor->EditMode() != 0)
        return 0;
    const QTextDocument::FindFlags flags =
        m_case->isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    int n = 0;
    m_editor->editAs(RichTextEdit::UndoTyping, [&] {
        QTextCursor edit(m_editor->document());
        edit.beginEditBlock();
        // After insertText() the cursor stands behind the new text and the next search starts
        // there, so a replacement containing the search text is not found again. Replacing "a"
        // with "aa" in "aba" gives "aabaa" and returns 2.
        for (QTextCursor c = m_editor->document()->find(m_find->text(), 0, flags); !c.isNull();
             c = m_editor->document()->find(m_find->text(), c, flags)) {
            c.insertText(m_replace->text());
            ++n;
        }
        edit.endEditBlock();
    });
    return n;
}

#include "moc_RichTextFindDialog.cpp"
