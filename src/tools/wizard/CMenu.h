#pragma once
// The wizard's model of the menu being designed: menu items, form generators, user groups,
// the table list, the application's existing menu catalogs and the import's messages. Every
// list is indexed from 0 with a top index (-1 when empty); entries never move, and menu
// items, generators and groups are only marked deleted, so an index handed out names the
// same entry for the model's life. Sections are not held here: they live on the button bar,
// whose item tags hold menu indices. At Finish WizUpdNow writes the model into the
// configuration tables.

#include "platform/ado/Adox.h"
#include "platform/ado/Connection.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace widgets {
class ButtonBar;
}

namespace qzWizardDB {

class frmProgress;

// One menu item's fields in the order MenuAdd takes them.
struct MenuItemFields {
    QString strDisplayName;
    qint16 intIcon = 0;
    QString strGenerator;
    QVariantList vararrGroups;
    qint32 lngGroupTop = -1;
    bool blnUseTable = false;
    bool blnUseCatalog = false;
    bool blnUseSQL = false;
    QString strTableName;
    QString strCatId;
    QString strSQL;
};

class CMenu : public QObject, public std::enable_shared_from_this<CMenu> {
    Q_OBJECT
public:
    CMenu();
    ~CMenu() override;

    Q_INVOKABLE qint32 MenuAdd(const QString& strDisplayName, qint16 intIcon, const QString& strGenerator,
                               const QVariantList& vararrGroups, qint32 lngGroupTop, bool blnUseTable,
                               bool blnUseCatalog, bool blnUseSQL, const QString& strTableName, const QString& strCatId,
                               const QString& strSQL);
    qint32 MenuAdd(const MenuItemFields& f);
    void MenuEdit(qint32 lngMenuItem, const MenuItemFields& f);
    // Leaves `out` as it was for an index out of range.
    void MenuRead(qint32 lngMenuItem, MenuItemFields& out);
    Q_INVOKABLE void MenuDelete(qint32 lngMenuItem);

    Q_INVOKABLE qint32 GeneratorTop() const { return qint32(m_generators.size()) - 1; }
    Q_INVOKABLE QString GetGeneratorName(qint32 lngItem) const;
    Q_INVOKABLE bool GeneratorAdd(const QString& strGeneratorName, bool blnAllowAdd, bool blnAllowModify,
                                  bool blnAllowDelete);
    Q_INVOKABLE void GeneratorDelete(const QString& strGeneratorName);
    void GeneratorRead(const QString& strGeneratorName, bool& blnAllowAdd, bool& blnAllowModify, bool& blnAllowDelete);

    Q_INVOKABLE qint32 GroupTop() const { return qint32(m_groups.size()) - 1; }
    Q_INVOKABLE QString GetGroupName(qint32 lngItem) const;
    Q_INVOKABLE bool GroupAdd(const QString& strGroupName);
    Q_INVOKABLE void GroupDelete(const QString& strGroupName);

    Q_INVOKABLE qint32 TableTop() const { return qint32(m_tables.size()) - 1; }
    Q_INVOKABLE QString GetTableName(qint32 lngItem) const;
    Q_INVOKABLE void TableAdd(const QString& strTableName, bool blnTable, bool blnView);
    Q_INVOKABLE void TableClearAll();

    Q_INVOKABLE qint32 CatalogTop() const { return qint32(m_catalogs.size()) - 1; }
    Q_INVOKABLE QString GetCatalogName(qint32 lngItem) const;
    Q_INVOKABLE QString GetCatalogId(qint32 lngItem) const;
    Q_INVOKABLE void CatalogAdd(const QString& strCatalogName, const QString& strCatId);

    // Writes the model into the configuration tables of `conCur`, then imports from
    // `conExternal` when its string is set. Both arrive closed and come back closed.
    void WizUpdNow(widgets::ButtonBar* btnBar, ado::Connection& conCur, ado::Connection& conExternal);

