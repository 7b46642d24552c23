/*
 * Turns the texts and check marks of the main window into the bytes of the ini files that go into
 * a setup, and works out the path under which a packed file is stored. Values arrive through the
 * two callbacks, so nothing here depends on widgets, and the ini builders all end in one helper
 * that joins and converts their lines. No state is kept between calls. The ini texts and the
 * stored names must agree, because the self-extractor starts a program by its place in the
 * archive.
 */
#include "install/builder/SetupEntries.h"

#include "core/AnsiText.h"
#include "install/builder/BuilderPaths.h"

#include <QStringList>

namespace kitwright {
namespace {

// Each line, the last included, gets its CR LF here and the joined text is converted once, so
// "[Options]" and "Run=" become "[Options]\r\nRun=\r\n". Callers therefore pass lines without line
// ends.
QByteArray profile(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return modMain::TextToAnsi(text);
}

} // namespace

// Run points to setup.exe relative to the extraction folder, which works because storedName leaves
// that file at the root of the setup archive.
QByteArray sfxIniMain(const BoxText& text) {
    return profile({QStringLiteral("[Options]"), QStringLiteral("DefaultDir=") + text(QStringLiteral("txtInstallDir")),
                    QStringLiteral("PromptDir=1"), QStringLiteral("Run=.\\setup.exe"), QStringLiteral("ExtractAll=1"),
                    QStringLiteral("DoneBox=0"), QStringLiteral("Title=") + text(QStringLiteral("txtInstallTitle")),
                    QStringLiteral("Caption=") + text(QStringLiteral("txtWelcome")),
                    QStringLiteral("Note=") + text(QStringLiteral("txtNotes")),
                    QStringLiteral("OK=") + text(QStringLiteral("txtBoxOk")),
                    QStringLiteral("Cancel=") + text(QStringLiteral("txtBoxCancel"))});
}

QByteArray sfxIniDb() {
    return profile({QStringLiteral("[Options]"), QStringLiteral("DefaultDir=.\\"), QStringLiteral("PromptDir=0"),
                    QStringLiteral("Run="), QStringLiteral("ExtractAll=1"), QStringLiteral("DoneBox=0"),
                    QStringLiteral("Title=Database Files"), QStringLiteral("Caption=")});
}

QByteArray langIni(const BoxText& text, const BoxChecked& checked) {
    auto flag = [&](const char* box) {
        return checked(QLatin1String(box)) ? QStringLiteral("T") : QStringLiteral("F");
    };
    QStringList lines{QStringLiteral("[Default]")};
    lines << QStringLiteral("DistDir=") + text(QStringLiteral("txtInstallDistSubDir"))
          << QStringLiteral("ICO=") + GetNamePart(text(QStringLiteral("txtIconFile")))
          << QStringLiteral("License=") + GetNamePart(text(QStringLiteral("txtLicense")))
          << QStringLiteral("HideProgress=") + flag("chkHideProg")
          << QStringLiteral("IncludeFiles=") + flag("chkQuillarkOS")
          << QStringLiteral("IncludeMDAC=") + flag("chkMdac");
    // Keys whose value is the box's text unchanged. ReadMe goes through GetNamePart and is written
    // between this table and the next, which is why the plain keys are split in two.
    const std::pair<const char*, const char*> plain[] = {
        {"DisplayName=", "txtDisplayName"}, {"Publisher=", "txtPublisher"},   {"WaitTitle=", "txtPleaseWait"},
        {"WaitCopy=", "txtPleaseWaitCopy"}, {"WaitReg=", "txtPleaseWaitReg"}, {"LicButYes=", "txtLicYes"},
        {"LicButNo=", "txtLicNo"},          {"LicTitle=", "txtLicTitle"},     {"LicExit=", "txtLicExit"},
        {"LicMsg=", "txtLicMsg"},           {"LicConfirm=", "txtLicConfirm"}};
    for (const auto& [key, box] : plain)
        lines << QLatin1String(key) + text(QLatin1String(box));
    lines << QStringLiteral("ReadMe=") + GetNamePart(text(QStringLiteral("txtReadMe")));
    const std::pair<const char*, const char*> repair[] = {{"RepairMsg=", "txtRepairPreHelp"},
                                                          {"RepairButYes=", "txtRepairButton"},
                                                          {"RepairButCancel=", "txtRepairCancel"},
                                                          {"RepairTitle=", "txtRepairTitle"},
                                                          {"RepairStatus=", "txtRepairInProgStatus"}};
    for (const auto& [key, box] : repair)
        lines << QLatin1String(key) + text(QLatin1String(box));
    return profile(lines);
}

QString storedName(const QString& proposed, const QString& currentPackage, const QString& currentEntryName,
                   const QString& distDir, const QString& licenseFileName) {
    const QString package = GetNamePart(currentPackage);
    const QString sep = QStringLiteral("\\");
    // With "Sales" as the package's name and "data.mdb" as the entry name the result is
    // "Sales\data.mdb". The proposed name counts only in this branch, and only when the entry name
    // is empty.
    if (!package.isEmpty())
        return package + sep + (currentEntryName.isEmpty() ? GetNamePart(TrimNulls(proposed)) : currentEntryName);
    const QString rootNames[] = {QStringLiteral("setup.exe"), QStringLiteral("_qzInfo.dat"), licenseFileName,
                                 QStringLiteral("_qzdb.exe"), QStringLiteral("_lang.ini")};
    // The match ignores case but the entry's own spelling is returned: "SETUP.EXE" stays
    // "SETUP.EXE". An entry that matches none, such as "zBase.exe" with "Dist" as distDir, becomes
    // "Dist\zBase.exe".
    for (const QString& root : rootNames)
        if (currentEntryName.compare(root, Qt::CaseInsensitive) == 0)
            return currentEntryName;
    return distDir + sep + currentEntryName;
}

bool isPlainFolderName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A separator would turn one folder into several levels. Dots are refused only when they are
    // the whole name, so ".data" passes this loop.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace kitwright
