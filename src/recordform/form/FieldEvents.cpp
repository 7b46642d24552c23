// The field editors' events: every editor reports focus, change and keys to the five
// common handlers, which keep the help text, complete typed text from a pick list,
// update dependent fields, open the pick list from the keyboard and raise the catalog's
// field events. The per-editor handlers decide whether the editor holds a value and do
// the pick button, the numeric editor's drop-down and spin, and the file pickers.

#include "recordform/form/frmSingle.h"
#include "recordform/form/FieldEvents.h"
#include "recordform/form/PickCompletion.h"
#include "recordform/toolbar/ToolbarRecords.h"

#include "catalog/EventHooks.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"
#include "core/FileHelpers.h"
#include "core/ValueReaders.h"
#include "grid/frmNowShowing.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/editors/PictureView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

using namespace modMain;

namespace recordform {

namespace {

// Wires the editors in the form's control arrays to handlers on the form and carries a change
// through pick completion and the script event to the dependent fields. The lambdas read a
// control's index and kind when the signal arrives, and the handlers turn that pair into a
// field-info position, where -1 means no field. Two flags on m_cycle link the steps: a deleting
// key marks the next change as one not to complete, and the ignore flag keeps changes made by the
// handlers from starting the work again. Messages about rejected input are queued until the
// current event is over.
const QString kHelp = QStringLiteral("HelpMessage");
// Windows virtual key codes, except kAlt, which is Alt's bit in the shift argument beside 1 for
// Shift and 2 for Ctrl. The list key is tested for equality, so Alt+Down (4) opens a list and
// Ctrl+Alt+Down (6) does not.
constexpr int kEnter = 13, kDelete = 46, kBackspace = 8, kF4 = 115, kDown = 40, kAlt = 4;
const QString kAllFiles = QStringLiteral("All Files (*.*)|*.*");

// The kind is kept in the control's Tag. Null is accepted and gives kindNone, so the result of a
// failed array lookup can be passed straight in.
qint32 kindOf(const FormControl* c) { return c ? c->Tag().toInt() : kindNone; }

// Kinds whose typed value is looked up in a pick list.
bool completes(qint32 kind) { return IsTypedTextKind(kind) || IsPickNumberKind(kind); }

} // namespace

// The array name decides which widget type is read, so name and control must belong together. The
// answer goes to OnFieldChange and on to the dependent fields, where false means the field was
// emptied. A name without a branch of its own is tried as a file picker and otherwise counts as
// empty.
bool EditorHoldsValue(const QString& array, const FormControl* c) {
    QWidget* w = c->widget();
    if (array == QLatin1String("fldStr"))
        return !IsBlank(c->as<widgets::MaskedEdit>()->text());
    if (array == QLatin1String("fldNumeric")) {
        const QVariant v = c->as<widgets::NumberEdit>()->value();
        // A numeric field showing 0 counts as empty, the same as a blank one.
        return !IsBlank(v) && v.toDouble() != 0;
    }
    // A partially checked box also counts as holding a value.
    if (array == QLatin1String("fldCheckBox"))
        return c->as<QCheckBox>()->checkState() != Qt::Unchecked;
    if (array == QLatin1String("fldTime")) {
        const QVariant v = c->as<widgets::DateTimePicker>()->value();
        // Serial 0 is midnight on the zero date, so a time of 00:00 without a date reads as empty,
        // whether it arrives as a date or as a number. Noon is 0.5 and counts as a value.
        return !IsBlank(v) && !(vb::IsDate(v) && vb::DateToSerial(vb::CDate(v)) == 0) &&
            !(vb::IsNumeric(v) && v.toDouble() == 0);
    }
    if (array == QLatin1String("fpDate")) {
        // Cleared, or set to the zero date: a change without a value.
        const QVariant v = c->as<widgets::DateEdit>()->value();
        return !IsBlank(v) && !(vb::IsDate(v) && vb::DateToSerial(vb::CDate(v)) == 0);
    }
    if (array == QLatin1String("txMemo"))
        return !qobject_cast<QTextEdit*>(w)->toPlainText().isEmpty();
    if (array == QLatin1String("fldColor"))
        return true; // a colour is a number: never blank
    // Recognised by widget type and not by array name, so arrays built on the same picker share
    // this test.
    if (auto* picker = qobject_cast<FieldPicker*>(w))
        return !IsBlank(picker->Text());
    return false;
}

// Call it once for a set of controls, after they have been created. Elements added later are not
// connected, and a second call would connect the lambdas again, so an event would run its handler
// twice.
void frmSingle::ConnectFieldEvents() {
    ControlArrays& arrays = m_controls->arrays();
    static const char* const fields[] = {"fldStr", "fldNumeric", "fldCheckBox",    "fldTime",  "fldColor", "fpDate",
                                         "txMemo", "fldBrowse",  "fldImageBrowse", "fldImage", "fldOLE"};
    // Element 0 is the first field's editor too; an element without a field raises nothing.
    for (const char* name : fields) {
        const QString array = QLatin1String(name);
        for (FormControl* c : arrays.elements(array)) {
            // fldImage reports gaining focus but not losing it: no lost-focus event is raised, and
            // its help text stays until something else sets the panel.
            const bool focusOut = array != QLatin1String("fldImage");
            connect(c, &FormControl::gotFocus, this, [this, c, array] {
                // fldOLE passes an empty help text, so the status panel falls back to the
                // read-only reason.
                OnFieldGotFocus(c->Index(), kindOf(c), array == QLatin1String("fldOLE") ? QString() : c->ToolTipText());
            });
            if (array == QLatin1String("fpDate"))
                connect(c, &FormControl::lostFocus, this, [this, c] {
                    // The resting format is put back before the lost-focus event, so a script
                    // behind that event runs with the box already in it.
                    DateFieldLostFocus(c);
                    OnFieldLostFocus(c->Index(), kindOf(c));
                });
            else if (focusOut)
                connect(c, &FormControl::lostFocus, this, [this, c] { OnFieldLostFocus(c->Index(), kindOf(c)); });
            // Pictures and OLE fields take part in focus events only; no change, key or button
            // handler below is connected for them.
            if (array == QLatin1String("fldImage") || array == QLatin1String("fldOLE"))
                continue;
            if (array == QLatin1String("fldCheckBox"))
                connect(c, &FormControl::click, this,
                        [this, c, array] { OnFieldChange(c->Index(), kindOf(c), EditorHoldsValue(array, c)); });
            else
                connect(c, &FormControl::change, this,
                        [this, c, array] { OnFieldChange(c->Index(), kindOf(c), EditorHoldsValue(array, c)); });
            // Check boxes, colours and memos do not move on with Enter.
            const bool keys = array != QLatin1String("fldCheckBox") && array != QLatin1String("fldColor");
            if (keys)
                connect(c, &FormControl::keyDown, this, [this, c, array](int key, int shift) {
                    // Just Enter is held back from the common handler here. Delete and Backspace
                    // in a memo still reach it and mark the change that follows.
                    if (key == kEnter && array == QLatin1String("txMemo"))
                        return;
                    OnFieldKeyDown(c->Index(), key, shift, kindOf(c));
                });
            // Text fields take a detour that first checks their pick button; the other editors
            // with keys go straight to the common handler.
            if (array == QLatin1String("fldStr"))
                connect(c, &FormControl::keyUp, this, [this, c](int key, int shift) { TextFieldKeyUp(c, key, shift); });
            else if (keys)
                connect(c, &FormControl::keyUp, this,
                        [this, c](int key, int shift) { OnFieldKeyUp(c->Index(), key, shift, kindOf(c)); });
            if (auto* text = qobject_cast<widgets::MaskedEdit*>(c->widget()))
                connect(text, &widgets::MaskedEdit::textTooLong, this, [this, c](int length, int maxLength) {
                    // Said once the paste is over, never from inside the field's own change.
                    const QString said =
                        QStringLiteral("%1 holds at most %2 characters, and the text pasted would make it %3: "
                                       "it was not taken.")
                            .arg(PromptOf(c))
                            .arg(maxLength)
                            .arg(length);
                    SayAfterEvent(said);
                });
            if (auto* input = qobject_cast<widgets::FieldInput*>(c->widget()))
                connect(input, &widgets::FieldInput::inputRefused, this, [this, c] {
                    // Said once the focus has settled on the next field, then taken back.
                    QMetaObject::invokeMethod(
                        this,
                        [this, field = QPointer<FormControl>(c)] {
                            // By the time the queued call runs, the control may be deleted, the
                            // form hidden or a button's action under way. In those cases the
                            // message is dropped.
                            if (field && isVisible() && m_cycle->nButtonInProgress() == 0)
                                SayRefusedInput(field);
                        },
                        Qt::QueuedConnection);
                });
            if (array == QLatin1String("fldNumeric")) {
                connect(c, &FormControl::dropDownRequest, this, [this, c] {
                    qint32 i = c->Index(), k = kindOf(c);
                    const int n = m_env ? m_env->IXGetArrayIndex(i, k) : -1;
                    // The same condition as for the keyboard in OnFieldKeyUp: a list exists only
                    // for a field with a sub-catalog id of 1 or more.
                    if (n >= 0 && n < m_controls->nFieldInfoCount &&
                        m_controls->aFieldInfo[size_t(n)].nSubCatalogId >= 1)
                        ShowPickList(i, k);
                });
                connect(c, &FormControl::spinUp, this, [c] { SpinEmpty(c, true); });
                connect(c, &FormControl::spinDown, this, [c] { SpinEmpty(c, false); });
            }
            if (qobject_cast<FieldPicker*>(c->widget()))
                connect(c, &FormControl::buttonUp, this, [this, c] { ChooseFile(c); });
        }
    }
    for (FormControl* b : arrays.elements(QStringLiteral("fldStrButton"))) {
        connect(b, &FormControl::click, this, [this, b] { PickButtonClick(b->Index()); });
        // Focus on a pick button counts as focus on the text field with the same index: button 3
        // shows the help and raises the event of fldStr 3.
        connect(b, &FormControl::gotFocus, this, [this, b] {
            FormControl* text = m_controls->arrays().control(QStringLiteral("fldStr"), b->Index());
            OnFieldGotFocus(b->Index(), kindOf(text), text ? text->ToolTipText() : QString());
        });
    }
    for (FormControl* v : arrays.elements(QStringLiteral("fldImageView")))
        connect(v, &FormControl::gotFocus, this, [this] { m_status->setText(kHelp, m_readOnlyReason); });
}

// Finds the field by index and kind, then runs its script with rsCur as the current recordset.
// Without an environment, a matching field or a script host it does nothing, so callers need not
// check first.
void frmSingle::RaiseFieldEvent(int tokEvent, qint32 Index, qint32 typField, const ado::Recordset& rsCur) {
    try {
        const int n = m_env ? m_env->IXGetArrayIndex(Index, typField) : -1;
        // Without an environment n is -1, so the test ends before m_env is used.
        if (n < 0 || n >= m_controls->nFieldInfoCount || !m_env->scriptHost())
            return;
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(n)];
        // A pick-replace control is bound to another column: the event names the field itself.
        const QString qualifier = fi.nPickReplace > 0 ? fi.strLinkFieldName : fi.strFieldName;
        ScriptContext ctx = scriptContext(false);
        ctx.rsCur = rsCur;
        bool bSet = false;
        QVariant v;
        m_env->qzEvents(tokEvent, qualifier, ctx, false, bSet, v);
        // The script may have replaced the calling screen in its context, so the form takes the
        // value back.
        m_frmCallingScreen = ctx.frmCallingScreen;
    } catch (const std::exception&) {
        // The script host reports a failing script itself; the field keeps its value.
    }
}

