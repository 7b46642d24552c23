// The generated site's log-on for a user offered 200 catalogs: writing the user's menu page
// and the 200 catalog pages, against the least the log-on must do in the same run: read what
// it needs with plain recordsets (the start-up row and the user's views with their 200 page
// rows, in one statement as the log-on reads them) and look at each of its 201 page files on
// disk (a stat each, as a page changed or removed there must be written again). Best of seven
// runs each: the log-ons of a running site, whose unchanged pages are not written again; the
// first log-on, which writes every page, is printed as well. Prints the ratio; goal: at most 2.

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
#include <sys/stat.h>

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
    // The page files as the first log-on left them.
    QList<QByteArray> files;
    for (const QString& name : QDir(dir.filePath(QStringLiteral("generated"))).entryList(QDir::Files))
        files << QFile::encodeName(dir.filePath(QStringLiteral("generated/") + name));
    if (files.size() != catalogs + 1) {
        std::printf("the first log-on left %lld page files, not %d: cannot measure\n", qlonglong(files.size()), catalogs + 1);
        return 1;
    }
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
        for (const QByteArray& f : files) {
            struct stat st {};
            if (::stat(f.constData(), &st) == 0)
                size += long(st.st_size);
        }
        return size;
    };
    const double readMs = bench::bestOf(7, readAll, result);
    const double logOnMs = bench::bestOf(7, logOn, result);
    std::printf("%d catalogs: plain reads %.2f ms, log-on %.2f ms (first log-on %.1f ms)\n", catalogs, readMs, logOnMs,
                firstMs);
    std::printf("log-on / plain reads: %.2f (goal <= 2)\n", logOnMs / readMs);
    conn.Close();
    cipher::setKeyFile(QString());
    return 0;
}
