/*
 * Pins down the byte layout and the failure handling of a fixed-size settings record. The tests
 * either compare raw bytes after a setter or write a file by hand, load it and read it back
 * through the field accessors. The truncation test also goes through the Kitwright window, to show
 * that the same refusal reaches the user.
 */
#include "install/builder/SetupDat.h"
#include "install/builder/frmExeMaker.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace setupdat;

TEST(SetupDat, TextsArePaddedTrimmedAndCutAtACharacterBoundary) {
    SetupDatRecord r;
    r.setText(kInstallVersion, QStringLiteral("  1.0  "));
    // The field takes 50 bytes from offset 212: 3 for the trimmed text and 47 spaces of padding.
    EXPECT_EQ(r.bytes().mid(212, 50), QByteArray("1.0") + QByteArray(47, ' '));
    EXPECT_EQ(r.text(kInstallVersion), QStringLiteral("1.0"));
    // 49 ASCII bytes and a two-byte letter: the letter does not fit and is dropped whole.
    r.setText(kInstallVersion, QString(49, QLatin1Char('a')) + QStringLiteral("é"));
    // 49 + 2 = 51 bytes would overrun the field, so its last byte becomes a space instead of half
    // a letter.
    EXPECT_EQ(r.bytes().mid(212, 50), QByteArray(49, 'a') + ' ');
    r.setText(kInstallVersion, QStringLiteral("ü"));
    EXPECT_EQ(r.text(kInstallVersion), QStringLiteral("ü"));
}

TEST(SetupDat, ReadingStopsAtNulAndOnlyMinusOneIsTrue) {
    QTemporaryDir dir;
    QByteArray bytes(kRecordSize, '\0');
    bytes[0] = 0x1C;
    bytes[1] = 0x0C;
    bytes[2] = 1; // flag stored as 1
    // Two FF bytes make the 16-bit value -1, while bytes 2 and 3 hold 1.
    bytes[4] = bytes[5] = char(0xFF);
    // The explicit length 9 keeps the NUL and the bytes behind it in the array; without it the
    // literal would end at "Ab".
    bytes.replace(12, 9, QByteArray("  Ab\0Cd  ", 9));
    QFile f(dir.filePath(QStringLiteral("s.dat")));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    SetupDatRecord r;
    EXPECT_EQ(r.load(f.fileName()), SetupDatRecord::Loaded);
    EXPECT_FALSE(r.flag(kIncludeMdac));
    EXPECT_TRUE(r.flag(kIncludeRuntime));
    EXPECT_EQ(r.text(kInstallTitle), QStringLiteral("Ab"));
}

TEST(SetupDat, ShortFileReadsAsZerosAndLongFileKeepsItsTail) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.dat"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(1, 'x'));
    f.close();
    SetupDatRecord r;
    // A single byte cannot carry the version, so the result is WrongVersion and not Truncated, and
    // the record still takes that byte.
    EXPECT_EQ(r.load(path), SetupDatRecord::WrongVersion);
    EXPECT_EQ(r.bytes().mid(1), QByteArray(kRecordSize - 1, '\0'));

    QByteArray big(40000, 'T');
    f.open(QIODevice::WriteOnly);
    f.write(big);
    f.close();
    EXPECT_EQ(r.load(path), SetupDatRecord::WrongVersion);
    r.setText(kWelcome, QStringLiteral("Where?"));
    ASSERT_TRUE(r.save(path));
    const QByteArray saved = [&] {
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(saved.size(), 40000);
    EXPECT_EQ(saved.left(2), QByteArray("\x1C\x0C", 2));
    // The 40000 - 30711 = 9289 bytes behind the record must survive a load and save.
    EXPECT_EQ(saved.mid(kRecordSize), QByteArray(40000 - kRecordSize, 'T'));
    EXPECT_EQ(saved.mid(2, 10), QByteArray(10, 'T')); // bytes no field sets keep what was loaded
}

TEST(SetupDat, ATruncatedRecordIsRefusedAndTheOldOneKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.dat"));
    SetupDatRecord whole;
    whole.setText(kWelcome, QStringLiteral("Welcome"));
    ASSERT_TRUE(whole.save(path));
    QFile f(path);
    // The version bytes stay intact, so only the length, 30711 - 1000 = 29711, marks the file as
    // damaged.
    ASSERT_TRUE(f.resize(kRecordSize - 1000));
    SetupDatRecord r;
    r.setText(kInstallTitle, QStringLiteral("kept"));
    QString error;
    EXPECT_EQ(r.load(path, &error), SetupDatRecord::Truncated);
    EXPECT_EQ(error, QStringLiteral("The file holds 29711 of the record's 30711 bytes."));
    EXPECT_EQ(r.text(kInstallTitle), QStringLiteral("kept"));
    // r never set this text, so a value here could only come from the damaged file.
    EXPECT_TRUE(r.text(kWelcome).isEmpty());

    // Kitwright says so, naming the file, and starts with its first-start settings.
    qztest::dialogs().expectMsgBox();
    kitwright::frmExeMaker w(dir.path());
    EXPECT_FALSE(w.LoadSetupDat(path));
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(
        QStringLiteral("The setup dat file is damaged and was not loaded: ") + path))
        << qztest::dialogs().messages()[0].toStdString();
}

TEST(SetupDat, UnopenableFilesAreReported) {
    QTemporaryDir dir;
    SetupDatRecord r;
    QString error;
    EXPECT_EQ(r.load(dir.filePath(QStringLiteral("none")), &error), SetupDatRecord::CannotOpen);
    EXPECT_FALSE(error.isEmpty());
    // The parent folders do not exist, and saving is expected to fail rather than create them.
    EXPECT_FALSE(r.save(dir.filePath(QStringLiteral("no/such/folder/x")), &error));
}