// The script sees the picked row's recordset here, where the focus and change events pass the
// form's own.
void frmSingle::ProcessPickit(int Index, int typField, ado::Recordset& rsPick) {
    RaiseFieldEvent(EventHooks::On_FieldPicked, Index, typField, rsPick);
}

void frmSingle::OnFieldGotFocus(qint32 Index, qint32 typField, const QString& strHelp) {
    m_status->setText(kHelp, strHelp.isEmpty() ? m_readOnlyReason : strHelp);
    RaiseFieldEvent(EventHooks::On_FieldGotFocus, Index, typField, GetCurrentRecordset());
}

void frmSingle::OnFieldLostFocus(qint32 Index, qint32 typField) {
    m_status->setText(kHelp, m_readOnlyReason);
    RaiseFieldEvent(EventHooks::On_FieldLostFocus, Index, typField, GetCurrentRecordset());
}

// The order matters: completion runs first, so the script event and then the dependent fields work
// with the completed value. Changes that arrive while a record is loading are ignored altogether.
void frmSingle::OnFieldChange(qint32 Index, qint32 typField, bool bHasValue) {
    if (m_cycle->bLoading())
        return;
    bool skip = false;
    // The mark is used up by one change. Backspace turning "Smith" into "Smit" leaves a value, so
    // completion is skipped and cannot put the letter back. Deleting the last letter leaves none,
    // so skip stays false and the dependent fields are told that the field is empty.
    if (m_cycle->bSkipCompletion()) {
        m_cycle->setSkipCompletion(false);
        skip = bHasValue;
    }
    // Completion, scripts and dependent fields can set editors, and those changes come back into
    // this method. The nested call finds the flag already set and does no work.
    const bool was = m_cycle->bIgnoreChange();
    m_cycle->setIgnoreChange(true);
    if (!was) {
        if (!skip && completes(typField)) {
            // A script behind the pick event may close the form.
            QPointer<frmSingle> alive(this);
            bool blank = false;
            QVariant value;
            ResolvePickValue(Index, typField, false, blank, value);
            // The form is gone, so not even the ignore flag may be restored.
            if (!alive)
                return;
        }
        RaiseFieldEvent(EventHooks::On_FieldChange, Index, typField, GetCurrentRecordset());
        if (!skip) {
            const int n = m_env ? m_env->IXGetArrayIndex(Index, typField) : -1;
            SetDependentFields(n, bHasValue);
        }
    }
    // Puts back the earlier state instead of false, so a nested change does not lift the guard of
    // the outer one.
    m_cycle->setIgnoreChange(was);
}

