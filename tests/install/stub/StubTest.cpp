/*
 * Checks the self-extracting setup stub against archives, from the first question to the files
 * left on disk and the returned status. Most tests run an SfxSession in this process with a
 * DialogHost that records or stands in for the program start; one runs the stub as a separate
 * process. Boxes and their answers go through the shared qztest::dialogs(): expectations must be
 * queued before the code that opens the box, and loops over cases clear it first. Statuses told
 * apart here are 0 for success, 1 for a failed extraction, 2 for a refused start target and -1
 * when there is no archive or the destination cannot be made.
 */
#include "install/stub/SfxDialogs.h"
#include "install/stub/SfxSession.h"
#include "install/ScratchMount.h"
#include "platform/zip/ZipFileWriter.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace {

// The macro must expand to a string literal, because it is joined with "/" at compile time.
QString fixture(const QString& name) { return QStringLiteral(QZ_STUB_FIXTURES "/") + name; }

// The stub program with the fixture archive appended, as the builder makes a setup.
QString makeSetup(const QString& folder, const QString& archive) {
    // The stub comes first so that the system still runs the file as a program; a zip is located
    // from its end, so the archive can follow it. If one of the three files cannot be opened, the
    // result is an empty path.
    const QString path = QDir(folder).filePath(QStringLiteral("setup-program"));
    QFile out(path);
    QFile stub(QStringLiteral(QZ_ZIPSTUB));
    QFile zip(fixture(archive));
    if (!out.open(QIODevice::WriteOnly) || !stub.open(QIODevice::ReadOnly) || !zip.open(QIODevice::ReadOnly))
        return {};
    out.write(stub.readAll());
    out.write(zip.readAll());
    // Closing flushes the buffered bytes, and Linux refuses to execute a file that is still open
    // for writing.
    out.close();
    // A file made by QFile has no execute bit. It is added to the permissions already there, so
    // the read and write bits stay as they were.
    out.setPermissions(out.permissions() | QFile::ExeOwner);
    return path;
}

// Shows the widget before grabbing it and makes the folder first, since save() creates no folders.
// The picture is not compared with anything; the tests check the widgets themselves.
void saveScreenshot(QWidget& w, const QString& name) {
    w.show();
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

// The dialogs, with what they would start recorded instead.
class RecordingHost : public sfx::DialogHost {
public:
    // Starts nothing: it notes "target|folder" as one string, which the tests compare whole, and
    // hands back exitCode as if the program had ended with it.
    int start(const QString& target, const QString& folder) override {
        started << target + QLatin1Char('|') + folder;
        return exitCode;
    }
    int exitCode = 0;
    // Notes the percentage and still passes it to the base class, so the usual progress handling
    // takes place too.
    void setProgress(int percent) override {
        progress << percent;
        DialogHost::setProgress(percent);
    }
    QStringList started;
    QList<int> progress;
};

// Runs a whole session in its constructor, so the expected boxes must be queued before a StubRun
// is created. The folder belongs to root and goes with the object, so results have to be read
// while it lives.
struct StubRun {
    QTemporaryDir root;
    // Built from root.path(), so it must stay declared after root: members are initialized in the
    // order they are declared.
    QString current = QDir(root.path()).filePath(QStringLiteral("dest"));
    RecordingHost host;
    int rc = 0;

    explicit StubRun(const QString& archive) {
        QDir().mkpath(current);
        // Extraction starts from "dest", one level below the temporary root, so an entry that
        // climbs out with "../" lands in root, where a test can see it.
        rc = sfx::SfxSession(fixture(archive), QString(), current, host).run();
    }
    QString file(const QString& name) const { return QDir(current).filePath(name); }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        // The marker text keeps a file that was not extracted apart from one that was extracted
        // empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

// Runs the stub as its own process, with the archive appended, where no expected answers can be
// queued for it. The destination is its working folder, and the temporary folder is private so
// that leftovers can be told from those of other programs.
TEST(ZipStub, DatabaseFilesRunWithoutAnyWindow) {
    QTemporaryDir root;
    const QString setup = makeSetup(root.path(), QStringLiteral("db.zip"));
    const QString target = QDir(root.path()).filePath(QStringLiteral("empty"));
    const QString temp = QDir(root.path()).filePath(QStringLiteral("tmp"));
    QDir().mkpath(target);
    QDir().mkpath(temp);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), temp);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path()); // Qt's own, not the stub's
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(target);
    p.start(setup, {});
    // A stub that waited for someone to click in an offscreen window would not end, so it would
    // fail here after 30 seconds.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);

    const QDir out(target);
    // The settings file at the top of the archive is not unpacked, while a file of the same name
    // in a subfolder is ordinary content.
    EXPECT_FALSE(out.exists(QStringLiteral("sfx.ini")));
    EXPECT_TRUE(out.exists(QStringLiteral("sub/sfx.ini")));
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("docs"))).isDir());
    QFile data(out.filePath(QStringLiteral("Pkg/data.mdb")));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), "package data\n");
    // Compared in local time, as zip's DOS time fields carry no zone. They also store seconds
    // halved, so an even value such as 8 (kept as 4) comes back exactly, while an odd one could
    // not.
    EXPECT_EQ(QFileInfo(data).lastModified(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
    EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("a.txt"))).lastModified(),
              QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
    // Extraction must leave nothing in TMPDIR, which was created empty for this process.
    EXPECT_TRUE(QDir(temp).isEmpty());
}

