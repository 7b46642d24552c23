// The package list of the main window and its four file pickers. The slots live in the
// settings record; the list on screen is rebuilt from them after every change.
#include "install/builder/BuilderPaths.h"
#include "install/builder/frmExeMaker.h"

#include "core/CommonDialogs.h"
#include "platform/ui/Dialogs.h"

#include <QTreeWidget>

namespace kitwright {

using setupdat::kPackageSlots;
using setupdat::packageName;
using setupdat::packagePath;

// Keeps the paths of the chosen packages in numbered slots of m_record and shows them in
// m_lvwFiles. The two button handlers check what the user picked, change the slots through
// AddPackage or RemovePackageFromList, then call LoadPackageList, because those two do not touch
// the list on screen. Slots may have gaps: a removed package leaves its slot empty, and the next
// one added takes the lowest empty slot. pickFile stands apart and puts a chosen path into a text
// box.
void frmExeMaker::AddPackage(const QString& path) {
    for (int slot = 1; slot <= kPackageSlots; ++slot)
        if (m_record.text(packagePath(slot)).compare(path, Qt::CaseInsensitive) == 0) {
            ui::MsgBox(QStringLiteral("Package is already in the list.\rUnable to add."), ui::vbExclamation);
            return;
        }
    // Needs its own loop, as an empty slot can come before the one holding the path: with slots 1
    // and 3 filled, slot 2 may be taken only after slot 3 was compared.
    for (int slot = 1; slot <= kPackageSlots; ++slot)
        if (m_record.text(packagePath(slot)).isEmpty()) {
            m_record.setText(packagePath(slot), path);
            return;
        }
    ui::MsgBox(QStringLiteral("Package Number Limit has been reached.\rUnable to add."), ui::vbExclamation);
}

void frmExeMaker::RemovePackageFromList(const QString& path) {
    for (int slot = 1; slot <= kPackageSlots; ++slot) {
        const QString held = m_record.text(packagePath(slot));
        // Without the test for an empty slot, an empty path would match every free one. The loop
        // does not stop at a hit, so a path held twice goes from both slots.
        if (!held.isEmpty() && held.compare(path, Qt::CaseInsensitive) == 0) {
            m_record.setText(packagePath(slot), QString());
            m_record.setText(packageName(slot), QString());
        }
    }
}

void frmExeMaker::LoadPackageList() {
    m_lvwFiles->clear();
    for (int slot = 1; slot <= kPackageSlots; ++slot) {
        const QString path = m_record.text(packagePath(slot));
        // Gaps are skipped, so a row's position is not its slot number; removal therefore goes by
        // the path in column 0.
        if (path.isEmpty())
            continue;
        auto* row = new QTreeWidgetItem(m_lvwFiles);
        row->setText(0, path);
        // Looked up only when the list is rebuilt. A missing package keeps its slot, and a build
        // fails on it.
        row->setText(1, FileExists(path) ? QStringLiteral("Ok") : QStringLiteral("*** Missing ***"));
    }
    if (m_lvwFiles->topLevelItemCount() > 0)
        m_lvwFiles->setCurrentItem(m_lvwFiles->topLevelItem(0));
}

void frmExeMaker::addPackageClicked() {
    CComDlg32File dialog;
    dialog.setHWndParent(this);
    dialog.setDialogTitle(QStringLiteral("Select a file to add to the archive"));
    dialog.setFilter(QStringLiteral("Brackenfold Packages (*.qzl)|*.qzl"));
    if (!dialog.Show(true) || dialog.FileName().isEmpty())
        return;
    if (!FileExists(dialog.FileName())) {
        ui::MsgBox(QStringLiteral("File does not exist."), ui::vbExclamation);
        return;
    }
    AddPackage(dialog.FileName());
    LoadPackageList();
}

void frmExeMaker::removePackageClicked() {
    const QList<QTreeWidgetItem*> selected = m_lvwFiles->selectedItems();
    if (selected.size() != 1) {
        ui::MsgBox(QStringLiteral("Select one package in the list before pressing this button."), ui::vbInformation);
        return;
    }
    // Column 0 holds the path just as the slot does, which RemovePackageFromList relies on to find
    // it.
    RemovePackageFromList(selected.first()->text(0));
    LoadPackageList();
}

void frmExeMaker::pickFile(const QString& box) {
    struct Picker {
        const char* box;
        const char* title;
        const char* filter;
        const char* extension;
    };
    static const Picker pickers[] = {
        {"txtIconFile", "Select the name of an icon to show in Add / Remove Programs.", "Icon files (*.ico)|*.ico",
         "ico"},
        {"txtLicense", "Select the name of your plain text license agreement.", "Text files (*.txt)|*.txt", "txt"},
        {"txtReadMe", "Select the name of your readme file.", "All files (*.*)|*.*", ""},
        {"txtSetupName", "Specify the name of a setup file, or select a file to overwrite.",
         "Executable files (*.exe)|*.exe", "exe"},
    };
    // The first match ends the search; a box without an entry here opens no dialog.
    for (const Picker& p : pickers) {
        if (box != QLatin1String(p.box))
            continue;
        CComDlg32File dialog;
        dialog.setHWndParent(this);
        dialog.setDialogTitle(QLatin1String(p.title));
        dialog.setFilter(QLatin1String(p.filter));
        dialog.setDefaultExt(QLatin1String(p.extension));
        // The setup program may not exist yet: its picker takes a new name.
        const bool mustExist = box != QLatin1String("txtSetupName");
        if (dialog.Show(mustExist) && !dialog.FileName().isEmpty())
            setBoxText(box, dialog.FileName());
        return;
    }
}

} // namespace kitwright
