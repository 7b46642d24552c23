/*
 * Builds setup programs from small packages in temporary folders and judges them from outside: by
 * the archive listing, unpacked entries, the status text, the boxes shown and the files left on
 * disk. Most tests take a SalesKit, show the window, add the package, queue the expected boxes and
 * then call BuildSetup, in that order. The setup holds a second program, _qzdb.exe, with the
 * package's files in a folder named after the package, so some tests unpack twice. Tests of
 * failures and refusals put an old setup in place first and check that its bytes survive. The
 * dialog queue and the cipher's key file are shared by the whole process, so they are cleared or
 * reset where needed.
 */
#include "BuilderFixture.h"
#include "branding/CPackageInfo.h"
#include "platform/crypt/Cipher.h"
#include "install/builder/SetupDat.h"
#include "install/builder/SetupEntries.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <gtest/gtest.h>

using kitwright::frmExeMaker;
using namespace kwtest;

namespace {

// A Kitwright folder with the package "Sales" and a parent setup.exe (a script). The
// package's database password is enciphered under the maker's own key file.
struct SalesKit : KitFolder {
    // The value itself is not used; the initializer is there for its side effect. Members are
    // initialized in the order of their declaration, so the key file is set before package below
    // calls cipher::encrypt. Moved under package, it would come too late. KitFolder is a base
    // class and already built, so parentPath works here.
    bool keyed = [this] {
        cipher::setKeyFile(parentPath(QStringLiteral("maker.key")));
        return true;
    }();
    // The full path of the dblic.qzl just written, which is what AddPackage takes. writePackage
    // also creates the other two listed files beside it, with content that names the file.
    QString package =
        writePackage(parentPath(QStringLiteral("sales")),
                     {QStringLiteral("Sales"),
                      {QStringLiteral("qzdata.db"), QStringLiteral("Quillark"), QStringLiteral("dblic.qzl")},
                      4500,
                      cipher::encrypt(QStringLiteral("Pw-1234"))});
    // The build takes setup.exe from the folder above the program; without it there would be one
    // more message box.
    SalesKit() { qztest::writeExecutable(parentPath(QStringLiteral("setup.exe")), "#!/bin/sh\nexit 0\n"); }
    // The key file is a setting of the process, so it is reset before the next test, whose
    // temporary folder is another one.
    ~SalesKit() { cipher::setKeyFile(QString()); }
};

// The boxes a build shows when the runtime files are not there.
void expectRuntimeMessages() {
    // One box for Setup.iss and one for zBase.exe. Call this before BuildSetup, and only where
    // chkQuillarkOS is left checked: the tests that uncheck it see neither box.
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
}

} // namespace