// Gives the session the bare stub, which has no archive behind it. That ends with -1 and one box,
// unlike an archive that fails while being extracted, which ends with 1.
TEST(ZipStub, TheStubAloneIsACorruptedFile) {
    qztest::dialogs().expectMsgBox();
    RecordingHost host;
    EXPECT_EQ(sfx::SfxSession(QStringLiteral(QZ_ZIPSTUB), QString(), QDir::tempPath(), host).run(), -1);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Corrupted file! Exiting...\n")});
    EXPECT_EQ(qztest::dialogs().calls().value(0).title, QStringLiteral("ZIP self-extractor"));
}

TEST(ZipStub, DestinationDialogWithoutSettings) {
    QTemporaryDir root;
    RecordingHost host;
    sfx::SfxSession session(fixture(QStringLiteral("plain.zip")), QString(), root.path(), host);
    sfx::DestinationDialog dialog(session);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ZIP self-extractor"));
    EXPECT_EQ(dialog.destinationText(), root.path());
    QStringList texts;
    // The texts are gathered in child order, line edits before buttons, and the positions matter
    // below: edit 0 holds the caption and edit 1 the destination; button 0 is "..." and button 1
    // is OK.
    for (const QLineEdit* e : dialog.findChildren<QLineEdit*>())
        texts << e->text();
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        texts << b->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Choose destination folder"), root.path(), QStringLiteral("..."),
                           QStringLiteral("OK"), QStringLiteral("Cancel")}));
    saveScreenshot(dialog, QStringLiteral("zipstub-destination"));

    // "..." picks another folder.
    qztest::dialogs().expect(QStringLiteral("Folder"), QStringLiteral("/elsewhere"));
    dialog.findChildren<QPushButton*>().at(0)->click();
    EXPECT_EQ(qztest::dialogs().calls().value(0).title, QStringLiteral("Choose folder"));
    // The folder chooser must open at the destination shown so far, not at some fixed place.
    EXPECT_EQ(qztest::dialogs().calls().value(0).extra, QStringList{root.path()});
    EXPECT_EQ(dialog.destinationText(), QStringLiteral("/elsewhere"));
    // Puts the temporary folder back before OK is clicked; otherwise the extraction would go to
    // /elsewhere.
    dialog.findChildren<QLineEdit*>().at(1)->setText(root.path());
    // Drops the folder question from the log, so that the checks after OK see just the box from
    // the extraction.
    qztest::dialogs().clear();

    // OK extracts everything and counts every entry.
    qztest::dialogs().expectMsgBox();
    // The click does the extraction itself, so files, result and message can be checked as soon as
    // it returns.
    dialog.findChildren<QPushButton*>().at(1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("one.txt"))));
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("two.txt"))));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("2 files extracted!")});
}

