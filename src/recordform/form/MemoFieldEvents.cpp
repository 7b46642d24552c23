/*
 * Routes the signals of the attached rich text editors to handlers that know an editor by its
 * control index. The handlers look the editor up again through guarded pointers, so a control
 * destroyed meanwhile yields null. Opening the context menu records the index, and the menu's
 * later commands act on that editor. The key and mouse handlers leave the last key in m_lastKey,
 * which OnFieldEntered uses to choose the side on which the caret leaves a field.
 */
#include "recordform/form/MemoFieldEvents.h"

#include "core/CHtml.h"
#include "core/CLang.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/win/Keys.h"
#include "platform/win/Twips.h"
#include "recordform/layout/FormControl.h"
#include "richtext/HtmlCommands.h"
#include "richtext/SpellCheck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace recordform {

// The menu's signals carry no index, so both handlers connected here read m_contextIndex to find
// their editor.
MemoFieldEvents::MemoFieldEvents(QWidget* form, MemoFormHooks hooks)
    : QObject(form), m_form(form), m_hooks(std::move(hooks)), m_menu(new MemoMenu(form)) {
    connect(m_menu, &MemoMenu::command, this, &MemoFieldEvents::RunEditCommand);
    connect(m_menu, &MemoMenu::resetParagraph, this, &MemoFieldEvents::ResetParagraph);
}

// A null control, or one that holds no rich text editor, is ignored. Attaching a second control
// under the same index replaces the map entry but does not undo the first one's connections.
void MemoFieldEvents::attach(FormControl* control) {
    auto* tx = control ? control->as<RichTextEdit>() : nullptr;
    if (!tx)
        return;
    const qint32 i = control->Index();
    m_controls.insert(i, control);
    connect(control, &FormControl::gotFocus, this, [this, i] { OnFocusIn(i); });
    connect(control, &FormControl::lostFocus, this, [this, i] {
        if (m_hooks.lostFocus)
            m_hooks.lostFocus(i, kindOf(i));
    });
    connect(tx, &RichTextEdit::contentChanged, this, [this, i, tx] {
        if (m_hooks.change)
            m_hooks.change(i, kindOf(i), tx->HasText());
    });
    connect(tx, &RichTextEdit::caretMoved, this, [this, i] { OnCaretMoved(i); });
    connect(tx, &RichTextEdit::keyDown, this, [this, i](int k, int s) { OnKeyDown(i, k, s); });
    connect(tx, &RichTextEdit::keyPress, this, [this, i](int c) { OnKeyPress(i, c); });
    connect(tx, &RichTextEdit::mouseDown, this, [this, i](int b, int, int x, int y) { OpenContextMenu(i, b, x, y); });
    connect(tx, &RichTextEdit::linkClicked, this, [this, i](int f) { OnLinkClicked(i, f); });
    connect(tx, &RichTextEdit::imageClicked, this, [this, i](int n) { OnImageClicked(i, n); });
    connect(tx, &RichTextEdit::caretPlacedByMouse, this, &MemoFieldEvents::OnPlacedByMouse);
    connect(tx, &RichTextEdit::error, this, &MemoFieldEvents::OnError);
    connect(tx, &RichTextEdit::fieldEntered, this, [this, i](int f) { OnFieldEntered(i, f); });
}

RichTextEdit* MemoFieldEvents::editor(qint32 index) const {
    const QPointer<FormControl> c = m_controls.value(index);
    return c ? c->as<RichTextEdit>() : nullptr;
}

qint32 MemoFieldEvents::kindOf(qint32 index) const {
    const QPointer<FormControl> c = m_controls.value(index);
    return c ? c->Tag().toInt() : 0;
}

void MemoFieldEvents::OnFocusIn(qint32 index) {
    RichTextEdit* tx = editor(index);
    if (!tx)
        return;
    // The same test of text 108 decides in MemoMenus whether the Spell Check entry is enabled, so
    // the two must change together.
    if (modMain::Lang().GetLang(108) == QLatin1String("Cut"))
        modMain::SetupSpellChecker(tx);
    if (m_hooks.gotFocus)
        m_hooks.gotFocus(index, kindOf(index), m_controls.value(index)->ToolTipText());
}