TEST(SetupBuild, BuildsTheSetupProgramWithTheDatabaseFilesProgramInside) {
    SalesKit kit;
    frmExeMaker w(kit.program);
    w.ShowForm();
    w.AddPackage(kit.package);
    expectRuntimeMessages();
    w.BuildSetup();
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{kit.path(QStringLiteral("Setup.iss")) + QStringLiteral(" required but not found."),
                           kit.path(QStringLiteral("zBase.exe")) + QStringLiteral(" required but not found.")}));
    // The status text starts with two spaces, and they are part of the comparison.
    EXPECT_TRUE(w.statusText().startsWith(QStringLiteral("  Build Completed ")));

    const QString setup = kit.path(QStringLiteral("dbsetup.exe"));
    // The names are compared in archive order, so this fixes the sequence of the entries as well
    // as their presence.
    EXPECT_EQ(zipListing(setup),
              (QStringList{QStringLiteral("sfx.ini"), QStringLiteral("_lang.ini"), QStringLiteral("_qzdb.exe"),
                           QStringLiteral("setup.exe"), QStringLiteral("_qzInfo.dat")}));
    EXPECT_TRUE(QFileInfo(setup).permissions() & QFile::ExeOwner);
    // Intermediate files of the build, which must be gone once it has finished.
    for (const char* working : {"_qzdb.zip", "_qzdb.exe", "dbsetup.exe.qzz"})
        EXPECT_FALSE(QFile::exists(kit.path(QLatin1String(working)))) << working;
    // The names start with a dot, so the listing needs the Hidden flag; without it this check
    // would pass whatever was left behind.
    EXPECT_EQ(QDir(kit.program).entryList({QStringLiteral(".dbsetup.exe-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList())
        << "no copy of the setup beside it";

    const QByteArray sfx = unzipEntry(setup, QStringLiteral("sfx.ini"));
    // Compared byte for byte, including the CRLF line ends. The texts come from the window's
    // default boxes: DefaultDir is the install folder box, OK and Cancel are the two captions. Run
    // starts the packed setup.exe after extraction.
    EXPECT_EQ(sfx,
              QByteArray("[Options]\r\nDefaultDir=MyApp\r\nPromptDir=1\r\nRun=.\\setup.exe\r\nExtractAll=1\r\n"
                         "DoneBox=0\r\nTitle=Welcome To This Installation Wizard\r\n"
                         "Caption=Where can Setup install this application?\r\n"
                         "Note=Note: The directory will be created if it does not exist. WARNING: Re-Installing "
                         "overwrites existing database files.\r\nOK=Install\r\nCancel=Cancel\r\n"));
    const QByteArray lang = unzipEntry(setup, QStringLiteral("_lang.ini"));
    // Only the start and the end are compared, and the line count below guards the middle. Check
    // boxes are written as T or F, and boxes without a text leave their key with nothing after the
    // equals sign.
    EXPECT_TRUE(lang.startsWith("[Default]\r\nDistDir=Setup\r\nICO=\r\nLicense=\r\nHideProgress=F\r\nIncludeFiles=T\r\n"
                                "IncludeMDAC=F\r\nDisplayName=Database Application\r\n"));
    EXPECT_TRUE(
        lang.endsWith("RepairTitle=Detect And Repair\r\nRepairStatus=Reloading and registering system files.\r\n"));
    EXPECT_EQ(lang.count("\r\n"), 24);

    // The packed settings carry the package name of this build.
    const QByteArray info = unzipEntry(setup, QStringLiteral("_qzInfo.dat"));
    // Fatal, since the field offsets from setupdat hold only for a record of the full size.
    ASSERT_EQ(info.size(), setupdat::kRecordSize);
    EXPECT_EQ(info.mid(setupdat::packageName(1).offset, 5), QByteArray("Sales"));

    // The database-files program inside, extracted and run in an empty folder.
    const QString dest = kit.parentPath(QStringLiteral("dest"));
    QDir().mkpath(dest);
    QProcess unzip;
    // Unpacked by unzip itself and not through unzipEntry, which returns bytes only: this file has
    // to land on disk as a program that can be started.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-q"), setup, QStringLiteral("_qzdb.exe"), QStringLiteral("-d"), dest});
    unzip.waitForFinished(30000);
    const QString dbExe = QDir(dest).filePath(QStringLiteral("_qzdb.exe"));
    // Here the package's files come first and sfx.ini last, the other way round from the outer
    // setup.
    EXPECT_EQ(zipListing(dbExe),
              (QStringList{QStringLiteral("Sales/qzdata.db"), QStringLiteral("Sales/Quillark"),
                           QStringLiteral("Sales/dblic.qzl"), QStringLiteral("sfx.ini")}));
    EXPECT_EQ(unzipEntry(dbExe, QStringLiteral("sfx.ini")),
              QByteArray("[Options]\r\nDefaultDir=.\\\r\nPromptDir=0\r\nRun=\r\nExtractAll=1\r\nDoneBox=0\r\n"
                         "Title=Database Files\r\nCaption=\r\n"));
    const QString empty = kit.parentPath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets a Qt program start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(empty);
    run.start(dbExe, {});
    // Fatal, because the exit code and the files mean nothing before the program has ended.
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    // The first six characters, Sales/, are cut off to find the source: Sales/qzdata.db in the
    // package is qzdata.db in the kit's folder sales, spelled in lower case.
    for (const char* file : {"Sales/qzdata.db", "Sales/Quillark"})
        EXPECT_EQ(readFile(QDir(empty).filePath(QLatin1String(file))),
                  readFile(kit.parentPath(QStringLiteral("sales/")) + QLatin1String(file).mid(6)))
            << file;
    w.close();
}

// The installation helper reads a package's files, shortcuts and uninstall list from the
// package file in the package's folder: one the designer left off the list is packed
// all the same, naming itself.
TEST(SetupBuild, PacksThePackageFileAlsoWhenItsListLeavesItOut) {
    SalesKit kit;
    // Writes over the package file that SalesKit made, at the same path, so kit.package still
    // names it. The new list has two entries and leaves out dblic.qzl.
    writePackage(kit.parentPath(QStringLiteral("sales")),
                 {QStringLiteral("Sales"), {QStringLiteral("qzdata.db"), QStringLiteral("Quillark")}, 4500, QString()});
    frmExeMaker w(kit.program);
    w.ShowForm();
    w.AddPackage(kit.package);
    expectRuntimeMessages();
    w.BuildSetup();
    // On a failure the joined messages show which box came up beyond the two for the runtime
    // files.
    EXPECT_EQ(qztest::dialogs().messages().size(), 2) << qztest::dialogs().messages().join('|').toStdString();
    w.close();

    const QString dest = kit.parentPath(QStringLiteral("dest"));
    QDir().mkpath(dest);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), kit.path(QStringLiteral("dbsetup.exe")),
                                          QStringLiteral("_qzdb.exe"), QStringLiteral("-d"), dest});
    unzip.waitForFinished(30000);
    const QString dbExe = QDir(dest).filePath(QStringLiteral("_qzdb.exe"));
    // The same listing as for a package that names its own file: the missing entry is added after
    // the listed ones.
    EXPECT_EQ(zipListing(dbExe), (QStringList{QStringLiteral("Sales/qzdata.db"), QStringLiteral("Sales/Quillark"),
                                              QStringLiteral("Sales/dblic.qzl"), QStringLiteral("sfx.ini")}));
    const QString packed = QDir(dest).filePath(QStringLiteral("dblic.qzl"));
    QFile out(packed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The package file sits two archives deep: the setup was unpacked to get _qzdb.exe, and the
    // entry is now read out of that and written to disk, because LoadPackage takes a path.
    out.write(unzipEntry(dbExe, QStringLiteral("Sales/dblic.qzl")));
    out.close();
    CPackageInfo installed;
    installed.LoadPackage(packed, false);
    // Fatal: the entries can only be read from a package that loaded, and the load error is
    // printed when it did not.
    ASSERT_TRUE(installed.IsLoaded()) << installed.loadError().toStdString();
    QStringList listed;
    // Entries count from 1 up to and including the maximum. DataGetRec has to come first in each
    // round, as it selects the entry whose name strFile returns.
    for (qint32 i = 1; i <= installed.GetPackageFileMax(); ++i) {
        installed.DataGetRec(i);
        listed << installed.strFile();
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("qzdata.db"), QStringLiteral("Quillark"), QStringLiteral("dblic.qzl")}));
    // The designer's own file stays as it was.
    CPackageInfo own;
    // The entry was added to the packed copy only; the file on disk still lists two.
    own.LoadPackage(kit.package, false);
    EXPECT_EQ(own.GetPackageFileMax(), 2);
}

