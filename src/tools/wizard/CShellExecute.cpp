/*
 * Launches documents, folders, programs, mail addresses and URLs through the platform's launcher,
 * and prints through lp. Each launch call first drops what the previous one recorded, then turns
 * the launcher's status into a shell-style number and that number into the result code. Document
 * and program launches also record the number and process id, which the still-running query reads
 * later; the other launches leave that record empty. A vb::Error raised on the way ends in a
 * message box, not in the caller.
 */
#include "tools/wizard/CShellExecute.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/Shell.h"
#include "tools/wizard/frmDataLink.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace qzWizardDB {
namespace {

// The shell's answer: a value above 32 for success, else its launch error code.
int shellValue(win::LaunchStatus status) {
    switch (status) {
        case win::LaunchStatus::Started: return 42;
        case win::LaunchStatus::NotFound: return CShellExecute::seeERROR_FILE_NOT_FOUND;
        case win::LaunchStatus::Refused:
        case win::LaunchStatus::NoHandler: return CShellExecute::seeSE_ERR_NOASSOC;
    }
    // Reached by a status the switch does not name.
    return CShellExecute::seeOUT_OF_MEMORY;
}

// Started maps to 42, which is above 32 and so becomes seeNoError; a launch error code passes
// through unchanged.
int resultOf(int value) { return value > 32 ? CShellExecute::seeNoError : value; }

// Runs one launch member: a raised error is shown titled with the member's name, and gives 0.
template <typename F> int cShellExecuteTrapped(const char* member, F&& f) {
    try {
        return f();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error: %1. %2").arg(e.number()).arg(e.description()), ui::vbOKOnly,
                   QString::fromLatin1(member));
        return 0;
    }
}

// Gives null when the variant holds no widget, and the dialog then opens without a parent.
QWidget* ownerOf(const QVariant& lnghWnd) { return qobject_cast<QWidget*>(lnghWnd.value<QObject*>()); }

// The colon must stand at index 2 or later, so a drive path such as C:\a.txt (index 1) is no
// scheme while mailto:x (index 6) is. A slash before the colon also marks a path.
bool hasScheme(const QString& target) {
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    return colon > 1 && !target.left(colon).contains(QLatin1Char('/'));
}

} // namespace

// Lets go of the dialog pointer without closing the dialog, so one still open from an earlier
// launch is no longer tracked.
void CShellExecute::forget() {
    m_instance = 0;
    m_pid = 0;
    m_dataLink.clear();
}

// Keeps the raw shell value, not the result code: m_instance is then non-zero for a started
// launch, and zero keeps meaning that nothing is recorded.
int CShellExecute::launched(int value, qint64 pid) {
    m_instance = value;
    m_pid = pid;
    return resultOf(value);
}

frmDataLink* CShellExecute::dataLinkDialog() const { return m_dataLink; }

bool CShellExecute::StillExecuting() const {
    try {
        if (m_instance == 0)
            return false;
        // A data link dialog is recorded with process id 0, so its visibility is what counts as
        // running.
        return (m_dataLink && m_dataLink->isVisible()) || win::processRunning(m_pid);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error: %1. %2").arg(e.number()).arg(e.description()), ui::vbOKOnly,
                   QStringLiteral("StillExecuting"));
        return false;
    }
}

int CShellExecute::Explore(const QVariant&, const QString& strFolder, int) {
    return cShellExecuteTrapped("Explore", [&] {
        forget();
        return resultOf(shellValue(win::launch(strFolder).status));
    });
}

int CShellExecute::LaunchDocument(const QVariant& lnghWnd, const QString& strDocument, const QString& strStartIn, int) {
    return cShellExecuteTrapped("LaunchDocument", [&] {
        forget();
        QString document = win::expandEnvironment(strDocument);
        const QString folder = win::expandEnvironment(strStartIn);
        // Must come before the .udl test, whose file check needs the joined path: a.udl started in
        // /tmp becomes /tmp/a.udl.
        if (!hasScheme(document) && QFileInfo(document).isRelative() && !folder.isEmpty() && !document.isEmpty())
            document = QDir(folder).filePath(document);
        if (!hasScheme(document) && document.endsWith(QLatin1String(".udl"), Qt::CaseInsensitive)) {
            if (!QFileInfo(document).isFile())
                return launched(seeERROR_FILE_NOT_FOUND, 0);
            auto* dialog = new frmDataLink(document, ownerOf(lnghWnd));
            dialog->show();
            // The dialog runs inside this process, hence no process id.
            const int result = launched(shellValue(win::LaunchStatus::Started), 0);
            m_dataLink = dialog;
            return result;
        }
        const win::LaunchResult r = win::launch(document, {}, folder);
        return launched(shellValue(r.status), r.pid);
    });
}

int CShellExecute::LaunchEmail(const QVariant&, const QString& strAddress, int) {
    return cShellExecuteTrapped("LaunchEmail", [&] {
        forget();
        return resultOf(shellValue(win::launch(QStringLiteral("mailto:") + strAddress).status));
    });
}

int CShellExecute::LaunchFolder(const QVariant&, const QString& strFolder, int) {
    return cShellExecuteTrapped("LaunchFolder", [&] {
        forget();
        return resultOf(shellValue(win::launch(strFolder).status));
    });
}

int CShellExecute::LaunchProgram(const QVariant&, const QString& strProgram, const QString& strParameters,
                                 const QString& strStartIn, int) {
    return cShellExecuteTrapped("LaunchProgram", [&] {
        forget();
        // Environment references are expanded in the program and the start folder; the parameters
        // are split as given.
        const win::LaunchResult r = win::launch(win::expandEnvironment(strProgram), win::splitParameters(strParameters),
                                                win::expandEnvironment(strStartIn));
        return launched(shellValue(r.status), r.pid);
    });
}

int CShellExecute::LaunchURL(const QVariant&, const QString& strURL, int) {
    return cShellExecuteTrapped("LaunchURL", [&] {
        forget();
        return resultOf(shellValue(win::launch(strURL).status));
    });
}

int CShellExecute::PrintDocument(const QVariant&, const QString& strDocument) {
    return cShellExecuteTrapped("PrintDocument", [&] {
        forget();
        const QFileInfo document(strDocument);
        // The int casts give the lambda a single return type.
        if (strDocument.isEmpty() || !document.isFile())
            return int(seeERROR_FILE_NOT_FOUND);
        const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        // Without lp on the search path, printing reports the same code as a document that has no
        // handler.
        if (lp.isEmpty())
            return int(seeSE_ERR_NOASSOC);
        // The full path: a document name can never be taken for one of lp's options.
        return resultOf(shellValue(win::launch(lp, {document.absoluteFilePath()}).status));
    });
}

} // namespace qzWizardDB

#include "moc_CShellExecute.cpp"
