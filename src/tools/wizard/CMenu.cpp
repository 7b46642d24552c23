/*
 * Keeps the wizard's menu items, generators, groups, tables, catalogs and error notes in memory,
 * and opens the application's and the external database. Callers share one CMenu through TheMenu
 * and address entries by index, so deleting a menu item, generator or group only marks it and
 * later indexes hold. Adding, editing and deleting run through trapped, which turns a failure into
 * a message box and lets the caller go on. Error notes have a set of keys beside their list, and
 * both must change together. RememberAppLogin must come before OpenApp, which otherwise passes an
 * empty user and password.
 */
#include "tools/wizard/CMenu.h"

#include "platform/ado/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmProgress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

namespace qzWizardDB {
namespace {

void duplicateBox() { ui::MsgBox(QStringLiteral("Error - Duplicate."), ui::vbOKOnly, LibraryTitle()); }

// The first entry of that exact name: a live one is a duplicate (the box, false), a deleted
// one takes `fresh` in its place; without one `fresh` is appended.
template <typename Entry> bool addOrRevive(std::vector<Entry>& list, const QString& name, const Entry& fresh) {
    // Looking at the first match is enough, because a name gets appended only when no entry, live
    // or deleted, has it.
    for (Entry& e : list) {
        if (e.name != name)
            continue;
        if (!e.deleted) {
            duplicateBox();
            return false;
        }
        // Reviving in place keeps the old index: with A, a deleted B and C in the list, adding B
        // again puts it back at index 1, not 3.
        e = fresh;
        return true;
    }
    list.push_back(fresh);
    return true;
}

// Runs `work` under the model's failure box with `sentence`.
template <typename F> void trapped(const char* sentence, F&& work) {
    // Nothing is rolled back, and exceptions of other types pass through to the caller. A method
    // that returns a value therefore sets its default before calling this, and that default is
    // what its caller gets after the box.
    try {
        work();
    } catch (const vb::Error& e) {
        FailBox(QString::fromLatin1(sentence), e);
    } catch (const std::bad_alloc&) {
        FailBox(QString::fromLatin1(sentence), vb::Error(7, QStringLiteral("Out of memory")));
    }
}

// The flag, not the text, says whether a login is held, so a remembered login may have an empty
// user or password.
struct AppLogin {
    bool set = false;
    QString user, password;
};

AppLogin& appLogin() {
    static AppLogin login;
    return login;
}

std::shared_ptr<CMenu>& sharedMenu() {
    static std::shared_ptr<CMenu> menu;
    return menu;
}

} // namespace

CMenu::CMenu() = default;

frmProgress* CMenu::progressWindow() const { return m_progress; }

CMenu::~CMenu() {
    try {
        // An exception leaving a destructor ends the program, so whatever closing the window
        // throws is swallowed here.
        if (m_progress)
            m_progress->close();
    } catch (...) {}
    m_menu.clear();
    m_generators.clear();
    m_groups.clear();
    m_tables.clear();
    m_catalogs.clear();
    m_errors.clear();
    m_errorKeys.clear();
}

// ---- menu items

qint32 CMenu::MenuAdd(const QString& strDisplayName, qint16 intIcon, const QString& strGenerator,
                      const QVariantList& vararrGroups, qint32 lngGroupTop, bool blnUseTable, bool blnUseCatalog,
                      bool blnUseSQL, const QString& strTableName, const QString& strCatId, const QString& strSQL) {
    return MenuAdd(MenuItemFields{strDisplayName, intIcon, strGenerator, vararrGroups, lngGroupTop, blnUseTable,
                                  blnUseCatalog, blnUseSQL, strTableName, strCatId, strSQL});
}

qint32 CMenu::MenuAdd(const MenuItemFields& f) {
    qint32 index = 0;
    trapped("Error adding menu item.", [&] {
        // Items are appended without a check for duplicates. The new item's index is the size less
        // one: after three items, deleted ones included, the fourth gets index 3.
        m_menu.push_back(MenuItemEntry{f, false});
        index = qint32(m_menu.size()) - 1;
    });
    return index;
}

void CMenu::MenuEdit(qint32 lngMenuItem, const MenuItemFields& f) {
    trapped("Error editing menu item.", [&] {
        if (lngMenuItem < 0 || lngMenuItem >= qint32(m_menu.size()))
            return;
        // The whole entry is replaced and its deleted mark reset, so editing a deleted item brings
        // it back. An index out of range changes nothing and shows no box.
        m_menu[size_t(lngMenuItem)] = MenuItemEntry{f, false};
    });
}

void CMenu::MenuRead(qint32 lngMenuItem, MenuItemFields& out) {
    trapped("Error reading menu item.", [&] {
        if (lngMenuItem < 0 || lngMenuItem >= qint32(m_menu.size()))
            return;
        // An index out of range leaves the caller's fields as they were. A deleted item can still
        // be read; its group list is then empty and its group top is -1.
        out = m_menu[size_t(lngMenuItem)].f;
    });
}

void CMenu::MenuDelete(qint32 lngMenuItem) {
    trapped("Error deleting menu item.", [&] {
        if (lngMenuItem < 0 || lngMenuItem >= qint32(m_menu.size()))
            return;
        MenuItemEntry& e = m_menu[size_t(lngMenuItem)];
        // The slot stays in the list because erasing it would shift the index of each later item.
        // The groups are emptied along with their top, where -1 stands for no groups.
        e.deleted = true;
        e.f.vararrGroups.clear();
        e.f.lngGroupTop = -1;
    });
}

// ---- generators

QString CMenu::GetGeneratorName(qint32 lngItem) const {
    // A deleted generator gives the same empty name as an index out of range, so a loop over the
    // indexes must expect gaps.
    if (lngItem < 0 || lngItem >= qint32(m_generators.size()) || m_generators[size_t(lngItem)].deleted)
        return {};
    return m_generators[size_t(lngItem)].name;
}

bool CMenu::GeneratorAdd(const QString& strGeneratorName, bool blnAllowAdd, bool blnAllowModify, bool blnAllowDelete) {
    bool result = false;
    trapped("Error adding generator.", [&] {
        // A revived generator takes the three permissions given now; those it had before deletion
        // are lost.
        result = addOrRevive(m_generators, strGeneratorName,
                             GeneratorEntry{strGeneratorName, blnAllowAdd, blnAllowModify, blnAllowDelete, false});
    });
    return result;
}

void CMenu::GeneratorDelete(const QString& strGeneratorName) {
    trapped("Error deleting generator.", [&] {
        for (GeneratorEntry& g : m_generators)
            if (g.name == strGeneratorName) {
                // Only the mark changes, so the entry stays for addOrRevive to find. An unknown
                // name is ignored.
                g.deleted = true;
                return;
            }
    });
}

void CMenu::GeneratorRead(const QString& strGeneratorName, bool& blnAllowAdd, bool& blnAllowModify,
                          bool& blnAllowDelete) {
    trapped("Error reading generator values.", [&] {
        // Cleared first, so that an unknown or deleted generator reads as allowing nothing,
        // whatever the caller's variables held.
        blnAllowAdd = blnAllowModify = blnAllowDelete = false;
        for (const GeneratorEntry& g : m_generators)
            if (g.name == strGeneratorName && !g.deleted) {
                blnAllowAdd = g.allowAdd;
                blnAllowModify = g.allowModify;
                blnAllowDelete = g.allowDelete;
                return;
            }
    });
}

bool CMenu::liveGenerator(const QString& name) const {
    return std::any_of(m_generators.begin(), m_generators.end(),
                       [&](const GeneratorEntry& g) { return !g.deleted && g.name == name; });
}

// ---- groups

QString CMenu::GetGroupName(qint32 lngItem) const {
    if (lngItem < 0 || lngItem >= qint32(m_groups.size()) || m_groups[size_t(lngItem)].deleted)
        return {};
    return m_groups[size_t(lngItem)].name;
}

bool CMenu::GroupAdd(const QString& strGroupName) {
    bool result = false;
    trapped("Error adding group.", [&] {
        // False means either that a live group has this name, after the duplicate box, or that
        // adding failed, after the failure box.
        result = addOrRevive(m_groups, strGroupName, GroupEntry{strGroupName, false});
    });
    return result;
}

void CMenu::GroupDelete(const QString& strGroupName) {
    trapped("Error deleting group.", [&] {
        for (GroupEntry& g : m_groups)
            if (g.name == strGroupName) {
                g.deleted = true;
                return;
            }
    });
}

bool CMenu::liveGroup(const QString& name) const {
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const GroupEntry& g) { return !g.deleted && g.name == name; });
}

