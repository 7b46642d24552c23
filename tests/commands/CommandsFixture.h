#pragma once
// Two catalogs over a throwaway database (SQLite or the PostgreSQL of scripts/services):
// catalog 12 "Items" over SELECT * FROM Items WHERE Quantity > 0 ORDER BY Id, and catalog 13
// "Tools", an object catalog. Scripts for catalog 12 are given as (event, script) pairs.
// The session is set up with a title and a scratch application folder; the open-forms
// collection, the form counter and the configuration objects are cleared at both ends.

#include "../platform/ado/AdoTestDatabase.h"
#include "RecorderTool.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/CompiledValues.h"
#include "commands/Links.h"
#include "commands/RecordFormHost.h"
#include "core/CZipTool.h"
#include "core/SessionState.h"
#include "platform/com/Objects.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace commandstest {

inline QString enc(const QString& t) { return catalog::compiled::encodeText(t); }

// A compiled record: the catalog line (number, source, object flag, display name) and
// its command lines.
inline QByteArray compiledCatalog(int number, const QString& source, bool object, const QString& name,
                                  const QList<QPair<QString, QString>>& scripts, bool rights = true) {
    QStringList xc;
    for (int k = 2; k <= 20; ++k)
        xc << QString();
    xc[0] = QString::number(number);
    xc[1] = QStringLiteral("M");
    xc[2] = source;
    xc[8] = object ? QStringLiteral("True") : QStringLiteral("False");
    xc[12] = name;
    QString line = QStringLiteral("XC,1");
    for (const QString& v : xc)
        line += QLatin1Char(',') + enc(v);
    QStringList lines{line};
    // The generator's rights: adding, deleting and changing allowed, or none of them.
    QStringList xg(68);
    xg[0] = QStringLiteral("XG");
    xg[1] = QStringLiteral("1");
    xg[24] = xg[25] = xg[26] = enc(rights ? QStringLiteral("True") : QStringLiteral("False"));
    lines << xg.join(QLatin1Char(','));
    for (int i = 0; i < scripts.size(); ++i) {
        QString l = QStringLiteral("XL,") + QString::number(i + 1);
        for (const QString& v : {name, QString::number(i + 1), QString(), scripts[i].first, QString(),
                                 QStringLiteral("c"), scripts[i].second})
            l += QLatin1Char(',') + enc(v);
        lines << l;
    }
    lines << QStringLiteral("XA,0,0,%1,0,0,0,0").arg(scripts.size());
    return CZipTool().ZipUpData(lines.join(QStringLiteral("\r\n")));
}

struct Fixture {
    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;
    QTemporaryDir appDir;
    std::unique_ptr<QWidget> mainWindow = std::make_unique<QWidget>();

    Fixture() { reset(); }
    ~Fixture() {
        closeForms();
        reset();
        modMain::SetLinkLauncher(nullptr);
    }

    static void reset() {
        SessionState& s = Session();
        s.gcolRunning.Clear();
        s.glngFormCount = 0;
        s.gstrEditMode.clear();
        modMain::RemoveAllCodeEnvs();
        RecorderTool::calls().clear();
    }

    // False (the reason in db->error()) when the engine cannot be reached.
    bool open(adotest::Engine engine, const QList<QPair<QString, QString>>& scripts = {}) {
        SessionState& s = Session();
        s.gstrAppTitle = QStringLiteral("Quillark Test");
        s.gstrAppPath = appDir.path();
        s.gstrConn = QStringLiteral("Data Source=.\\QZDATA\\app.db");
        s.gstrUser = QStringLiteral("ann");
        s.gstrPassword = QStringLiteral("pw");
        // ann's groups may open both catalogs, as their views say.
        s.gdicUserViews.Clear();
        for (const long id : {12L, 13L, 14L})
            s.gdicUserViews.Add(QVariantList{qint32(id)}, QStringLiteral("K%1").arg(id));
        s.gstrCompanyName = QStringLiteral("Fenwick Ltd");
        s.glngCursorLocation = ado::adUseClient;
        com::registerClass(QStringLiteral("test.Tool"), [] { return std::make_unique<RecorderTool>(); });
        com::registerClass(QStringLiteral("test.Bare"), [] { return std::make_unique<BareTool>(); });
        com::registerClass(QStringLiteral("qzSQL.CRunSQL"), [] { return std::make_unique<RecorderTool>(); });
        modMain::InstallScriptLinkExecutor();
        db = std::make_unique<adotest::TestDatabase>(engine);
        if (db->connectionString().isEmpty())
            return false;
        conn.Open(db->connectionString());
        const bool pg = db->isPostgres();
        conn.Execute(
            pg ? QStringLiteral("CREATE TABLE Items (Id SERIAL PRIMARY KEY, Name VARCHAR(40), Quantity INTEGER)")
               : QStringLiteral("CREATE TABLE Items (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(40), "
                                "Quantity INTEGER)"));
        for (int i = 1; i <= 6; ++i)
            conn.Execute(QStringLiteral("INSERT INTO Items (Name, Quantity) VALUES ('Item %1', %2)").arg(i).arg(i % 3));
        conn.Execute(QStringLiteral("CREATE TABLE Tools (Id INTEGER PRIMARY KEY, qzProjDotClass VARCHAR(40), "
                                    "qzParamOne VARCHAR(40), qzParamTwo VARCHAR(40), qzDisplayName VARCHAR(40))"));
        conn.Execute(QStringLiteral("INSERT INTO Tools VALUES (1, 'test.Tool', 'one', 'two', 'Recorder')"));
        conn.Execute(
            pg ? QStringLiteral("CREATE TABLE qzUserConfigCatalogXe (qzCatalogId INTEGER, qzConfig BYTEA, qzLD BYTEA)")
               : QStringLiteral("CREATE TABLE qzUserConfigCatalogXe (qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB)"));
        ado::Recordset xe;
        xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig")},
                  {12,
                   compiledCatalog(12, QStringLiteral("SELECT * FROM Items WHERE Quantity > 0 ORDER BY Id"), false,
                                   QStringLiteral("Items"), scripts)});
        xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig")},
                  {13, compiledCatalog(13, QStringLiteral("Tools"), true, QStringLiteral("Tools"), {})});
        // Items again, read-only: neither adding nor changing.
        xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig")},
                  {14,
                   compiledCatalog(14, QStringLiteral("SELECT * FROM Items ORDER BY Id"), false,
                                   QStringLiteral("Stock"), {}, false)});
        return true;
    }

    modMain::CodeEnvPtr env(long catalog) { return modMain::GetCodeEnv(conn, catalog, false); }

    ado::Recordset records(const QString& sql) {
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenKeyset, ado::adLockOptimistic);
        return rs;
    }

    // The open record forms and tools, by key.
    static QStringList keys() {
        QStringList out;
        for (const QPointer<QObject>& item : Session().gcolRunning)
            out << (item ? modMain::RunningItemKey(item) : QStringLiteral("<gone>"));
        return out;
    }

    static CommandRecordForm* form(const QString& key) {
        auto& running = Session().gcolRunning;
        return running.Contains(key) ? modMain::RunningRecordForm(running.Item(key)) : nullptr;
    }

    static void closeForms() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<CommandRecordForm*>(w))
                delete w;
    }
};

} // namespace commandstest
