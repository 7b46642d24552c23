/*
 * Builds the editors' context menu once and adapts its captions, enabling and visibility before an
 * opening. Actions are kept by name in m_actions, and that name is how the other methods reach
 * them. Most entries emit command with a fixed word; the line spacing entry has its own signal,
 * and template fields emit the field's name in guillemets. InitEditMemoFieldsGet writes a
 * catalog's field names as a comma-led list, which fill turns into submenu entries. Fill comes
 * before BuildMemoMenu, which has the last say on what is shown.
 */
#include "recordform/form/MemoMenus.h"

#include "catalog/CCatDet.h"
#include "core/CLang.h"
#include "core/FieldKinds.h"

#include <QAction>
#include <QMenu>

using modMain::Lang;

namespace recordform {

namespace {

// Used for entries that open a dialog: a language text "Load" becomes "Load ...".
QString dots(qint32 text) { return Lang().GetLang(text) + QStringLiteral(" ..."); }

// Spell Check and Thesaurus need the built-in English text of 108.
bool englishCut() { return Lang().GetLang(108) == QLatin1String("Cut"); }

} // namespace

// States 1 to 3 have texts of their own. Any other state takes text 116, including 0, for which
// BuildMemoMenu also disables the entry.
QString UndoCaption(int state) {
    switch (state) {
        case 1: return Lang().GetLang(113);
        case 2: return Lang().GetLang(114);
        case 3: return Lang().GetLang(115);
        default: return Lang().GetLang(116);
    }
}

// Redo states are numbered from 10, not 1: state 11 gives text 118, while 0 or 1 falls to the
// general text 120.
QString RedoCaption(int state) {
    switch (state) {
        case 10: return Lang().GetLang(117);
        case 11: return Lang().GetLang(118);
        case 12: return Lang().GetLang(119);
        default: return Lang().GetLang(120);
    }
}

// Ignores case and looks at the beginning only: "Cast Template Letter" passes, "My Cast Template"
// does not. The prefix is 13 characters long, so a shorter name fails.
bool IsTemplateFormat(const QString& formatName) {
    const QString upper = formatName.toUpper();
    return upper.size() >= 13 && upper.startsWith(QLatin1String("CAST TEMPLATE"));
}

// Returns the names with a comma before each, as ",Name,City", or an empty string when no row
// qualifies. FillMemoFieldMenu relies on that leading comma.
QString InitEditMemoFieldsGet(const CCatDet& cd) {
    QString out;
    int top = 0;
    try {
        top = cd.Top();
    } catch (...) {
        top = 0; // an unreadable count looks at row 0 only
    }
    // Top is the last row's index, not a count, so the loop includes it.
    for (int r = 0; r <= top; ++r) {
        try {
            const QString type = cd.qzFieldDataType(r);
            if (type == QLatin1String("F") || type == QLatin1String("G"))
                continue;
            // The name is read before anything is appended, so a row that throws leaves no stray
            // comma in the list.
            out += QLatin1Char(',') + cd.qzFieldName(r);
        } catch (...) {
            // a row that cannot be read is left out
        }
    }
    return out;
}

// Drops whatever stands before the first comma: ",Name,City" splits into "", "Name", "City" and
// returns the last two. A list without a comma returns one empty caption, so the result is never
// empty and fill always has entry 0 to set.
QStringList FillMemoFieldMenu(const QString& strList) {
    if (!strList.contains(QLatin1Char(',')))
        return {QString()};
    QStringList pieces = strList.split(QLatin1Char(','));
    pieces.removeFirst();
    return pieces;
}

// The object names are the keys BuildMemoMenu uses, so renaming one here without changing it there
// silently stops its updates. The last argument of add is the word sent on a click. Captions given
// here are defaults; most are replaced by language texts before showing, but those of Find,
// Replace and the two template submenus stay.
MemoMenu::MemoMenu(QWidget* parent) : QObject(parent), m_menu(new QMenu(parent)) {
    m_menu->setObjectName(QStringLiteral("mnuEdit"));
    QMenu* e = m_menu;
    add(e, QStringLiteral("mnuEditUndo"), QStringLiteral("Undo"), QStringLiteral("UNDO"));
    add(e, QStringLiteral("mnuEditRedo"), QStringLiteral("Redo"), QStringLiteral("REDO"));
    separator(e);
    add(e, QStringLiteral("mnuEdit_Cut"), QStringLiteral("Cut"), QStringLiteral("CUT"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    add(e, QStringLiteral("mnuEdit_Copy"), QStringLiteral("Copy"), QStringLiteral("COPY"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    add(e, QStringLiteral("mnuEdit_Paste"), QStringLiteral("Paste"), QStringLiteral("PASTE"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    separator(e);
    add(e, QStringLiteral("mnuEdit_Delete"), QStringLiteral("Delete"), QStringLiteral("DELETE"))
        ->setShortcut(QKeySequence(QKeySequence::Delete));
    separator(e);
    add(e, QStringLiteral("mnuEdit_SelectAll"), QStringLiteral("Select All"), QStringLiteral("SELECT"));
    separator(e);
    add(e, QStringLiteral("mnuEdit_Spell"), QStringLiteral("Spell Check ..."), QStringLiteral("SPELLCHECK"));
    add(e, QStringLiteral("mnuEdit_Thesaurus"), QStringLiteral("Thesaurus ..."), QStringLiteral("THESAURUS"));
    separator(e);
    add(e, QStringLiteral("mnuFind"), QStringLiteral("Find ..."), QStringLiteral("FIND"));
    add(e, QStringLiteral("mnuReplace"), QStringLiteral("Replace ..."), QStringLiteral("REPLACE"));
    // Named, unlike the other separators, because it is hidden together with the HTML submenus
    // below it.
    separator(e, QStringLiteral("sep6"));

    QMenu* file = submenu(QStringLiteral("mnuFile"), QStringLiteral("File"));
    add(file, QStringLiteral("mnuFileLoad"), QStringLiteral("Load ..."), QStringLiteral("LOAD"));
    add(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save As ..."), QStringLiteral("SAVEAS"));
    add(file, QStringLiteral("mnuFilePrint"), QStringLiteral("Print ..."), QStringLiteral("PRINT"));

    QMenu* format = submenu(QStringLiteral("mnuFormat"), QStringLiteral("Format"));
    add(format, QStringLiteral("mnuForegroundColor"), QStringLiteral("Foreground Color ..."), QStringLiteral("FG"));
    add(format, QStringLiteral("mnuFontSettings"), QStringLiteral("Font Settings ..."), QStringLiteral("FONT"));
    // Added without a word, so that a click raises resetParagraph alone and no command.
    QAction* reset = add(format, QStringLiteral("mnuResetParagraph"), QStringLiteral("Reset Line Spacing"));
    connect(reset, &QAction::triggered, this, &MemoMenu::resetParagraph);

    QMenu* insert = submenu(QStringLiteral("mnuInsert"), QStringLiteral("Insert"));
    add(insert, QStringLiteral("mnuInsertLink"), QStringLiteral("Insert Standard Link ..."), QStringLiteral("INSLINK"));
    add(insert, QStringLiteral("mnuInsButLnk"), QStringLiteral("Insert Button Link ..."),
        QStringLiteral("INSLINKBUTTON"));
    add(insert, QStringLiteral("mnuInsDatButLnk"), QStringLiteral("Insert Data Button Link ..."),
        QStringLiteral("INSLINKDLBUT"));
    add(insert, QStringLiteral("mnuInsMailLnk"), QStringLiteral("Insert Mail Link ..."),
        QStringLiteral("INSLINKEMAIL"));
    add(insert, QStringLiteral("mnuInsImgLnk"), QStringLiteral("Insert Image Link ..."),
        QStringLiteral("INSLINKIMGLNK"));
    // The submenu's own action is registered, since that is what hides or disables it in the
    // Insert menu.
    m_fieldsCurrent = insert->addMenu(QStringLiteral("Insert Template Field"));
    m_actions.insert(QStringLiteral("mnuInsFieldCurrent"), m_fieldsCurrent->menuAction());
    m_fieldsParent = insert->addMenu(QStringLiteral("Insert Parent Template Field"));
    m_actions.insert(QStringLiteral("mnuInsFieldParent"), m_fieldsParent->menuAction());
    // One placeholder each, numbered 0. The first fill reuses it for the first field, and
    // needsFill recognises an unfilled submenu by this single entry.
    add(m_fieldsCurrent, QStringLiteral("mnuInsFieldsCur0"), QStringLiteral("Current Field One"));
    add(m_fieldsParent, QStringLiteral("mnuInsFieldsPar0"), QStringLiteral("Parent Field One"));

    QMenu* table = submenu(QStringLiteral("mnuTable"), QStringLiteral("Table"));
    add(table, QStringLiteral("mnuInsTable"), QStringLiteral("Insert Table ..."), QStringLiteral("INSERT"));
    add(table, QStringLiteral("mnuInsColBefCurCol"), QStringLiteral("Insert Column Before Current Column"),
        QStringLiteral("INSCOLB"));
    add(table, QStringLiteral("mnuInsColAftCurCol"), QStringLiteral("Insert Column After Current Column"),
        QStringLiteral("INSCOLA"));
    add(table, QStringLiteral("mnuInsRowBefCurRow"), QStringLiteral("Insert Row Before Current Row"),
        QStringLiteral("INSROWB"));
    add(table, QStringLiteral("mnuInsRowAftCurRow"), QStringLiteral("Insert Row After Current Row"),
        QStringLiteral("INSROWA"));
    add(table, QStringLiteral("mnuDelCurCol"), QStringLiteral("Delete Current Column"), QStringLiteral("DELCOL"));
    add(table, QStringLiteral("mnuDelCurRow"), QStringLiteral("Delete Current Row"), QStringLiteral("DELROW"));
    add(table, QStringLiteral("mnuSelCurCell"), QStringLiteral("Select Current Cell"), QStringLiteral("SELCOL"));
    add(table, QStringLiteral("mnuSelCurRow"), QStringLiteral("Select Current Row"), QStringLiteral("SELROW"));
    add(table, QStringLiteral("mnuSelCurTable"), QStringLiteral("Select Current Table"), QStringLiteral("SELTAB"));
    add(table, QStringLiteral("mnuTableAttributes"), QStringLiteral("Table Attributes ..."), QStringLiteral("ATTR"));
}

// The menu is also a child of the widget passed as parent, which may have deleted it already. The
// guarded pointer is then null and the delete does nothing.
MemoMenu::~MemoMenu() { delete m_menu.data(); }

// An empty word leaves the action unconnected, for the caller to wire. The word is captured by
// value because the reference ends with this call.
QAction* MemoMenu::add(QMenu* into, const QString& name, const QString& caption, const QString& word) {
    QAction* a = into->addAction(caption);
    a->setObjectName(name);
    m_actions.insert(name, a);
    if (!word.isEmpty())
        connect(a, &QAction::triggered, this, [this, word] { emit command(word); });
    return a;
}

QAction* MemoMenu::separator(QMenu* into, const QString& name) {
    QAction* a = into->addSeparator();
    // An unnamed separator is not registered, so show and enable cannot reach it.
    if (!name.isEmpty()) {
        a->setObjectName(name);
        m_actions.insert(name, a);
    }
    return a;
}

QMenu* MemoMenu::submenu(const QString& name, const QString& caption) {
    QMenu* m = m_menu->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    // Stores the action by which the submenu appears in its parent; show and enable work on that,
    // not on the QMenu.
    m_actions.insert(name, m->menuAction());
    return m;
}

QMenu* MemoMenu::menu() const { return m_menu; }

// An unknown name gives null, which show, enable and caption skip without notice.
QAction* MemoMenu::action(const QString& name) const { return m_actions.value(name); }

void MemoMenu::show(const QString& name, bool on) {
    if (QAction* a = action(name))
        a->setVisible(on);
}

void MemoMenu::enable(const QString& name, bool on) {
    if (QAction* a = action(name))
        a->setEnabled(on);
}

void MemoMenu::caption(const QString& name, const QString& text) {
    if (QAction* a = action(name))
        a->setText(text);
}

// Sets the menu from the state alone and returns whether the field submenu is offered. The menu is
// kept between openings and shared by editors of different kinds, so enabling and visibility are
// written in both directions rather than only switched on.
bool MemoMenu::BuildMemoMenu(const MemoMenuState& s) {
    caption(QStringLiteral("mnuEditUndo"), UndoCaption(s.undo));
    caption(QStringLiteral("mnuEditRedo"), RedoCaption(s.redo));
    const std::pair<const char*, qint32> texts[] = {
        {"mnuEdit_Cut", 108},        {"mnuEdit_Copy", 109},       {"mnuEdit_Paste", 110},
        {"mnuEdit_Delete", 111},     {"mnuEdit_SelectAll", 112},  {"mnuFile", 124},
        {"mnuFormat", 129},          {"mnuResetParagraph", 135},  {"mnuInsert", 149},
        {"mnuTable", 136},           {"mnuInsColAftCurCol", 139}, {"mnuInsColBefCurCol", 140},
        {"mnuInsRowAftCurRow", 141}, {"mnuInsRowBefCurRow", 142}, {"mnuDelCurCol", 143},
        {"mnuDelCurRow", 144},       {"mnuSelCurCell", 145},      {"mnuSelCurRow", 146},
        {"mnuSelCurTable", 147}};
    for (const auto& [name, text] : texts)
        caption(QString::fromLatin1(name), Lang().GetLang(text));
    // Fixed English texts, because these entries are enabled only with the built-in English
    // language text.
    caption(QStringLiteral("mnuEdit_Spell"), QStringLiteral("Spell Check"));
    caption(QStringLiteral("mnuEdit_Thesaurus"), QStringLiteral("Thesaurus"));
    const std::pair<const char*, qint32> dotted[] = {
        {"mnuFileLoad", 125},     {"mnuFileSaveAs", 126}, {"mnuFilePrint", 127}, {"mnuForegroundColor", 131},
        {"mnuFontSettings", 133}, {"mnuInsertLink", 151}, {"mnuInsButLnk", 152}, {"mnuInsDatButLnk", 153},
        {"mnuInsMailLnk", 154},   {"mnuInsImgLnk", 155},  {"mnuInsTable", 138},  {"mnuTableAttributes", 148}};
    for (const auto& [name, text] : dotted)
        caption(QString::fromLatin1(name), dots(text));

    enable(QStringLiteral("mnuEditRedo"), s.redo != 0);
    enable(QStringLiteral("mnuEditUndo"), s.undo != 0);
    // Delete follows canCopy as well, having no state of its own.
    for (const char* name : {"mnuEdit_Cut", "mnuEdit_Copy", "mnuEdit_Delete"})
        enable(QString::fromLatin1(name), s.canCopy);
    enable(QStringLiteral("mnuEdit_Paste"), s.canPaste);
    enable(QStringLiteral("mnuEdit_SelectAll"), true);

    // Any mode but 0 hides Replace, yet Spell Check and Thesaurus stay visible and are merely
    // disabled.
    const bool editable = s.editMode == 0;
    enable(QStringLiteral("mnuReplace"), editable);
    show(QStringLiteral("mnuReplace"), editable);
    enable(QStringLiteral("mnuEdit_Spell"), editable && englishCut());
    enable(QStringLiteral("mnuEdit_Thesaurus"), editable && englishCut());

    // The file, format, insert and table submenus need both an editable control and the HTML kind;
    // a plain memo shows none of them.
    const bool html = editable && s.kind == modMain::kindHtml;
    show(QStringLiteral("sep6"), html);
    for (const char* name : {"mnuFile", "mnuFormat", "mnuInsert", "mnuTable"}) {
        enable(QString::fromLatin1(name), html);
        show(QString::fromLatin1(name), html);
    }
    // Stays false outside HTML, so the template submenus are switched off there whatever the
    // format name is.
    bool isTemplate = false;
    if (html) {
        // Left as they were when html is false, which does not show, since the Table submenu
        // holding them is then hidden.
        enable(QStringLiteral("mnuInsTable"), s.tableCanInsert);
        enable(QStringLiteral("mnuInsColBefCurCol"), s.columnCanInsert);
        enable(QStringLiteral("mnuInsColAftCurCol"), s.columnCanInsert);
        enable(QStringLiteral("mnuInsRowBefCurRow"), s.rowCanInsert);
        enable(QStringLiteral("mnuInsRowAftCurRow"), s.rowCanInsert);
        enable(QStringLiteral("mnuDelCurCol"), s.columnCanDelete);
        enable(QStringLiteral("mnuDelCurRow"), s.rowCanDelete);
        for (const char* name : {"mnuSelCurCell", "mnuSelCurRow", "mnuSelCurTable"})
            enable(QString::fromLatin1(name), s.tableAtCaret != 0);
        enable(QStringLiteral("mnuTableAttributes"), s.attributesCanChange);
        isTemplate = IsTemplateFormat(s.formatName);
    }
    enable(QStringLiteral("mnuInsFieldCurrent"), isTemplate);
    show(QStringLiteral("mnuInsFieldCurrent"), isTemplate);
    // This overrides hideParentFields, which runs earlier; both rest on whether there is a calling
    // form.
    enable(QStringLiteral("mnuInsFieldParent"), isTemplate && s.hasCallingForm);
    show(QStringLiteral("mnuInsFieldParent"), isTemplate && s.hasCallingForm);
    return isTemplate;
}

// One entry means just the placeholder. A list with a single field also leaves the count at 1, so
// it is read again at the next opening and only rewrites entry 0.
bool MemoMenu::needsFill(bool parent) const { return (parent ? m_parentCount : m_currentCount) == 1; }

// Reuses entries by number and adds those lacking: ",Name,City,Zip" sets entry 0, adds 1 and 2 and
// raises the count from 1 to 3. Entries beyond a shorter list are not removed.
void MemoMenu::fill(bool parent, const QString& strList) {
    QMenu* menu = parent ? m_fieldsParent : m_fieldsCurrent;
    const QString stem = parent ? QStringLiteral("mnuInsFieldsPar") : QStringLiteral("mnuInsFieldsCur");
    const QStringList captions = FillMemoFieldMenu(strList);
    int& count = parent ? m_parentCount : m_currentCount;
    for (int k = 0; k < captions.size(); ++k) {
        QAction* a = action(stem + QString::number(k));
        if (!a) {
            // Given no word, since the command depends on the caption at the time of the click and
            // is connected below.
            a = add(menu, stem + QString::number(k), QString());
            ++count;
        }
        a->setText(captions.at(k));
        // An empty caption is disabled only when it stands alone, as it does for a list without
        // fields.
        a->setEnabled(!captions.at(k).isEmpty() || captions.size() > 1);
        // The entry's word is read when it is clicked: captions may change meanwhile.
        disconnect(a, &QAction::triggered, this, nullptr);
        // The old connection is dropped first, or a refilled entry would send its command twice. A
        // field City is sent as «City» from the parent submenu and as ««City»» from the form's
        // own.
        connect(a, &QAction::triggered, this, [this, a, parent] {
            const QString name = a->text();
            emit command(parent ? QStringLiteral("«") + name + QStringLiteral("»")
                                : QStringLiteral("««") + name + QStringLiteral("»»"));
        });
    }
}

// Leaves the count alone, so needsFill stays true and a calling form present at a later opening
// still gets its fields.
void MemoMenu::hideParentFields() {
    enable(QStringLiteral("mnuInsFieldParent"), false);
    show(QStringLiteral("mnuInsFieldParent"), false);
}

} // namespace recordform

#include "moc_MemoMenus.cpp"
