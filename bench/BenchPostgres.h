#pragma once
// The connection string of a new database on the tests' PostgreSQL server (named by
// source <(scripts/services start)), or "" after printing that PostgreSQL is skipped.
// The caller creates the database and drops it again.

#include <QRandomGenerator>
#include <QString>
#include <cstdio>

namespace bench {

inline QString postgresDatabase() {
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST"), port = qEnvironmentVariable("QZ_TEST_PG_PORT"),
                  user = qEnvironmentVariable("QZ_TEST_PG_USER");
    if (host.isEmpty()) {
        std::printf("PostgreSQL: skipped, no server named (source <(scripts/services start) first)\n");
        return QString();
    }
    const QString name = QStringLiteral("qz_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
        .arg(port.isEmpty() ? host : host + QLatin1Char(',') + port, name, user);
}

} // namespace bench