// Kitwright as the build leaves it: the setup's programs beside it under our names, its
// settings, working files and the setup in a folder of its own.
TEST(SetupBuild, TakesTheBuiltProgramsUnderTheSetupsNamesAndWritesNothingIntoTheProgramFolder) {
    SalesKit kit;
    // With the parent's setup.exe gone, the packed one can only come from qzsetup in the program
    // folder.
    QFile::remove(kit.parentPath(QStringLiteral("setup.exe")));
    // Each script carries its own name in a comment, so the contents differ and the last loop can
    // tell which file was packed under which name.
    for (const char* name : {"qzsetup", "qzruntime", "qzruntime.iss", "_qzLoad"})
        qztest::writeExecutable(kit.path(QLatin1String(name)), QByteArray("#!/bin/sh\n# ") + name + "\n");
    // Taken after the programs are written and before the window exists. Hidden files are
    // included, so that a leftover whose name starts with a dot would show too.
    const QStringList before = QDir(kit.program).entryList(QDir::Files | QDir::Hidden);
    const QString work = kit.parentPath(QStringLiteral("work"));
    {
        // The third argument moves the settings, the working files and the finished setup out of
        // the program folder and into this one.
        frmExeMaker w(kit.program, nullptr, work);
        w.ShowForm();
        EXPECT_EQ(w.settingsPath(), QDir(work).filePath(QStringLiteral("_qzInfo.dat")));
        w.AddPackage(kit.package);
        w.BuildSetup();
        // No box at all: qzruntime and qzruntime.iss stand in for zBase.exe and Setup.iss, so
        // nothing is reported as missing.
        EXPECT_EQ(qztest::dialogs().messages(), QStringList());
        EXPECT_TRUE(w.statusText().startsWith(QStringLiteral("  Build Completed ")));
        w.close();
    }
    // Read after the window has closed, so that the save on closing is covered as well as the
    // build.
    EXPECT_EQ(QDir(kit.program).entryList(QDir::Files | QDir::Hidden), before);
    // Only the settings and the setup may remain; a working file left in the folder would make the
    // lists differ.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("_qzInfo.dat"), QStringLiteral("dbsetup.exe")}));
    const QString setup = QDir(work).filePath(QStringLiteral("dbsetup.exe"));
    // The runtime files go under Setup/, the distribution folder by default, while setup.exe stays
    // at the top where Run expects it. _qzLoad is in the program folder but not in the setup.
    EXPECT_EQ(zipListing(setup),
              (QStringList{QStringLiteral("sfx.ini"), QStringLiteral("_lang.ini"), QStringLiteral("_qzdb.exe"),
                           QStringLiteral("setup.exe"), QStringLiteral("_qzInfo.dat"), QStringLiteral("Setup/Setup.iss"),
                           QStringLiteral("Setup/zBase.exe")}));
    // Each pair is the name inside the setup and the file it was taken from.
    for (const auto& [entry, built] : {std::pair{"setup.exe", "qzsetup"}, std::pair{"Setup/zBase.exe", "qzruntime"},
                                       std::pair{"Setup/Setup.iss", "qzruntime.iss"}})
        EXPECT_EQ(unzipEntry(setup, QLatin1String(entry)), readFile(kit.path(QLatin1String(built)))) << entry;
}