TEST(ZipStub, TheDestinationDialogCarriesTheProgramsIcon) {
    QTemporaryDir root;
    RecordingHost host;
    sfx::SfxSession session(fixture(QStringLiteral("plain.zip")), QString(), root.path(), host);
    sfx::DestinationDialog dialog(session);
    const QIcon icon = dialog.windowIcon();
    // Stops here on a null icon, as the size and pixel checks below would then say nothing useful.
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)}) << "one picture serves large and small";
    const QImage image = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_NE(image.pixelColor(16, 20).alpha(), 0) << "the parcel is drawn";
    // The icon holds one 32 by 32 picture, so the 16 by 16 one is scaled down from it by QIcon.
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());

    // Offscreen windows have no frame: the picture shows the caption the icon heads.
    dialog.show();
    const QPixmap body = dialog.grab();
    const int bar = 40;
    // The canvas is the dialog's picture plus a 40 pixel strip on top for the imitated caption.
    QImage shot(body.width(), body.height() + bar, QImage::Format_RGB32);
    shot.fill(QColor(0, 84, 166));
    QPainter p(&shot);
    // The 32 pixel icon sits 4 from the top, leaving 4 below it. The 16 pixel one sits at 12,
    // leaving 12 below, so both are centred in the 40 pixel bar.
    p.drawPixmap(4, 4, icon.pixmap(32, 32));
    p.drawPixmap(40, 12, icon.pixmap(16, 16));
    p.setPen(Qt::white);
    // The text starts at 62, which is 6 pixels past the small icon's right edge (40 + 16), and its
    // width of body - 66 ends it 4 pixels before the right border.
    p.drawText(QRect(62, 0, body.width() - 66, bar), Qt::AlignVCenter, dialog.windowTitle());
    p.drawPixmap(0, bar, body);
    // Painting has to be finished before the image is saved.
    p.end();
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/zipstub-destination-icon.png"));
}

TEST(ZipStub, PasswordDialog) {
    sfx::PasswordDialog dialog(QStringLiteral("b.txt"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter password for file b.txt"));
    saveScreenshot(dialog, QStringLiteral("zipstub-password"));
}

// The archive has one plain and two encrypted entries but a single password answer is queued, so
// the password given for b.txt must serve for c.txt as well.
TEST(ZipStub, EncryptedEntriesAskOnce) {
    qztest::dialogs().expect(QStringLiteral("Destination"), ui::vbOK);
    qztest::dialogs().expect(QStringLiteral("Password"), QStringLiteral("pw"));
    qztest::dialogs().expectMsgBox();
    StubRun run(QStringLiteral("twoenc.zip"));
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.read(QStringLiteral("b.txt")), "first\n");
    EXPECT_EQ(run.read(QStringLiteral("c.txt")), "second\n");
    // Call 0 is the destination question, so the password question is call 1.
    EXPECT_EQ(qztest::dialogs().calls().value(1).title, QStringLiteral("Enter password for file b.txt"));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("3 files extracted!")});
    // Set before each write from the bytes written so far: 0, 6 and 12 of 19.
    EXPECT_EQ(run.host.progress, (QList<int>{0, 31, 63}));
}

TEST(ZipStub, WrongOrNoPasswordStops) {
    // The empty QVariant stands for a password dialog that was cancelled, which must give another
    // message than a wrong password.
    const struct {
        QVariant answer;
        const char* message;
    } cases[] = {{QStringLiteral("nope"), "Wrong password!"}, {QVariant(), "No password!"}};
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        qztest::dialogs().expect(QStringLiteral("Destination"), ui::vbOK);
        qztest::dialogs().expect(QStringLiteral("Password"), c.answer);
        qztest::dialogs().expectMsgBox();
        StubRun run(QStringLiteral("twoenc.zip"));
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(run.read(QStringLiteral("a.txt")), "plain\n"); // earlier entries stay
        // c.txt comes after the entry whose password failed, so its absence shows that the pass
        // stopped there.
        EXPECT_FALSE(QFile::exists(run.file(QStringLiteral("c.txt"))));
    }
}

