#pragma once
// The one seam for every message box, input box and common dialog, and for the
// hourglass and the event-loop yield. The program gets Qt's dialogs; tests install
// an Answerer (see ScriptedAnswerer.h) so no test ever waits on a modal window.

#include <QString>
#include <QStringList>
#include <QVariant>

class QPrinter;
class QWidget;

namespace ui {

// VB message-box flags: buttons in the low bits, icon, default button.
enum MsgBoxStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// Answers of MsgBox.
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// What a dialog was asked to show. `kind` is one of "MsgBox", "InputBox", "Open", "Save",
// "Color", "Font", "Print", "Folder", "Wait"; `text` the prompt; `flags` the VB or dialog flags;
// `extra` kind-specific values (default text, filter, initial folder, ...).
struct DialogCall {
    QString kind;
    QString text;
    int flags = 0;
    QString title;
    QStringList extra;
    // A message box's details, shown only when the user asks (the engine's own words, SQL).
    QString details;
};

// Stands in for the user. The answer's type depends on the kind: int for MsgBox,
// QString for InputBox/Open/Save/Folder (empty = cancelled), int OLE colour for Color
// (invalid = cancelled), QFont for Font, bool for Print.
class Answerer {
public:
    virtual ~Answerer() = default;
    virtual QVariant answer(const DialogCall& call) = 0;
    // True when it answers the box of a wait for the database now (kind "Wait"); while it
    // does not, such a wait goes on unseen.
    virtual bool answersWaits() const { return false; }
};

// Installs an answerer (nullptr restores the real dialogs). Not owned.
void setAnswerer(Answerer* answerer);
Answerer* answerer();

// The application title; an empty message-box title means this one.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The window dialogs are parented to when no parent is given.
void setDefaultParent(QWidget* parent);
QWidget* defaultParent();

// After every modal window (a box here, a dialog of the program's own) the activation and
// the keyboard focus go back to the window and control that had them when it opened, so
// that the window's shortcuts work again and no key goes astray. Every program with
// windows has it from its start; the boxes here make sure of it too. Idempotent.
void KeepFocusAcrossBoxes();

// What the prompt carries after vb::kDetailsMark (an error's description joined to it) goes
// under the box's Details, not in its body.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// Faults that make whatever else goes wrong in the same action their echo (the link to the
// database server lost): a box whose text holds one of them shows that text alone, once in
// an action, and the boxes with OK alone that follow it in the action are not shown. An
// action ends when the program next waits for the user.
void setSoleFaults(const QStringList& texts);

// Returns a null QString when the user cancels, the typed text otherwise.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

// InputBox for a secret: the typing is shown as stars (kind "PasswordBox").
QString PasswordBox(const QString& prompt, const QString& title = QString());

// Filters in the common-dialog form "Text (*.txt)|*.txt|All (*.*)|*.*". Empty when cancelled.
// With `filterIndex` the dialog starts on that 1-based pair (0: the first) and, once
// confirmed, writes back the pair the user left selected. An answerer sees the index as
// the call's third extra value and answers a path or a QVariantList {path, index}.
QString GetOpenFileName(const QString& title, const QString& filter, const QString& initialDir = QString(),
                        int flags = 0, int* filterIndex = nullptr);
QString GetSaveFileName(const QString& title, const QString& filter, const QString& initialPath = QString(),
                        int flags = 0, int* filterIndex = nullptr);
// The open dialog's flag that lets the user pick several files at once.
constexpr int kOpenMultiple = 0x200;
// Several files at once, from `initialDir` (the documents when empty); empty when
// cancelled. An answerer sees kind "Open" with kOpenMultiple in the flags and {filter,
// initialDir} as extra values, and answers one path or a QStringList of them.
QStringList GetOpenFileNames(const QString& title, const QString& filter, const QString& initialDir = QString());
QString BrowseForFolder(const QString& title, const QString& initialDir = QString());
// The file dialog's name filters of a common-dialog filter, one a pair.
QStringList NameFilters(const QString& filter);
// Where a file or folder dialog starts when it is given no folder: the user's documents
// (the home folder where there are none), never the folder the program was started in.
QString defaultFileFolder();

// OLE colour (0x00BBGGRR) chosen, or an invalid QVariant when cancelled.
QVariant ChooseColor(int initialOleColor, int flags = 0);

// Font-dialog flag that offers effects: underline, strike-through and the colour.
constexpr int cfEffects = 0x100;
// Font-dialog flag that limits the sizes to the given smallest and largest points.
constexpr int cfLimitSize = 0x2000;
// The chosen font, or an invalid QVariant when cancelled. With cfEffects and `oleColor`
// the dialog offers the colour too, starting from *oleColor and writing the choice back.
// With cfLimitSize a size outside minSize..maxSize points is refused with "Size must be
// between <min> and <max> points." and the dialog asked again.
// An answerer answers a QFont (colour unchanged) or a QVariantList {QFont, OLE colour};
// the starting colour is the call's second extra value, the limits the third and fourth.
QVariant ChooseFont(const QVariant& initialFont, int flags = 0, int* oleColor = nullptr, int minSize = 0,
                    int maxSize = 0);

// What the print dialog starts from and, once confirmed, what the user chose.
struct PrintChoice {
    int flags = 0; // in: the dialog's flags; out: with the range chosen (pdPageNums, pdSelection)
    int fromPage = 0; // in and out
    int toPage = 0; // in and out
    int minPage = 1; // the pages the dialog accepts; not written back
    int maxPage = 9999;
    int copies = 0; // in and out; 0 asks for one
};
constexpr int pdSelection = 0x1;
constexpr int pdPageNums = 0x2;
constexpr int pdNoPageNums = 0x8;
// Print set-up; false when cancelled. An answerer sees kind "Print" with the extra values
// {from, to, min, max, copies} and answers a bool or a QVariantList {true, from, to,
// copies[, flags]}.
bool PrintSetup(PrintChoice& choice);
bool PrintSetup(int flags = 0);
// The print dialog over `printer` (printer, page range, copies); false when cancelled.
// The answerer sees kind "Print" with extra = {"dialog"} and answers a bool.
bool PrintDialog(QPrinter* printer, QWidget* parent = nullptr);

// Hourglass: nested calls count; each BeginWait needs one EndWait.
void BeginWait();
void EndWait();
// The default pointer at once, however many waits are in progress (before a message the
// user must answer). The waits begun before it are over: ending them changes nothing.
void ResetWait();
// Counts the resets, so that a wait knows whether a reset already ended it.
int WaitResets();

// The hourglass for a scope; reset() gives the pointer back early (before a message box).
class WaitCursor {
public:
    WaitCursor() : m_resets(WaitResets()) { BeginWait(); }
    ~WaitCursor() { reset(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void reset() {
        if (m_on) {
            m_on = false;
            if (WaitResets() == m_resets)
                EndWait();
        }
    }

private:
    bool m_on = true;
    int m_resets;
};

// Lets the event loop run (VB DoEvents): keeps long work responsive.
void DoEvents();

// What the program does while a statement waits for the database (the data layer's wait
// hook, called about every 50 ms with the time waited, and with -1 at its end): the windows
// go on painting, and after half a second a box says the program waits, with Cancel; the
// box keeps the user's input from the windows meanwhile. False once Cancel was chosen.
// An answerer that answers waits sees kind "Wait" once a wait and answers vbCancel to stop it.
bool WaitForDatabase(int waitedMs);
// How many waits for the database the user has stopped so far: a step that sees it grow
// knows that something it asked for was not done.
int WaitsStopped();
// The box of a wait that has ended, kept a moment for the next wait of the same work, goes
// at once: another box is about to show.
void EndWaitBox();

// Long work (a print, an export, a report) the user can see and end: once it has run about
// a second, a box shows how far it has come, with Cancel. Call step() every few items; it
// is false once the user cancelled, and the work then undoes what it began. An answerer
// sees kind "Progress" with the label once, when the box would show, and answers "Cancel"
// to cancel there (any other answer goes on).
// The answerer's say on a progress box of that label: true when it answers "Cancel".
// False without an answerer: the real box's Cancel button is the user's say then.
bool AskCancel(const QString& label);

class LongWork {
public:
    // How long work runs before its box shows (about a second; tests make it 0).
    static void setShownAfterMs(int ms);

    LongWork(const QString& label, int total);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;
    bool step(int done);
    bool cancelled() const { return m_cancelled; }

private:
    struct Box;
    QString m_label;
    int m_total;
    qint64 m_started;
    bool m_cancelled = false;
    bool m_asked = false;
    Box* m_box = nullptr;
};

} // namespace ui