TEST(SetupBuild, BuildsFromPackageFilesAsTheFormatWritesThem) {
    // Every ending gets its own kit and window, so no settings or files carry over from one round
    // to the next.
    for (const SplashEnding& ending : splashEndingsOfTheFormat()) {
        SalesKit kit;
        PackageFile file{QStringLiteral("Sales"),
                         {QStringLiteral("qzdata.db"), QStringLiteral("Quillark"), QStringLiteral("dblic.qzl")},
                         4500,
                         cipher::encrypt(QStringLiteral("Pw-1234"))};
        // Replaces the default picture bytes, so the end of the file is the only thing that
        // differs between the rounds.
        file.splash = ending.bytes;
        writePackage(kit.parentPath(QStringLiteral("sales")), file);
        frmExeMaker w(kit.program);
        w.ShowForm();
        w.AddPackage(kit.package);
        // The message list is shared by all rounds; without this the count of 2 below would
        // include the boxes of earlier ones.
        qztest::dialogs().clear();
        expectRuntimeMessages();
        w.BuildSetup();
        EXPECT_TRUE(w.statusText().startsWith(QStringLiteral("  Build Completed ")))
            << ending.name << ": " << w.statusText().toStdString();
        EXPECT_EQ(qztest::dialogs().messages().size(), 2) << ending.name; // the runtime files only
        EXPECT_TRUE(zipListing(kit.path(QStringLiteral("dbsetup.exe"))).contains(QStringLiteral("_qzdb.exe")))
            << ending.name;
        w.close();
    }
}