// Key down comes before the change it causes, which is why the mark set here is in place when
// OnFieldChange looks for it. Enter moves the focus on as Tab would.
void frmSingle::OnFieldKeyDown(qint32, int KeyCode, int, qint32) {
    if (KeyCode == kDelete || KeyCode == kBackspace)
        m_cycle->setSkipCompletion(true);
    else if (KeyCode == kEnter)
        focusNextChild();
}

void frmSingle::OnFieldKeyUp(qint32 Index, int KeyCode, int Shift, qint32 typField) {
    const int n = m_env ? m_env->IXGetArrayIndex(Index, typField) : -1;
    if (n < 0 || n >= m_controls->nFieldInfoCount || m_controls->aFieldInfo[size_t(n)].nSubCatalogId < 1)
        return;
    // F4 opens the list whatever modifier is held; Down needs Alt and no other.
    if (KeyCode == kF4 || (KeyCode == kDown && Shift == kAlt))
        ShowPickList(Index, typField);
}

void frmSingle::TextFieldKeyUp(FormControl* c, int KeyCode, int Shift) {
    // Only a field whose pick button is there and enabled opens its list from the keys.
    const FormControl* button = m_controls->arrays().control(QStringLiteral("fldStrButton"), c->Index());
    if (!button || !button->Enabled())
        return;
    // Caught here because an exception must not leave a handler that Qt's event loop has called.
    try {
        OnFieldKeyUp(c->Index(), KeyCode, Shift, kindOf(c));
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Alpha field key up error.\r") + e.description(), ui::vbOKOnly, windowTitle());
    }
}

