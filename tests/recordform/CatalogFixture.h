/*
 * Builds a small record-form application in a new database for each test and opens its form. SetUp
 * connects and creates the configuration tables; addCatalog and addField insert rows, compile
 * turns them into a loaded code environment, and open puts a form on that environment and a
 * recordset. The steps go in that order, because compile works from the rows stored when it is
 * called. They all share one connection, and loaded environments are dropped before and after each
 * test so that catalog ids can be used again.
 */
#pragma once
// Record-form catalogs as the designer makes them: configuration rows in a fresh
// application database (SQLite, or the test PostgreSQL server), compiled by the catalog
// build's record writer and loaded as the run time loads them.
#include "../platform/ado/AdoTestDatabase.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace formtest {

// A field definition: name, data-type letter and the control's rectangle; the prompt
// stands 1500 twips to its left. Other columns through `more`.
struct FieldRow {
    QString name;
    QString type;
    // By default the prompt runs from 1800 - 1500 = 300 to 1700, leaving 100 twips before the
    // control. An x below 1500 would put the prompt at a negative position.
    int x = 1800, y = 300, w = 2400, h = 315;
    int page = 1;
    // The two lists run in parallel: the value at an index belongs to the name at that index.
    QStringList moreNames = {};
    QVariantList moreValues = {};
};

class CatalogForm : public ::testing::TestWithParam<adotest::Engine> {
protected:
    void SetUp() override {
        modMain::RemoveAllCodeEnvs();
        Session().gbInteractive = true;
        db = std::make_unique<adotest::TestDatabase>(GetParam());
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_FALSE(db->connectionString().isEmpty()) << db->error().toStdString();
        conn.Open(db->connectionString());
        catalog::CreateConfigTables(conn, QStringLiteral("Form-Pw1"));
    }
    void TearDown() override {
        modMain::RemoveAllCodeEnvs();
        // The connection may never have been opened if SetUp stopped early.
        if (conn.State() == ado::adStateOpen)
            conn.Close();
    }

    void exec(const QString& sql) { conn.Execute(sql); }

    void add(const QString& table, const QStringList& names, const QVariantList& values) {
        ado::Recordset rs;
        rs.Open(table, conn, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
        // Given names and values together, AddNew stores the row at once, as in ADO, so no Update
        // follows.
        rs.AddNew(names, values);
    }

    void addCatalog(long id, const QString& type, const QString& sql, const QStringList& names = {},
                    const QVariantList& values = {}) {
        // QVariant has no constructor for long, hence the cast to a fixed-width integer.
        add("qzUserConfigCatalog", QStringList{"qzCatalogId", "qzCatalogType", "qzDataSource", "qzDisplayName"} + names,
            QVariantList{qint32(id), type, sql, QStringLiteral("Catalog %1").arg(id)} + values);
    }

    void addField(long catalog, const FieldRow& f) {
        // Counted up before use, so a test's first field gets 1. The count does not restart per
        // catalog: after two fields in one, the next catalog's first field gets 3.
        ++m_order;
        add("qzUserConfigCatalogDetails",
            QStringList{"qzCatalogId", "qzFieldName", "qzFieldPrompt", "qzFieldDataType", "qzFieldTabDialogPage",
                        "qzFieldTabOrder", "qzVisibleInEdit", "qzPromptVisible", "qzFieldX", "qzFieldY", "qzFieldWidth",
                        "qzFieldHeight", "qzFieldPromptX", "qzFieldPromptY", "qzFieldPromptWidth",
                        "qzFieldPromptHeight"} +
                f.moreNames,
            QVariantList{qint32(catalog), f.name, f.name, f.type, f.page, m_order, true, true, f.x, f.y, f.w, f.h,
                         f.x - 1500, f.y, 1400, 285} +
                f.moreValues);
    }

    // Compiles the catalog and loads its configuration object as a log-on would.
    std::shared_ptr<cCodeEnv> compile(long id) {
        const auto settings = catalog::ReadCatalogBuildSettings(conn, false, id);
        // ASSERT macros need a function returning void, so the failure is recorded here and a null
        // pointer returned below.
        EXPECT_TRUE(settings);
        if (!settings)
            return nullptr;
        catalog::CompiledRecordWriter w(conn, false);
        EXPECT_TRUE(w.WriteCatalogConfig(*settings, QByteArray()));
        return modMain::GetCodeEnv(conn, id, false);
    }

    ado::Recordset records(const QString& sql) {
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenKeyset, ado::adLockOptimistic);
        return rs;
    }

    recordform::frmSingle* open(const std::shared_ptr<cCodeEnv>& env, ado::Recordset& rs, bool adding,
                                widgets::GridControl* grid = nullptr) {
        auto* form = new recordform::frmSingle;
        // The environment is set before NewRecord or EditRecord, which open the form on it.
        form->setOGlobalEnv(env);
        RecordFormOpen req;
        req.rs = rs;
        req.grCallingGrid = grid;
        if (adding)
            form->NewRecord(req);
        else
            form->EditRecord(req);
        return form;
    }

    void shoot(QWidget* w, const QString& name) {
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
    }

    // Declared before the connection, so the database object is destroyed after it.
    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;

private:
    int m_order = 0;
};

inline std::string engineName(const ::testing::TestParamInfo<adotest::Engine>& info) {
    return adotest::engineName(info.param).toStdString();
}

} // namespace formtest
