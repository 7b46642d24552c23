#pragma once
// "Table Attributes": asks for rows (1-100 listed) and columns (1-12 listed) and inserts
// a table at the caret of txControl. Typed counts are passed on as they are; the editor
// inserts nothing below 1 and refuses tables beyond its limits, which the dialog shows.

#include <QDialog>
#include <QPointer>

class QComboBox;
class RichTextEdit;

namespace richtext {

class frmTxTableDlg : public QDialog {
    Q_OBJECT
public:
    explicit frmTxTableDlg(QWidget* parent = nullptr);

    QPointer<RichTextEdit> txControl;
    QComboBox* cboRows() const { return m_rows; }
    QComboBox* cboColumns() const { return m_columns; }

    // The counts handed to TableInsert for the texts of the two boxes: each box's leading
    // number rounded to a whole number (0 when the text does not begin with a number).
    static std::pair<int, int> Counts(const QString& rowText, const QString& columnText);
    // Ok: inserts the table and closes; a refused table leaves the dialog open.
    void cmdOk_Click();

    // Shows the dialog modally over the editor's form.
    static void ShowForm(RichTextEdit* tx, QWidget* owner);

private:
    QComboBox* m_rows;
    QComboBox* m_columns;
};

} // namespace richtext
