/*
 * Tests the registry keys that are kept in files, one file per root. The root folder is state
 * shared by all keys, so the fixture points it at a fresh temporary folder before each test and
 * away again afterwards. The tests write through one key object and read through another, or write
 * the file directly with QSettings, so that what is checked is what was stored.
 */
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { win::RegistryKey::setRootFolder(dir.path()); }
    // Runs before dir is deleted. The new root lies inside dir, so later keys in the process don't
    // see this test's values.
    void TearDown() override { win::RegistryKey::setRootFolder(dir.filePath(QStringLiteral("after"))); }
    QTemporaryDir dir;
};

} // namespace

// Writes in an inner block so that the first key object is gone before a second one reads the
// values back.
TEST_F(Registry, TypedValuesRoundTripPerScope) {
    using win::RegistryType;
    {
        win::RegistryKey key(win::RegistryRoot::CurrentUser, QStringLiteral("Software\\Quillark\\Settings"));
        EXPECT_FALSE(key.exists());
        key.setValue(QStringLiteral("Title"), RegistryType::String, QStringLiteral("A \u00e9 \u5317"));
        key.setValue(QStringLiteral("Path"), RegistryType::ExpandString, QStringLiteral("%HOME%\\x"));
        // The smallest 32-bit number, written as a subtraction because 2147483648 alone doesn't
        // fit an int.
        key.setValue(QStringLiteral("Left"), RegistryType::Number, qint32(-2147483647 - 1));
        // The name holds both path separators and a percent sign, none of which may split it or be
        // taken as an escape. The null text has to come back as an empty String, not as a missing
        // value.
        key.setValue(QStringLiteral("a/b\\c%d"), RegistryType::String, QString());
        // Outer blanks, comma, semicolon, line break, quotes and "@Variant(" all have a meaning in
        // QSettings' INI format and have to survive as plain text.
        key.setValue(QStringLiteral("Odd text"), RegistryType::String,
                     QStringLiteral("  a, b;\r\n\"q\" @Variant(x) = y  "));
        // A value of type Other isn't stored: the table below expects None for it.
        key.setValue(QStringLiteral("Skipped"), RegistryType::Other, 1);
        key.setValue(QString(), RegistryType::String, QStringLiteral("the key's own value"));
        EXPECT_TRUE(key.flush());
    }
    // The same key spelled with forward slashes and a trailing one.
    win::RegistryKey key(win::RegistryRoot::CurrentUser, QStringLiteral("Software/Quillark/Settings/"));
    EXPECT_TRUE(key.exists());
    const struct {
        QString name;
        RegistryType type;
        QVariant data;
    } cases[] = {
        {QStringLiteral("Title"), RegistryType::String, QStringLiteral("A \u00e9 \u5317")},
        {QStringLiteral("Path"), RegistryType::ExpandString, QStringLiteral("%HOME%\\x")},
        {QStringLiteral("Left"), RegistryType::Number, qint32(-2147483647 - 1)},
        {QStringLiteral("a/b\\c%d"), RegistryType::String, QString()},
        {QStringLiteral("Odd text"), RegistryType::String, QStringLiteral("  a, b;\r\n\"q\" @Variant(x) = y  ")},
        {QStringLiteral("Skipped"), RegistryType::None, QVariant()},
        {QString(), RegistryType::String, QStringLiteral("the key's own value")},
        {QStringLiteral("%"), RegistryType::None, QVariant()},
    };
    // "Skipped" and the never written "%" have to give None with an invalid QVariant.
    for (const auto& c : cases) {
        const win::RegistryValue v = key.value(c.name);
        EXPECT_EQ(v.type, c.type) << c.name.toStdString();
        EXPECT_EQ(v.data, c.data) << c.name.toStdString();
    }
    // The same path under the other root has to stay unknown.
    EXPECT_FALSE(
        win::RegistryKey(win::RegistryRoot::LocalMachine, QStringLiteral("Software\\Quillark\\Settings")).exists());
    EXPECT_NE(win::RegistryKey::fileOf(win::RegistryRoot::CurrentUser),
              win::RegistryKey::fileOf(win::RegistryRoot::LocalMachine));
}

TEST_F(Registry, ForeignValuesAreOtherAndFailedWritesAreReported) {
    {
        // The block ends before the key is read because QSettings writes its changes to the file
        // at the latest when it is destroyed.
        QSettings raw(win::RegistryKey::fileOf(win::RegistryRoot::CurrentUser), QSettings::IniFormat);
        raw.setValue(QStringLiteral("K/Bin"), QStringLiteral("hex:00ff"));
        // "x" is no hexadecimal digit, so the text has the number prefix but no valid number; it
        // has to be reported as Other rather than as 12 or 0.
        raw.setValue(QStringLiteral("K/BadNumber"), QStringLiteral("dword:12x"));
    }
    win::RegistryKey key(win::RegistryRoot::CurrentUser, QStringLiteral("K"));
    EXPECT_EQ(key.value(QStringLiteral("Bin")).type, win::RegistryType::Other);
    EXPECT_EQ(key.value(QStringLiteral("BadNumber")).type, win::RegistryType::Other);

    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    win::RegistryKey::setRootFolder(dir.filePath(QStringLiteral("file/below"))); // cannot become a folder
    win::RegistryKey unwritable(win::RegistryRoot::CurrentUser, QStringLiteral("K"));
    // setValue() gives no result here; the failure shows in flush().
    unwritable.setValue(QStringLiteral("X"), win::RegistryType::String, QStringLiteral("x"));
    EXPECT_FALSE(unwritable.flush());
}

TEST_F(Registry, KeysWithSubKeysAreNotRemoved) {
    using win::RegistryRoot;
    // Parent and sub key each get a value, so both exist in their own right.
    for (const char* path : {"Uninstall\\App", "Uninstall\\App\\Sub"}) {
        win::RegistryKey k(RegistryRoot::LocalMachine, QString::fromLatin1(path));
        k.setValue(QStringLiteral("V"), win::RegistryType::Number, 1);
        ASSERT_TRUE(k.flush());
    }
    // Refused while Sub exists; once Sub is removed the same call succeeds. The empty path, the
    // root itself, is refused too.
    EXPECT_FALSE(win::RegistryKey(RegistryRoot::LocalMachine, QStringLiteral("Uninstall\\App")).remove());
    EXPECT_TRUE(win::RegistryKey(RegistryRoot::LocalMachine, QStringLiteral("Uninstall\\App\\Sub")).remove());
    EXPECT_TRUE(win::RegistryKey(RegistryRoot::LocalMachine, QStringLiteral("Uninstall\\App")).remove());
    EXPECT_FALSE(win::RegistryKey(RegistryRoot::LocalMachine, QStringLiteral("Uninstall\\App")).exists());
    EXPECT_FALSE(win::RegistryKey(RegistryRoot::LocalMachine, QString()).remove());
}
