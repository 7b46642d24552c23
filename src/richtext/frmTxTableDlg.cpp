/*
 * Asks for a table size and has the editor insert the table. ShowForm sets txControl before it
 * runs the dialog; Ok then turns the box texts into numbers through Counts and passes them to
 * TableInsert. The dialog closes after the insertion, or stays open with a message when the editor
 * raises an error.
 */
#include "richtext/frmTxTableDlg.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/win/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace richtext {

namespace {

QRect px(int left, int top, int width, int height) { return win::TwipsToPixels(QRect(left, top, width, height)); }

// Val reads the leading number, so "12 rows" gives 12 and "abc" gives 0. Halves go to the even
// number: "2.5" gives 2, "3.5" gives 4.
int wholeNumber(const QString& text) {
    const double v = vb::Val(text);
    if (!std::isfinite(v))
        return 0;
    const double limit = std::numeric_limits<int>::max();
    // Clamped first, because converting a double outside the int range is undefined behaviour.
    return int(std::nearbyint(std::clamp(v, -limit, limit)));
}

} // namespace

frmTxTableDlg::frmTxTableDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Table Attributes"));
    // CustomizeWindowHint drops the default title bar buttons, leaving a title without a close
    // button; Cancel and Esc still close the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(win::TwipsToPixels(3660), win::TwipsToPixels(1005));
    auto* rowsLabel = new QLabel(QStringLiteral("&Rows:"), this);
    auto* columnsLabel = new QLabel(QStringLiteral("&Columns:"), this);
    m_rows = new QComboBox(this);
    m_columns = new QComboBox(this);
    m_rows->setObjectName(QStringLiteral("cboRows"));
    m_columns->setObjectName(QStringLiteral("cboColumns"));
    for (QComboBox* box : {m_rows, m_columns}) {
        box->setEditable(true);
        // Typed counts are accepted but not added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    for (int i = 1; i <= 100; ++i)
        m_rows->addItem(QString::number(i));
    for (int i = 1; i <= 12; ++i)
        m_columns->addItem(QString::number(i));
    // Index 1 is the entry "2", as the lists begin at 1: the dialog opens with two rows and two
    // columns.
    m_rows->setCurrentIndex(1);
    m_columns->setCurrentIndex(1);
    rowsLabel->setBuddy(m_rows);
    columnsLabel->setBuddy(m_columns);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    ok->setDefault(true);
    rowsLabel->setGeometry(px(120, 120, 960, 285));
    m_rows->setGeometry(px(1080, 90, 975, 315));
    columnsLabel->setGeometry(px(120, 540, 960, 285));
    m_columns->setGeometry(px(1080, 510, 975, 315));
    ok->setGeometry(px(2235, 60, 1275, 375));
    cancel->setGeometry(px(2235, 480, 1275, 375));
    connect(ok, &QPushButton::clicked, this, &frmTxTableDlg::cmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::pair<int, int> frmTxTableDlg::Counts(const QString& rowText, const QString& columnText) {
    return {wholeNumber(rowText), wholeNumber(columnText)};
}

void frmTxTableDlg::cmdOk_Click() {
    const auto [rows, columns] = Counts(m_rows->currentText(), m_columns->currentText());
    // The QPointer becomes null if the editor is destroyed; Ok then just closes the dialog.
    if (txControl) {
        try {
            txControl->TableInsert(rows, columns, -1);
        } catch (const vb::Error& e) {
            ui::MsgBox(e.description(), ui::vbExclamation, windowTitle());
            // Skips accept, so the user can correct the counts and try again.
            return;
        }
    }
    accept();
}

void frmTxTableDlg::ShowForm(RichTextEdit* tx, QWidget* owner) {
    frmTxTableDlg dlg(owner);
    dlg.txControl = tx;
    if (owner) {
        // Centres on the owner's top-level window; the fixed size makes width and height known
        // before the dialog is shown.
        const QPoint c = owner->window()->geometry().center();
        dlg.move(c.x() - dlg.width() / 2, c.y() - dlg.height() / 2);
    }
    dlg.exec();
}

} // namespace richtext

#include "moc_frmTxTableDlg.cpp"