void frmSingle::PickButtonClick(qint32 Index) {
    FormControl* button = m_controls->arrays().control(QStringLiteral("fldStrButton"), Index);
    FormControl* text = m_controls->arrays().control(QStringLiteral("fldStr"), Index);
    if (!button || !button->Enabled() || !text)
        return;
    // The click that closed the list's pop-up does not open it again.
    if (!frmNowShowing::instance().DropButtonMayOpen(Index, QStringLiteral("fldStr")))
        return;
    // The focus moves from the button to the text box first, so the list opens with the field
    // itself as the active editor.
    text->widget()->setFocus();
    ShowPickList(Index, kindOf(text));
}

void frmSingle::DateFieldLostFocus(FormControl* c) {
    // Focused, the box shows the short date for typing; then the field's own format.
    auto* box = c->as<widgets::DateEdit>();
    if (!box || !m_env)
        return;
    try {
        const int r = m_env->IXGetCatDetIndex(c->Index(), kindOf(c));
        // Top() is the last valid row, so the upper bound is inclusive. A field without a detail
        // row gets an empty format and so ends up with the long date.
        const QString format =
            r >= 0 && r <= m_env->CatDet.Top() ? m_env->CatDet.row(r).qzstrCellFormatDispEdit : QString();
        box->setDateFormat(format.isEmpty() ? QStringLiteral("Long Date") : format);
    } catch (const std::exception&) {
        // The field shows the date in the long format instead; its value is untouched.
    }
}

