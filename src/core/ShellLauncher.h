#pragma once
// CShellExecute opens documents, folders, programs and addresses as the desktop does and
// tells whether the program it started last still runs; CForms keeps a form above other
// windows. Programs get their parameters as an argument list, never through a shell.

#include <QString>
#include <QStringList>

class QWidget;

class CShellExecute {
public:
    // Opens strFile (%NAME% environment references expanded, as in strStartIn) with the
    // parameter text split into arguments, in the start folder. True when it was
    // refused (no such item, an address scheme that is not allowed, nothing to open it
    // with), False when it started.
    bool LaunchShellEx(QWidget* lnghWnd, const QString& strFile, const QString& strParameters,
                       const QString& strStartIn);
    // The same with the arguments given one by one, each passed on unchanged.
    bool LaunchShellEx(QWidget* lnghWnd, const QString& strFile, const QStringList& arguments,
                       const QString& strStartIn);
    // Opens strFile with its default action ("open", "explore", "edit" or none); another
    // verb is refused. True when refused. Leaves StillExecuting alone.
    bool LaunchShell(QWidget* lnghWnd, const QString& strFile, const QString& strOperation = QString());
    // True while the program the last LaunchShellEx started runs; False for a document
    // the desktop opened, and before any launch.
    bool StillExecuting() const;

private:
    int m_lastResult = 0; // above 32 when the last LaunchShellEx started its item
    qint64 m_pid = 0;
};

class CForms {
public:
    // The form joins (true) or leaves (false) the layer above other windows, keeping its
    // place and size.
    void FormOnTop(QWidget* frmIn, bool fOnTop) const;
};
