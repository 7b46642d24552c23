// qzcreatedb [--title <text> | --demo] [--dump <file>] <connection string>
// qzcreatedb --upgrade <connection string>
// Creates a new application database with every configuration table, the user SYSTEM
// and the designer's own catalogs (the system set), with --demo also the demo application
// and its sample rows, or rebuilds the system set of an
// existing database from the seed built into the program. The SYSTEM password comes from the environment variable QZ_SYSTEM_PASSWORD
// or, when that is unset, from the first line of standard input; never from the
// command line, where other users of the machine could read it. A database server's
// log-on password likewise comes from QZ_DB_PASSWORD (the user may stand in the
// connection string as "User ID=...").
#include "catalog/seed/CreateDatabase.h"
#include "catalog/seed/DemoApplication.h"
#include "catalog/seed/SeedDump.h"
#include "platform/vb/Error.h"
#include "platform/win/WholeFile.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

QString readPasswordLine() {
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


struct Arguments {
    QString title;
    QString dumpFile;
    QString connection;
    bool upgrade = false;
    bool demo = false;
};

std::optional<Arguments> parse(const QStringList& args) {
    Arguments a;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if ((arg == QLatin1String("--title") || arg == QLatin1String("--dump")) && i + 1 < args.size())
            (arg == QLatin1String("--title") ? a.title : a.dumpFile) = args.at(++i);
        else if (arg == QLatin1String("--upgrade"))
            a.upgrade = true;
        else if (arg == QLatin1String("--demo"))
            a.demo = true;
        else if (arg.startsWith(QLatin1Char('-')) || !a.connection.isEmpty())
            return std::nullopt;
        else
            a.connection = arg;
    }
    if (a.connection.isEmpty() || (a.upgrade && (!a.title.isEmpty() || !a.dumpFile.isEmpty() || a.demo)) ||
        (a.demo && !a.title.isEmpty()))
        return std::nullopt;
    return a;
}

void writeDump(const Arguments& a) {
    ado::Connection conn;
    conn.Open(a.connection, QString(), qEnvironmentVariable("QZ_DB_PASSWORD"));
    const QStringList lines = a.demo ? catalog::seed::DemoDump(conn) : catalog::seed::Dump(conn);
    conn.Close();
    if (!win::WriteWholeBytes(a.dumpFile, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()))
        throw vb::Error(75, QStringLiteral("The dump cannot be written to %1.").arg(a.dumpFile));
}

// The reasons of a failure, one per line.
void printError(const QString& description) {
    for (const QString& line : description.split(QLatin1Char('\n')))
        std::fprintf(stderr, "qzcreatedb: %s\n", qPrintable(line));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<Arguments> a = parse(app.arguments());
    if (!a) {
        std::fputs("usage: qzcreatedb [--title <text> | --demo] [--dump <file>] <connection string>\n"
                   "       qzcreatedb --upgrade <connection string>\n"
                   "  The password of the user SYSTEM is read from QZ_SYSTEM_PASSWORD or standard input,\n"
                   "  a database server's log-on password from QZ_DB_PASSWORD.\n"
                   "  --demo adds the demo application (Sales: customers, products, orders, contacts).\n"
                   "  --upgrade rebuilds the designer's catalogs of an existing database and keeps its data.\n"
                   "  Example: qzcreatedb --title 'Farm Shop' 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=app.db'\n",
                   stderr);
        return 2;
    }
    if (a->connection.contains(QLatin1String("password="), Qt::CaseInsensitive))
        std::fputs("qzcreatedb: warning: a password in the connection string is visible to other users of "
                   "this machine; give it in QZ_DB_PASSWORD instead.\n",
                   stderr);
    const QString serverPassword = qEnvironmentVariable("QZ_DB_PASSWORD");
    try {
        if (a->upgrade) {
            const catalog::UpgradeOutcome outcome = catalog::UpgradeSystemSet(a->connection, QString(), serverPassword);
            std::fprintf(stdout, "%s\n", qPrintable(outcome.message));
            return 0;
        }
        QString password = qEnvironmentVariableIsSet("QZ_SYSTEM_PASSWORD") ? qEnvironmentVariable("QZ_SYSTEM_PASSWORD")
                                                                           : readPasswordLine();
        if (a->demo)
            catalog::CreateDemoDatabase(a->connection, password, QString(), serverPassword);
        else
            catalog::CreateApplicationDatabase(a->connection, password, QString(), serverPassword, a->title);
        password.fill(QLatin1Char(' '));
        std::fputs("Database created.\n", stdout);
        if (!a->dumpFile.isEmpty())
            writeDump(*a);
    } catch (const vb::Error& e) {
        printError(e.description());
        return 1;
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