// Works on a copy of the prompt and strips the access-key mark, so "&Ship date" is quoted as "Ship
// date". A control without a field gives an empty string.
QString frmSingle::PromptOf(FormControl* c) const {
    const int n = m_env ? m_env->IXGetArrayIndex(c->Index(), kindOf(c)) : -1;
    return n >= 0 && n < m_controls->nFieldInfoCount
        ? QString(m_controls->aFieldInfo[size_t(n)].strPrompt).remove(QLatin1Char('&')).trimmed()
        : QString();
}

// Returns true only when there was refused text and the user has been told about it.
bool frmSingle::SayRefusedInput(FormControl* c) {
    auto* input = qobject_cast<widgets::FieldInput*>(c->widget());
    const QString typed = input ? input->refusedText() : QString();
    if (typed.isEmpty())
        return false;
    const QString prompt = PromptOf(c);
    const auto* number = qobject_cast<widgets::NumberEdit*>(input);
    // An editor that is not a number editor is taken to be a date, so this must be called for
    // those two sorts only.
    const QString why = number ? number->refusalOf(typed) : widgets::DateRefusal(typed);
    ui::MsgBox(widgets::RefusalText(prompt, typed, why), ui::vbExclamation, windowTitle());
    // Done after the box has closed, so the focus stays in the field. Selecting the text lets the
    // next keystroke replace it.
    input->setFocus(Qt::OtherFocusReason);
    if (auto* line = input->findChild<QLineEdit*>())
        line->selectAll();
    return true;
}

// The box opens from the event loop, after the running handler has returned. With the form as
// context object, a call still waiting is discarded if the form is destroyed.
void frmSingle::SayAfterEvent(const QString& text) {
    QMetaObject::invokeMethod(
        this,
        [this, text] { ui::MsgBox(text, ui::vbExclamation, windowTitle()); },
        Qt::QueuedConnection);
}

