// The generated site's helpers: the connection helper, the cipher and encoder wrappers,
// each created by name as the site's pages do.
#include "../platform/ado/AdoTestDatabase.h"
#include "core/CEncr.h"
#include "platform/com/Objects.h"
#include "platform/crypt/Cipher.h"
#include "support/MailServers.h"
#include "web/WebClasses.h"
#include "web/clsDb.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

std::unique_ptr<QObject> create(const char* progId) {
    modMain::RegisterWebUtilities();
    return com::CreateObject(QString::fromLatin1(progId));
}

QString open(QVariant& conn, const QString& connect) {
    const std::unique_ptr<QObject> db = create("qzWeb.clsDb");
    QVariantList args{conn, connect};
    const QString result = com::CallMethodByRef(db.get(), QStringLiteral("OpenDbConnection"), args).toString();
    conn = args[0];
    return result;
}

} // namespace

TEST(WebHelpers, TheEncoderWrappersRoundTripAndTheCipherNeedsTheInstallationsKey) {
    const std::unique_ptr<QObject> gen = create("qzWeb.clsGenerateNow");
    auto call = [&](const char* member, const QString& text) {
        return com::CallMethod(gen.get(), QString::fromLatin1(member), {text}).toString();
    };
    EXPECT_EQ(call("ObfuscateString", QStringLiteral("abc")), QStringLiteral("162636"));
    EXPECT_EQ(call("ObfuscateString", QStringLiteral("  abc  ")), QStringLiteral("162636"));
    EXPECT_EQ(call("UnobfuscateString", QStringLiteral("162636")), QStringLiteral("abc"));
    EXPECT_EQ(call("UnobfuscateString", QStringLiteral("1626363")), QStringLiteral("abc"));

    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("cipher.key"));
    cipher::setKeyFile(keyFile);
    EXPECT_EQ(call("GetDES", QStringLiteral("secret")), QString());
    EXPECT_FALSE(QFile::exists(keyFile)) << "a page never makes a key of its own";
    ASSERT_FALSE(CEncr().EncryptString(QStringLiteral("x")).isEmpty()); // the installation's key now exists
    const QString token = call("GetDES", QStringLiteral("secret"));
    EXPECT_NE(token, QStringLiteral("secret"));
    EXPECT_EQ(CEncr().DecryptString(token), QStringLiteral("secret"));
    cipher::setKeyFile(QString());
}

TEST(WebHelpers, OpenDbConnectionHandsOverAnOpenConnectionOrTheProvidersMessage) {
    adotest::TestDatabase file(adotest::Engine::Sqlite);
    ASSERT_FALSE(file.connectionString().isEmpty()) << file.error().toStdString();
    QVariant conn = QStringLiteral("before");
    EXPECT_EQ(open(conn, file.connectionString()), QString());
    ASSERT_TRUE(conn.canConvert<ado::Connection>());
    EXPECT_EQ(conn.value<ado::Connection>().State(), ado::adStateOpen);
    conn.value<ado::Connection>().Close();

    conn = QStringLiteral("before");
    const QString missing = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/none.db");
    const QString message = open(conn, missing);
    EXPECT_TRUE(message.contains(QLatin1String("none.db"))) << message.toStdString();
    EXPECT_EQ(conn, QVariant(QStringLiteral("before")));

    adotest::TestDatabase server(adotest::Engine::Postgres);
    ASSERT_FALSE(server.connectionString().isEmpty()) << server.error().toStdString();
    EXPECT_EQ(open(conn, server.connectionString()), QString());
    ASSERT_TRUE(conn.canConvert<ado::Connection>());
    EXPECT_EQ(conn.value<ado::Connection>().State(), ado::adStateOpen);
    conn.value<ado::Connection>().Close();
}

TEST(WebHelpers, OpenDbConnectionGivesUpOnASilentServerAfterTenSeconds) {
    qztest::SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    QVariant conn = 42;
    QElapsedTimer clock;
    clock.start();
    const QString message = open(
        conn,
        QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=x;User ID=u").arg(silent.port()));
    const qint64 waited = clock.elapsed();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_GE(waited, 9500);
    EXPECT_LT(waited, 12000);
    EXPECT_EQ(conn, QVariant(42));
}
