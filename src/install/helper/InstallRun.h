#pragma once
// The installation helper's file work: the copy rule, desktop entries standing for
// shortcuts, plug-in registration, and the install and uninstall runs. Nothing from
// the archive is ever executed or loaded; every path stays inside the installation
// folder, and deletions never follow links.

#include "install/helper/HelperState.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace qzload {

// Copies the source over the target when the target is missing or the two times
// differ to the second: through a temporary name in the target's folder, keeping the
// source's time and mode, renamed over the target. A target holding the user's data (a
// database, a package file) stays. True when it copied; false when there was nothing to
// copy, or, with `error` set, when the copy failed.
bool CopyIfChanged(const QString& source, const QString& target, QString* error = nullptr);

// The Exec value of a desktop entry that runs `arguments`, escaped for it.
QString DesktopExec(const QStringList& arguments);
// The command that opens `file`: the file itself when it is a program, else xdg-open.
QStringList OpenCommand(const QString& file);
// Writes a desktop entry (replacing a file or link there) that runs the command.
bool WriteDesktopEntry(const QString& path, const QString& caption, const QStringList& command, const QString& folder,
                       const QString& icon);
// "<programs>/<group>/<caption>.desktop", or "" when the group or caption is no
// single path segment.
QString StartMenuLink(const HelperState& s, const QString& group, const QString& caption);
QString DesktopLink(const HelperState& s, const QString& caption);
void RemoveShortcut(const HelperState& s, const QString& group, const QString& caption);
void RemoveDesktopShortcut(const HelperState& s, const QString& caption);
// The launcher that stands for the entry in the list of installed programs:
// "Uninstall <entry name>".
QString UninstallLauncher(const HelperState& s);

// Registers a plug-in by copying it into the user's plug-in folder (its identifiers are
// read from its metadata, never by loading it); any other file gives the box
// "Unable to register file <file>".
void RegisterFile(const QString& file);
void UnregisterFile(const QString& file);

// Names the Debian packages of database libraries that do not load, in a box.
void CheckDatabaseLibraries();

// What an install or repair run did.
struct RunOutcome {
    bool ran = false; // the uninstall entry was written and every package handled
    QStringList problems; // each file the run could not put in place, and why
};

// The install (and modify) run with the group and desktop choice already in the state.
// It brings every file the setup installed up to date: the packages' files from the
// distribution sub-folder, else from the database-files program the installation keeps
// there, and the Quillark RunTime's files from the RunTime program there. A database
// file or package file that exists holds the user's data and is never replaced.
// Not ran when the uninstall entry could not be written: then nothing was installed.
RunOutcome RunInstall(HelperState& s, QWidget* window);
// Puts back each file of the Quillark RunTime program in `distFolder` that is missing
// from the folder its answer file names, or differs from the RunTime's in size or time;
// what could not be put back goes to `problems`.
void RestoreRuntimeFiles(const QString& installDir, const QString& distFolder, QStringList& problems);
// Removes the files the Quillark RunTime program in `distFolder` unpacked (into the
// folder its answer file names, inside `installDir`), and the folders it made when they
// are left empty; each file that stays goes to `left` with why.
void RemoveRuntimeFiles(const QString& installDir, const QString& distFolder, QStringList* left = nullptr);
// The uninstall run; `window` owns the question about a folder that is not empty. What
// it should have removed and could not, each with why; empty when the uninstall is
// complete (what the user chose to keep in the folder is no part of it).
QStringList RunUninstall(HelperState& s, QWidget* window);
// For tests: asked after each step of an uninstall (a file, a folder, the entry
// removed); true stops the run there, as a kill would. An empty function never stops.
void SetUninstallStopHook(std::function<bool()> stopAfterStep);

} // namespace qzload
