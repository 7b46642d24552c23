/*
 * Runs CRegistry's create, read and delete calls against a registry kept in files below a
 * temporary folder. Rows of name, value and type go both ways: creating writes them and may
 * convert values in the caller's table, and reading replaces the value column in place. The root
 * folder is shared by the whole process, so the fixture sets it before each test touches a key.
 */
#include "core/CRegistry.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { win::RegistryKey::setRootFolder(dir.path()); }
    // Moves the root to an unused path, so that later registry access does not find this test's
    // values.
    void TearDown() override { win::RegistryKey::setRootFolder(dir.filePath(QStringLiteral("after"))); }
    QTemporaryDir dir;
    CRegistry reg;
    const QString key = QStringLiteral("Software\\Quillark\\Window");
};

} // namespace

TEST_F(CRegistryTest, WritesByTypeNameAndReadsByStoredType) {
    // Type names match in any letter case. "BINARY" is not a type that gets written: its row is
    // skipped and the call still returns true.
    RegistryValueTable rows = {
        {QStringLiteral("Left"), QStringLiteral("120"), QStringLiteral("number")},
        {QStringLiteral("Caption"), QStringLiteral(""), QStringLiteral("String")},
        {QStringLiteral("Folder"), QStringLiteral("%HOME%/x"), QStringLiteral("STRING_EXPAND")},
        {QStringLiteral("Width"), 2.5, QStringLiteral("NUMBER")},
        {QStringLiteral("Blob"), QStringLiteral("x"), QStringLiteral("BINARY")},
    };
    EXPECT_TRUE(reg.CreateHKEY_CURRENT_USER(key, rows));
    EXPECT_EQ(rows[0][1], QVariant(qint32(120))); // the integer written replaces the text
    EXPECT_EQ(rows[3][1], QVariant(qint32(2))); // rounded half to even

    // For a value missing from an existing key, the requested type picks the result: "STRING" and
    // "STRING_EXPAND" give an empty string, "NUMBER" gives 0, and another type leaves the cell
    // alone. So "Blob" loses its "kept", while "Gone3" keeps its "x".
    RegistryValueTable back = {
        {QStringLiteral("Left"), QVariant(), QStringLiteral("STRING")}, // stored type wins
        {QStringLiteral("Caption"), QStringLiteral("old"), QStringLiteral("NUMBER")},
        {QStringLiteral("Folder"), QVariant(), QStringLiteral("STRING")},
        {QStringLiteral("Blob"), QStringLiteral("kept"), QStringLiteral("STRING")}, // never written: missing
        {QStringLiteral("Gone1"), QStringLiteral("x"), QStringLiteral("STRING_EXPAND")},
        {QStringLiteral("Gone2"), QStringLiteral("x"), QStringLiteral("NUMBER")},
        {QStringLiteral("Gone3"), QStringLiteral("x"), QStringLiteral("OTHER")},
    };
    {
        // The block ends the QSettings object's life, which writes the value to the file before
        // CRegistry reads it. The stored type is one that the reading leaves out, so the cell
        // stays "kept".
        QSettings raw(win::RegistryKey::fileOf(win::RegistryRoot::CurrentUser), QSettings::IniFormat);
        raw.setValue(QStringLiteral("Software/Quillark/Window/Multi"), QStringLiteral("multi_sz:a"));
    }
    back << QVariantList{QStringLiteral("Multi"), QStringLiteral("kept"), QStringLiteral("STRING")};
    reg.GetHKEY_CURRENT_USER(key, back);
    const QVariant expected[] = {qint32(120), QString(), QStringLiteral("%HOME%/x"), QString(),
                                 QString(),   qint32(0), QStringLiteral("x"),        QStringLiteral("kept")};
    for (qsizetype i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i][1], expected[i]) << back[i][0].toString().toStdString();

    RegistryValueTable untouched = {{QStringLiteral("Left"), QStringLiteral("mine"), QStringLiteral("NUMBER")}};
    // A missing key differs from a missing value: here the "NUMBER" row is not set to 0 but left
    // as the caller filled it.
    reg.GetHKEY_LOCAL_MACHINE(key, untouched); // no such key there
    EXPECT_EQ(untouched[0][1], QVariant(QStringLiteral("mine")));
}

TEST_F(CRegistryTest, BadRowsAreReportedAndUnwritableKeysReturnFalse) {
    // The middle row cannot be converted. Rows are written one by one without rollback, so "A" is
    // stored and "C" is not reached.
    RegistryValueTable rows = {
        {QStringLiteral("A"), 1, QStringLiteral("NUMBER")},
        {QStringLiteral("B"), QStringLiteral("not a number"), QStringLiteral("NUMBER")},
        {QStringLiteral("C"), 3, QStringLiteral("NUMBER")},
    };
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(reg.CreateHKEY_CURRENT_USER(key, rows));
    EXPECT_EQ(qztest::dialogs().messages().value(0), QStringLiteral("Error creating registry keys.\rType mismatch"));
    RegistryValueTable back = {{QStringLiteral("A"), QVariant(), QStringLiteral("NUMBER")},
                               {QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("OTHER")}};
    reg.GetHKEY_CURRENT_USER(key, back);
    EXPECT_EQ(back[0][1], QVariant(qint32(1))); // rows before the bad one stay written
    // "OTHER" leaves a missing value alone, so "x" proves that "C" was not written; a stored 3
    // would have replaced it.
    EXPECT_EQ(back[1][1], QVariant(QStringLiteral("x")));

    // The row has no type cell, which the reading needs. It is reported in a box and does not
    // escape as an exception.
    RegistryValueTable shortRow = {{QStringLiteral("A"), 1}};
    qztest::dialogs().expectMsgBox();
    reg.GetHKEY_CURRENT_USER(key, shortRow);
    EXPECT_EQ(qztest::dialogs().messages().value(1),
              QStringLiteral("Error reading registry keys.\rSubscript out of range"));

    // A plain file stands where the registry root needs a folder, so nothing can be created below
    // it, whatever rights the test runs with.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    win::RegistryKey::setRootFolder(dir.filePath(QStringLiteral("file/below")));
    RegistryValueTable ok = {{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("STRING")}};
    EXPECT_FALSE(reg.CreateHKEY_CURRENT_USER(key, ok)); // reported, not passed over
}

TEST_F(CRegistryTest, DeletingAMachineKey) {
    RegistryValueTable rows = {{QStringLiteral("DisplayName"), QStringLiteral("App"), QStringLiteral("STRING")}};
    const QString uninstall = QStringLiteral("Software\\Uninstall");
    ASSERT_TRUE(reg.CreateHKEY_LOCAL_MACHINE(uninstall + QStringLiteral("\\App"), rows));
    reg.DeleteHKEY_LOCAL_MACHINE(uninstall, QStringLiteral("Missing"));
    // An empty name must delete nothing. Taken as a path it would mean the parent key itself, with
    // "App" below it.
    reg.DeleteHKEY_LOCAL_MACHINE(uninstall, QString());
    EXPECT_TRUE(win::RegistryKey(win::RegistryRoot::LocalMachine, uninstall + QStringLiteral("\\App")).exists());
    reg.DeleteHKEY_LOCAL_MACHINE(uninstall, QStringLiteral("App"));
    EXPECT_FALSE(win::RegistryKey(win::RegistryRoot::LocalMachine, uninstall + QStringLiteral("\\App")).exists());
}