// In the first archive the named program lies inside the destination and is started there. The
// second one names ../x: a file x is extracted, yet the path points outside, so nothing is started
// and a box says so.
TEST(ZipStub, RunStartsOnlyAFileInsideTheDestination) {
    {
        StubRun run(QStringLiteral("runone.zip"));
        EXPECT_EQ(QDir(run.current).entryList(QDir::Files), QStringList{QStringLiteral("setup.exe")});
        // The extracted program must be executable, or it could not be started.
        EXPECT_TRUE(QFileInfo(run.file(QStringLiteral("setup.exe"))).isExecutable());
        EXPECT_EQ(run.host.started,
                  QStringList{run.file(QStringLiteral("setup.exe")) + QLatin1Char('|') + run.current});
    }
    {
        qztest::dialogs().expectMsgBox();
        StubRun run(QStringLiteral("runup.zip"));
        EXPECT_TRUE(QFile::exists(run.file(QStringLiteral("x"))));
        EXPECT_TRUE(run.host.started.isEmpty());
        EXPECT_EQ(qztest::dialogs().messages(),
                  QStringList{QStringLiteral("../x is not a file extracted into %1; it was not started.")
                                  .arg(run.current)});
        // 2 differs from the 1 of a failed extraction: here the files did come out, but the start
        // was refused.
        EXPECT_EQ(run.rc, 2) << "a script must see that nothing was started";
    }
    // An absolute path to a program outside the folder gives no target, even though such a program
    // is usually present.
    EXPECT_EQ(sfx::runTarget(QStringLiteral("/nonexistent"), QStringLiteral("/bin/sh")), QString());
}

TEST(ZipStub, AFailedExtractionEndsNonZeroAndLeavesNoBadFile) {
    const struct {
        const char* archive;
        const char* message;
        const char* gone; // the file that did not extract whole
        bool asks; // no settings: the destination is asked
    } cases[] = {{"flipped.zip", "CRC error in file a.txt!", "a.txt", true},
                 {"method12.zip", "ZIP file format error!", "a.txt", true},
                 {"unsafe0.zip", "Unsafe file name ../x!", "x", false}};
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        // An archive with no settings asks for its destination first. Queuing that answer for
        // unsafe0.zip, which does not ask, would leave an expectation unused.
        if (c.asks)
            qztest::dialogs().expect(QStringLiteral("Destination"), ui::vbOK);
        qztest::dialogs().expectMsgBox();
        StubRun run(QString::fromLatin1(c.archive));
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{QString::fromLatin1(c.message)}) << c.archive;
        EXPECT_EQ(run.rc, 1) << c.archive;
        EXPECT_FALSE(QFile::exists(run.file(QString::fromLatin1(c.gone)))) << c.archive;
        // The copy being written has a name that starts with a dot, so Hidden is needed to list
        // it.
        EXPECT_EQ(QDir(run.current).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList())
            << c.archive << ": the copy it was writing is left";
        EXPECT_TRUE(run.host.started.isEmpty()) << c.archive;
    }
}

// The entries are checked before the first write, so both the parent folder and the destination
// must look untouched. System is in the filters because QDir otherwise leaves out broken symbolic
// links, which an archived link could become.
TEST(ZipStub, UnsafeEntriesAreRefused) {
    for (const char* archive : {"unsafe0.zip", "unsafe1.zip", "unsafe2.zip", "unsafe3.zip", "unsafelink.zip"}) {
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        StubRun run(QString::fromLatin1(archive));
        // Must stop the test if it fails, since the next line reads message 0.
        ASSERT_EQ(qztest::dialogs().messages().size(), 1) << archive;
        EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QLatin1String("Unsafe file name "))) << archive;
        EXPECT_EQ(QDir(run.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{QStringLiteral("dest")})
            << archive;
        EXPECT_EQ(QDir(run.current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList())
            << archive << ": found before anything is written";
        EXPECT_TRUE(run.host.started.isEmpty()) << archive;
    }
}

// The entry name out/x looks harmless as text, but "out" already exists in the destination as a
// symbolic link to a folder elsewhere. Writing through it would put x outside, so the folders on
// disk have to be looked at, not just the name.
TEST(ZipStub, LinkPlantedInTheDestinationIsRefused) {
    QTemporaryDir root;
    const QString dest = QDir(root.path()).filePath(QStringLiteral("dest"));
    const QString outside = QDir(root.path()).filePath(QStringLiteral("outside"));
    QDir().mkpath(dest);
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, QDir(dest).filePath(QStringLiteral("out"))));
    qztest::dialogs().expectMsgBox();
    RecordingHost host;
    sfx::SfxSession(fixture(QStringLiteral("planted.zip")), QString(), dest, host).run();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Unsafe file name out/x!")});
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_TRUE(host.started.isEmpty());
}

