/*
 * Lays out a small fixed-size dialog and checks the number typed into it. Accept trims the text
 * and closes the dialog only when the text passes; a refused entry keeps it open. Cancel, Escape
 * and the window frame all end in cmdCancel_Click, which sets Tag before closing. The caller reads
 * the fields and Tag afterwards, so the dialog must outlive its own closing.
 */
#include "tools/querydesigner/frmSelectTop.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/win/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Positions are given in twips, 1440 to the inch. At 96 dpi 15 twips make a pixel, so the text box
// of 795 is 53 pixels wide.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(win::TwipsToPixels(left), win::TwipsToPixels(top), win::TwipsToPixels(width),
                   win::TwipsToPixels(height));
}
} // namespace

frmSelectTop::frmSelectTop(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmSelectTop"));
    setWindowTitle(QStringLiteral("Select Top (x) Records"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(win::TwipsToPixels(4305), win::TwipsToPixels(1965));
    Label1 = new QLabel(
        QStringLiteral("Please specify the maximum number of records that should be returned by the query:"), this);
    Label1->setWordWrap(true);
    place(Label1, 180, 180, 4200, 435);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    place(txtValue, 660, 720, 795, 315);
    txtValue->installEventFilter(this);
    chkPercent = new QCheckBox(QStringLiteral("Percent"), this);
    chkPercent->setObjectName(QStringLiteral("chkPercent"));
    place(chkPercent, 660, 1080, 915, 255);
    cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    cmdAccept->setDefault(true);
    place(cmdAccept, 1500, 1500, 1275, 315);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 2880, 1500, 1275, 315);
    connect(cmdAccept, &QPushButton::clicked, this, &frmSelectTop::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectTop::cmdCancel_Click);
}

bool frmSelectTop::eventFilter(QObject* o, QEvent* e) {
    // The whole number is selected on entry, after the box has placed its cursor.
    if (o == txtValue && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtValue, &QLineEdit::selectAll);
    return QDialog::eventFilter(o, e);
}

// "150" is refused with Percent checked and accepted without it; "abc" is refused either way. An
// empty text is accepted.
void frmSelectTop::cmdAccept_Click() {
    const QString value = txtValue->text().trimmed();
    txtValue->setText(value);
    if (!value.isEmpty()) {
        QString refusal;
        if (!vb::IsNumeric(value))
            refusal = QStringLiteral("Please enter a valid number.");
        else if (chkPercent->isChecked() && (vb::Val(value) < 0 || vb::Val(value) > 100))
            refusal = QStringLiteral("Please enter a value between 0 and 100");
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbExclamation);
            txtValue->setFocus();
            return;
        }
    } else {
        // Without a number the percent mark has no meaning, and PromptSelectTop would otherwise
        // append "%" to its result.
        chkPercent->setChecked(false);
    }
    accept();
}

void frmSelectTop::cmdCancel_Click() {
    Tag = QStringLiteral("CANCEL");
    // Qualified on purpose: the overriding reject() calls this method, so a plain reject() would
    // recurse without end.
    QDialog::reject();
}

// Escape and a close by the window frame count as Cancel: the current text stays.
void frmSelectTop::reject() { cmdCancel_Click(); }

#include "moc_frmSelectTop.cpp"