    Q_INVOKABLE qint32 ErrTop() const { return qint32(m_errors.size()) - 1; }
    // Leaves the outputs as they were for an index out of range.
    void GetErrDetails(qint32 lngItem, QString& strErrMsg, QString& strErrTbl, QString& strErrCol) const;
    Q_INVOKABLE void ErrAdd(const QString& strErrMsg, const QString& strErrTbl, const QString& strErrCol);
    // A failure, not a warning: noted, and the run does not end saying all went well.
    void failed(const QString& message, const QString& table) {
        m_failed = true;
        ErrAdd(message, table, QString());
    }
    bool anyFailure() const { return m_failed; }

    // For the wizard's own windows: the top menu index and an entry's deleted mark.
    qint32 menuTop() const { return qint32(m_menu.size()) - 1; }
    bool menuDeleted(qint32 item) const { return item >= 0 && item <= menuTop() && m_menu[size_t(item)].deleted; }

    // The progress window of the last update run, while it is open.
    frmProgress* progressWindow() const;

    // The import phase of the update run, with both connections open. The provider kinds
    // are those of the application (target) and the external (source) connection.
    void setProviderKinds(int appKind, int externalKind) {
        m_appProviderKind = appKind;
        m_externalProviderKind = externalKind;
    }
    void setProgressWindow(frmProgress* progress);
    // Failed rows (0 or more), or -1 when the table could not be imported.
    qint32 ImportTable(const QString& strTargetTable, ado::Connection& conTarget, const QString& strSourceTable,
                       ado::Connection& conSource);
    // The foreign keys kept for after the rows (all of them on a server, those naming a table
    // made later on a file), each added or noted with why it could not be; then the rows of
    // the made tables that name a row that is not there, noted (an embedded file).
    void AddKeysAfterRows(ado::Connection& conTarget);
    // Notes that `rows` rows of `table` name a row of `parent` that is not there, kept.
    void noteRowsNamingNothing(const QString& table, const QString& parent, qint64 rows);
    // The views and triggers of the made tables, from the source's own statements where both
    // databases are of one engine; each one not carried is noted with why.
    void CarryViewsAndTriggers(ado::Connection& conTarget, ado::Connection& conSource);
    void ImportView(const QString& strTargetView, ado::Connection& conTarget, const QString& strSourceView,
                    ado::Connection& conSource);
    // Into an embedded file the whole import is one transaction that the progress window's
    // Cancel rolls back: the application database is then as it was before the import.
    void ImportTablesAndViews(ado::Connection& conCur, ado::Connection& conExternal);
    void SyncDaoProperties(ado::Connection& conCur, ado::Connection& conExternal);
    // Asks the running import to stop and undo what it did (the progress window's Cancel).
    void CancelImport() { m_importCancelled = true; }
    bool importCancelled() const { return m_importCancelled; }
    // Rows handed to the application database by the import so far, again after a refusal
    // too: what the refused rows cost.
    qint64 rowAttempts() const { return m_rowAttempts; }
    // The ".mdb" path of a "Data Source=" item followed by ";", else empty.
    static QString MdbPathFromConnect(const QString& strConnect);

    // The section id of the section whose bar item carries `item`, else 0.
    static qint32 FindSection(widgets::ButtonBar* btnBar, qint32 item);

private:
    struct MenuItemEntry {
        MenuItemFields f;
        bool deleted = false;
    };
    struct GeneratorEntry {
        QString name;
        bool allowAdd, allowModify, allowDelete;
        bool deleted;
    };
    struct GroupEntry {
        QString name;
        bool deleted;
    };
    struct TableEntry {
        QString name;
        bool isTable, isView;
    };
    struct CatalogEntry {
        QString id;
        QString name;
    };
    struct ErrEntry {
        QString table, column, message;
    };

    class ImportTransaction;
    class TableImport;

