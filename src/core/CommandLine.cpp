/*
 * Turns the process arguments into session settings. The stored arguments are joined into one
 * quoted text, cut into tokens again, and read as option and value pairs into the shared session
 * state. Two flags remember whether the last reading saw a user or password option, and
 * DecodeCommandLineValues relies on them, so it has to run after ParseCommandLine.
 */
#include "core/CommandLine.h"

#include "core/CEncr.h"
#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "core/SystemInfo.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

namespace modMain {

namespace {

QStringList g_arguments;
// What the last reading took from "-U" and "-P": only those values are deciphered.
bool g_userGiven = false;
bool g_passwordGiven = false;

bool isSeparator(QChar c, const QString& delimiter) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || (!delimiter.isEmpty() && c == delimiter.at(0));
}

// An argument written so that SplitCommandLine gives it back as one token: separators
// and single quotes go inside double quotes, double quotes inside single quotes.
QString quoted(const QString& argument) {
    // Without the quotes an empty first argument would leave only a leading blank, which
    // SplitCommandLine removes, and the later tokens would move up one place.
    if (argument.isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    // Only the special character itself is wrapped: a b becomes a" "b, and it's becomes it"'"s.
    for (const QChar c : argument) {
        if (c == QLatin1Char('"'))
            out += QStringLiteral("'\"'");
        else if (c == QLatin1Char('\'') || c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            out += QLatin1Char('"') + c + QLatin1Char('"');
        else
            out += c;
    }
    return out;
}

bool containsProvider(const QString& text) { return text.toUpper().contains(QLatin1String("PROVIDER=")); }

} // namespace

QStringList SplitCommandLine(int maxTokens, const QString& text, const QString& delimiter) {
    QString line = TrimAtNul(text);
    if (!line.isEmpty() && !delimiter.isEmpty() && line.at(0) == delimiter.at(0))
        line.remove(0, 1);
    // Slot 0 stays empty, so ten tokens need eleven slots; current never passes the larger of
    // maxTokens and 1, which keeps the writes below inside the list.
    QStringList tokens(qMax(maxTokens, 1) + 1);
    bool inSingle = false, inDouble = false;
    int current = 1;
    for (const QChar c : line) {
        if (isSeparator(c, delimiter)) {
            if (inSingle || inDouble) {
                tokens[current] += c;
            } else if (current >= maxTokens) {
                break;
            } else {
                // Each separator outside quotes starts a new token, so two blanks in a row produce
                // an empty token between them.
                ++current;
            }
        } else if (c == QLatin1Char('\'') && !inDouble) {
            // A quote of the other kind inside an open quotation is ordinary text and reaches the
            // last branch.
            inSingle = !inSingle;
        } else if (c == QLatin1Char('"') && !inSingle) {
            inDouble = !inDouble;
        } else {
            tokens[current] += c;
        }
    }
    tokens.resize(current + 1);
    for (QString& token : tokens)
        token = TrimAtNul(token).trimmed();
    return tokens;
}

void SetCommandArguments(const QStringList& arguments) { g_arguments = arguments; }

QString CommandLineText() {
    QStringList parts;
    for (const QString& a : g_arguments)
        parts << quoted(a);
    return parts.join(QLatin1Char(' '));
}

void ParseCommandLine() { ParseCommandLine(CommandLineText()); }

void ParseCommandLine(const QString& commandLine) {
    SessionState& s = Session();
    QStringList tokens;
    try {
        tokens = SplitCommandLine(10, commandLine, QStringLiteral(" "));
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Command Switch Error.\r") + e.description(), ui::vbCritical, s.gstrAppTitle);
        tokens.clear();
    }
    s.gbSSPI = false;
    s.gbSystemLogin = false;
    g_userGiven = g_passwordGiven = false;
    // Stepping by two means a value is never taken for an option, even one such as -P, and an
    // option at the end without a value is ignored. Ten tokens allow at most five pairs.
    for (qsizetype i = 1; i + 1 < tokens.size(); i += 2) {
        const QString option = tokens[i].toUpper();
        const QString& value = tokens[i + 1];
        if (option == QLatin1String("-U")) {
            s.gstrUser = value;
            s.gbUserGiven = true;
            g_userGiven = true;
        } else if (option == QLatin1String("-P")) {
            s.gstrPassword = value;
            g_passwordGiven = true;
        } else if (option == QLatin1String("-AUTH")) {
            if (value != QLatin1String("SSPI"))
                continue;
            s.gstrPassword.clear();
            // The logged-off flag is used up here, so the next -AUTH SSPI takes the
            // operating-system user unless the flag is set again.
            if (s.gbLoggedOff) {
                s.gbLoggedOff = false;
                s.gstrUser = QStringLiteral("System");
                s.gbSystemLogin = true;
            } else {
                s.gstrUser = GetWindowsUserName();
                s.gbUserGiven = true;
                s.gbSSPI = true;
            }
        } else if (option == QLatin1String("-C")) {
            s.gstrStartCatalog = value;
            s.gbInteractive = false;
        } else if (option == QLatin1String("-A")) {
            s.gstrStartAdd = value;
        } else if (option == QLatin1String("-E")) {
            s.gstrStartKey = value;
        } else if (option == QLatin1String("-D")) {
            s.gstrStartConn = value;
        }
    }
}

void DecodeCommandLineValues() {
    SessionState& s = Session();
    // A readable connection string means that nothing on the line is treated as enciphered, so
    // user and password stay as typed.
    if (s.gstrStartConn.size() > 1 && !containsProvider(s.gstrStartConn)) {
        s.gstrStartConn = DecryptText(s.gstrStartConn);
        if (g_passwordGiven)
            s.gstrPassword = DecryptText(s.gstrPassword);
        if (g_userGiven)
            s.gstrUser = DecodeText(s.gstrUser);
    }
}

QString GetWindowsUserName() { return COSInfo().UserName(); }

} // namespace modMain
