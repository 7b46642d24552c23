/*
 * Exercises the file routines of modMain on real files in a temporary folder that is removed with
 * the fixture. Content is checked by writing through one function and reading back through
 * another, or as raw bytes where the exact form on disk matters. Failures surface in three ways: a
 * message box, a vb::Error passed to the caller, or a quiet empty or false result. Expected
 * message boxes and dialog answers are queued before the call that uses them, and the recorded
 * calls are inspected afterwards.
 */
#include "core/FileHelpers.h"
#include "platform/vb/Error.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileHelpers : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns a marker for a file that cannot be opened, so that it is not mistaken for an empty
    // one.
    QByteArray bytesOf(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE needs a void function, since it leaves with a bare return. A failure therefore
    // ends put, not the test that called it.
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

} // namespace

// The base name is what follows the last separator of either kind, so a path that ends in one
// gives an empty name. TrimAtNul cuts at the first NUL and leaves text without one unchanged.
TEST(FileNames, BaseNameAndTrimAtNul) {
    const struct {
        QString in, base;
    } names[] = {
        {QStringLiteral("C:\\data\\report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("/home/u/report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("folder\\"), QString()},
        {QStringLiteral("name.txt"), QStringLiteral("name.txt")},
        {QString(), QString()},
    };
    for (const auto& c : names)
        EXPECT_EQ(modMain::FileBaseName(c.in), c.base) << c.in.toStdString();
    EXPECT_EQ(modMain::TrimAtNul(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("ab"));
    EXPECT_EQ(modMain::TrimAtNul(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(modMain::TrimAtNul(QString(QChar(0))), QString());
}

TEST_F(FileHelpers, TextFilesAppendReplaceAndReadBack) {
    const QString f = path(QStringLiteral("out.txt"));
    modMain::WriteTextFile(f, QStringLiteral("abc\r\n"), true); // append creates
    modMain::WriteTextFile(f, QStringLiteral("def"), true);
    // The raw bytes show that appending adds no line break of its own and keeps \r\n as given.
    EXPECT_EQ(bytesOf(QStringLiteral("out.txt")), QByteArray("abc\r\ndef"));
    // The line reader drops the line breaks and joins the lines with nothing between them.
    EXPECT_EQ(modMain::ReadTextFileLines(f), QStringLiteral("abcdef"));
    modMain::WriteTextFile(f, QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1\n"), false); // replaces
    EXPECT_EQ(modMain::ReadTextFile(f), QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1\n"));
    // The byte E9 followed by a line end is not valid UTF-8, so the readers have to take it as a
    // single 8-bit character.
    put(QStringLiteral("old.txt"), "caf\xe9\r\nline\n"); // written by an 8-bit tool
    EXPECT_EQ(modMain::ReadTextFile(path(QStringLiteral("old.txt"))), QStringLiteral("caf\u00e9\r\nline\n"));
    EXPECT_EQ(modMain::ReadTextFileLines(path(QStringLiteral("old.txt"))), QStringLiteral("caf\u00e9line"));
    // The listing shows that appending and replacing leave no extra file beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("old.txt"), QStringLiteral("out.txt")}));
}

// The parent folder does not exist, so reading and writing both fail. ReadTextFile and
// WriteTextFile show a message and return, while ReadTextFileLines throws and leaves the handling
// to its caller.
TEST_F(FileHelpers, TextFileFailuresAreShownOrPassedOn) {
    const QString missing = path(QStringLiteral("none/x.txt"));
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(modMain::ReadTextFile(missing), QString());
    modMain::WriteTextFile(missing, QStringLiteral("x"), false);
    const auto& calls = qztest::dialogs().calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].text.startsWith(QStringLiteral("Error reading file ") + missing + QLatin1Char('\r')));
    EXPECT_TRUE(calls[1].text.startsWith(QStringLiteral("Error writing file ") + missing + QLatin1Char('\r')));
    EXPECT_EQ(calls[1].flags, ui::vbCritical);
    try {
        modMain::ReadTextFileLines(missing);
        // Reached when nothing was thrown; without it the test would pass although the error is
        // missing.
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

TEST_F(FileHelpers, ExistenceAndBinaryFiles) {
    put(QStringLiteral("empty.bin"), QByteArray());
    EXPECT_TRUE(modMain::FileExists(path(QStringLiteral("empty.bin"))));
    EXPECT_FALSE(modMain::FileExists(dir.path())); // a folder
    EXPECT_FALSE(modMain::FileExists(path(QStringLiteral("missing"))));
    EXPECT_FALSE(modMain::FileExists(QString()));

    EXPECT_TRUE(modMain::ReadFileBytes(QString()).isEmpty());
    EXPECT_TRUE(modMain::ReadFileBytes(path(QStringLiteral("empty.bin"))).isEmpty());
    // Missing, empty and unnamed files give the same empty array, so a caller that has to tell
    // them apart needs FileExists.
    EXPECT_TRUE(modMain::ReadFileBytes(path(QStringLiteral("missing"))).isEmpty());
    // The length is given because the data begins with a NUL, where a plain C string would end.
    const QByteArray bytes("\0\x01\xff\r\n", 5);
    // Starts out longer than the new content: if the write did not cut the file, 95 old bytes
    // would follow the 5 new ones.
    put(QStringLiteral("long.bin"), QByteArray(100, 'x'));
    EXPECT_TRUE(modMain::WriteFileBytes(bytes, path(QStringLiteral("long.bin"))));
    EXPECT_EQ(modMain::ReadFileBytes(path(QStringLiteral("long.bin"))), bytes);
    EXPECT_TRUE(modMain::WriteFileBytes(bytes, QString())); // nothing, no failure
    // A write that cannot happen says so and leaves nothing half written.
    EXPECT_FALSE(modMain::WriteFileBytes(bytes, path(QStringLiteral("no/such/folder.bin"))));
    EXPECT_FALSE(modMain::WriteFileBytes(bytes, dir.path()));
}

// An open dialog is given the initial file if it exists, a save dialog is given none. Cancelling,
// or choosing a file to open that does not exist, leaves got and ext as they were. When saving, a
// name without an extension gets the default one, so "new" becomes "new.txt" while "new.rtf" is
// kept. The extension is what follows the last dot, "csv" for "chosen.v2.csv".
TEST_F(FileHelpers, FileDialogFillsOnlyWhatTheUserConfirmed) {
    put(QStringLiteral("start.txt"), "x");
    put(QStringLiteral("chosen.v2.csv"), "x");
    const QString start = path(QStringLiteral("start.txt"));
    const QString chosen = path(QStringLiteral("chosen.v2.csv"));
    const QString filter = QStringLiteral("Text (*.txt)|*.txt");
    QString got = QStringLiteral("before");
    QString ext = QStringLiteral("before");

    const struct {
        bool open;
        QString initial, answer, path, ext, initialSeen;
        int flags;
    } cases[] = {
        {true, start, chosen, chosen, QStringLiteral("csv"), start, 4096},
        {true, path(QStringLiteral("gone.txt")), QString(), QStringLiteral("before"), QStringLiteral("before"),
         QString(), 4096},
        {true, start, path(QStringLiteral("gone.txt")), QStringLiteral("before"), QStringLiteral("before"), start,
         4096},
        {false, start, path(QStringLiteral("new")), path(QStringLiteral("new.txt")), QStringLiteral("txt"), QString(),
         2050},
        {false, start, path(QStringLiteral("new.rtf")), path(QStringLiteral("new.rtf")), QStringLiteral("rtf"),
         QString(), 2050},
    };
    for (const auto& c : cases) {
        // Forgets the previous round's call, so that the count of 1 below holds in each round.
        qztest::dialogs().clear();
        qztest::dialogs().expect(c.open ? QStringLiteral("Open") : QStringLiteral("Save"), c.answer);
        // The marker text tells an output that was left alone from one that was set to empty.
        got = QStringLiteral("before");
        ext = QStringLiteral("before");
        modMain::ShowFileDialog(c.open, QStringLiteral("Pick"), QStringLiteral("txt"), nullptr, filter, c.initial, got,
                                ext);
        ASSERT_EQ(qztest::dialogs().calls().size(), 1);
        const ui::DialogCall call = qztest::dialogs().calls()[0];
        EXPECT_EQ(call.flags, c.flags);
        EXPECT_EQ(call.extra.value(1), c.initialSeen);
        EXPECT_EQ(got, c.path) << c.answer.toStdString();
        EXPECT_EQ(ext, c.ext);
    }
}

TEST_F(FileHelpers, TemporaryFilesArePrivateAndRenamesKeepTheData) {
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix, so the files land in the test folder. The
    // environment belongs to the whole process, hence the old value is put back at the end.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const QString pdf = modMain::MakeTempFile(QStringLiteral("pdf"));
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("~qz")));
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
    // The file already exists, with size 0, when its name is returned; the name is thereby taken
    // and the caller fills the file.
    EXPECT_TRUE(modMain::FileExists(pdf));
    EXPECT_EQ(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(QFileInfo(pdf).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              0);

    put(QStringLiteral("doc.rtf"), "content");
    // The extension is used in the case given: "RTF" stays in capitals.
    const QString moved = modMain::RenameToTempFile(path(QStringLiteral("doc.rtf")), QStringLiteral("RTF"));
    EXPECT_TRUE(QFileInfo(moved).fileName().startsWith(QStringLiteral("~qz")));
    EXPECT_TRUE(moved.endsWith(QStringLiteral(".RTF")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("doc.rtf"))));
    EXPECT_EQ(modMain::ReadFileBytes(moved), QByteArray("content"));

    // Taken after the two files above were made, so a difference can come only from the failed
    // rename.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(modMain::RenameToTempFile(path(QStringLiteral("missing.rtf")), QStringLiteral("RTF")), QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before); // nothing left behind
    qputenv("TMPDIR", oldTmp);
}
