/*
 * Passes the values a caller writes by name to the library's shared store and turns the command
 * word into a call on the wizard window. The setters write straight to Settings(), so two objects
 * overwrite each other's values, while the command word stays with its object. Run only reads that
 * word and reports a vb::Error in a box instead of raising it.
 */
#include "tools/wizard/CWizardDB.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmWizard.h"

namespace qzWizardDB {

CWizardDB::CWizardDB() { Settings().running = true; }

bool CWizardDB::IsRunning() const { return Settings().running; }

void CWizardDB::setStrConn(const QString& value) { Settings().strConn = value; }
void CWizardDB::setUser(const QString& value) { Settings().User = value; }
void CWizardDB::setSecure(bool value) { Settings().Secure = value; }
void CWizardDB::setCompanyName(const QString& value) { Settings().CompanyName = value; }
void CWizardDB::setPassword(const QString& value) { Settings().Password = value; }
void CWizardDB::setParamOne(const QString& value) { Settings().ParamOne = value; }
void CWizardDB::setParamTwo(const QString& value) { Settings().ParamTwo = value; }
void CWizardDB::setDisplayName(const QString& value) { Settings().DisplayName = value; }
void CWizardDB::setCurAppPath(const QString& value) { Settings().CurAppPath = value; }

namespace {
// Because this never returns, the two property readers below need no return value of their own.
[[noreturn]] void refuseRead() {
    throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
}
} // namespace

QString CWizardDB::writeOnly() const { refuseRead(); }
bool CWizardDB::writeOnlyBool() const { refuseRead(); }

QString CWizardDB::Run() {
    try {
        if (m_cmd.isEmpty())
            m_cmd = QStringLiteral("LOAD");
        if (m_cmd == QLatin1String("LOAD"))
            frmWizard::ShowForm();
        else if (m_cmd == QLatin1String("ACTIVATE"))
            frmWizard::Activate();
    } catch (const vb::Error& e) {
        // Only vb::Error ends here; an exception of another type passes on to the caller.
        ui::MsgBox(e.description(), ui::vbOKOnly, QStringLiteral("Execute"));
    }
    return {};
}

} // namespace qzWizardDB

#include "moc_CWizardDB.cpp"
