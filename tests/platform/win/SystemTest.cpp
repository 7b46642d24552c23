#include "platform/win/Registry.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TempFiles.h"
#include "platform/win/WholeFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(SystemInfo, GuidTextDropsLeadingZerosAndBraces) {
    const struct {
        QString uuid, text;
    } cases[] = {
        {QStringLiteral("{0A1B2C3D-0E0F-4A4B-8C0D-0E0F10111213}"), QStringLiteral("A1B2C3D-E0F-4A4B-8CDEF10111213")},
        {QStringLiteral("{00000000-0000-0000-0000-000000000000}"), QStringLiteral("0-0-0-00000000")},
        {QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"),
         QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFFFFFFFFFFFFFF")},
        {QStringLiteral("{80000000-8000-0001-ab00-00000000ffff}"), QStringLiteral("80000000-8000-1-AB00000FFFF")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::guidText(QUuid::fromString(c.uuid)), c.text) << c.uuid.toStdString();
    EXPECT_FALSE(win::computerName().isEmpty());
    EXPECT_FALSE(win::userName().isEmpty());
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        EXPECT_FALSE(win::screenSaverEnabled());
    }
}

TEST(TempFiles, PrivateUniqueAndOnlyOursAreRemoved) {
    QTemporaryDir dir;
    QSet<QString> seen;
    for (int i = 0; i < 300; ++i) {
        const QString path = win::createUniqueFile(dir.path(), QStringLiteral("~qz"), QStringLiteral(".tmp"));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(seen.contains(path));
        seen.insert(path);
    }
    const QString one = *seen.begin();
    const QString name = QFileInfo(one).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^~qz[0-9A-F]{1,8}\\.tmp$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(QFileInfo(one).size(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(one).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(
        win::createUniqueFile(dir.filePath(QStringLiteral("missing")), QStringLiteral("~qz"), QString()).isEmpty());

    EXPECT_TRUE(win::removeOwnTempFile(one));
    EXPECT_FALSE(QFile::exists(one));
    QFile other(dir.filePath(QStringLiteral("keep.txt")));
    other.open(QIODevice::WriteOnly);
    other.close();
    EXPECT_FALSE(win::removeOwnTempFile(other.fileName()));
    const QString link = dir.filePath(QStringLiteral("~qzLINK.tmp"));
    QFile::link(other.fileName(), link);
    EXPECT_FALSE(win::removeOwnTempFile(link));
    EXPECT_TRUE(QFile::exists(other.fileName()));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(win::tempFolder() == QDir::tempPath());
}

// The copies a killed run noted go at the next start: a dead run's copies of the program's
// temporary forms only; a live run's notes and any other file stay.
TEST(WholeFile, TheNextStartRemovesTheCopiesOfKilledRunsOnly) {
    QTemporaryDir dir, notes;
    qputenv("XDG_DATA_HOME", notes.path().toLocal8Bit());
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 dead = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QDir().mkpath(win::UnfinishedCopiesFolder());
    const auto note = [&](qint64 pid, const QString& tag, const QString& copy) {
        QFile f(win::UnfinishedCopiesFolder() + QStringLiteral("/%1-%2").arg(pid).arg(tag));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dir.filePath(copy).toUtf8());
        QFile made(dir.filePath(copy));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    };
    ASSERT_GT(dead, 0);
    note(dead, QStringLiteral("a"), QStringLiteral(".orders.pdf-Ab12Cd"));
    note(dead, QStringLiteral("b"), QStringLiteral("shop.db.x1Y2z3.TMP"));
    QFile(dir.filePath(QStringLiteral("shop.db.x1Y2z3.TMP-journal"))).open(QIODevice::WriteOnly); // its journal
    note(dead, QStringLiteral("c"), QStringLiteral("orders.pdf")); // never a user's own file
    note(QCoreApplication::applicationPid(), QStringLiteral("d"), QStringLiteral(".live.pdf-Ab12Cd"));
    EXPECT_EQ(win::RemoveKilledCopies(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".live.pdf-Ab12Cd"), QStringLiteral("orders.pdf")}));
    EXPECT_EQ(QDir(win::UnfinishedCopiesFolder()).entryList(QDir::Files).size(), 1) << "the live run's note";
    // A whole write notes its copy only while it runs.
    ASSERT_TRUE(win::WriteWhole(dir.filePath(QStringLiteral("new.pdf")), [](const QString& temp) {
        return QDir(win::UnfinishedCopiesFolder()).entryList(QDir::Files).size() == 2 && QFile::exists(temp);
    }));
    EXPECT_EQ(QDir(win::UnfinishedCopiesFolder()).entryList(QDir::Files).size(), 1);
    qunsetenv("XDG_DATA_HOME");
}

