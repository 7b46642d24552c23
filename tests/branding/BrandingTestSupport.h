#pragma once
// What the branding tests share: a screenshot of a window, and a new database holding
// the configuration tables on the engine under test.

#include "catalog/CatalogTestDb.h"
#include "catalog/seed/CreateDatabase.h"
#include "platform/ado/Connection.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace qztest {

inline void screenshot(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

// Creates the database in `folder` (or on the test server) and opens `conn` on it.
inline void openConfigDatabase(ado::SqlTarget engine, const QString& folder, std::unique_ptr<NewDatabaseTarget>& target,
                               ado::Connection& conn) {
    target = NewDatabaseTarget::make(engine, folder);
    ASSERT_TRUE(target) << CatalogTestDb::lastError().toStdString();
    ado::Connection::CreateDatabase(target->connectionString());
    conn.Open(target->connectionString());
    catalog::CreateConfigTables(conn, QStringLiteral("Pw-1234"));
}

} // namespace qztest
