#pragma once
// The main program's command line: "-U" user, "-P" password, "-AUTH SSPI" log-on as the
// operating-system user, "-C" catalog id (single-catalog start), "-A" add flag, "-E"
// record condition, "-D" connection string. Options ignore case; each takes the next
// token as its value.

#include <QString>
#include <QStringList>

namespace modMain {

// Cuts `text` into tokens 1..n (element 0 exists and stays empty) at blanks, tabs and
// `delimiter`; single or double quotes keep separators inside a token and are dropped.
// Reading stops at the separator that would start token `maxTokens + 1`.
QStringList SplitCommandLine(int maxTokens, const QString& text, const QString& delimiter);

// The process arguments after the program name; main() hands them over before the
// first start. They are joined into one command-line text with quotes where needed,
// so that each argument comes back as one token.
void SetCommandArguments(const QStringList& arguments);
QString CommandLineText();

// Reads the command line's options into the session state.
void ParseCommandLine();
// The same for a given command-line text.
void ParseCommandLine(const QString& commandLine);

// Deciphers "-D", "-P" and "-U" when "-D" holds an enciphered connection string.
void DecodeCommandLineValues();

// The name of the user the program runs as; "" when it cannot be had.
QString GetWindowsUserName();

} // namespace modMain