TEST(SetupBuild, AMissingPackageOrPackageFileFailsTheBuildAndKeepsTheOldSetup) {
    struct Case {
        const char* what;
        // Breaks one thing after the package was accepted and returns the reason that the build
        // should then give.
        std::function<QString(SalesKit&, frmExeMaker&)> prepare; // the message's reason
    };
    const Case cases[] = {
        {"package file gone",
         [](SalesKit& kit, frmExeMaker& w) {
             // A package without listed files, added before Sales. Its file is removed only after
             // AddPackage, so the loss is first met during the build.
             const QString gone = writePackage(kit.parentPath(QStringLiteral("gone")), {QStringLiteral("Gone"), {}});
             w.AddPackage(gone);
             w.AddPackage(kit.package);
             QFile::remove(gone);
             return QStringLiteral("Package not found: \r") + gone;
         }},
        {"listed file gone",
         [](SalesKit& kit, frmExeMaker& w) {
             w.AddPackage(kit.package);
             // The package file itself stays, so the message has to name both the lost file and
             // the package that lists it.
             QFile::remove(kit.parentPath(QStringLiteral("sales/Quillark")));
             return QStringLiteral("File not found: \r") + kit.parentPath(QStringLiteral("sales/Quillark")) +
                 QStringLiteral("\r\rFrom Package: \r") + kit.package;
         }},
    };
    for (const Case& c : cases) {
        SalesKit kit;
        const QString old = kit.path(QStringLiteral("dbsetup.exe"));
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Known bytes, so the check at the end can tell an untouched file from one that was
        // written again.
        f.write("good setup");
        f.close();
        frmExeMaker w(kit.program);
        w.ShowForm();
        // Switches off the two boxes for the runtime files, which leaves the failure as the only
        // one.
        w.setChecked(QStringLiteral("chkQuillarkOS"), false);
        const QString reason = c.prepare(kit, w);
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        w.BuildSetup();
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Error creating setup.\r") + reason})
            << c.what;
        QString status = reason;
        // The status shows the same reason on one line. Each carriage return becomes a space and
        // simplified() reduces runs of spaces to one, so a colon, a space and a return end up as a
        // colon and one space.
        status.replace(QLatin1Char('\r'), QLatin1Char(' '));
        EXPECT_EQ(w.statusText(), QStringLiteral("  Build Failed: ") + status.simplified()) << c.what;
        EXPECT_EQ(readFile(old), QByteArray("good setup")) << c.what;
        // A failed build has to clear away its working files just as a finished one does.
        for (const char* working : {"_qzdb.zip", "_qzdb.exe", "dbsetup.exe.qzz"})
            EXPECT_FALSE(QFile::exists(kit.path(QLatin1String(working)))) << c.what << " " << working;
        w.close();
    }
}

// A file in a sub-folder of the package's folder is packed from there, into the same
// sub-folder of the package.
TEST(SetupBuild, AFileInASubFolderOfThePackageIsPackedInItsFolder) {
    SalesKit kit;
    const QString folder = kit.parentPath(QStringLiteral("sales"));
    // Written over the kit's own package. An entry may name a sub-folder, as docs/guide.txt does;
    // the entry ../x, which leads out of the folder, is refused in another test.
    writePackage(folder, {QStringLiteral("Sales"),
                          {QStringLiteral("qzdata.db"), QStringLiteral("docs/guide.txt"), QStringLiteral("dblic.qzl")},
                          4500,
                          cipher::encrypt(QStringLiteral("Pw-1234"))});
    // writePackage creates no content for names with a slash, so the sub-folder and its file are
    // made by hand.
    QDir().mkpath(folder + QStringLiteral("/docs"));
    QFile guide(folder + QStringLiteral("/docs/guide.txt"));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.write("the guide");
    guide.close();
    frmExeMaker w(kit.program);
    w.ShowForm();
    w.setChecked(QStringLiteral("chkQuillarkOS"), false);
    w.AddPackage(kit.package);
    w.BuildSetup();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
    EXPECT_TRUE(w.statusText().startsWith(QStringLiteral("  Build Completed "))) << w.statusText().toStdString();
    // Written from plain bytes, which is enough here: the inner program is only listed and read,
    // not started.
    const QString inner = kit.parentPath(QStringLiteral("inner.exe"));
    QFile out(inner);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(unzipEntry(kit.path(QStringLiteral("dbsetup.exe")), QStringLiteral("_qzdb.exe")));
    out.close();
    // The sub-folder is kept below the package's folder, and the files stay in the order of the
    // list.
    EXPECT_EQ(zipListing(inner), (QStringList{QStringLiteral("Sales/qzdata.db"), QStringLiteral("Sales/docs/guide.txt"),
                                              QStringLiteral("Sales/dblic.qzl"), QStringLiteral("sfx.ini")}));
    EXPECT_EQ(unzipEntry(inner, QStringLiteral("Sales/docs/guide.txt")), QByteArray("the guide"));
    w.close();
}

