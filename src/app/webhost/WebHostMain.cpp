// qzwebhost [--listen <address>] [--port <port>] [--site <folder>] [--per-address <connections>]
//           [--behind-tls] [--server-timing] <connection string>
// Serves the application's generated web site: a person logs on in a browser with the
// user name and password of the application's user table and works with the catalogs
// their groups may open. It listens on 127.0.0.1 unless told otherwise; --port 0 takes a
// free port. The files made at log-on go into <folder>/generated (a private temporary
// folder, removed at the end, when --site is not given). A database server's log-on
// password comes from QZ_DB_PASSWORD. --server-timing tells in each log-on's answer how long
// its password check took (a Server-Timing header), for measuring what the log-on costs
// beside it. --per-address bounds the connections open at once from one address (1000 by
// default, 0 for no bound; one past it has its request answered 503): an office behind one
// router, or a proxy, is one address.
// --behind-tls: the site is reached through a TLS proxy, and its session cookie is marked
// Secure. Ends on Ctrl+C or SIGTERM.
#include "app/webhost/SiteGateway.h"
#include "catalog/ConfigDatabase.h"
#include "platform/ado/Connection.h"
#include "platform/http/HttpServer.h"
#include "platform/win/WholeFile.h"
#include "web/WebSite.h"
#include "web/clsDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

struct Arguments {
    QString listen = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString site;
    QString connection;
    int perAddress = http::Options().connectionsPerAddress;
    webhost::Settings settings;
};

bool readArguments(const QStringList& args, Arguments& a) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--listen") && hasValue)
            a.listen = args[++i];
        else if (arg == QLatin1String("--port") && hasValue) {
            bool ok = false;
            a.port = args[++i].toInt(&ok);
            if (!ok || a.port < 0 || a.port > 65535)
                return false;
        } else if (arg == QLatin1String("--per-address") && hasValue) {
            bool ok = false;
            a.perAddress = args[++i].toInt(&ok);
            if (!ok || a.perAddress < 0)
                return false;
        } else if (arg == QLatin1String("--site") && hasValue)
            a.site = args[++i];
        else if (arg == QLatin1String("--behind-tls"))
            a.settings.behindTls = true;
        else if (arg == QLatin1String("--server-timing"))
            a.settings.serverTiming = true;
        else if (arg.startsWith(QLatin1String("--")) || !a.connection.isEmpty())
            return false;
        else
            a.connection = arg;
    }
    return !a.connection.isEmpty();
}

// A new connection to the application database, as the host was told to open it.
ado::Connection openDatabase(const QString& connection) {
    const QString password = qEnvironmentVariable("QZ_DB_PASSWORD");
    if (password.isEmpty()) {
        QVariant holder;
        const QString failed = web::clsDb().OpenDbConnection(holder, connection);
        if (!failed.isEmpty())
            throw std::runtime_error(failed.toStdString());
        return holder.value<ado::Connection>();
    }
    ado::Connection conn;
    conn.Open(connection, QString(), password);
    return conn;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillark"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold"));
    win::RemoveKilledCopies(); // of pages a killed run was writing
    Arguments a;
    if (!readArguments(QCoreApplication::arguments(), a)) {
        std::fputs("usage: qzwebhost [--listen <address>] [--port <port>] [--site <folder>] [--per-address <n>]\n"
                   "                 [--behind-tls] [--server-timing] <connection string>\n"
                   "  Serves the application's web site on http://<address>:<port>/ (127.0.0.1:8080 by default;\n"
                   "  --port 0 takes a free port). A database server's password comes from QZ_DB_PASSWORD.\n"
                   "  --per-address: connections open at once from one address (1000; 0: no bound); past it, 503.\n"
                   "  --behind-tls: the site is reached through a TLS proxy; its session cookie is marked Secure.\n"
                   "  --server-timing: each log-on's answer tells how long its password check took.\n",
                   stderr);
        return 2;
    }

    try {
        ado::Connection db = openDatabase(a.connection); // a wrong connection is said before the site starts
        // A database older than a table the site writes to (the forms' tokens) gets it here.
        try {
            if (catalog::HasConfigTables(db))
                catalog::AddMissingTables(db);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qzwebhost: the tables the site writes to cannot be added, so ratings and comments "
                                 "will not be saved: %s\n", e.what());
        }
        db.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qzwebhost: the database cannot be opened: %s\n", e.what());
        return 1;
    }

    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/qzweb-XXXXXX"));
    const QString siteFolder = a.site.isEmpty() ? temporary.path() : QDir(a.site).absolutePath();
    if (a.site.isEmpty() && !temporary.isValid()) {
        std::fputs("qzwebhost: no temporary folder can be made for the site's files\n", stderr);
        return 1;
    }
    web::WebSite site([&] { return openDatabase(a.connection); }, siteFolder);
    // For tests of what a user is told after a restart: the host is killed between a
    // write's commit and its answer.
    if (qEnvironmentVariable("QZ_WEBHOST_TEST_KILL_AFTER_COMMIT") == QLatin1String("1"))
        site.setAfterCommit([] { ::raise(SIGKILL); });

    // Ctrl+C and SIGTERM end the serving; a thread of its own waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    http::Options options;
    // A log-on checks a password hash made to cost time and memory.
    options.heavy = [](const http::Request& r) { return r.method == "POST" && r.target.rfind("/login.asp", 0) == 0; };
    options.connectionsPerAddress = a.perAddress;
    // Turns at the workers by session, so that one user's pages asked many at once wait
    // behind the others'; a request of no session by its connection (an office behind one
    // router is one address, and its people not yet logged on are many).
    options.sender = [](const http::Request& r) {
        const std::string cookies = r.header("Cookie");
        const std::string name = std::string(web::WebSite::kSessionCookie) + "=";
        for (std::size_t at = cookies.find(name); at != std::string::npos; at = cookies.find(name, at + 1))
            if (at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';')
                return cookies.substr(at, cookies.find(';', at) - at);
        return std::string();
    };
    http::Server server([&](const http::Request& req) { return webhost::serve(site, req, a.settings); }, options);
    const std::string address = a.listen.toStdString();
    const int port = server.listen(address, a.port);
    if (port <= 0) {
        std::fprintf(stderr, "qzwebhost: cannot listen on %s port %d\n", address.c_str(), a.port);
        return 1;
    }
    // An IPv6 address is bracketed in a web address, or its colons would read as the port's.
    const std::string host = address.find(':') == std::string::npos ? address : "[" + address + "]";
    std::printf("The web site is at http://%s:%d/ (Ctrl+C ends it)\n", host.c_str(), port);
    std::fflush(stdout);
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool served = server.run();
    // A stop that came from elsewhere leaves the waiting thread: wake it.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!served) {
        std::fprintf(stderr, "qzwebhost: the HTTP server cannot start on %s port %d\n", address.c_str(), port);
        return 1;
    }
    return 0;
}
