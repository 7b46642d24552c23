#pragma once
// The start procedure of the main program: reads the command line into the session
// state, creates the package object, puts up a splash, fixes where the connection files
// are looked for and hands over to the main window, whose start-up performs the log-on.
// main() runs Main() in a loop: the main window's log-off and restart ask for a new
// session (RequestNewSession) and close; the loop then starts it.

#include <QString>
#include <functional>
#include <memory>

class PackageInfo;
class QWidget;

namespace modMain {

// The main window as the start procedure sees it.
class MainWindowForm {
public:
    virtual ~MainWindowForm() = default;
    // Chooses the connection, runs the log-on and shows the window: in an interactive
    // start without waiting; in a single-catalog start modal over frmBase, returning
    // when that work has ended. A failed or cancelled log-on closes the window and
    // returns at once.
    virtual void ShowForm() = 0;
    // The window itself (top level, deleted when closed); null once it has gone.
    virtual QWidget* window() = 0;
};

// What the program plugs into the start procedure; each has a default (none for the
// main window).
struct StartUpParts {
    // A new main window. It owns itself: closing it deletes it.
    std::function<MainWindowForm*()> newMainWindow;
    // A new, empty package object; by default one that reads no file.
    std::function<std::shared_ptr<PackageInfo>()> newPackage;
    // Shows the package splash over `owner` and returns it (the start procedure closes
    // it); null when it cannot be shown.
    std::function<QWidget*(QWidget* owner)> showPackageSplash;
};
void SetStartUpParts(StartUpParts parts);

// "Quillark": the title of the boxes shown before an application title is known.
QString ProgramName();

// One run of the start procedure.
void Main();

// A developer run: the environment variable QZ_DEVELOPER is set; it names the folder
// holding the developer's two connection files.
bool RunningFromIDE();

// Asked by log-off and restart: when the present session's windows have closed,
// main() starts a new session. TakeNewSessionRequest answers and clears the request.
void RequestNewSession();
bool TakeNewSessionRequest();

// The status the program ends with: 0, or what a start that failed set.
void SetExitStatus(int status);
// A "-C" start that opened no record form: the catalog or its record was refused or not found.
constexpr int kExitDirectStartRefused = 1;
// A start that ended at the log-on: the database could not be opened or the user not verified.
constexpr int kExitStartRefused = 2;
int ExitStatus();

// The two owner windows of the start: frmIDE (hidden owner of an interactive start)
// and frmBase (owner of a single-catalog start's windows); null while they don't exist.
QWidget* frmIDE();
QWidget* frmBase();

} // namespace modMain
