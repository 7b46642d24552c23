#pragma once
// A fresh application database per engine for the catalog build tests, with helpers to
// add catalogs, build them and read their field rows back.
#include "../../platform/ado/AdoTestDatabase.h"

#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/build/frmBuildProc.h"
#include "platform/ado/Field.h"
#include "platform/vb/Variant.h"

#include <gtest/gtest.h>

namespace catalog::buildtest {

class CatalogBuild : public ::testing::TestWithParam<adotest::Engine> {
protected:
    void SetUp() override {
        db = std::make_unique<adotest::TestDatabase>(GetParam());
        ASSERT_FALSE(db->connectionString().isEmpty()) << db->error().toStdString();
        conn.Open(db->connectionString());
        catalog::CreateConfigTables(conn, QStringLiteral("Build-Pw1"));
        // The tests add the groups and cell formats they need: the seeded ones go.
        exec(QStringLiteral("DELETE FROM qzGroup WHERE qzGroup = 'Users'"));
        exec(QStringLiteral("DELETE FROM qzUserConfigFormat"));
    }

    void exec(const QString& sql) { conn.Execute(sql); }

    void addCatalog(long id, const QString& sql, const QString& tabs = QString(), const QString& type = "M") {
        exec(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                            "qzFormGenerator, qzTabs) VALUES (%1, '%2', '%3', 'Default', '%4')")
                 .arg(id)
                 .arg(type, QString(sql).replace("'", "''"), tabs));
    }

    // Builds the catalog; what the build has to tell the designer.
    QStringList build(long id) {
        auto s = catalog::ReadCatalogBuildSettings(conn, false, id);
        if (!s) {
            ADD_FAILURE() << "no catalog " << id;
            return {};
        }
        catalog::build::frmBuildProc proc;
        proc.InitializeUserViews(*s, false, conn, QStringLiteral("F1"));
        return proc.notes();
    }

    // One text per field row in page and tab order: the columns asked, joined by ",".
    QStringList rows(long id, const QString& columns) {
        QStringList out;
        ado::Recordset rs = conn.Execute(QStringLiteral("SELECT %1 FROM qzUserConfigCatalogDetails WHERE "
                                                        "qzCatalogId=%2 ORDER BY qzFieldTabDialogPage, "
                                                        "qzFieldTabOrder, qzFieldName")
                                             .arg(columns)
                                             .arg(id));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const QVariant v = rs.Fields(i).Value();
                values << (vb::IsNull(v)                              ? QString()
                               : v.metaType().id() == QMetaType::Bool ? QString::number(v.toBool())
                                                                      : v.toString());
            }
            out << values.join(',');
        }
        return out;
    }

    QString row(long id, const QString& field, const QString& columns) {
        for (const QString& r : rows(id, "qzFieldName, " + columns))
            if (r.section(',', 0, 0) == field)
                return r.section(',', 1);
        return QStringLiteral("<none>");
    }

    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;
};

} // namespace catalog::buildtest
