// The catalog designer's commands on the catalog row its record form shows: a quick build
// through the build worker, a full build through the build screen, and a test that opens
// the catalog on a new record. All read the row from the form, so unsaved edits count, and
// all build into the application's set.

#include "recordform/form/frmSingle.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/CodeEnvFields.h"
#include "catalog/build/CatalogBuildSettings.h"
#include "catalog/build/frmBuild.h"
#include "catalog/build/frmBuildProc.h"
#include "catalog/cCodeEnv.h"
#include "commands/RecordFormLaunch.h"
#include "core/Icons.h"
#include "core/ValueReaders.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

#include <QDateTime>

namespace recordform {

namespace {

// Turns the values standing on the open form into catalog work. Both builds share readCatalogRow,
// which lends the settings reader a lookup by column name over the form's controls; the test reads
// its few columns directly. The quick build checks two required columns, runs the worker and then
// refreshes the loaded grids, while the full build hands the same settings to the build screen.
// The test fetches the catalog's environment, opens its data source for at most one row and
// launches a form on it. A vb::Error raised on the way ends in a message box.
catalog::CatalogBuildSettings readCatalogRow(frmSingle& form) {
    return catalog::ReadCatalogBuildSettings([&form](const char* column) {
        qint32 type = 0;
        return form.FindControlValue(QLatin1String(column), type, false);
    });
}

} // namespace

void frmSingle::GenerateCatalogDetails() {
    try {
        ui::WaitCursor busy;
        const QString instance = modMain::NewGUID();
        catalog::CatalogBuildSettings s = readCatalogRow(*this);
        // Checked before the worker exists, so a row with either column blank builds nothing.
        if (modMain::IsBlank(s.strDataSource) || modMain::IsBlank(s.strFormGenerator)) {
            // The message box waits for the user, so the wait cursor is given back first;
            // otherwise it would last until the scope ends.
            busy.reset();
            ui::MsgBox(QStringLiteral("Please enter the manditory fields before building details."), ui::vbExclamation,
                       windowTitle());
            return;
        }
        catalog::build::frmBuildProc proc;
        proc.InitializeUserViews(s, false, m_env->conn(), instance);
        // The catalog's pages (its fields first) show what the build made at once.
        for (int i = 0; i < kGridSlots - 1; ++i)
            if (m_gridSlots[size_t(i)].bGridLoaded)
                RequeryMini(i);
        // Shown after the grids are requeried, so the pages behind the box are already current.
        // Two carriage returns leave an empty line between notes.
        if (!proc.notes().isEmpty()) {
            busy.reset();
            ui::MsgBox(proc.notes().join(QStringLiteral("\r\r")), ui::vbInformation, windowTitle());
        }
    } catch (const vb::Error& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error generating catalog details.\r") + e.description(), ui::vbExclamation,
                   windowTitle());
    }
}

void frmSingle::GenerateCatalogViews() {
    try {
        ui::WaitCursor busy;
        const catalog::CatalogBuildSettings s = readCatalogRow(*this);
        catalog::build::frmBuild screen(this);
        screen.Build(m_env->conn(), false, true, s);
    } catch (const vb::Error& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error generating catalog views.\r") + e.description(), ui::vbExclamation,
                   windowTitle());
    }
}

void frmSingle::TestCatalog() {
    try {
        qint32 t = 0;
        const long nCatalog = long(FindControlValue(QStringLiteral("qzCatalogId"), t, false).toDouble());
        // The removal comes before GetCodeEnv, so the environment fetched below is not among those
        // removed.
        modMain::RemoveCodeEnvs(false);
        QIcon picture;
        if (FindControlValue(QStringLiteral("qzCatalogType"), t, false).toString() == QLatin1String("M") &&
            FindControlValue(QStringLiteral("qzToolbarName"), t, false).toString().isEmpty()) {
            const long icon = long(FindControlValue(QStringLiteral("qzIconIndex"), t, false).toDouble());
            if (icon > 1)
                picture = QIcon(clsIcons::Picture(int(icon), 28));
        }
        const ado::Connection& conn = m_env->conn();
        const modMain::CodeEnvPtr env = modMain::GetCodeEnv(conn, nCatalog, false, picture);
        if (!env)
            return;
        catalog::CodeEnvFields fields(*env);
        // Stays empty unless the connection is open, so the expansion must cope with having no
        // target.
        std::optional<ado::SqlTarget> target;
        if (env->conn().State() == ado::adStateOpen)
            target = env->conn().Target();
        const QString sql =
            modMain::ExpandPlaceholders(nullptr, nullptr, nullptr, nullptr, env->strDataSource(), m_strFormInstance,
                                        true, m_nBeginTime, &fields, modMain::ExpandMode::Sql, nullptr, target);
        ado::Recordset rs;
        // ADO takes MaxRecords only while the recordset is closed, so the cap has to precede Open.
        rs.setMaxRecords(1);
        rs.Open(sql, env->conn(), ado::adOpenKeyset, ado::adLockReadOnly);
        // The tested catalog starts a chain of its own, begun now.
        modMain::EditFormSingle(env, rs, nullptr, true, this, modMain::NewGUID(),
                                vb::DateToSerial(QDateTime::currentDateTime()), this);
        rs.Close();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error testing catalog.\r") + e.description(), ui::vbExclamation, windowTitle());
    }
}

} // namespace recordform
