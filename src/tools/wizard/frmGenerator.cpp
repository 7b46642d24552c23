/*
 * Runs one modal edit of a name and three rights and hands the result back through references.
 * ShowForm creates the dialog on the stack, fills it and blocks in exec. Ok and Cancel both end in
 * done, which copies the controls into members, but only okClick sets m_confirmed, and that flag
 * decides whether ShowForm copies the members to the caller.
 */
#include "tools/wizard/frmGenerator.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"
#include "tools/wizard/WizardSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qzWizardDB {
// The window hints leave a title bar without a close button, so the mouse closes the dialog only
// through Ok or Cancel; Escape still rejects it as in any QDialog.
frmGenerator::frmGenerator(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmGenerator"));
    setWindowTitle(QStringLiteral("Generator Editor"));
    setModal(true);
    setFont(LibraryFont());
    // Sizes and positions are in twips, 1440 to the inch: at 96 dpi the 5640 by 2475 here come to
    // 376 by 165 pixels.
    setFixedSize(win::TwipsToPixels(5640), win::TwipsToPixels(2475));
    lblName = new QLabel(QStringLiteral("&Generator "), this);
    lblName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(lblName, 120, 240, 855, 255);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    PlaceTwips(txtName, 1080, 240, 3015, 285);
    lblName->setBuddy(txtName);
    fraSecurity = new QGroupBox(QStringLiteral("Security Settings"), this);
    PlaceTwips(fraSecurity, 120, 720, 3975, 1575);
    // The three boxes are children of the group, so their positions count from its corner and not
    // from the dialog's.
    chkAdd = new QCheckBox(QStringLiteral("Allow &Add"), fraSecurity);
    PlaceTwips(chkAdd, 1440, 360, 1695, 255);
    chkModify = new QCheckBox(QStringLiteral("Allow &Modify"), fraSecurity);
    PlaceTwips(chkModify, 1440, 720, 1695, 255);
    chkDelete = new QCheckBox(QStringLiteral("Allow &Delete"), fraSecurity);
    PlaceTwips(chkDelete, 1440, 1080, 1695, 255);
    cmdClose = new QPushButton(QStringLiteral("Ok"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    PlaceTwips(cmdClose, 4320, 120, 1215, 375);
    cmdClose->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    PlaceTwips(cmdCancel, 4320, 600, 1215, 375);
    connect(cmdClose, &QPushButton::clicked, this, [this] { okClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmGenerator::okClick() {
    try {
        // Trimmed for the check only: a name of blanks is refused and the dialog stays open, while
        // " Orders " passes and keeps its blanks.
        if (!txtName->text().trimmed().isEmpty()) {
            m_confirmed = true;
            accept();
            return;
        }
        ui::MsgBox(QStringLiteral("Generator Name is required."), ui::vbOKOnly, LibraryTitle());
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Button Close Error."), e);
    }
}

void frmGenerator::done(int result) {
    // Captured whichever way the window closes; only Ok hands them back.
    try {
        m_name = txtName->text();
        m_add = chkAdd->isChecked();
        m_modify = chkModify->isChecked();
        m_delete = chkDelete->isChecked();
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Form unload error."), e);
    }
    // Outside the try block, so the window closes even when capturing the values failed.
    QDialog::done(result);
}

bool frmGenerator::ShowForm(QString& strName, bool& blnAllowAdd, bool& blnAllowModify, bool& blnAllowDelete,
                            QWidget* owner) {
    try {
        frmGenerator dialog(owner);
        dialog.txtName->setText(strName);
        dialog.chkAdd->setChecked(blnAllowAdd);
        dialog.chkModify->setChecked(blnAllowModify);
        dialog.chkDelete->setChecked(blnAllowDelete);
        dialog.m_confirmed = false;
        dialog.exec();
        // The caller's variables are written here and nowhere else, so Cancel leaves all four as
        // they were.
        if (dialog.m_confirmed) {
            strName = dialog.m_name;
            blnAllowAdd = dialog.m_add;
            blnAllowModify = dialog.m_modify;
            blnAllowDelete = dialog.m_delete;
        }
        return dialog.m_confirmed;
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Error showing generator edit form."), e);
        // A vb::Error looks like a Cancel to the caller, apart from the message already shown.
        return false;
    }
}

} // namespace qzWizardDB

#include "moc_frmGenerator.cpp"