TEST(SetupBuild, MissingOptionalInputsAreReportedAndTheBuildGoesOn) {
    SalesKit kit;
    frmExeMaker w(kit.program);
    w.ShowForm();
    w.AddPackage(kit.package);
    // SalesKit always writes this file, so it has to be taken away again to get the first of the
    // three messages.
    QFile::remove(kit.parentPath(QStringLiteral("setup.exe")));
    w.setChecked(QStringLiteral("chkQuillarkOS"), false);
    // Asks for mdac.exe, which the kit does not have. The build reports it and goes on.
    w.setChecked(QStringLiteral("chkMdac"), true);
    // A bare name is looked up in the program folder: the expected message gives the full path
    // below kit.program.
    w.setBoxText(QStringLiteral("txtIconFile"), QStringLiteral("app.ico"));
    // This one exists and has a space in its name, which must come through into the archive as
    // Setup/read me.txt.
    QFile readme(kit.parentPath(QStringLiteral("read me.txt")));
    readme.open(QIODevice::WriteOnly);
    readme.write("hello");
    readme.close();
    w.setBoxText(QStringLiteral("txtReadMe"), readme.fileName());
    w.setBoxText(QStringLiteral("txtLicense"), kit.parentPath(QStringLiteral("nolicense.txt")));
    // One box each for setup.exe, mdac.exe and the icon, in that order. The license file does not
    // exist either, but no box is expected for it.
    for (int i = 0; i < 3; ++i)
        qztest::dialogs().expectMsgBox();
    w.BuildSetup();
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{QStringLiteral("Required File Not Found.\rEnsure file ") +
                               kit.parentPath(QStringLiteral("setup.exe")) +
                               QStringLiteral(" exists one dir above Kitwright.exe."),
                           QStringLiteral("Required File Not Found.\rEnsure ") + kit.path(QStringLiteral("mdac.exe")) +
                               QStringLiteral(" exists in the Kitwright directory.\rYou may need to download from "
                                              "microsoft and rename the file."),
                           kit.path(QStringLiteral("app.ico")) + QStringLiteral(" specified but not found.")}));
    EXPECT_TRUE(w.statusText().startsWith(QStringLiteral("  Build Completed ")));
    // setup.exe is absent from the list here, whereas the read me file has been added under the
    // distribution folder.
    EXPECT_EQ(zipListing(kit.path(QStringLiteral("dbsetup.exe"))),
              (QStringList{QStringLiteral("sfx.ini"), QStringLiteral("_lang.ini"), QStringLiteral("_qzdb.exe"),
                           QStringLiteral("Setup/read me.txt"), QStringLiteral("_qzInfo.dat")}));
    EXPECT_EQ(w.record().text(setupdat::packageName(1)), QStringLiteral("Sales"));
    w.close();
}

