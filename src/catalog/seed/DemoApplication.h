#pragma once
// The demo application (data/demo): a small order-keeping application loaded into a new
// database beside the system set and compiled by the catalog build as a designer's would
// be, with its sample rows.
//
//   catalog::CreateDemoDatabase("Provider=...;Data Source=demo.db", password);
//   catalog::seed::DemoDump(conn);  // the same lines for two creations on one day

#include "catalog/ConfigSchema.h"
#include "platform/ado/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace catalog {

// CreateApplicationDatabase with the demo inside the same transaction. The sample dates
// are moved so that the last order lies three days before `today`. The demo's user Demo
// (group Users, who works with the Sales catalogs) gets the password of SYSTEM.
void CreateDemoDatabase(const QString& connectionString, const QString& systemPassword,
                        const QString& userId = QString(), const QString& password = QString(),
                        const QDate& today = QDate::currentDate());

namespace seed {

// The demo's title, shown in the main window's caption.
inline constexpr const char* kDemoTitle = "Quillark Demo";
// The user who works with the demo's catalogs.
inline constexpr const char* kDemoUser = "Demo";

// A column "c INTEGER DELETED WITH parent": deleting a row of the table `parent` deletes
// the rows of `table` whose c holds that row's key.
struct DeletedWith {
    QString table;
    QString column;
    QString parent;
};

// A column that names a row of `parent` by that table's key: a foreign key, so that a row
// still named cannot be deleted.
struct References {
    QString table;
    QString column;
    QString parent;
};

// A demo table statement: "CREATE TABLE name (column TYPE [PRIMARY KEY] [DELETED WITH
// parent] [REFERENCES parent], ..., INDEX (c, ...))" with the types COUNTER, INTEGER,
// VARCHAR(n), MEMO, DOUBLE, BOOLEAN, DATETIME, BLOB. A DELETED WITH is appended to
// `deletedWith`, a REFERENCES to `references`, when given.
// Throws vb::Error naming what it does not understand.
TableDef ParseDemoTable(const QString& statement, QList<DeletedWith>* deletedWith = nullptr,
                        QList<References>* references = nullptr);

// Loads the demo into a database that holds a new system set and the application's base
// rows: tables, catalogs, the user Demo, sample rows, the build's two passes, the start-up
// record and the grouped view of Orders. Runs in the caller's transaction; throws vb::Error.
void LoadDemo(ado::Connection& conn, const QDate& today, const QString& demoPassword);

// Every application row (no password hash) and every row of the demo's tables, compiled
// records and layouts unzipped, sorted: two creations on one day dump alike.
QStringList DemoDump(ado::Connection& conn);

} // namespace seed

} // namespace catalog
