// The Build command: the packages' files go into the database-files program _qzdb.exe,
// which goes with the setup bootstrap, the settings and the optional files into the
// setup program. Both programs are the zipstub followed by a ZIP archive. A missing
// package or package file fails the build, which leaves the old setup program as it
// was; other missing inputs are reported and skipped. The new setup program replaces
// the old one only once it is complete.
#include "install/builder/BuilderPaths.h"
#include "install/builder/SetupEntries.h"
#include "install/builder/SetupPrograms.h"
#include "install/builder/frmExeMaker.h"

#include "branding/CPackageInfo.h"
#include "platform/crypt/Cipher.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Twips.h"
#include "platform/zip/ZipFileWriter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

namespace kitwright {
namespace {

// Builds the setup program in two passes through one ZipFileWriter. BuildSetup checks the names
// and loads the packages, packs their files into _qzdb.zip and joins that to the stub as
// _qzdb.exe, which then goes into a second archive with the bootstrap, settings and optional
// files. m_build carries the current package, entry name and mode from the packing steps to
// SupplyStoredName and SupplyEntryData, so it must be set before an entry is added. The packing
// steps throw BuildFailure, and BuildSetup catches it, removes the working files and ends the
// building state.
const QString kDbZip = QStringLiteral("_qzdb.zip");
const QString kDbExe = QStringLiteral("_qzdb.exe");

// Hours, minutes and seconds in the user's form, without the time zone.
QString mediumTime(const QTime& time) {
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    // In a Qt time format "t" stands for the time zone: "HH:mm:ss t" becomes "HH:mm:ss ", and
    // trimmed() below drops the space left over.
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

// Thrown by the packing steps. The description may hold "\r" as a line break for the message box;
// BuildSetup flattens it for the status panel.
struct BuildFailure {
    QString description;
};

// The name by which packPackages knows a package's own file in its list, and under which it adds
// that file when the list leaves it out.
const QString kPackageFile = QStringLiteral("dblic.qzl");

bool isPackageFile(const QString& file) { return file.compare(kPackageFile, Qt::CaseInsensitive) == 0; }

} // namespace

// Loads each package found on disk and hands it over in `packages` under its slot number, so
// packPackages need not load it again. The first bad name or unreadable package shows a message
// and returns false, before any working file exists.
bool frmExeMaker::checkBuildNames(SlotPackages& packages) {
    auto refuse = [](const QString& text) {
        ui::MsgBox(text + QStringLiteral("\rNothing was built."), ui::vbExclamation);
        return false;
    };
    const QString dist = boxText(QStringLiteral("txtInstallDistSubDir"));
    if (!isPlainFolderName(dist))
        return refuse(QStringLiteral("Distributed Files Sub Directory \"") + dist +
                      QStringLiteral("\" is not a valid folder name."));
    for (int slot = 1; slot <= setupdat::kPackageSlots; ++slot) {
        const QString path = m_record.text(setupdat::packagePath(slot));
        // A missing package is passed over here without an entry in the map; packPackages then
        // fails the build on it, while an empty slot is simply skipped there too.
        if (path.isEmpty() || !FileExists(path))
            continue;
        auto package = std::make_shared<CPackageInfo>();
        package->LoadPackage(path, false);
        // A setup built from part of a package would install part of the application.
        if (!package->IsLoaded())
            return refuse(package->loadError().isEmpty()
                              ? QStringLiteral("File License Version Error (%1):\r%2")
                                    .arg(package->intPackageFileID())
                                    .arg(path)
                              : package->loadError());
        packages.insert(slot, package);
        const QString name = TrimNulls(package->strPackageName()).trimmed();
        if (!isPlainFolderName(name))
            return refuse(QStringLiteral("Package name \"") + name + QStringLiteral("\" in ") + path +
                          QStringLiteral(" is not a valid folder name."));
        // Records count from 1. DataGetRec makes record i the current one, which strFile() then
        // reads.
        for (qint32 i = 1; i <= package->lngPackageFileCount(); ++i) {
            package->DataGetRec(i);
            const QString file = TrimNulls(package->strFile()).trimmed();
            // packPackages appends this name to the package's folder, so a name with a path in it
            // would reach a file elsewhere. Empty names pass because packPackages skips them.
            if (!file.isEmpty() && !CPackageInfo::IsFileNameInFolder(file))
                return refuse(QStringLiteral("File name \"") + file + QStringLiteral("\" in package ") + path +
                              QStringLiteral(" is not a bare file name."));
        }
        // The packed copy of the package file, listed or not, carries the password in a
        // form any machine can read: this installation must be able to read it first.
        if (!package->strPackagePass().isEmpty() && cipher::decrypt(package->strPackagePass()).isEmpty())
            return refuse(QStringLiteral("The database password of package \"") + name + QStringLiteral("\" (") +
                          path + QStringLiteral(") can not be deciphered."));
    }
    return true;
}

void frmExeMaker::CreateWorkingArchive(zip::ZipFileWriter& zip, const QString& path, int level) {
    if (QFile::exists(path))
        QFile::remove(path);
    if (!zip.create(path, level)) {
        // Read at once, since the string building below may itself change errno.
        const int error = errno; // the file's own open
        throw BuildFailure{QStringLiteral("Could not create working file ") + path + QStringLiteral(": ") +
                           qt_error_string(error)};
    }
}

void frmExeMaker::addFromDisk(zip::ZipFileWriter& zip, const QString& path, const QString& entryName) {
    // addFile is given only the path. The entry name reaches storedName through m_build, so it has
    // to be set before the call.
    m_build.strCurrentEntryName = entryName;
    if (!zip.addFile(path))
        throw BuildFailure{zip.error()};
}

// The package file goes as a copy whose password is a package token, which the program
// on the end user's machine deciphers without this installation's key; the file on
// disk stays as it is.
void frmExeMaker::addPackageCopy(zip::ZipFileWriter& zip, const CPackageInfo& package, const QString& entryName) {
    // Work on a copy: the caller goes on using the loaded package, which must keep its password in
    // the form this installation reads.
    CPackageInfo copy = package;
    const QString pass = package.strPackagePass();
    copy.setStrPackagePass(pass.isEmpty() ? QString() : cipher::encryptForPackage(cipher::decrypt(pass)));
    // An empty result for a password that was not empty means the enciphering failed. Without this
    // test the setup would be built with a package file that has lost its password.
    if (!pass.isEmpty() && copy.strPackagePass().isEmpty())
        throw BuildFailure{QStringLiteral("The database password of package ") + package.strPackageName() +
                           QStringLiteral(" could not be enciphered.")};
    // The folder and the copy in it are deleted when this function returns, so the copy has to be
    // added to the archive before that.
    QTemporaryDir dir;
    if (!dir.isValid() || !copy.SavePackage(dir.path()))
        throw BuildFailure{QStringLiteral("Can't write a copy of ") + entryName};
    addFromDisk(zip, copy.GetPackageFileName(dir.path()), entryName);
}

void frmExeMaker::addInMemory(zip::ZipFileWriter& zip, const QString& name) {
    if (!zip.addEntry(name, SupplyEntryData(name)))
        throw BuildFailure{zip.error()};
}

// Makes the entries that exist in no file. Both archives hold an "sfx.ini", so strEntryMode
// decides which one is made: "MAIN" for the setup program, "DB" for _qzdb.exe. Any other mode or
// name gives empty data.
QByteArray frmExeMaker::SupplyEntryData(const QString& name) {
    const BoxText text = [this](const QString& box) { return boxText(box); };
    if (name == QLatin1String("sfx.ini")) {
        if (m_build.strEntryMode == QLatin1String("MAIN"))
            return sfxIniMain(text);
        if (m_build.strEntryMode == QLatin1String("DB"))
            return sfxIniDb();
        return {};
    }
    if (name.compare(QLatin1String("_lang.ini"), Qt::CaseInsensitive) == 0)
        return langIni(text, [this](const QString& box) { return isChecked(box); });
    return {};
}

// Called by the zip writer through the hook set in BuildSetup. strCurrentPackage is filled while a
// package's files are packed and empty for the setup's own files, so storedName can tell them
// apart.
QString frmExeMaker::SupplyStoredName(const QString& proposed) const {
    ui::DoEvents();
    return storedName(proposed, m_build.strCurrentPackage, m_build.strCurrentEntryName,
                      boxText(QStringLiteral("txtInstallDistSubDir")), m_build.strLicenseFileName);
}

void frmExeMaker::ShowArchiveProgress(const QString& file, int value) {
    m_progress->setValue(value);
    if (m_lblProgName->isVisible())
        m_lblProgName->setText(QLatin1Char(' ') + file);
    // Lets the window redraw during a long build. Clicks are handled here as well, which is why
    // setBuilding disables the buttons that would start another build or change the slots.
    ui::DoEvents();
}

// Calls must come in pairs, true then false, as BeginWait is matched by EndWait; BuildSetup does
// this on both its success and its failure path.
void frmExeMaker::setBuilding(bool building) {
    m_building = building;
    if (building) {
        const int w = m_panels[0]->width() * win::TwipsPerPixel;
        // The 3500 is in twips, so the width is converted there and back. At 15 twips to the
        // pixel, a panel 400 pixels wide gives 6000 - 3500 = 2500 twips, about 166 pixels; one of
        // 200 pixels would go below zero and gives 0.
        m_progress->setFixedWidth(qMax(0, w - 3500) / win::TwipsPerPixel);
        m_progress->setValue(0);
        m_progress->show();
        m_lblProgName->clear();
        m_lblProgName->show();
        ui::BeginWait();
    } else {
        m_progress->hide();
        m_lblProgName->clear();
        m_lblProgName->hide();
        ui::EndWait();
    }
    for (QPushButton* button : {m_cmdBuild, m_cmdAdd, m_cmdRemove})
        button->setEnabled(!building);
    ui::DoEvents();
}

// Packs the packages slot by slot, using what checkBuildNames loaded, and throws at the first file
// it can't supply.
void frmExeMaker::packPackages(zip::ZipFileWriter& zip, const SlotPackages& packages) {
    for (int slot = 1; slot <= setupdat::kPackageSlots; ++slot) {
        const QString path = TrimNulls(m_record.text(setupdat::packagePath(slot))).trimmed();
        if (path.isEmpty())
            continue;
        // The disk may have changed since checkBuildNames ran. A package gone by now fails, and so
        // does one that has appeared since, because it was never loaded or checked.
        if (!FileExists(path) || !packages.contains(slot))
            throw BuildFailure{QStringLiteral("Package not found: \r") + path};
        CPackageInfo& package = *packages.value(slot);
        m_build.strCurrentPackage = TrimNulls(package.strPackageName()).trimmed();
        // Only changes the record in memory. BuildSetup saves the settings again after this step,
        // so the packed _qzInfo.dat holds the names.
        m_record.setText(setupdat::packageName(slot), m_build.strCurrentPackage);
        const QString folder = GetPathPart(path);
        bool listsItself = false;
        for (qint32 i = 1; i <= package.lngPackageFileCount(); ++i) {
            package.DataGetRec(i);
            const QString file = TrimNulls(package.strFile()).trimmed();
            if (file.isEmpty())
                continue;
            m_build.strCurrentEntryName = file;
            // The package's own folder comes first. A file absent there but present in the
            // Kitwright folder below the program folder is left out without a message; one found
            // in neither place fails the build.
            const QString full = folder + file;
            listsItself = listsItself || isPackageFile(file);
            if (FileExists(full) && isPackageFile(file))
                addPackageCopy(zip, package, file);
            else if (FileExists(full))
                addFromDisk(zip, full, file);
            else if (!FileExists(joinPath(joinPath(m_programFolder, QStringLiteral("Kitwright")), file)))
                // A setup without it would install part of the application.
                throw BuildFailure{QStringLiteral("File not found: \r") + full + QStringLiteral("\r\rFrom Package: \r") +
                                   path};
        }
        // The installation helper finds a package's files, shortcuts and what to uninstall
        // through the package file in the package's folder: a list that leaves it out still
        // gets it, listing itself, or the installation would make no shortcut and leave
        // the files behind.
        if (!listsItself) {
            // A copy again, so that the loaded package keeps its list as it was. The listed
            // records start at 1, so choosing record 0 keeps setStrFile from renaming a listed
            // file before DataAddRec adds the new one.
            CPackageInfo withItself = package;
            withItself.DataGetRec(0);
            withItself.setStrFile(kPackageFile);
            if (withItself.DataAddRec())
                addPackageCopy(zip, withItself, kPackageFile);
        }
    }
}

// Needs _qzdb.exe from the first pass in the work folder. An input that can't be found gets at
// most a message and the build goes on, but a file that is found and can't be added still throws.
void frmExeMaker::packSetupFiles(zip::ZipFileWriter& zip) {
    addFromDisk(zip, joinPath(m_workFolder, kDbExe), kDbExe);

    // Our build puts the bootstrap beside Kitwright under its own name.
    const QString built = joinPath(m_programFolder, setupdat::buildNameOf(QStringLiteral("setup.exe")));
    const QString setup = GetPathPart(m_programFolder) + QStringLiteral("setup.exe");
    if (FileExists(built))
        addFromDisk(zip, built, QStringLiteral("setup.exe"));
    else if (FileExists(setup))
        addFromDisk(zip, setup, QStringLiteral("setup.exe"));
    else
        ui::MsgBox(QStringLiteral("Required File Not Found.\rEnsure file ") + setup +
                       QStringLiteral(" exists one dir above Kitwright.exe."),
                   ui::vbInformation);

    if (isChecked(QStringLiteral("chkMdac"))) {
        const QString mdac = joinPath(m_programFolder, QStringLiteral("mdac.exe"));
        if (FileExists(mdac))
            addFromDisk(zip, mdac, QStringLiteral("mdac.exe"));
        else
            ui::MsgBox(QStringLiteral("Required File Not Found.\rEnsure ") + mdac +
                           QStringLiteral(" exists in the Kitwright directory.\rYou may need to download from "
                                          "microsoft and rename the file."),
                       ui::vbInformation);
    }

    for (const char* box : {"txtIconFile", "txtReadMe"}) {
        const QString typed = boxText(QLatin1String(box));
        if (typed.isEmpty())
            continue;
        // The text is tried as typed first, then below the program folder. Either way only the
        // name part becomes the entry name, so the user's folders do not show up in the setup.
        const QString inFolder = joinPath(m_programFolder, typed);
        if (FileExists(typed))
            addFromDisk(zip, typed, GetNamePart(typed));
        else if (FileExists(inFolder))
            addFromDisk(zip, inFolder, GetNamePart(inFolder));
        else
            ui::MsgBox(inFolder + QStringLiteral(" specified but not found."), ui::vbInformation);
    }

    const QString license = boxText(QStringLiteral("txtLicense"));
    // Unlike the icon and the readme, a license file that is not found is left out without a
    // message.
    if (FileExists(license)) {
        // Set before the file is added, because storedName receives it during that very call.
        m_build.strLicenseFileName = GetNamePart(license);
        addFromDisk(zip, license, m_build.strLicenseFileName);
    }

    if (FileExists(settingsPath()))
        addFromDisk(zip, settingsPath(), QStringLiteral("_qzInfo.dat"));
    else
        ui::MsgBox(QStringLiteral("Error - missing file: _qzInfo.dat"), ui::vbCritical);

    if (isChecked(QStringLiteral("chkQuillarkOS"))) {
        const QString dist = boxText(QStringLiteral("txtInstallDistSubDir"));
        // The first place that has the file wins: the distribution folder, then the program
        // folder, then our own build's name for it. The entry name is the same in all three cases.
        for (const QString& name : {QStringLiteral("Setup.iss"), QStringLiteral("zBase.exe")}) {
            const QString inDist = joinPath(joinPath(m_programFolder, dist), name);
            const QString inFolder = joinPath(m_programFolder, name);
            const QString built = joinPath(m_programFolder, setupdat::buildNameOf(name));
            if (FileExists(inDist))
                addFromDisk(zip, inDist, name);
            else if (FileExists(inFolder))
                addFromDisk(zip, inFolder, name);
            else if (FileExists(built))
                addFromDisk(zip, built, name);
            else
                ui::MsgBox(inFolder + QStringLiteral(" required but not found."), ui::vbInformation);
        }
    }
}

// Runs the whole build. The checks up to checkBuildNames return early with nothing to undo; from
// setBuilding(true) on, both ways out must remove the working files and call setBuilding(false).
void frmExeMaker::BuildSetup() {
    if (boxText(QStringLiteral("txtDisplayName")).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Display Name is a required value."), ui::vbExclamation);
        return;
    }
    // A setup named without a folder, and the working archives, go to the work folder.
    QDir::setCurrent(m_workFolder);
    const QString stub = joinPath(m_programFolder, QStringLiteral("zipstub"));
    if (!QFileInfo(stub).isFile()) {
        ui::MsgBox(QStringLiteral("Can not find\r") + stub +
                       QStringLiteral("\r\rThis file needs to be in the Kitwright directory."),
                   ui::vbExclamation);
        return;
    }
    SlotPackages packages;
    if (!checkBuildNames(packages))
        return;

    setBuilding(true);
    zip::ZipFileWriter zip;
    // Both archives are written with this one writer, so the hooks set here serve the two passes.
    zip.setStoredNameHook([this](const QString& proposed) { return SupplyStoredName(proposed); });
    zip.setProgressHook([this](const QString& file, int percent) { ShowArchiveProgress(file, percent); });
    const QString dbZip = joinPath(m_workFolder, kDbZip);
    const QString dbExe = joinPath(m_workFolder, kDbExe);
    const QString setupName = boxText(QStringLiteral("txtSetupName")).trimmed();
    // The folder is dropped, so the archive is written in the current folder, which is the work
    // folder: "/out/Demo.exe" gives "Demo.exe.qzz" there.
    const QString working = GetNamePart(setupName) + QStringLiteral(".qzz");
    try {
        SaveSetupDat(settingsPath());
        // Clears what an earlier build left behind, such as its license file name, which would
        // otherwise reach storedName.
        m_build = BuildState();

        CreateWorkingArchive(zip, dbZip, 9);
        packPackages(zip, packages);
        // The sfx.ini added next belongs to no package, so the last package's name must not stay
        // set.
        m_build.strCurrentPackage.clear();
        // Saved a second time because packPackages has just put the package names into the record.
        // This has to come before packSetupFiles, which packs the saved file.
        SaveSetupDat(settingsPath());
        m_build.strEntryMode = QStringLiteral("DB");
        m_build.strCurrentEntryName = QStringLiteral("sfx.ini");
        addInMemory(zip, QStringLiteral("sfx.ini"));
        m_build.strEntryMode.clear();
        QString error;
        // The archive must be closed before it is joined to the stub, and a failed close skips the
        // join. In that case `error` is still empty and the writer's own text is reported instead.
        if (!zip.close() || !zip::makeSelfExtracting(stub, dbZip, dbExe, &error))
            throw BuildFailure{error.isEmpty() ? zip.error() : error};

        // Level 1 is enough here: the package files inside _qzdb.exe were already packed at level
        // 9, and compressing them again would gain little.
        CreateWorkingArchive(zip, working, 1);
        m_build.strCurrentPackage.clear();
        m_build.strEntryMode = QStringLiteral("MAIN");
        m_build.strCurrentEntryName = QStringLiteral("sfx.ini");
        addInMemory(zip, QStringLiteral("sfx.ini"));
        m_build.strEntryMode.clear();
        m_build.strCurrentEntryName = QStringLiteral("_lang.ini");
        addInMemory(zip, QStringLiteral("_lang.ini"));
        packSetupFiles(zip);
        // The setup takes its name only when whole: the last one stays until then.
        if (!zip.close() || !zip::makeSelfExtracting(stub, working, setupName, &error))
            throw BuildFailure{error.isEmpty() ? zip.error() : error};
    } catch (const BuildFailure& failure) {
        // Closes the archive that may still be open, so that its file can be removed. The result
        // does not matter, as the build has already failed.
        zip.close();
        // setupName is not among these files, so an earlier setup program is not deleted. Removing
        // a file that was never made does nothing.
        for (const QString& file : {dbZip, working, dbExe})
            QFile::remove(file);
        setBuilding(false);
        QString reason = failure.description;
        // The panel has a single line: "Package not found: \r/a/b" first gets two spaces in place
        // of " \r", then one, and reads "Package not found: /a/b".
        reason.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QStringLiteral("  "), QStringLiteral(" "));
        m_panels[0]->setText(QStringLiteral("  Build Failed: ") + reason.simplified());
        ui::MsgBox(QStringLiteral("Error creating setup.\r") + failure.description);
        return;
    }
    // The finished setup holds all it needs, so the working files go after a success too.
    for (const QString& file : {dbZip, working, dbExe})
        QFile::remove(file);
    setBuilding(false);
    m_panels[0]->setText(QStringLiteral("  Build Completed ") +
                         QLocale().toString(QDate::currentDate(), QLocale::LongFormat) + QLatin1Char(' ') +
                         mediumTime(QTime::currentTime()));
}

} // namespace kitwright