    bool liveGroup(const QString& name) const;
    bool liveGenerator(const QString& name) const;
    // The four writers below in one transaction, rolled back when one fails.
    void UpdateMenu(widgets::ButtonBar* btnBar, ado::Connection& conCur);
    void UpdateButtonGroups(widgets::ButtonBar* btnBar, ado::Connection& conCur);
    void UpdateUserGroups(ado::Connection& conCur);
    void UpdateGenerators(ado::Connection& conCur);
    void UpdateCatalogs(widgets::ButtonBar* btnBar, ado::Connection& conCur);
    ado::Recordset openTable(ado::Connection& conCur, const QString& statement, bool clientCursor) const;

    std::vector<MenuItemEntry> m_menu;
    std::vector<GeneratorEntry> m_generators;
    std::vector<GroupEntry> m_groups;
    std::vector<TableEntry> m_tables;
    // Tables the import could not make and went on with: the rows went into the table that was
    // there, whose field properties stay its own.
    QSet<QString> m_foundTables;
    // Tables the import made, and their foreign keys still to add once every row is in.
    QStringList m_madeTables;
    struct KeyAfterRows {
        QString table;
        ado::adox::Key key;
    };
    std::vector<KeyAfterRows> m_keysAfterRows;
    // Why the table under way was not imported, for the closing list; empty while it was.
    QString m_tableNotMade;
    // The rows the table under way held before, when it was there already (a table the
    // import makes holds none, and counting one not made yet costs a refused statement).
    qint64 m_rowsBefore = 0;
    struct TableOutcome {
        qint32 failed = 0; // as ImportTable gives it
        qint64 rows = -1; // the rows it gained; -1 when not counted
        QString notMade; // why it was not imported
    };
    TableOutcome importTableStep(const QString& table, ado::Connection& conCur, ado::Connection& conExternal);
    static qint64 rowCount(ado::Connection& conn, const QString& table);
    std::vector<CatalogEntry> m_catalogs;
    std::vector<ErrEntry> m_errors;
    QSet<QString> m_errorKeys; // of every entry of m_errors
    static QString errorKey(const QString& message, const QString& table, const QString& column);
    // Forgets the entries from `first` on.
    void dropErrorsFrom(size_t first);
    int m_appProviderKind = 0;
    int m_externalProviderKind = 0;
    QPointer<frmProgress> m_progress;
    // The import runs in one transaction on the application connection, which stays open.
    bool m_importInTransaction = false;
    // The source file attached to the application connection under this name, when both
    // are embedded files: the rows of a table then go across in one statement.
    QString m_importSourceSchema;
    bool m_importCancelled = false;
    // What ended a table's import, each said in a box once in an import.
    QSet<QString> m_fatalCauses;
    int m_progressBase = 0; // the progress bar's value where the entry being imported began
    qint64 m_rowAttempts = 0;
    bool m_failed = false; // since the update run began
    // After an import a catalog over a table is written only where the table is there.
    bool m_catalogsNeedTables = false;
};

// The one model of a wizard run, created on first use.
std::shared_ptr<CMenu> TheMenu();
// Drops the library's reference; the model ends once its progress window has closed too.
void ReleaseMenu();

// Tests: called with the name of each step of the update run's writes as it is reached
// ("import begun", "table <name>", "import committed", "menu written"), so that a run can
// be killed at each.
void SetUpdateStepHook(std::function<void(const QString& step)> hook);
void UpdateStep(const QString& step);

// Lets the message loop run until `seconds` have passed, at least once.
void WaitSeconds(qint16 seconds);
// Runs without a user (the fuzz targets) wait no time: WaitSeconds lets the message loop
// run once.
void SkipWaits(bool skip);

// The user and password of the wizard's first opening of the application database, kept in
// memory for its later openings of it.
void RememberAppLogin(const QString& user, const QString& password);
void ForgetAppLogin();
void OpenApp(ado::Connection& conCur);
// Opens the external database; a server asking for a password none was given gets the one
// in QZ_DB_PASSWORD, else the one the designer types, kept in the connection string.
void OpenExternal(ado::Connection& conExternal);

} // namespace qzWizardDB