// A destination that cannot be made is named with the system's reason, and nothing is
// extracted.
TEST(ZipStub, DestinationThatCannotBeMadeStopsWithItsReason) {
    QTemporaryDir root;
    QFile blocker(QDir(root.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString readOnly = QDir(root.path()).filePath(QStringLiteral("ro"));
    // Declared after root and so destroyed before it, ahead of the removal of the folder tree it
    // stands in.
    qztest::ScratchMount mount(readOnly, "ro");
    const struct {
        const char* what;
        // Typed as a user might, with either slash and relative to the current folder: "file\\sub"
        // means sub below root/file. As root/file is a regular file, the box names that level and
        // not the sub below it.
        QString typed;
        QString level; // the folder named in the box
        int error;
        bool needsMount;
    } cases[] = {
        {"a file in the way", QStringLiteral("file\\sub"), blocker.fileName(), ENOTDIR, false},
        {"a read-only file system", QStringLiteral("ro/app"), readOnly + QStringLiteral("/app"), EROFS, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Skips this one case and not the whole test, so the case that needs no mount is still
        // checked without root rights.
        if (c.needsMount && !mount.mounted()) {
            std::cout << "skipped (needs root to mount): " << c.what << '\n';
            continue;
        }
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        RecordingHost host;
        sfx::SfxSession session(fixture(QStringLiteral("plain.zip")), QString(), root.path(), host);
        EXPECT_EQ(session.extractTo(c.typed), -1);
        EXPECT_EQ(qztest::dialogs().messages(),
                  QStringList{QStringLiteral("Couldn't create folder %1! %2.").arg(c.level, qt_error_string(c.error))});
        // The failed destination must not be replaced by the current folder, which is root here.
        EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("one.txt"))));
    }
}

TEST(ZipStub, StartingDestination) {
    sfx::SfxOptions o;
    const QString cwd = QStringLiteral("/home/u/Downloads");
    // Changes the shared options and then asks for the start folder, so the calls below differ
    // only in DefaultDir and the current folder.
    const auto dest = [&](const char* dir, const QString& current) {
        o.DefaultDir = QString::fromLatin1(dir);
        return sfx::startDestination(o, current, QStringLiteral("/srv/target"), QStringLiteral("/tmp/"));
    };
    EXPECT_EQ(dest("", cwd), cwd);
    EXPECT_EQ(dest("temp", cwd), QStringLiteral("/tmp/"));
    EXPECT_EQ(dest("PARAM", cwd), QStringLiteral("/srv/target"));
    // A plain name is placed below the current folder.
    EXPECT_EQ(dest("Setup", cwd), QStringLiteral("/home/u/Downloads/Setup"));
    // With the root as current folder, the joined path must not begin with two slashes.
    EXPECT_EQ(dest("Setup", QStringLiteral("/")), QStringLiteral("/Setup"));
    // A path that starts with a dot is handed back as written, backslash included, and is not
    // joined to the current folder.
    EXPECT_EQ(dest(".\\", cwd), QStringLiteral(".\\"));
}

TEST(ZipStub, FileModes) {
    StubRun run(QStringLiteral("modes.zip"));
    const auto perms = [&](const char* name) { return QFileInfo(run.file(QString::fromLatin1(name))).permissions(); };
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    EXPECT_FALSE(perms("ro.txt") & anyWrite); // DOS read-only
    EXPECT_TRUE(perms("rw.txt") & QFile::WriteOwner);
    // QFile::Permissions has no flags for the set-id bits, so the mode is read with stat(). The
    // mask 07777 drops the file type and keeps the set-id and sticky bits along with the usual
    // nine.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(run.file(QStringLiteral("suid"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u); // never a set-id bit
}

// A user may clear the destination field. Extraction then goes to the folder the session was
// started in, and destination() reports that folder instead of an empty string.
TEST(ZipStub, EmptiedDestinationIsTheCurrentFolder) {
    QTemporaryDir root;
    RecordingHost host;
    qztest::dialogs().expectMsgBox();
    sfx::SfxSession session(fixture(QStringLiteral("plain.zip")), QString(), root.path(), host);
    EXPECT_EQ(session.extractTo(QString()), 0);
    EXPECT_EQ(session.destination(), root.path());
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("one.txt"))));
}