TEST(SetupBuild, RefusalsWriteNothingAndKeepTheOldSetupProgram) {
    SalesKit kit;
    const QString old = kit.path(QStringLiteral("dbsetup.exe"));
    QFile f(old);
    f.open(QIODevice::WriteOnly);
    f.write("old setup");
    f.close();
    frmExeMaker w(kit.program);
    w.ShowForm();
    // Closing writes the settings file, which gives the refusals a saved state that they must
    // leave unchanged.
    w.close();
    const QByteArray settings = readFile(kit.settings());

    struct Case {
        const char* what;
        std::function<void(frmExeMaker&)> prepare;
        QString message;
    };
    // The package's name becomes a folder in the setup, so a name of two dots has to be refused.
    const QString dotdot =
        writePackage(kit.parentPath(QStringLiteral("dd")), {QStringLiteral(".."), {QStringLiteral("a")}});
    const QString slash =
        writePackage(kit.parentPath(QStringLiteral("sl")), {QStringLiteral("S"), {QStringLiteral("../x")}});
    // Its password is no token of this installation: the packed copy could not carry it.
    const QString foreign =
        writePackage(kit.parentPath(QStringLiteral("fo")), {QStringLiteral("F"), {QStringLiteral("dblic.qzl")}});
    // The same when its list leaves the package file out: the setup packs it all the same.
    const QString foreignUnlisted =
        writePackage(kit.parentPath(QStringLiteral("fu")), {QStringLiteral("U"), {QStringLiteral("a")}});
    // Cut inside its first entry: a setup of it would miss files.
    const QString cut =
        writePackage(kit.parentPath(QStringLiteral("cut")), {QStringLiteral("C"), {QStringLiteral("a")}});
    // Everything before the entries takes 27 bytes: 6 for the identifier and the number after it,
    // 3 for the name, 4 for the count, and 6 + 6 + 2 for the three texts. The entry follows with 3
    // bytes of file name, 4 of numbers and 11 of caption, up to byte 45. At 40 the file ends
    // inside the caption, hence entry 1 of 1.
    QFile(cut).resize(40);
    // Each case makes one change to a fresh window and gives the whole message expected for it.
    const Case cases[] = {
        {"damaged package", [&](frmExeMaker& m) { m.AddPackage(cut); },
         QStringLiteral("The package file ") + cut +
             QStringLiteral(" is damaged: it ends in file entry 1 of 1.\rNothing was built.")},
        {"blank display name",
         [](frmExeMaker& m) { m.setBoxText(QStringLiteral("txtDisplayName"), QStringLiteral("  ")); },
         QStringLiteral("Display Name is a required value.")},
        {"package named ..", [&](frmExeMaker& m) { m.AddPackage(dotdot); },
         QStringLiteral("Package name \"..\" in ") + dotdot +
             QStringLiteral(" is not a valid folder name.\rNothing was built.")},
        {"entry with a folder", [&](frmExeMaker& m) { m.AddPackage(slash); },
         QStringLiteral("File name \"../x\" in package ") + slash +
             QStringLiteral(" is not a bare file name.\rNothing was built.")},
        {"password that cannot be deciphered", [&](frmExeMaker& m) { m.AddPackage(foreign); },
         QStringLiteral("The database password of package \"F\" (") + foreign +
             QStringLiteral(") can not be deciphered.\rNothing was built.")},
        {"password that cannot be deciphered, package file not listed",
         [&](frmExeMaker& m) { m.AddPackage(foreignUnlisted); },
         QStringLiteral("The database password of package \"U\" (") + foreignUnlisted +
             QStringLiteral(") can not be deciphered.\rNothing was built.")},
        {"empty distribution folder",
         [](frmExeMaker& m) { m.setBoxText(QStringLiteral("txtInstallDistSubDir"), QString()); },
         QStringLiteral("Distributed Files Sub Directory \"\" is not a valid folder name.\rNothing was built.")},
    };
    // Every case starts from the same saved settings. Since its window is hidden and not closed,
    // the package or text it put in never reaches the file and cannot affect the next case.
    for (const Case& c : cases) {
        frmExeMaker m(kit.program);
        m.ShowForm();
        c.prepare(m);
        // Only the box raised by BuildSetup is to be compared, not those of the case before.
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        m.BuildSetup();
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{c.message}) << c.what;
        // A refusal comes before anything is written: not the settings, not the setup, not the
        // working archive.
        EXPECT_EQ(readFile(kit.settings()), settings) << c.what;
        EXPECT_EQ(readFile(old), QByteArray("old setup")) << c.what;
        EXPECT_FALSE(QFile::exists(kit.path(QStringLiteral("_qzdb.zip")))) << c.what;
        m.hide(); // not closed: closing saves
    }
}

TEST(SetupBuild, MissingStubIsNamedAndNothingIsWritten) {
    // The argument false leaves zipstub out of the program folder; the rest of the kit is as
    // usual.
    KitFolder kit(false);
    frmExeMaker w(kit.program);
    w.ShowForm();
    qztest::dialogs().expectMsgBox();
    w.BuildSetup();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Can not find\r") + kit.path(QStringLiteral("zipstub")) +
                          QStringLiteral("\r\rThis file needs to be in the Kitwright directory.")});
    // The window is still open at this point, so a settings file could only have come from the
    // build.
    EXPECT_FALSE(QFile::exists(kit.settings()));
    EXPECT_FALSE(QFile::exists(kit.path(QStringLiteral("dbsetup.exe"))));
    w.hide();
}