// ---- tables, catalogs, messages

QString CMenu::GetTableName(qint32 lngItem) const {
    // Tables carry no deleted mark, so only the range is checked; the list shrinks only by being
    // cleared as a whole.
    if (lngItem < 0 || lngItem >= qint32(m_tables.size()))
        return {};
    return m_tables[size_t(lngItem)].name;
}

void CMenu::TableAdd(const QString& strTableName, bool blnTable, bool blnView) {
    trapped("Error adding table.", [&] {
        // A known name is skipped without a box, unlike a duplicate group, and the first entry
        // keeps its table and view flags.
        for (qint32 i = 0; i <= TableTop(); ++i)
            if (GetTableName(i) == strTableName)
                return;
        m_tables.push_back(TableEntry{strTableName, blnTable, blnView});
    });
}

void CMenu::TableClearAll() {
    trapped("Error clearing the table list.", [&] { m_tables.clear(); });
}

QString CMenu::GetCatalogName(qint32 lngItem) const {
    if (lngItem < 0 || lngItem >= qint32(m_catalogs.size()))
        return {};
    return m_catalogs[size_t(lngItem)].name;
}

QString CMenu::GetCatalogId(qint32 lngItem) const {
    if (lngItem < 0 || lngItem >= qint32(m_catalogs.size()))
        return {};
    return m_catalogs[size_t(lngItem)].id;
}