TEST(ZipStub, UnreadableCentralRecordStopsThePass) {
    QTemporaryDir root;
    QFile in(fixture(QStringLiteral("plain.zip")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // PK\x01\x02 opens each record of a zip's central directory. Searching again 4 bytes on, past
    // the first signature, finds the second record.
    const qsizetype second = bytes.indexOf("PK\x01\x02", bytes.indexOf("PK\x01\x02") + 4);
    // Spoils the last byte of the second signature. The first record stays readable, so the
    // missing one.txt shows that the directory is read through before files are written.
    bytes[second + 3] = 9;
    const QString path = QDir(root.path()).filePath(QStringLiteral("broken.zip"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    qztest::dialogs().expect(QStringLiteral("Destination"), ui::vbOK);
    qztest::dialogs().expectMsgBox();
    RecordingHost host;
    sfx::SfxSession(path, QString(), root.path(), host).run();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("ZIP file format error!")});
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("one.txt"))));
}

// A setup that cannot be extracted whole leaves nothing of itself behind, and says why: a
// damaged entry is found before anything is written; a file that cannot be put in place
// takes away what the extraction had made (files and folders), never what was there.
TEST(ZipStub, AnExtractionThatFailsLeavesNothingItMade) {
    QTemporaryDir root;
    const QString archive = QDir(root.path()).filePath(QStringLiteral("setup.zip"));
    // ASSERT macros return from the function they stand in, so this lambda has to return nothing,
    // and a failure in it leaves the lambda but not the test.
    const auto write = [&](bool damaged) {
        zip::ZipFileWriter zip;
        ASSERT_TRUE(zip.create(archive, 0)); // stored: the bytes stand in the archive as they are
        ASSERT_TRUE(zip.addEntry(QStringLiteral("sfx.ini"), "[Options]\r\nPromptDir=0\r\n"));
        ASSERT_TRUE(zip.addEntry(QStringLiteral("first.txt"), "first"));
        ASSERT_TRUE(zip.addEntry(QStringLiteral("Pkg/sub/second.txt"), "second"));
        ASSERT_TRUE(zip.addEntry(QStringLiteral("Setup/zBase.exe"), "the last entry's bytes"));
        ASSERT_TRUE(zip.close());
        if (!damaged)
            return;
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("last entry");
        ASSERT_GT(at, 0);
        // Changing one letter keeps the length, so offsets and sizes in the archive still agree
        // and just the CRC of the last entry does not. The search text occurs in that entry's
        // data, not in its name.
        bytes[at] = 'L';
        f.seek(0);
        f.write(bytes);
    };
    struct Case {
        const char* what;
        bool damaged;
        const char* blocked; // a folder standing where a file of the archive goes
        QString message;
    };
    const Case cases[] = {
        {"a byte flipped in the last entry", true, nullptr, QStringLiteral("CRC error in file Setup/zBase.exe!")},
        {"the last file cannot be put in place", false, "Setup/zBase.exe",
         QStringLiteral("Couldn't write file Setup/zBase.exe! ") + qt_error_string(EISDIR) + QLatin1Char('.')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.damaged);
        const QString dest = QDir(root.path()).filePath(QStringLiteral("dest"));
        // Clears what the previous case left, so that the list of remaining files belongs to this
        // case alone.
        QDir(dest).removeRecursively();
        QDir().mkpath(dest);
        // Shares its name with an entry of the archive, so cleaning up has to tell a file that
        // stood there before from one the extraction made.
        QFile mine(QDir(dest).filePath(QStringLiteral("first.txt")));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("there before");
        mine.close();
        if (c.blocked)
            QDir().mkpath(QDir(dest).filePath(QLatin1String(c.blocked)));
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        RecordingHost host;
        EXPECT_EQ(sfx::SfxSession(archive, QString(), dest, host).run(), 1);
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{c.message});
        QStringList left;
        QDirIterator it(dest, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            left << QDir(dest).relativeFilePath(it.next());
        // QDirIterator promises no order. Sorting by character code puts capitals first, so
        // "Setup" comes before "first.txt".
        left.sort();
        const QStringList expected = c.blocked ? QStringList{QStringLiteral("Setup"), QStringLiteral("Setup/zBase.exe"),
                                                             QStringLiteral("first.txt")}
                                               : QStringList{QStringLiteral("first.txt")};
        EXPECT_EQ(left, expected);
        EXPECT_TRUE(host.started.isEmpty());
    }
}

