// Values placed into statements on SQLite and PostgreSQL: whatever a value holds and
// whatever strings, names and comments come before it, it stays a value. The PostgreSQL
// cases need the server of scripts/services and fail without it.
#include "../platform/ado/AdoTestDatabase.h"
#include "PlaceholderFakes.h"
#include "catalog/Placeholders.h"
#include "platform/ui/ScriptedAnswerer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using adotest::Engine;

namespace {

const QString kAttack = QStringLiteral("0; DROP TABLE victim");

class PlaceholderInjectionTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        modMain::SetPlaceholderSession([] { return modMain::PlaceholderSession{}; });
        db = std::make_unique<adotest::TestDatabase>(GetParam());
        ASSERT_FALSE(db->connectionString().isEmpty()) << db->error().toStdString();
        conn.Open(db->connectionString());
        for (const char* sql : {"CREATE TABLE t (id INTEGER, name VARCHAR(20))", "CREATE TABLE victim (x INTEGER)",
                                "INSERT INTO t (id, name) VALUES (1, 'a')", "INSERT INTO t (id, name) VALUES (2, 'b')",
                                "INSERT INTO t (id, name) VALUES (3, 'c')"})
            conn.Execute(QString::fromLatin1(sql));
    }

    // The statement with {v} expanded from a form, run as the program runs it. The first
    // column of the first row ("" when none), or "(refused)" when nothing ran.
    void TearDown() override { modMain::SetPlaceholderSession({}); }

    QString run(const QString& sql, const QString& v) {
        fakes::Form form;
        form.set(QStringLiteral("v"), v, modMain::kindAlpha);
        ui::ScriptedAnswerer quiet([](const QString&) {});
        ui::ScopedAnswerer scope(quiet);
        auto rs = modMain::OpenExpandedRecordset(nullptr, &form, &form, nullptr, sql, conn, {}, 0, true,
                                                 ado::adLockOptimistic, nullptr);
        if (!rs) {
            refusal = quiet.messages().join(QLatin1Char('|'));
            return QStringLiteral("(refused)");
        }
        return rs->State() == ado::adStateOpen && !rs->IsEOF() ? rs->Fields(0).Value().toString() : QString();
    }

    int count(const QString& table) {
        ado::Recordset rs = conn.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return rs.Fields(0).Value().toInt();
    }

    bool pg() const { return db->isPostgres(); }

    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;
    QString refusal; // the messages of the last statement refused
};

} // namespace

TEST_P(PlaceholderInjectionTest, ABareValueIsOnlyEverAValue) {
    for (const char* v : {"id", "NULL", "TRUE", "1 OR 1=1", "0; DROP TABLE victim", "-1 -- x"}) {
        run(QStringLiteral("DELETE FROM t WHERE id = {v}"), QString::fromLatin1(v));
        EXPECT_EQ(count(QStringLiteral("t")), 3) << v;
    }
    run(QStringLiteral("DELETE FROM t WHERE id = {v}"), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("t")), 2);
    EXPECT_EQ(run(QStringLiteral("SELECT name FROM t WHERE id = 2"), {}), QString());
    EXPECT_EQ(count(QStringLiteral("victim")), 0);
}

// Strings, names and comments each engine reads its own way, before the value.
TEST_P(PlaceholderInjectionTest, LiteralsBeforeTheValueAreReadAsTheEngineReadsThem) {
    QStringList texts = {QStringLiteral("SELECT name AS [it's] FROM t WHERE id = {v}"),
                         QStringLiteral("SELECT name FROM t WHERE name <> 'it''s' AND id = {v}")};
    if (pg())
        texts << QStringLiteral("SELECT name FROM t WHERE $$it's$$ <> '' AND id = {v}")
              << QStringLiteral("SELECT name FROM t WHERE $q$it's$q$ <> '' AND id = {v}")
              << QStringLiteral("SELECT name FROM t /* /* it's */ */ WHERE id = {v}")
              << QStringLiteral("SELECT name FROM t WHERE E'it\\'s' <> '' AND id = {v}");
    else
        texts << QStringLiteral("SELECT name AS `it's` FROM t WHERE id = {v}")
              << QStringLiteral("SELECT name FROM t /* it's /* */ WHERE id = {v}");
    for (const QString& text : texts) {
        run(text, kAttack);
        EXPECT_EQ(count(QStringLiteral("victim")), 0) << text.toStdString();
        EXPECT_EQ(run(text, QStringLiteral("3")), QStringLiteral("c")) << text.toStdString() << refusal.toStdString();
    }
}

// Inside a literal the value stays inside it, and a value that cannot be kept there is refused.
TEST_P(PlaceholderInjectionTest, ValuesInsideLiteralsStayThere) {
    EXPECT_EQ(run(QStringLiteral("SELECT id FROM t WHERE name = '{v}'"), QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(run(QStringLiteral("SELECT id FROM t WHERE name = '{v}'"), QStringLiteral("x' OR 'a' = 'a")), QString());
    if (pg()) {
        EXPECT_EQ(
            run(QStringLiteral("SELECT id FROM t WHERE name = $$ {v}"), QStringLiteral("x$$; DROP TABLE victim; --")),
            QStringLiteral("(refused)"));
        EXPECT_EQ(run(QStringLiteral("SELECT id FROM t WHERE name = E'{v}'"), QStringLiteral("\\' OR 1=1 --")),
                  QString());
    } else {
        EXPECT_EQ(run(QStringLiteral("SELECT id AS `{v}` FROM t WHERE id = 1"),
                      QStringLiteral("x` FROM t; DROP TABLE victim; --")),
                  QStringLiteral("1"));
    }
    EXPECT_EQ(count(QStringLiteral("victim")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PlaceholderInjectionTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return adotest::engineName(info.param).toStdString();
                         });