void CMenu::CatalogAdd(const QString& strCatalogName, const QString& strCatId) {
    // Neither name nor id is checked, so adding the same catalog twice gives two entries.
    trapped("Error adding catalog.", [&] { m_catalogs.push_back(CatalogEntry{strCatId, strCatalogName}); });
}

void CMenu::GetErrDetails(qint32 lngItem, QString& strErrMsg, QString& strErrTbl, QString& strErrCol) const {
    // An index out of range leaves the three strings untouched, so the caller can't take them as
    // cleared.
    if (lngItem < 0 || lngItem >= qint32(m_errors.size()))
        return;
    const ErrEntry& e = m_errors[size_t(lngItem)];
    strErrMsg = e.message;
    strErrTbl = e.table;
    strErrCol = e.column;
}

QString CMenu::errorKey(const QString& message, const QString& table, const QString& column) {
    // The separator character keeps the parts apart: table AB with column C and table A with
    // column BC would otherwise give the same key.
    return table + QChar(0x1f) + column + QChar(0x1f) + message;
}

// Cuts the list back to its first entries: with five notes and a first of 3, the notes at indexes
// 4 and 3 go.
void CMenu::dropErrorsFrom(size_t first) {
    while (m_errors.size() > first) {
        const ErrEntry& e = m_errors.back();
        // The key goes with its note, or ErrAdd would later refuse the same note as already
        // listed. It must be built before pop_back, which destroys the entry that e refers to.
        m_errorKeys.remove(errorKey(e.message, e.table, e.column));
        m_errors.pop_back();
    }
}

