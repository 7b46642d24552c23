#pragma once
// What a record form does when one of its memo or HTML editors (txMemo) reports
// something: focus, change, the caret in the "HelpMessage" panel, Insert toggling
// overwrite, link and image clicks, the control's errors, the caret leaving a field in
// the direction of the last key, and the context menu with its edit commands.
// The form hands in what it owns through MemoFormHooks.

#include "recordform/form/MemoMenus.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class RichTextEdit;
struct RichTextError;

namespace recordform {

class FormControl;

struct MemoFormHooks {
    std::function<void(qint32 index, qint32 kind, const QString& help)> gotFocus;
    std::function<void(qint32 index, qint32 kind)> lostFocus;
    std::function<void(qint32 index, qint32 kind, bool hasValue)> change;
    std::function<void(const QString& text)> helpMessage;
    // The format name of the field shown by txMemo(index).
    std::function<QString(qint32 index, qint32 kind)> formatName;
    // The field lists of this form and of the calling form (none without one).
    std::function<QString()> ownFields;
    std::function<std::optional<QString>()> callingFormFields;
};

class MemoFieldEvents : public QObject {
    Q_OBJECT
public:
    // Right after a typed character the caret leaves a field to the right.
    static constexpr qint32 TypedCharacterKey = 39;
    static constexpr int MaxLeaveKeystrokes = 199;

    MemoFieldEvents(QWidget* form, MemoFormHooks hooks);

    // Wires one txMemo element.
    void attach(FormControl* control);
    RichTextEdit* editor(qint32 index) const;

    // The memo context index: the element the last context menu was opened on ("" before).
    QString memoContextIndex() const { return m_contextIndex; }
    qint32 nMemoLastKey() const { return m_lastKey; }
    bool bMemoAutoMove() const { return m_autoMove; }
    MemoMenu& menu() { return *m_menu; }

    // The right button on txMemo(index): focus, context index, menu, popup at (x, y) twips.
    void OpenContextMenu(qint32 index, int button, int x, int y);
    void BuildMemoMenu(qint32 index);
    void InitMemoFieldMenus();
    // An edit command of the context menu on txMemo(memo context index).
    void RunEditCommand(const QString& word);
    void ResetParagraph();

    void OnFocusIn(qint32 index);
    void OnCaretMoved(qint32 index);
    void OnKeyDown(qint32 index, int keyCode, int shift);
    void OnKeyPress(qint32 index, int charCode);
    void OnPlacedByMouse();
    void OnFieldEntered(qint32 index, int field);
    void OnError(RichTextError& e);
    void OnLinkClicked(qint32 index, int field);
    void OnImageClicked(qint32 index, int image);

private:
    qint32 kindOf(qint32 index) const;

    QPointer<QWidget> m_form;
    MemoFormHooks m_hooks;
    MemoMenu* m_menu;
    QHash<qint32, QPointer<FormControl>> m_controls;
    QString m_contextIndex;
    qint32 m_lastKey = 0;
    bool m_autoMove = false;
};

} // namespace recordform
