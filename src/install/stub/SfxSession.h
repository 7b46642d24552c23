#pragma once
// The self-extractor's run: settings from the archive appended to its own program file,
// the destination, the extraction, and the program started at the end. What is shown
// goes through SfxHost (the dialogs, or a script in tests); every box through the ui seam.

#include "install/stub/ProgramStart.h"
#include "install/stub/SfxOptions.h"
#include "platform/zip/ZipReader.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace sfx {

class FolderLock;

// Title of every box the self-extractor shows.
QString sfxTitle();
// A box with the text and an OK button only; with QZ_SFX_MESSAGES naming a file (a setup
// program that runs this one and says its failure in its own box), a line added to it.
void sfxMessage(const QString& text);

class SfxSession;

class SfxHost {
public:
    virtual ~SfxHost() = default;
    // Shows the destination dialog; its OK calls session.extractTo(). True when the
    // dialog ended with an extraction that completed.
    virtual bool chooseDestination(SfxSession& session) = 0;
    // The password for an encrypted entry; a null string when cancelled.
    virtual QString askPassword(const QString& entryName) = 0;
    virtual void setStatus(const QString& text) { Q_UNUSED(text); }
    virtual void setProgress(int percent) { Q_UNUSED(percent); }
    // Starts the extracted program (`target` is a regular file inside `folder`); a
    // program is waited for. Its exit code: 0 for a document handed to the desktop, 1
    // for a program that did not end by itself, kRunUndone (after its box) for one that
    // could not start.
    virtual int start(const QString& target, const QString& folder) = 0;
};

// The dialog's starting text: the current folder, or DefaultDir ("TEMP": the temporary
// folder, "PARAM": the command-line text) as given when it holds a separator, else
// appended to the current folder.
QString startDestination(const SfxOptions& options, const QString& currentFolder, const QString& commandLine,
                         const QString& tempFolder);

// The file Run names inside `destination` (".\setup.exe" -> destination/setup.exe), or
// empty when Run leaves the destination or names no regular file there.
QString runTarget(const QString& destination, const QString& run);

class SfxSession {
public:
    // `programPath` is the file with the archive appended; `commandLine` the text after
    // the program's name; relative destinations are taken from `currentFolder`.
    SfxSession(const QString& programPath, const QString& commandLine, const QString& currentFolder, SfxHost& host);
    ~SfxSession();
    SfxSession(const SfxSession&) = delete;
    SfxSession& operator=(const SfxSession&) = delete;

    // The whole program; the exit code: 0, -1 when the file is no archive with entries,
    // 1 after any failed extraction (the archive is checked whole before anything is
    // written, and a failure to write takes away the files and folders the extraction
    // made; a wrong password or a file that could not be made leaves them), 2
    // when Run names no file extracted into the destination: that is said, and nothing
    // is started; else the exit code of the program Run names (1 for kRunUndone, after
    // the extracted files that were not there before are taken away again).
    int run();

    const SfxOptions& options() const { return m_options; }
    QString startDestination() const;
    // OK of the destination dialog: creates the destination and extracts into it.
    // 0, or the failure that stopped it.
    int extractTo(const QString& destinationText);
    // Absolute destination of the last extraction.
    QString destination() const { return m_destination; }

private:
    bool loadOptions();
    int extractAll();
    // Reads every entry the extraction would write, checking its name and its CRC; 0, or
    // the failure (said) that stops the extraction before anything is written.
    int checkArchive(zip::ZipArchive* archive);
    // Reads the entry the archive stands at (`rc`: how it got there): `levels` empty when
    // it is not extracted; 0, or the failure (said) that stops the extraction.
    int readEntry(zip::ZipArchive* archive, int rc, zip::ZipEntryInfo& info, QString& name, QStringList& levels);

    QString m_programPath;
    QString m_commandLine;
    QString m_currentFolder;
    SfxHost& m_host;
    SfxOptions m_options = defaultSfxOptions();
    QString m_destination;
    QString m_password; // remembered from the first confirmed password dialog
    bool m_havePassword = false;
    bool m_failed = false; // the last extraction failed
    // What the last extraction made that was not there before, deepest folders last.
    QList<QStringList> m_madeFiles;
    QList<QStringList> m_madeFolders;
    QStringList m_madeLevels; // the destination's own levels it created, deepest first
    void removeMade();
    // Takes the lock on the destination folder that every setup and uninstall takes.
    bool lockDestination();
    std::unique_ptr<FolderLock> m_lock;
};

} // namespace sfx