namespace {
// A note in the list's own words: the engine's words an error carries (a box keeps them under
// its Details) on a line of their own after it, and real line breaks.
QString noteText(const QString& text) {
    QString note = vb::WithoutDetails(text).trimmed();
    const QString details = vb::DetailsOf(text);
    if (!details.isEmpty())
        note += QStringLiteral("\nDetails: ") + details;
    // The pair is replaced before the single carriage return; in the other order each Windows line
    // break would become two.
    note.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return note;
}
} // namespace

void CMenu::ErrAdd(const QString& strErrMsg, const QString& strErrTbl, const QString& strErrCol) {
    trapped("Error adding error.", [&] {
        // The text is cleaned before the key is built, because dropErrorsFrom rebuilds the key
        // from the stored message and must arrive at the same one.
        const QString message = noteText(strErrMsg);
        // Each note once; looked up by hash, so the ten-thousandth costs what the first did.
        const QString key = errorKey(message, strErrTbl, strErrCol);
        if (m_errorKeys.contains(key))
            return;
        m_errorKeys.insert(key);
        m_errors.push_back(ErrEntry{strErrTbl, strErrCol, message});
    });
}

// ---- the shared model, waiting, the application login

std::shared_ptr<CMenu> TheMenu() {
    // Made on first use, and again on the first call after ReleaseMenu.
    if (!sharedMenu())
        sharedMenu() = std::make_shared<CMenu>();
    return sharedMenu();
}

// Drops only the reference held here; a caller still holding the pointer keeps the old model
// alive, apart from the one TheMenu makes next.
void ReleaseMenu() { sharedMenu().reset(); }

namespace {
bool g_skipWaits = false;
}

void SkipWaits(bool skip) { g_skipWaits = skip; }

void WaitSeconds(qint16 seconds) {
    // The loop tests the time at its end, so even a wait of zero, or a skipped one, handles
    // pending events once. Handlers run during the wait and may change state the caller relies on.
    const QDateTime target = QDateTime::currentDateTime().addSecs(g_skipWaits ? 0 : seconds);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (QDateTime::currentDateTime() < target);
}

void RememberAppLogin(const QString& user, const QString& password) {
    // The first login wins: later calls change nothing until ForgetAppLogin clears the flag.
    if (!appLogin().set)
        appLogin() = AppLogin{true, user, password};
}

void ForgetAppLogin() { appLogin() = AppLogin{}; }

void OpenApp(ado::Connection& conCur) {
    const AppLogin& login = appLogin();
    conCur.Open(QString(), login.user, login.password);
}

void OpenExternal(ado::Connection& conExternal) {
    try {
        // The connection string is tried as it stands first. Only the error asking for a password
        // leads on to the steps below; any other goes to the caller.
        conExternal.Open(QString(), QString(), QString());
        return;
    } catch (const vb::Error& e) {
        if (e.number() != ado::detail::ErrPasswordNeeded)
            throw;
    }
    // As the application database's: from the environment, else asked.
    QString password = qEnvironmentVariable("QZ_DB_PASSWORD");
    if (password.isEmpty())
        password = ui::PasswordBox(QStringLiteral("The external database server asks for the password of the user "
                                                  "named in the connection string."),
                                   LibraryTitle());
    // Still empty after the environment and the box, the password counts as refused, and the
    // caller gets the same error number the first opening gave.
    if (password.isEmpty())
        throw vb::Error(ado::detail::ErrPasswordNeeded,
                        QStringLiteral("The external database server asks for a password, and none was given."));
    // Kept with the connection for its later openings; the box shows the string masked.
    conExternal.setConnectionString(conExternal.ConnectionString() + QStringLiteral(";Password=\"") +
                                    QString(password).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                    QStringLiteral("\";"));
    // Uses the string just extended, in which quotes inside the password are doubled, so a"b is
    // written as "a""b". There is no second prompt: if this opening fails too, its error goes to
    // the caller.
    conExternal.Open(QString(), QString(), QString());
}

} // namespace qzWizardDB

#include "moc_CMenu.cpp"
