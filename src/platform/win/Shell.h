#pragma once
// Starting programs and opening documents, folders and addresses. Programs start with
// an argument list, never through a shell, so no argument text is ever run as a command.
// Documents, folders and addresses open through the desktop; addresses only with the
// schemes http, https, mailto and file.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace win {

enum class LaunchStatus {
    Started, // a program runs, or the desktop took the item
    NotFound, // no such file, folder or program
    Refused, // an address with a scheme that is not allowed, or an unknown verb
    NoHandler, // the desktop could not open it
};

struct LaunchResult {
    LaunchStatus status = LaunchStatus::NotFound;
    qint64 pid = 0; // the started program's process, when a program was started
};

bool isAllowedScheme(const QString& scheme);

// Splits a parameter text into arguments as a command line is split: blanks separate,
// double quotes group ("a b" c -> [a b] [c]), "" inside quotes is one quote. Nothing
// else is interpreted.
QStringList splitParameters(const QString& parameters);

// %NAME% replaced by the environment variable NAME where it is set.
QString expandEnvironment(const QString& text);

// Opens `target` as the desktop would: a program is started with the arguments and
// the start folder; a document or folder opens in its application; an address opens
// when its scheme is allowed. A document of a type no application of the desktop
// registered for is NoHandler, so its caller can say where it lies.
LaunchResult launch(const QString& target, const QStringList& arguments = {}, const QString& startFolder = {});

// True while the process runs.
bool processRunning(qint64 pid);

// Replaces how the desktop opens documents and addresses (tests; nullptr restores it).
void setDesktopOpener(std::function<bool(const QUrl&)> opener);

} // namespace win
