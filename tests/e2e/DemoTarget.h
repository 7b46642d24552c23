#pragma once
// The database a walk runs on: a new demo file, or a new database on the tests' PostgreSQL
// server (dropped again at the end).

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QRandomGenerator>
#include <QString>

namespace qztest {

class DemoTarget {
public:
    DemoTarget(ado::SqlTarget target, const QString& folder)
    {
        if (target == ado::SqlTarget::Sqlite) {
            m_connection = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                           QDir(folder).filePath(QStringLiteral("demo.db"));
            return;
        }
        const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
        if (host.isEmpty())
            return;
        m_server = QStringLiteral("%1,%2").arg(host, qEnvironmentVariable("QZ_TEST_PG_PORT"));
        m_name = QStringLiteral("qz_e2e_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        m_connection = pg(m_name);
    }
    ~DemoTarget()
    {
        if (m_name.isEmpty())
            return;
        try {
            ado::Connection admin;
            admin.Open(pg(QStringLiteral("postgres")));
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
        } catch (const vb::Error&) {
        }
    }
    DemoTarget(const DemoTarget&) = delete;
    DemoTarget& operator=(const DemoTarget&) = delete;
    // Empty when the PostgreSQL server of the tests is not running.
    const QString& connection() const { return m_connection; }

private:
    QString pg(const QString& database) const
    {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
            .arg(m_server, database, qEnvironmentVariable("QZ_TEST_PG_USER"));
    }
    QString m_connection, m_server, m_name;
};

inline QString engineName(ado::SqlTarget target) { return target == ado::SqlTarget::Sqlite ? "sqlite" : "postgres"; }

} // namespace qztest
