// The generated site's log-on for a user offered 200 catalogs: writing the user's menu page
// and the 200 catalog pages, against reading what it needs with plain recordsets in the same
// run: the start-up row and the user's views with their 200 page rows, in one statement as
// the log-on reads them (best of seven runs each: the log-ons of a running site, whose
// unchanged pages are not written again; the first log-on, which writes every page, is
// printed as well). Prints the ratio; goal: at most 2.

#include "BenchTiming.h"
#include "core/CEncr.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/Cipher.h"
#include "web/WebFixture.h"
#include "web/clsGenerateNow.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int catalogs = 200;
    QTemporaryDir dir;
    cipher::setKeyFile(dir.filePath(QStringLiteral("cipher.key")));
    CEncr().EncryptString(QStringLiteral("make the key"));
    QDir(dir.path()).mkdir(QStringLiteral("generated"));
    ado::Connection conn;
    conn.Open(webtest::CreateWebFixtureFile(dir.filePath(QStringLiteral("web.db"))));

    const clsEncodeEncr encoder;
    QString startup = QStringLiteral("SC,1,%1").arg(catalogs);
    const QString page = QStringLiteral("<%\r\n") + QString(4000, QLatin1Char('x')) + QStringLiteral("\r\n%>");
    for (int id = 1; id <= catalogs; ++id) {
        startup += QStringLiteral(",%1,1,%2,False,%3,%4")
                       .arg(id)
                       .arg(id / 20 + 1)
                       .arg(encoder.EncodeString(QStringLiteral("Group %1").arg(id / 20 + 1)),
                            encoder.EncodeString(QStringLiteral("Catalog %1").arg(id)));
        webtest::AddRow(conn, QStringLiteral("qzZSystemConfigCatalogXe"),
                        {QStringLiteral("qzCatalogId"), QStringLiteral("qzPage")}, {id, page});
        webtest::AddRow(conn, QStringLiteral("qzZSystemConfigCatalogViews"),
                        {QStringLiteral("qzCatalogId"), QStringLiteral("qzGroup")}, {id, QStringLiteral("Staff")});
    }
    webtest::AddRow(conn, QStringLiteral("qzZSystemConfigCatalogXe"),
                    {QStringLiteral("qzCatalogId"), QStringLiteral("qzPage")}, {-1, startup});
    webtest::AddRow(conn, QStringLiteral("qzGroupUsersContainer"),
                    {QStringLiteral("qzUserId"), QStringLiteral("qzGroup")},
                    {QStringLiteral("anna"), QStringLiteral("Staff")});

    const auto readAll = [&] {
        long size = 0;
        const auto read = [&](const QString& sql, const QVariantList& values) {
            ado::Recordset rs;
            rs.Open(sql, conn, ado::adOpenKeyset, ado::adLockReadOnly, values);
            for (; !rs.IsEOF(); rs.MoveNext())
                size += rs.Fields(0).Value().toString().size();
            rs.Close();
        };
        read(QStringLiteral("SELECT qzPage FROM qzZSystemConfigCatalogXe WHERE qzCatalogId = -1 UNION ALL "
                            "SELECT x.qzPage FROM (SELECT DISTINCT v.qzCatalogId FROM qzGroupUsersContainer g, "
                            "qzZSystemConfigCatalogViews v WHERE g.qzGroup = v.qzGroup AND g.qzUserId = ? AND "
                            "(v.qzUserId = '' OR v.qzUserId = ? OR v.qzUserId IS NULL)) s "
                            "LEFT JOIN qzZSystemConfigCatalogXe x ON x.qzCatalogId = s.qzCatalogId"),
             {QStringLiteral("anna"), QStringLiteral("anna")});
        return size;
    };
    QVariant c = QVariant::fromValue(conn);
    const auto logOn = [&] {
        return long(web::clsGenerateNow()
                        .GenForUser(c, dir.path(), QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("dsn"),
                                    QStringLiteral("Acme"), QString(), QStringLiteral("True"),
                                    QStringLiteral("Log out"))
                        .size());
    };
    long result = 0;
    const double firstMs = bench::bestOf(1, logOn, result);
    const double readMs = bench::bestOf(7, readAll, result);
    const double logOnMs = bench::bestOf(7, logOn, result);
    std::printf("%d catalogs: plain reads %.1f ms, log-on %.1f ms (first log-on %.1f ms)\n", catalogs, readMs, logOnMs,
                firstMs);
    std::printf("log-on / plain reads: %.2f (goal <= 2)\n", logOnMs / readMs);
    conn.Close();
    cipher::setKeyFile(QString());
    return 0;
}