// Goes through the date, numeric and currency fields in field order and stops at the first with
// refused input. With two such fields, the second is reported by a later call, once the first has
// been put right.
bool frmSingle::RefusedInputShown() {
    for (qint32 k = 0; k < m_controls->nFieldInfoCount; ++k) {
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(k)];
        if (fi.nKind != kindDate && fi.nKind != kindNumeric && fi.nKind != kindCurrency)
            continue;
        FormControl* c = m_controls->ControlOf(k);
        if (!c)
            continue;
        // An editor on a hidden page cannot take the focus, so its page is selected first, but
        // only after making sure there is something to report; otherwise the tabs would flip for
        // nothing. A field whose page is below 1 causes no switch.
        if (m_bHasTabStrip && fi.nPage != m_tabStrip->selected() && fi.nPage >= 1) {
            auto* input = qobject_cast<widgets::FieldInput*>(c->widget());
            if (!input || input->refusedText().isEmpty())
                continue;
            m_tabStrip->setSelected(fi.nPage);
        }
        if (SayRefusedInput(c))
            return true;
    }
    return false;
}

// Gives a blank number editor a first value that depends on the spin direction and the editor's
// limits. An editor that already holds a value is left alone.
void frmSingle::SpinEmpty(FormControl* c, bool up) {
    auto* number = c->as<widgets::NumberEdit>();
    if (!number || !IsBlank(number->value()))
        return;
    number->setValue(toolbar::SpinStart(up, number->minValue(), number->maxValue()));
}

// Three cases share the dialog: a plain file field stores the path, a blob field stores the file's
// bytes, and a picture link stores the path and shows the picture.
void frmSingle::ChooseFile(FormControl* c) {
    auto* picker = c->as<FieldPicker>();
    const qint32 kind = kindOf(c);
    const bool image = c->Name() == QLatin1String("fldImageBrowse");
    const QString title = !image ? QStringLiteral("Select File Name")
        : kind == kindBlob       ? QStringLiteral("Import")
                                 : QStringLiteral("Select Image");
    try {
        QString path, extension;
        ShowFileDialog(true, title, QString(), this, kAllFiles, picker->Text(), path, extension);
        // Without a chosen file the field and its stored image stay as they were.
        if (path.isEmpty())
            return;
        if (!image) {
            picker->setText(path);
            return;
        }
        const int n = m_env ? m_env->IXGetArrayIndex(c->Index(), kind) : -1;
        if (n < 0 || n >= m_controls->nFieldInfoCount)
            return;
        EditFieldInfo& fi = m_controls->aFieldInfo[size_t(n)];
        if (kind == kindBlob) {
            fi.bImageChanged = true;
            // The bytes are copied into the field info now, so later edits to the file on disk do
            // not reach this field.
            fi.bytImage = ReadFileBytes(path);
            fi.strImageFile = QStringLiteral("BLOB");
            // The picker shows a label with the size in place of the path, so its text must not be
            // read as a file name.
            picker->setText(QStringLiteral("BLOB: ") + FormatByteSize(fi.bytImage.size()));
            return;
        }
        // A picture link keeps the path only; the picture is shown, its bytes are not kept.
        if (FormControl* view = m_controls->arrays().control(QStringLiteral("fldImageView"), c->Index()))
            if (auto* pv = view->as<PictureView>())
                fi.strImageFile = pv->LoadPictureFromBytes(ReadFileBytes(path));
        // Set last, so an error raised while the picture is read or loaded leaves the old path
        // standing in the field.
        picker->setText(path);
    } catch (const vb::Error& e) {
        ui::MsgBox((image ? QStringLiteral("Error showing image.") : QStringLiteral("Error selecting file name.")) +
                       QLatin1Char('\r') + e.description(),
                   ui::vbOKOnly, windowTitle());
    }
}

} // namespace recordform
