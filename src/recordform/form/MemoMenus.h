#pragma once
// The context menu of the record form's memo and HTML editors (mnuEdit): the edit
// entries, Find and Replace, and for HTML fields the File, Format, Insert and Table
// submenus, with the insert-template-field submenus of template fields. Captions come
// from the interface texts; entries are enabled and shown from the clicked editor's state.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class CCatDet;
class QAction;
class QMenu;

namespace recordform {

// What BuildMemoMenu reads of the clicked editor and its field.
struct MemoMenuState {
    qint32 kind = 0; // EditFieldKind: 3 memo, 12 HTML
    int undo = 0; // undo state 0..3
    int redo = 0; // redo state 0, 10..12
    int editMode = 0; // 0: the user may edit
    bool canCopy = false, canPaste = false;
    bool tableCanInsert = false, columnCanInsert = false, rowCanInsert = false;
    bool columnCanDelete = false, rowCanDelete = false, attributesCanChange = false;
    int tableAtCaret = 0;
    QString formatName; // the field's format name
    bool hasCallingForm = false;
};

// Captions by state: 1 "Undo Input", 2 "Undo Delete", 3 "Undo Formatting", else "Undo"
// (texts 113 to 116); 10, 11, 12 and else the Redo texts 117 to 120.
QString UndoCaption(int state);
QString RedoCaption(int state);
// Whether a format name marks a template field: it begins "CAST TEMPLATE" in any case.
bool IsTemplateFormat(const QString& formatName);
// ",Name,Notes": every field name of the catalog but tab pages (F) and sub-grids (G).
QString InitEditMemoFieldsGet(const CCatDet& cd);
// The captions of a field submenu for such a list: one empty (disabled) entry when the
// list holds no comma.
QStringList FillMemoFieldMenu(const QString& strList);

class MemoMenu : public QObject {
    Q_OBJECT
public:
    explicit MemoMenu(QWidget* parent);
    ~MemoMenu() override;

    QMenu* menu() const;
    // The entry of that name (mnuEditUndo, mnuFile, sep6, mnuInsFieldsCur0, ...).
    QAction* action(const QString& name) const;

    // Captions, enabling and visibility for the editor's state. Returns whether the field
    // is a template field (the caller then fills the field submenus).
    bool BuildMemoMenu(const MemoMenuState& s);
    // Fills a field submenu while it has not been filled (exactly one entry).
    bool needsFill(bool parent) const;
    void fill(bool parent, const QString& strList);
    void hideParentFields();

signals:
    // A command word for CHtml.qztlbHtmlWasClicked.
    void command(const QString& word);
    void resetParagraph();

private:
    QAction* add(QMenu* into, const QString& name, const QString& caption, const QString& word = QString());
    QAction* separator(QMenu* into, const QString& name = QString());
    QMenu* submenu(const QString& name, const QString& caption);
    void show(const QString& name, bool on);
    void enable(const QString& name, bool on);
    void caption(const QString& name, const QString& text);

    QPointer<QMenu> m_menu;
    QMenu* m_fieldsCurrent = nullptr;
    QMenu* m_fieldsParent = nullptr;
    QHash<QString, QAction*> m_actions;
    int m_currentCount = 1, m_parentCount = 1;
};

} // namespace recordform
