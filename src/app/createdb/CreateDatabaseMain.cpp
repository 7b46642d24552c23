// qzcreatedb <connection string>
// Creates a new application database with every configuration table and the user
// SYSTEM. The SYSTEM password comes from the environment variable QZ_SYSTEM_PASSWORD
// or, when that is unset, from the first line of standard input; never from the
// command line, where other users of the machine could read it. A database server's
// log-on password likewise comes from QZ_DB_PASSWORD (the user may stand in the
// connection string as "User ID=...").
#include "catalog/ConfigDatabase.h"
#include "platform/vb/Error.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QString readPasswordLine()
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs("Password of the user SYSTEM: ", stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::fputs("usage: qzcreatedb <connection string>\n"
                   "  The password of the user SYSTEM is read from QZ_SYSTEM_PASSWORD or standard input,\n"
                   "  a database server's log-on password from QZ_DB_PASSWORD.\n"
                   "  Example: qzcreatedb 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=app.db'\n",
                   stderr);
        return 2;
    }
    QString password = qEnvironmentVariableIsSet("QZ_SYSTEM_PASSWORD")
                           ? qEnvironmentVariable("QZ_SYSTEM_PASSWORD")
                           : readPasswordLine();
    if (args.at(1).contains(QLatin1String("password="), Qt::CaseInsensitive))
        std::fputs("qzcreatedb: warning: a password in the connection string is visible to other users of "
                   "this machine; give it in QZ_DB_PASSWORD instead.\n",
                   stderr);
    try {
        catalog::CreateApplicationDatabase(args.at(1), password, QString(), qEnvironmentVariable("QZ_DB_PASSWORD"));
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "qzcreatedb: %s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qzcreatedb: %s\n", e.what());
        return 1;
    }
    password.fill(QLatin1Char(' '));
    std::fputs("Database created.\n", stdout);
    return 0;
}