TEST(SetupBuild, AFailingBuildKeepsTheOldSetupProgram) {
    SalesKit kit;
    // A name so long that no copy of the new program fits beside it: the build fails at
    // its last step.
    const QString name = QString(245, QLatin1Char('s')) + QStringLiteral(".exe");
    // The name has 245 + 4 = 249 characters. Common Linux file systems allow 255 bytes for a name,
    // so the old file can be created, but only 6 bytes are left for whatever a copy's name adds.
    const QString old = kit.path(name);
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old setup");
    f.close();
    frmExeMaker w(kit.program);
    w.ShowForm();
    w.setChecked(QStringLiteral("chkQuillarkOS"), false);
    w.setBoxText(QStringLiteral("txtSetupName"), name);
    w.AddPackage(kit.package);
    qztest::dialogs().expectMsgBox();
    w.BuildSetup();
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    // Only the start is compared, since the reason that follows is left open.
    EXPECT_TRUE(qztest::dialogs().messages().first().startsWith(QStringLiteral("Error creating setup.\r")));
    EXPECT_EQ(readFile(old), QByteArray("old setup"));
    w.close();
}

TEST(SetupEntries, StoredNamesFollowPackageRootAndDistributionFolder) {
    struct Case {
        const char* package;
        const char* entry;
        const char* license;
        const char* expected;
    };
    // With a package the entry goes into its folder, and an empty entry takes the name of the
    // proposed file. Without one, setup.exe in any case and _qzdb.exe stay at the top, as does the
    // license, which is matched without regard to case. Everything else goes into the distribution
    // folder: the same eula.txt is at the top when it is the license and in Setup when it is not.
    const Case cases[] = {
        {"Sales", "qzdata.db", "", "Sales\\qzdata.db"},
        {"Sales", "", "", "Sales\\proposed.txt"},
        {"", "SETUP.EXE", "", "SETUP.EXE"},
        {"", "_qzdb.exe", "", "_qzdb.exe"},
        {"", "eula.txt", "EULA.TXT", "eula.txt"},
        {"", "eula.txt", "", "Setup\\eula.txt"},
        {"", "mdac.exe", "", "Setup\\mdac.exe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kitwright::storedName(QStringLiteral("/a/b/proposed.txt"), QLatin1String(c.package),
                                        QLatin1String(c.entry), QStringLiteral("Setup"), QLatin1String(c.license)),
                  QLatin1String(c.expected))
            << c.entry;
    // Refused are the empty name, the two dot names, both kinds of slash and a control character.
    // A space inside a name is allowed.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\tb"})
        EXPECT_FALSE(kitwright::isPlainFolderName(QLatin1String(bad))) << bad;
    EXPECT_TRUE(kitwright::isPlainFolderName(QStringLiteral("My Files")));
}

TEST(SetupBuild, TheWindowStaysOpenWhileABuildRuns) {
    SalesKit kit;
    frmExeMaker w(kit.program);
    w.ShowForm();
    w.AddPackage(kit.package);
    // A file that does not exist, so the build raises a box for it beside those for the runtime
    // files.
    w.setBoxText(QStringLiteral("txtIconFile"), QStringLiteral("app.ico"));
    // The user closes the window while the build's first box is up.
    struct Closer : ui::Answerer {
        // Set after the object is made and before it is installed as answerer, because answer uses
        // it without a check.
        frmExeMaker* window;
        int boxes = 0;
        QVariant answer(const ui::DialogCall&) override {
            // Only the first box tries to close the window. The counter goes up on every call, so
            // later boxes are just answered with OK and the build can run to its end.
            if (boxes++ == 0)
                window->close();
            return int(ui::vbOK);
        }
    } closer;
    closer.window = &w;
    // The answerer is a setting of the process. The previous one is kept and put back right after
    // the build, because closer lives on this test's stack and later tests need their queue.
    ui::Answerer* previous = ui::answerer();
    ui::setAnswerer(&closer);
    w.BuildSetup();
    ui::setAnswerer(previous);
    // The close was turned down while the build ran, and the build still finished: the setup is
    // there.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QFile::exists(kit.path(QStringLiteral("dbsetup.exe"))));
    // After the build the same call works, so the refusal lasts only as long as the build.
    w.close();
    EXPECT_FALSE(w.isVisible());
}
