#pragma once
// What the setup build writes besides the packed files: the self-extractor's "sfx.ini"
// in its two variants, the setup program's "_lang.ini", and the rule naming every
// packed file inside the archives.

#include <QByteArray>
#include <QString>
#include <functional>

namespace kitwright {

// The text of a box of the main window by its name ("txtInstallDir"), as typed.
using BoxText = std::function<QString(const QString& box)>;
// Whether a check box of the main window ("chkMdac") is checked.
using BoxChecked = std::function<bool(const QString& box)>;

// "sfx.ini" of the setup archive: extracts where the user says, starts setup.exe.
QByteArray sfxIniMain(const BoxText& text);
// "sfx.ini" of the database-files archive: extracts beside itself without asking.
QByteArray sfxIniDb();
// "_lang.ini", the setup program's texts and switches.
QByteArray langIni(const BoxText& text, const BoxChecked& checked);

// The name a packed file is stored under, with "\" between folder and name. A
// package's file goes under the package's name; in the setup archive the files the
// setup finds at the root stay there and the others go under the distribution folder.
QString storedName(const QString& proposed, const QString& currentPackage, const QString& currentEntryName,
                   const QString& distDir, const QString& licenseFileName);

// True when the text can name one folder inside an archive: not empty, not "." or "..",
// no separator and no control character.
bool isPlainFolderName(const QString& name);

} // namespace kitwright
