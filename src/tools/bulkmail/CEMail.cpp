/*
 * Passes what a caller sets on the object straight to the shared settings and turns the command
 * word into a call on the one window. The object keeps only its key and command word, so
 * everything else must be set before Run, as the window reads the settings while it loads.
 */
#include "tools/bulkmail/CEMail.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "tools/bulkmail/frmEMail.h"
#include "tools/bulkmail/modEMail.h"

#include <exception>

using modEMail::Settings;

CEMail::CEMail(QObject* parent) : QObject(parent) { Settings().IsRunning = true; }

// Turns false when the window unloads, whichever object opened it.
bool CEMail::isRunning() const { return Settings().IsRunning; }

void CEMail::setStrConn(const QString& v) { Settings().strConn = v; }
void CEMail::setUser(const QString& v) { Settings().User = v; }
void CEMail::setSecure(bool v) { Settings().Secure = v; }
void CEMail::setCompanyName(const QString& v) { Settings().CompanyName = v; }
void CEMail::setPassword(const QString& v) { Settings().Password = v; }
void CEMail::setParamOne(const QString& v) { Settings().ParamOne = v; }
void CEMail::setParamTwo(const QString& v) { Settings().ParamTwo = v; }
void CEMail::setDisplayName(const QString& v) { Settings().DisplayName = v; }

QString CEMail::writeOnlyText() const {
    throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
}

bool CEMail::writeOnlyBool() const {
    throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
}

QString CEMail::Run() {
    try {
        if (m_cmd.isEmpty())
            m_cmd = QStringLiteral("LOAD");
        if (m_cmd == QLatin1String("LOAD"))
            frmEMail::Instance()->ShowForm();
        else if (m_cmd == QLatin1String("ACTIVATE"))
            frmEMail::Activate();
    } catch (const std::exception& e) {
        // The exception ends here, so a caller gets the same return value after a failure as after
        // a success.
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbOKOnly, QStringLiteral("Execute"));
    }
    return {};
}

#include "moc_CEMail.cpp"