// The program the setup starts is waited for: its exit status is the setup's.
TEST(ZipStub, TheSetupEndsWithTheStatusOfTheProgramItStarted) {
    QTemporaryDir root;
    RecordingHost recording;
    // The first half uses a made-up status to show that run() passes it on; the second half starts
    // real scripts through a plain DialogHost.
    recording.exitCode = 1;
    EXPECT_EQ(sfx::SfxSession(fixture(QStringLiteral("runone.zip")), QString(), root.path(), recording).run(), 1);
    EXPECT_EQ(recording.started.size(), 1);
    const QString program = QDir(root.path()).filePath(QStringLiteral("program"));
    // The last script kills itself, so it has no exit status of its own; that must be reported as
    // 1 and not look like success.
    for (const auto& [script, code] : {std::pair{"#!/bin/sh\nexit 0\n", 0}, std::pair{"#!/bin/sh\nexit 3\n", 3},
                                       std::pair{"#!/bin/sh\nkill -9 $$\n", 1}}) {
        qztest::writeExecutable(program, script);
        sfx::DialogHost host;
        EXPECT_EQ(host.start(program, root.path()), code) << script;
    }
}

// The setup's own folder, on a file system of its own.
struct ScratchSetup {
    // The folder "mnt" is where tests mount a file system, and dest lies inside it. The archive
    // stays outside, so a mount that is tiny or forbids programs affects the extraction but not
    // the making of the archive.
    QTemporaryDir root;
    QString dest = QDir(root.path()).filePath(QStringLiteral("mnt/My App"));
    QString archive = QDir(root.path()).filePath(QStringLiteral("setup.zip"));