void MemoFieldEvents::OnCaretMoved(qint32 index) {
    RichTextEdit* tx = editor(index);
    if (tx && m_hooks.helpMessage)
        m_hooks.helpMessage(QStringLiteral("(") + QString::number(tx->CaretLine()) + QStringLiteral(", ") +
                            QString::number(tx->CaretColumn() + 1) + QStringLiteral(")"));
}

void MemoFieldEvents::OnKeyDown(qint32 index, int keyCode, int shift) {
    // The arrow keys OnFieldEntered sends must not replace the key the user pressed.
    if (!m_autoMove)
        m_lastKey = keyCode;
    // Insert with a modifier, such as Shift+Insert, does not switch the mode.
    if (keyCode == win::vbKeyInsert && shift == 0)
        if (RichTextEdit* tx = editor(index))
            tx->setInsertionMode(!tx->InsertionMode());
}

void MemoFieldEvents::OnKeyPress(qint32, int) {
    // A character code is no key code: a typed "%" (37) must not count as Left.
    if (!m_autoMove)
        m_lastKey = TypedCharacterKey;
}

// A click counts as Right, so a field entered by mouse is left to the right.
void MemoFieldEvents::OnPlacedByMouse() { m_lastKey = win::vbKeyRight; }

// Moves the caret out of a field it has just entered, going on in the direction of the last key by
// sending arrow keys to the editor.
void MemoFieldEvents::OnFieldEntered(qint32 index, int field) {
    RichTextEdit* tx = editor(index);
    if (!tx)
        return;
    if (!tx->SelText().isEmpty())
        tx->setSelText(QString());
    if (tx->FieldCurrent() != field)
        tx->setFieldCurrent(field);
    // Zero means no key or click since the last field was left; the caret then stays in the field.
    if (m_lastKey <= 0)
        return;
    // At the field's end Left and Up go left and other keys go right. Elsewhere in the field Home
    // alone goes left. So Up at the end sends Left, and Down at the start sends Right.
    const int key = tx->FieldEnd() == tx->SelStart()
        ? (m_lastKey == win::vbKeyLeft || m_lastKey == win::vbKeyUp ? win::vbKeyLeft : win::vbKeyRight)
        : (m_lastKey == win::vbKeyHome ? win::vbKeyLeft : win::vbKeyRight);
    const Qt::Key qtKey = key == win::vbKeyLeft ? Qt::Key_Left : Qt::Key_Right;
    // Set before the first event is sent, because the key handlers test it to keep m_lastKey
    // unchanged.
    m_autoMove = true;
    tx->setFocus();
    // sendEvent returns after the editor has handled the key, so each pass tests the new caret
    // position. The limit ends the loop when the caret cannot get out, for instance with nothing
    // beyond the field.
    for (int n = 1; tx->FieldAtInputPos() > 0 && n <= MaxLeaveKeystrokes; ++n) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(tx, &press);
        QApplication::sendEvent(tx, &release);
    }
    tx->setFieldCurrent(0);
    tx->setFocus();
    m_autoMove = false;
    // The key is used up; another field entry without a new key or click moves nothing.
    m_lastKey = 0;
}

void MemoFieldEvents::OnError(RichTextError& e) {
    ui::MsgBox(QStringLiteral("txMemo: ") + e.description, ui::vbInformation,
               m_form ? m_form->windowTitle() : QString());
    // The error object is the sender's own, passed by reference: the cleared text and the flag
    // tell it that the message has been shown.
    e.description.clear();
    e.cancelDisplay = true;
}

void MemoFieldEvents::OnLinkClicked(qint32 index, int field) {
    RichTextEdit* tx = editor(index);
    // Edit mode 0 is also the value for which the context menu offers its editing entries.
    if (tx && tx->EditMode() == 0)
        richtext::ShowLinkDialog(tx, field);
}

