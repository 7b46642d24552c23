// Two program instances save the same customer (on PostgreSQL, and on SQLite): the second is refused with
// the record form's message for a row changed elsewhere, and the first one's save stays.
// Each instance is this test program started again on the disabled WriterChild case: it
// opens the record form on the database named in QZ_WRITER_DATABASE, says "loaded", and
// saves its name (QZ_WRITER_NAME) when a line "save" arrives.

#include "KillRun.h"

#include "../recordform/RecordCycleFixture.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/inputs/MaskedEdit.h"

#include <QProcess>
#include <QPushButton>
#include <iostream>
#include <string>

using namespace cycletest;

namespace {

// The record form of an instance, on the database the parent made (none of its own).
class WriterChild : public Cycle {
protected:
    void SetUp() override {
        Session().gbInteractive = true;
        Session().gcolRunning.Clear();
        conn.Open(qEnvironmentVariable("QZ_WRITER_DATABASE"));
    }
};

TEST_P(WriterChild, DISABLED_SavesWhenTold) {
    auto env = std::make_shared<cCodeEnv>();
    ASSERT_TRUE(env->InitCatConfig(12, conn, false));
    env->EventsStart();
    QPointer<recordform::frmSingle> form = open(env, records(), false, false);
    ASSERT_TRUE(form);
    std::cout << "loaded" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    form->controls()
        .ControlOf(env->IXGetArrayIndexByRealFieldName(QStringLiteral("Name")))
        ->as<widgets::MaskedEdit>()
        ->setText(qEnvironmentVariable("QZ_WRITER_NAME"));
    killtest::GoOnAnswerer answers(false); // closing after a refusal keeps nothing
    form->button(0)->click(); // OK: saves and closes, or stays open after its box
    std::cout << (form && form->isVisible() ? "refused" : "saved") << std::endl;
    for (const QString& box : answers.boxes)
        std::cout << "box " << box.toStdString() << std::endl;
    for (const QString& shown : answers.details)
        std::cout << "details " << shown.toStdString() << std::endl;
    if (form)
        form->close();
}

INSTANTIATE_TEST_SUITE_P(Instance, WriterChild, ::testing::Values(Engine::Postgres));

// Starts an instance on the database; returns once its form has loaded the record.
void startWriter(QProcess& p, const QString& database, const QString& name) {
    qputenv("QZ_WRITER_DATABASE", database.toUtf8());
    qputenv("QZ_WRITER_NAME", name.toUtf8());
    p.setProcessChannelMode(QProcess::MergedChannels);
    killtest::startChild(p, QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=Instance/WriterChild.DISABLED_SavesWhenTold/*")});
    QByteArray out;
    while (!out.contains("loaded\n") && p.waitForReadyRead(60000))
        out += p.readAll();
    ASSERT_TRUE(out.contains("loaded\n")) << out.toStdString();
}

QByteArray save(QProcess& p) {
    p.write("save\n");
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.readAll();
}

class TwoWriters : public Cycle {};

TEST_P(TwoWriters, TheSecondSaveOfARowIsRefusedAndTheFirstStays) {
    makeEnv({field("Name", "A", 300), field("City", "A", 700)});
    const QString database = db->connectionString();
    QProcess first, second;
    startWriter(first, database, QStringLiteral("Alma"));
    startWriter(second, database, QStringLiteral("Bea"));
    const QByteArray one = save(first);
    EXPECT_TRUE(one.contains("saved\n") && !one.contains("box ")) << one.toStdString();
    const QByteArray two = save(second);
    EXPECT_TRUE(two.contains("refused\nbox Unable to update.||Another user has changed this record")) << two.toStdString();
    EXPECT_TRUE(two.contains("details Row cannot be located for updating. Some values may have been changed since it "
                             "was last read."))
        << two.toStdString();

    EXPECT_EQ(stored("Name"), QVariant("Alma"));
    EXPECT_EQ(stored("City"), QVariant("Oslo"));
    EXPECT_EQ(count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoWriters, ::testing::Values(Engine::Postgres, Engine::Sqlite),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
