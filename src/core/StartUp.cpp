/*
 * Carries out one start of a session and holds the few values that outlast it: the plugged-in
 * parts, the owner windows, the new-session request and the exit status. Main fills the session
 * state from the command line, loads the package and shows a splash if the start is interactive,
 * then creates the main window and hands over to it. SetStartUpParts has to come first, since
 * there is no default main window. Whether the start succeeds or throws, StartWindows takes down
 * what was only needed meanwhile.
 */
#include "core/StartUp.h"

#include "core/CommandLine.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "core/WindowSettings.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

namespace modMain {

namespace {

StartUpParts g_parts;
QPointer<QWidget> g_ide;
QPointer<QWidget> g_base;
bool g_newSession = false;
int g_exitStatus = 0;

QWidget* newOwnerWindow(Qt::WindowFlags flags, int widthTwips, int heightTwips) {
    auto* w = new QWidget(nullptr, flags);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(ProgramName());
    w->setFixedSize(win::TwipsToPixels(widthTwips), win::TwipsToPixels(heightTwips));
    CenterForm(w, nullptr);
    return w;
}

// Deletes at once instead of asking the window to close, so a close handler cannot refuse. A
// window that has already gone has left the pointer null.
void unload(QPointer<QWidget>& w) {
    if (w)
        delete w.data();
    w = nullptr;
}

// What one run of the start procedure put up and must take down again.
struct StartWindows {
    QPointer<QWidget> splash;
    std::unique_ptr<QObject> icons;
    QPointer<QWidget> mainWindow;

    // An interactive start leaves its main window up, because ShowForm returns without waiting
    // there, and removes only the splash and the hidden owner. A single-catalog start has finished
    // its work by now, so its main window and owner both go.
    void close(bool interactive) {
        if (interactive) {
            if (splash) {
                unload(splash);
            } else if (icons) {
                try {
                    // Run acts on the command stored in strCmd, so the property is set before the
                    // call.
                    com::SetProperty(icons.get(), QStringLiteral("strCmd"), QStringLiteral("SPLASH_OFF"));
                    com::CallMethod(icons.get(), QStringLiteral("Run"));
                } catch (const vb::Error&) {
                    // An icon library that cannot close the splash leaves it to close with the library.
                }
                icons.reset();
            }
            unload(g_ide);
        } else {
            unload(mainWindow);
            unload(g_base);
        }
    }
};

} // namespace

void SetStartUpParts(StartUpParts parts) { g_parts = std::move(parts); }

QString ProgramName() { return QStringLiteral("Quillark"); }

QWidget* frmIDE() { return g_ide; }
QWidget* frmBase() { return g_base; }

void RequestNewSession() { g_newSession = true; }
// Reads and clears in one step, so one request starts one session.
bool TakeNewSessionRequest() { return std::exchange(g_newSession, false); }

void SetExitStatus(int status) { g_exitStatus = status; }
int ExitStatus() { return g_exitStatus; }

// A variable that is set but empty counts as no developer run.
bool RunningFromIDE() { return !qEnvironmentVariableIsEmpty("QZ_DEVELOPER"); }

void Main() {
    SessionState& s = Session();
    StartWindows windows;
    ui::WaitCursor wait;
    try {
        // Set before parsing because the session state survives from one run to the next: a false
        // left by an earlier start would otherwise carry over.
        s.gbInteractive = true;
        ParseCommandLine();
        DecodeCommandLineValues();
        s.glngLoginAttempts = s.gbInteractive ? 3 : 1;
        // Filled in by the first run only; later sessions keep the same folder.
        if (s.gstrAppPath.isEmpty())
            s.gstrAppPath = QCoreApplication::applicationDirPath();
        s.goPackage = g_parts.newPackage ? g_parts.newPackage() : std::make_shared<EmptyPackageInfo>();
        s.gbStartTabsDone = false;
        if (s.gbInteractive) {
            g_ide = newOwnerWindow(Qt::Tool | Qt::FramelessWindowHint, 480, 465);
            // Showing makes Qt create the native window; hiding it straight away leaves an
            // invisible owner for the splash.
            g_ide->show();
            g_ide->hide();
            // Relies on the start connection and program folder settled above, as they decide
            // which folder is read.
            s.goPackage->LoadPackage(
                s.goPackage->GetPackageFileName(PackageReadFolder(s.gstrStartConn, s.gstrAppPath)));
            if (s.goPackage->IsLoaded() && !s.goPackage->strSplashImageType().isEmpty() && g_parts.showPackageSplash) {
                // If this returns null the start goes on without a splash; the icon library's is
                // not tried instead.
                windows.splash = g_parts.showPackageSplash(g_ide);
            } else {
                // The icon library's splash; a start without the library goes on without it.
                try {
                    windows.icons = com::CreateObject(QStringLiteral("prjIcons.clsIcons"));
                    com::SetProperty(windows.icons.get(), QStringLiteral("strCmd"), QStringLiteral("SPLASH_ON"));
                    com::CallMethod(windows.icons.get(), QStringLiteral("Run"));
                } catch (const vb::Error&) {
                    windows.icons.reset();
                }
            }
            if (RunningFromIDE()) {
                s.gbRunningFromIDE = true;
                const QDir dir(qEnvironmentVariable("QZ_DEVELOPER"));
                s.gstrTrustedFile = dir.absoluteFilePath(QStringLiteral("qzTrusted.txt"));
                s.gstrSecuredFile = dir.absoluteFilePath(QStringLiteral("qzSecured.txt"));
            } else {
                s.gbRunningFromIDE = false;
                s.gstrTrustedFile = QStringLiteral("./qzTrusted.txt");
                s.gstrSecuredFile = QStringLiteral("./qzSecured.txt");
            }
        } else {
            s.gbRunningFromIDE = false;
            s.gstrTrustedFile = QStringLiteral("./qzTrusted.txt");
            s.gstrSecuredFile = QStringLiteral("./qzSecured.txt");
            g_base = newOwnerWindow(Qt::Window, 4680, 3090);
        }
        s.gbToolbarsBusy = false;
        // Thrown inside the try, so a missing main window is reported in the box below and the
        // splash is still taken down.
        if (!g_parts.newMainWindow)
            throw vb::Error(429, QStringLiteral("ActiveX component can't create object"));
        MainWindowForm* form = g_parts.newMainWindow();
        // Taken before ShowForm, as the form may be gone afterwards; the guarded pointer then
        // turns null and close() skips it. For the same reason form must not be used after the
        // call.
        windows.mainWindow = form->window();
        form->ShowForm(); // may have deleted the form when the log-on failed
        s.gbUserGiven = false;
        windows.close(s.gbInteractive);
        wait.reset();
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const vb::Error*>(&e);
        // The wait cursor ends before the box, which stays until the user answers.
        wait.reset();
        ui::MsgBox(QStringLiteral("Main Error.\r") + (error ? error->description() : QString::fromUtf8(e.what())),
                   ui::vbCritical, ProgramName());
        windows.close(s.gbInteractive);
    }
}

} // namespace modMain