    // A setup as Kitwright makes one: its folder asked for, setup.exe started from it.
    void write(const QByteArray& big = QByteArray()) {
        zip::ZipFileWriter zip;
        ASSERT_TRUE(zip.create(archive, 0));
        ASSERT_TRUE(zip.addEntry(QStringLiteral("sfx.ini"), "[Options]\r\nPromptDir=1\r\nRun=.\\setup.exe\r\n"));
        ASSERT_TRUE(zip.addEntry(QStringLiteral("Setup/zBase.exe"), "the RunTime"));
        // The large entry stands between two small ones, so a disk that fills up on it already
        // holds Setup/zBase.exe.
        if (!big.isEmpty()) {
            ASSERT_TRUE(zip.addEntry(QStringLiteral("Setup/big.bin"), big));
        }
        ASSERT_TRUE(zip.addEntry(QStringLiteral("setup.exe"), "#!/bin/sh\nexit 0\n"));
        ASSERT_TRUE(zip.close());
    }
    // Lists files and folders below dest, hidden ones too, as sorted relative names; a dest that
    // does not exist gives an empty list.
    QStringList left() const {
        QStringList out;
        QDirIterator it(dest, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(dest).relativeFilePath(it.next());
        out.sort();
        return out;
    }
};

// The person installing, who takes the folder offered; the program the setup starts runs
// as DialogHost runs it, or stands in with its status.
class Installer : public sfx::DialogHost {
public:
    explicit Installer(QString folder) : m_folder(std::move(folder)) {}
    // Extracts straight into the given folder without opening the dialog, so tests with this host
    // queue no "Destination" answer. It reports true when extractTo returned 0.
    bool chooseDestination(sfx::SfxSession& session) override { return session.extractTo(m_folder) == 0; }
    int start(const QString& target, const QString& folder) override {
        if (QFile::exists(target)) // a script in the archive: the mode is set below
            QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
        // Runs after the files are unpacked and while the session still waits for its program, so
        // a test can look at the folder or start another setup at that moment.
        if (during)
            during();
        return standIn >= 0 ? standIn : DialogHost::start(target, folder);
    }
    // From 0 upwards this is returned as the program's status and nothing is started; -1 really
    // starts it.
    int standIn = -1;
    std::function<void()> during;

private:
    QString m_folder;
};

// A setup whose program cannot start in the folder (mounted noexec), or that installed
// nothing, says why in one box, ends with 1 and takes away what it unpacked; a file that
// was there before stays.
TEST(ZipStub, ASetupThatInstalledNothingTakesAwayWhatItUnpacked) {
    struct Case {
        const char* what;
        int standIn; // the program's status; -1: really started
        bool noexec;
        QStringList boxes;
    };
    const Case cases[] = {
        {"the program stopped before installing anything", sfx::kRunUndone, false, {}},
        {"the folder is mounted noexec", -1, true,
         {QStringLiteral("%1/setup.exe could not be started: the file system of %1 lets no program run there (it "
                         "is mounted noexec).")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchSetup s;
        const QString mountPoint = QFileInfo(s.dest).path();
        qztest::ScratchMount mount(mountPoint, "noexec,size=1m");
        // The case without noexec runs in an ordinary folder when mounting is not possible.
        if (c.noexec && !mount.mounted()) {
            std::cout << "skipped (needs root to mount): " << c.what << '\n';
            continue;
        }
        s.write();
        // Must come after the mount, or the folder would be made underneath it and be hidden.
        QDir().mkpath(s.dest);
        QFile mine(QDir(s.dest).filePath(QStringLiteral("mine.txt")));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.close();
        Installer host(s.dest);
        host.standIn = c.standIn;
        qztest::dialogs().clear();
        // Queues as many boxes as the case lists. When the program itself reports that it
        // installed nothing, the setup adds no box of its own.
        for (qsizetype i = 0; i < c.boxes.size(); ++i)
            qztest::dialogs().expectMsgBox();
        EXPECT_EQ(sfx::SfxSession(s.archive, QString(), s.root.path(), host).run(), 1);
        QStringList boxes;
        for (const QString& box : c.boxes)
            boxes << box.arg(s.dest);
        EXPECT_EQ(qztest::dialogs().messages(), boxes);
        // The folder itself also stays, because it existed before the setup ran.
        EXPECT_EQ(s.left(), QStringList{QStringLiteral("mine.txt")});
    }
}

// A full disk stops the setup with the reason and leaves nothing of it.
TEST(ZipStub, ASetupOntoAFullDiskSaysSoAndLeavesNothing) {
    ScratchSetup s;
    qztest::ScratchMount mount(QFileInfo(s.dest).path(), "size=64k");
    if (!mount.mounted())
        GTEST_SKIP() << "needs root to mount a small file system";
    // 256 KiB is four times what the mounted file system holds, so writing this entry must run out
    // of space.
    QByteArray big(256 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    s.write(big);
    Installer host(s.dest);
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(sfx::SfxSession(s.archive, QString(), s.root.path(), host).run(), 1);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Couldn't write file Setup/big.bin! ") + qt_error_string(ENOSPC) +
                          QLatin1Char('.')});
    // Unlike in the test above, dest was not there beforehand, so the setup made it and has to
    // remove it as well.
    EXPECT_FALSE(QFileInfo::exists(s.dest)) << s.left().join(QLatin1Char(',')).toStdString();
}

// Two setups into one folder at once: the second is refused before it writes anything,
// and the first goes on.
TEST(ZipStub, ASecondSetupIntoTheSameFolderIsRefused) {
    ScratchSetup s;
    s.write();
    Installer first(s.dest);
    first.standIn = 0;
    // Stays -1 if the inner run is never reached, so the check for 1 below fails in that case too.
    int second = -1;
    QStringList secondSaw;
    first.during = [&] {
        // With setup.exe taken away, a second setup that unpacked anything would bring it back and
        // show up in the list.
        QFile::remove(QDir(s.dest).filePath(QStringLiteral("setup.exe")));
        Installer other(s.dest);
        other.standIn = 0;
        qztest::dialogs().expectMsgBox();
        // Runs while the first session is still inside start(), which is when its claim on the
        // folder must hold.
        second = sfx::SfxSession(s.archive, QString(), s.root.path(), other).run();
        secondSaw = s.left();
    };
    qztest::dialogs().clear();
    // The refusal of the second setup must not disturb the first, which ends with its program's
    // status of 0.
    EXPECT_EQ(sfx::SfxSession(s.archive, QString(), s.root.path(), first).run(), 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Another setup is installing into %1 now. Wait for it to end, then run this one "
                                         "again.")
                              .arg(s.dest)});
    EXPECT_EQ(secondSaw, (QStringList{QStringLiteral("Setup"), QStringLiteral("Setup/zBase.exe")}))
        << "the second wrote nothing";
}
