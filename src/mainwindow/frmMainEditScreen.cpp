// Opening record forms from the main grid, and a closing form leaving the open-forms list.
#include "mainwindow/frmMain.h"

#include "commands/RecordFormHost.h"
#include "commands/RecordFormLaunch.h"
#include "core/CLang.h"
#include "core/ColourHelpers.h"
#include "grid/RecordChecks.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"

// Opening a form is a chain of checks, each of which ends the command: a catalog with its
// environment, no edit pending in the grid and, unless a record is being added, one row to work
// on. What passes is handed to EditFormSingle with the grid's own recordset. UnloadForm is the
// other end, called with the key of the form that is going.
void frmMain::ShowEditScreen(bool bAdd) {
    try {
        if (m_catalogs->id() == 0 || !m_catalogs->env())
            return;
        if (m_grid->editPending()) {
            const CLang& lang = modMain::Lang();
            ui::MsgBox(lang.GetLang(168) + QLatin1Char('\r') + lang.GetLang(169) + QLatin1Char('\r') +
                           lang.GetLang(170),
                       ui::vbInformation, QString());
            return;
        }
        if (!bAdd) {
            // Nothing selected or one row passes; only two or more are refused. Adding skips this,
            // as it needs no existing row.
            if (m_grid->options().multiSelect && m_grid->selectedCount() > 1) {
                ui::MsgBox(modMain::Lang().GetLang(171), ui::vbInformation, QString());
                return;
            }
            if (!modMain::SyncRecordsetToGrid(*m_grid))
                return;
        }
        const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
        if (!rs)
            return;
        modMain::EditFormSingle(m_catalogs->env(), *rs, m_grid, bAdd, nullptr, m_catalogs->formInstance(),
                                m_catalogs->beginTime(), this);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error showing edit screen.\r") + e.description(), ui::vbCritical, QString());
    }
}

void frmMain::UnloadForm(const QString& formKey) {
    try {
        // If this throws, the free resources are not shown again.
        modMain::UnloadRunningForm(formKey);
        modMain::ShowFreeResources();
    } catch (const vb::Error&) {
        // A form that is already gone has nothing left to unload.
    }
}

QVariant frmMain::FindControlValue(const QString&, qint32&, bool) { return QString(); }
