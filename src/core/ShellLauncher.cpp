/*
 * Starts programs and documents through the win layer and turns its status into the shell's
 * numeric codes, which both launch methods compare with 32. Only LaunchShellEx stores the code and
 * process id that StillExecuting reads.
 */
#include "core/ShellLauncher.h"

#include "platform/ui/Dialogs.h"
#include "platform/win/Shell.h"

#include <QWidget>

namespace {

// The shell's result codes: above 32 is success.
int resultCode(win::LaunchStatus status) {
    switch (status) {
        case win::LaunchStatus::Started: return 42;
        case win::LaunchStatus::NotFound: return 2; // file not found
        case win::LaunchStatus::Refused: return 5; // access denied
        case win::LaunchStatus::NoHandler: return 31; // no association
    }
    return 0;
}

} // namespace

bool CShellExecute::LaunchShellEx(QWidget* lnghWnd, const QString& strFile, const QString& strParameters,
                                  const QString& strStartIn) {
    return LaunchShellEx(lnghWnd, strFile, win::splitParameters(strParameters), strStartIn);
}

bool CShellExecute::LaunchShellEx(QWidget*, const QString& strFile, const QStringList& arguments,
                                  const QString& strStartIn) {
    // Cleared first so that nothing of the previous launch remains if this one does not complete.
    m_lastResult = 0;
    m_pid = 0;
    const win::LaunchResult r =
        win::launch(win::expandEnvironment(strFile), arguments, win::expandEnvironment(strStartIn));
    m_lastResult = resultCode(r.status);
    m_pid = r.pid;
    // The answer is inverted: a started item has code 42 and gives false, a missing file has code
    // 2 and gives true.
    return m_lastResult <= 32;
}

bool CShellExecute::LaunchShell(QWidget*, const QString& strFile, const QString& strOperation) {
    // The verb is only checked, in any case of letters; the accepted ones all lead to the same
    // default launch. Unlike LaunchShellEx, strFile is passed on without expanding environment
    // references.
    const QString verb = strOperation.toLower();
    if (!verb.isEmpty() && verb != QLatin1String("open") && verb != QLatin1String("explore") &&
        verb != QLatin1String("edit"))
        return true;
    return resultCode(win::launch(strFile).status) <= 32;
}

bool CShellExecute::StillExecuting() const { return m_lastResult != 0 && win::processRunning(m_pid); }

void CForms::FormOnTop(QWidget* frmIn, bool fOnTop) const {
    if (!frmIn) {
        ui::MsgBox(QStringLiteral("Error: 91. Object variable or With block variable not set"), ui::vbOKOnly,
                   QStringLiteral("FormOnTop"));
        return;
    }
    // Changing a window's flags hides it; it comes back where it was.
    const bool visible = frmIn->isVisible();
    const QRect place = frmIn->geometry();
    frmIn->setWindowFlag(Qt::WindowStaysOnTopHint, fOnTop);
    if (visible) {
        frmIn->setGeometry(place);
        frmIn->show();
    }
}