// A file written whole or not at all: the write fills a temporary file beside the target,
// which takes the target's place (and mode) only when the write succeeded; a copy a killed
// write left is taken away by the next write of that file, and nothing else is touched.
TEST(WholeFile, WrittenBesideAndPutInPlaceOnlyWhenWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const auto fill = [](const QByteArray& bytes) {
        return [bytes](const QString& temp) {
            QFile f(temp);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
    };
    const auto hidden = [&] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    ASSERT_TRUE(win::WriteWhole(path, fill("first")));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // A failed write leaves the file as it was and nothing beside it.
    EXPECT_FALSE(win::WriteWhole(path, [](const QString& temp) {
        QFile f(temp);
        f.open(QIODevice::WriteOnly);
        f.write("half");
        return false;
    }));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("first"));
    kept.close();
    EXPECT_EQ(hidden(), QStringList{QStringLiteral("report.pdf")});
    // A kill's leftover goes with the next write; another file's does not.
    for (const QString& name : {QStringLiteral(".report.pdf-a1B2c3"), QStringLiteral(".other.pdf-a1B2c3")}) {
        QFile left(dir.filePath(name));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(win::WriteWhole(path, fill("second")));
    EXPECT_EQ(hidden(), (QStringList{QStringLiteral(".other.pdf-a1B2c3"), QStringLiteral("report.pdf")}));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("second"));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << "the mode of the file replaced";
}

// A mode asked for is the file's from the moment it has its name; a copy another write of
// the same file is filling (noted by a live run) is left to it.
TEST(WholeFile, AnAskedModeAndAnotherWritersCopy) {
    QTemporaryDir dir, notes;
    qputenv("XDG_DATA_HOME", notes.path().toLocal8Bit());
    const QString path = dir.filePath(QStringLiteral("dbother.udl"));
    const QString live = dir.filePath(QStringLiteral(".dbother.udl-Zz9Yy8"));
    QFile(live).open(QIODevice::WriteOnly);
    const win::UnfinishedCopy filling(live);
    ASSERT_TRUE(win::WriteWholeBytes(path, "secret", nullptr, 0600));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(QFile::exists(live)) << "the live writer's copy";
    // Never over a file already there.
    EXPECT_FALSE(win::WriteWholeBytes(path, "other", nullptr, std::nullopt, win::Replacing::Never));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("secret"));
    qunsetenv("XDG_DATA_HOME");
}

// A folder of several files takes its name only when all are written; it replaces an old
// folder only then (never with Replacing::Never), and a killed write's folder goes at the
// next start.
TEST(WholeFile, AFolderIsPutInPlaceOnlyWhenWhole) {
    QTemporaryDir dir, notes;
    qputenv("XDG_DATA_HOME", notes.path().toLocal8Bit());
    const QString path = dir.filePath(QStringLiteral("Report"));
    const auto fill = [](const QStringList& names, bool whole) {
        return [names, whole](const QString& temp) {
            for (const QString& name : names)
                QFile(QDir(temp).filePath(name)).open(QIODevice::WriteOnly);
            return whole;
        };
    };
    const auto entries = [&](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    ASSERT_TRUE(win::WriteWholeFolder(path, fill({QStringLiteral("a1.htm"), QStringLiteral("a2.htm")}, true),
                                      win::Replacing::Never));
    EXPECT_EQ(entries(path), (QStringList{QStringLiteral("a1.htm"), QStringLiteral("a2.htm")}));
    EXPECT_FALSE(win::WriteWholeFolder(path, fill({QStringLiteral("b.htm")}, true), win::Replacing::Never));
    EXPECT_FALSE(win::WriteWholeFolder(path, fill({QStringLiteral("b.htm")}, false)));
    EXPECT_EQ(entries(path), (QStringList{QStringLiteral("a1.htm"), QStringLiteral("a2.htm")}));
    ASSERT_TRUE(win::WriteWholeFolder(path, fill({QStringLiteral("b.htm")}, true)));
    EXPECT_EQ(entries(path), QStringList{QStringLiteral("b.htm")});
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Report")}) << "nothing beside it";

    // A kill's folder, noted by a run that has ended.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 dead = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString killed = dir.filePath(QStringLiteral(".Report-Ab12Cd"));
    QDir().mkpath(killed + QStringLiteral("/pictures"));
    QDir().mkpath(win::UnfinishedCopiesFolder());
    QFile note(win::UnfinishedCopiesFolder() + QStringLiteral("/%1-x").arg(dead));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(killed.toUtf8());
    note.close();
    EXPECT_EQ(win::RemoveKilledCopies(), 1);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Report")});
    qunsetenv("XDG_DATA_HOME");
}

// The settings files are written through a copy "<file>.XXXXXX" where the file system
// needs a name for it: one a kill left (older than a sync lasts) goes at the next start.
TEST(WholeFile, TheNextStartRemovesASettingsCopyAKillLeft) {
    QTemporaryDir dir;
    win::RegistryKey::setRootFolder(dir.path());
    const auto make = [&](const QString& name, int ageSeconds) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    make(QStringLiteral("user.ini"), 600);
    make(QStringLiteral("user.ini.aB3dE9"), 600); // a kill's
    make(QStringLiteral("user.ini.Qq1Ww2"), 0); // a sync running now
    make(QStringLiteral("user.ini.lock"), 600);
    make(QStringLiteral("notes.ini.aB3dE9"), 600);
    EXPECT_GE(win::RemoveKilledCopies(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("notes.ini.aB3dE9"), QStringLiteral("user.ini"),
                           QStringLiteral("user.ini.lock"), QStringLiteral("user.ini.Qq1Ww2")}));
    win::RegistryKey::setRootFolder(QString());
}
