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
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
// Answers of MsgBox.
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// What a dialog was asked to show. `kind` is one of "MsgBox", "InputBox", "Open", "Save",
// "Color", "Font", "Print", "Folder"; `text` the prompt; `flags` the VB or dialog flags;
// `extra` kind-specific values (default text, filter, initial folder, ...).
struct DialogCall {
    QString kind;
    QString text;
    int flags = 0;
    QString title;
    QStringList extra;
};

// Stands in for the user. The answer's type depends on the kind: int for MsgBox,
// QString for InputBox/Open/Save/Folder (empty = cancelled), int OLE colour for Color
// (invalid = cancelled), QFont for Font, bool for Print.
class Answerer {
public:
    virtual ~Answerer() = default;
    virtual QVariant answer(const DialogCall& call) = 0;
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

int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// Returns a null QString when the user cancels, the typed text otherwise.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

// Filters in the common-dialog form "Text (*.txt)|*.txt|All (*.*)|*.*". Empty when cancelled.
QString GetOpenFileName(const QString& title, const QString& filter, const QString& initialDir = QString(),
                        int flags = 0);
QString GetSaveFileName(const QString& title, const QString& filter, const QString& initialPath = QString(),
                        int flags = 0);
QString BrowseForFolder(const QString& title, const QString& initialDir = QString());

// OLE colour (0x00BBGGRR) chosen, or an invalid QVariant when cancelled.
QVariant ChooseColor(int initialOleColor, int flags = 0);

// Font-dialog flag that offers effects: underline, strike-through and the colour.
constexpr int cfEffects = 0x100;
// The chosen font, or an invalid QVariant when cancelled. With cfEffects and `oleColor`
// the dialog offers the colour too, starting from *oleColor and writing the choice back.
// An answerer answers a QFont (colour unchanged) or a QVariantList {QFont, OLE colour};
// the starting colour is the call's second extra value.
QVariant ChooseFont(const QVariant& initialFont, int flags = 0, int* oleColor = nullptr);

// Print set-up; false when cancelled.
bool PrintSetup(int flags = 0);
// The print dialog over `printer` (printer, page range, copies); false when cancelled.
// The answerer sees kind "Print" with extra = {"dialog"} and answers a bool.
bool PrintDialog(QPrinter* printer, QWidget* parent = nullptr);

// Hourglass: nested calls count; each BeginWait needs one EndWait.
void BeginWait();
void EndWait();

// The hourglass for a scope; reset() gives the pointer back early (before a message box).
class WaitCursor {
public:
    WaitCursor() { BeginWait(); }
    ~WaitCursor() { reset(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void reset()
    {
        if (m_on) {
            m_on = false;
            EndWait();
        }
    }

private:
    bool m_on = true;
};

// Lets the event loop run (VB DoEvents): keeps long work responsive.
void DoEvents();

} // namespace ui
