#pragma once
// The wizard's shell launcher, "qzWizardDB.CShellExecute": opens documents, folders,
// programs and addresses and keeps the process of its last document or program launch,
// so that a caller can wait on StillExecuting. Programs start with argument lists, never
// through a shell; addresses only with an allowed scheme. A data link file (".udl") opens
// in the wizard's own data link dialog, modeless, and counts as running while it is open.
//
// Every launch member first forgets the kept launch and returns -1 when the item was
// started, 2 when there is no such file, folder or program, and 31 when the address scheme
// is refused or nothing can open the item.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qzWizardDB {

class frmDataLink;

class CShellExecute : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool StillExecuting READ StillExecuting)
public:
    enum EnumShellExecuteErrors {
        seeNoError = -1,
        seeOUT_OF_MEMORY = 0,
        seeERROR_FILE_NOT_FOUND = 2,
        seeERROR_PATH_NOT_FOUND = 3,
        seeERROR_BAD_FORMAT = 11,
        seeSE_ERR_ACCESSDENIED = 5,
        seeSE_ERR_ASSOCINCOMPLETE = 27,
        seeSE_ERR_DDEBUSY = 30,
        seeSE_ERR_DDEFAIL = 29,
        seeSE_ERR_DDETIMEOUT = 28,
        seeSE_ERR_DLLNOTFOUND = 32,
        seeSE_ERR_NOASSOC = 31,
        seeSE_ERR_OOM = 8,
        seeSE_ERR_SHARE = 26,
    };
    Q_ENUM(EnumShellExecuteErrors)
    enum EnumShellExecuteShowStyles {
        sesSW_HIDE = 0,
        sesSW_MAXIMIZE = 3,
        sesSW_MINIMIZE = 6,
        sesSW_RESTORE = 9,
        sesSW_SHOW = 5,
        sesSW_SHOWDEFAULT = 10,
        sesSW_SHOWMAXIMIZED = 3,
        sesSW_SHOWMINIMIZED = 2,
        sesSW_SHOWMINNOACTIVE = 7,
        sesSW_SHOWNA = 8,
        sesSW_SHOWNOACTIVATE = 4,
        sesSW_SHOWNORMAL = 1,
    };
    Q_ENUM(EnumShellExecuteShowStyles)

    // True while the program of the last LaunchDocument or LaunchProgram runs, or the data
    // link dialog it opened is open; False after any other member.
    bool StillExecuting() const;

    // `lnghWnd` is the owner window (a QWidget as QObject*, or anything else for none).
    Q_INVOKABLE int Explore(const QVariant& lnghWnd, const QString& strFolder, int eShowStyle = sesSW_SHOWDEFAULT);
    // A relative document is looked for in the start folder; %NAME% is expanded in both.
    Q_INVOKABLE int LaunchDocument(const QVariant& lnghWnd, const QString& strDocument, const QString& strStartIn,
                                   int eShowStyle = sesSW_SHOWDEFAULT);
    Q_INVOKABLE int LaunchEmail(const QVariant& lnghWnd, const QString& strAddress, int eShowStyle = sesSW_SHOWDEFAULT);
    Q_INVOKABLE int LaunchFolder(const QVariant& lnghWnd, const QString& strFolder, int eShowStyle = sesSW_SHOWDEFAULT);
    // The parameters are split into arguments as a command line is (quotes group words);
    // nothing in them is run.
    Q_INVOKABLE int LaunchProgram(const QVariant& lnghWnd, const QString& strProgram,
                                  const QString& strParameters = QString(), const QString& strStartIn = QString(),
                                  int eShowStyle = sesSW_SHOWDEFAULT);
    Q_INVOKABLE int LaunchURL(const QVariant& lnghWnd, const QString& strURL, int eShowStyle = sesSW_SHOWDEFAULT);
    // Hands the file to the print command "lp"; 31 where none is installed.
    Q_INVOKABLE int PrintDocument(const QVariant& lnghWnd, const QString& strDocument);

    // The data link dialog the last LaunchDocument opened, while it is open.
    frmDataLink* dataLinkDialog() const;

private:
    void forget();
    int launched(int result, qint64 pid);

    int m_instance = 0; // the last launch's result value, 0 after any other member
    qint64 m_pid = 0;
    QPointer<frmDataLink> m_dataLink;
};

} // namespace qzWizardDB