void MemoFieldEvents::OnImageClicked(qint32 index, int image) { richtext::ShowImageLinkDialog(editor(index), image); }

void MemoFieldEvents::OpenContextMenu(qint32 index, int button, int x, int y) {
    if (button != 2)
        return;
    RichTextEdit* tx = editor(index);
    if (!tx)
        return;
    tx->setFocus();
    // Stored before the popup, since popup returns at once and a command arrives later with no
    // index of its own.
    m_contextIndex = QString::number(index);
    BuildMemoMenu(index);
    m_menu->menu()->popup(tx->mapToGlobal(QPoint(win::TwipsToPixels(x), win::TwipsToPixels(y))));
}

// Takes a snapshot of the editor's state for the menu, which itself never touches the editor. A
// form that sets no formatName hook gets an empty format name and so no template fields.
void MemoFieldEvents::BuildMemoMenu(qint32 index) {
    RichTextEdit* tx = editor(index);
    if (!tx)
        return;
    MemoMenuState s;
    s.kind = kindOf(index);
    s.undo = tx->UndoState();
    s.redo = tx->RedoState();
    s.editMode = tx->EditMode();
    s.canCopy = tx->CanCopy();
    s.canPaste = tx->CanPaste();
    s.tableCanInsert = tx->TableCanInsert();
    s.columnCanInsert = tx->TableColumnCanInsert();
    s.rowCanInsert = tx->TableRowCanInsert();
    s.columnCanDelete = tx->TableColumnCanDelete();
    s.rowCanDelete = tx->TableRowCanDelete();
    s.attributesCanChange = tx->TableAttributesCanChange();
    s.tableAtCaret = tx->TableAtInputPos();
    if (m_hooks.formatName)
        s.formatName = m_hooks.formatName(index, s.kind);
    s.hasCallingForm = m_hooks.callingFormFields && m_hooks.callingFormFields().has_value();
    // The submenus are filled before they are shown or hidden.
    if (s.kind == 12 && s.editMode == 0 && IsTemplateFormat(s.formatName))
        InitMemoFieldMenus();
    m_menu->BuildMemoMenu(s);
}

// Fills the two template field submenus while they still hold one entry. Without a calling form
// the parent submenu is hidden but not marked as filled, so a later opening asks again.
void MemoFieldEvents::InitMemoFieldMenus() {
    if (m_menu->needsFill(false) && m_hooks.ownFields)
        m_menu->fill(false, m_hooks.ownFields());
    if (m_menu->needsFill(true)) {
        const std::optional<QString> parent =
            m_hooks.callingFormFields ? m_hooks.callingFormFields() : std::optional<QString>();
        if (!parent)
            m_menu->hideParentFields();
        else
            m_menu->fill(true, *parent);
    }
}

void MemoFieldEvents::RunEditCommand(const QString& word) {
    bool ok = false;
    // Before any menu was opened the index is "", toInt fails, and ok keeps the resulting 0 from
    // being taken for element 0.
    const qint32 index = m_contextIndex.toInt(&ok);
    RichTextEdit* tx = ok ? editor(index) : nullptr;
    if (tx)
        CHtml().qztlbHtmlWasClicked(tx, m_form, word);
}

void MemoFieldEvents::ResetParagraph() {
    bool ok = false;
    RichTextEdit* tx = editor(m_contextIndex.toInt(&ok));
    // The lookup above has already run with index 0 if the conversion failed, so ok must be tested
    // as well as the pointer.
    if (!ok || !tx)
        return;
    // A single selected character counts as no selection here.
    if (tx->SelText().size() < 2) {
        ui::MsgBox(QStringLiteral("Please Select Text To Reset."), ui::vbInformation,
                   m_form ? m_form->windowTitle() : QString());
        return;
    }
    if (tx->LineSpacing() != 0)
        tx->setLineSpacing(0);
}

} // namespace recordform

#include "moc_MemoFieldEvents.cpp"
