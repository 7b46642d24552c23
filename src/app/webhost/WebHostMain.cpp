// qzwebhost [--listen <address>] [--port <port>] [--site <folder>] [--server-timing] <connection string>
// Serves the application's generated web site: a person logs on in a browser with the
// user name and password of the application's user table and works with the catalogs
// their groups may open. It listens on 127.0.0.1 unless told otherwise; --port 0 takes a
// free port. The files made at log-on go into <folder>/generated (a private temporary
// folder, removed at the end, when --site is not given). A database server's log-on
// password comes from QZ_DB_PASSWORD. --server-timing tells in each log-on's answer how long
// its password check took (a Server-Timing header), for measuring what the log-on costs
// beside it. Ends on Ctrl+C or SIGTERM.
#include "platform/ado/Connection.h"
#include "platform/http/HttpServer.h"
#include "platform/win/WholeFile.h"
#include "web/WebSite.h"
#include "web/clsDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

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
    bool serverTiming = false;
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
        } else if (arg == QLatin1String("--site") && hasValue)
            a.site = args[++i];
        else if (arg == QLatin1String("--server-timing"))
            a.serverTiming = true;
        else if (arg.startsWith(QLatin1String("--")) || !a.connection.isEmpty())
            return false;
        else
            a.connection = arg;
    }
    return !a.connection.isEmpty();
}

// "a=1&b=x+y" as names and values; "+" is a blank in forms and queries.
QMap<QString, QString> decodeFields(const std::string& text) {
    QMap<QString, QString> fields;
    for (const QByteArray& pair : QByteArray::fromStdString(text).split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value));
    }
    return fields;
}

QString cookie(const std::string& header, const char* name) {
    for (const QString& part : QString::fromStdString(header).split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        const QString prefix = QString::fromLatin1(name) + QLatin1Char('=');
        if (p.startsWith(prefix))
            return p.mid(prefix.size());
    }
    return {};
}

http::Response serve(web::WebSite& site, const http::Request& req, bool serverTiming) {
    web::HttpRequest r;
    r.method = QString::fromStdString(req.method);
    const size_t q = req.target.find('?');
    r.path = QUrl::fromPercentEncoding(QByteArray::fromStdString(req.target.substr(0, q)));
    if (q != std::string::npos)
        r.query = decodeFields(req.target.substr(q + 1));
    if (req.method == "POST" && req.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        r.form = decodeFields(req.body);
    r.sessionId = cookie(req.header("Cookie"), web::WebSite::kSessionCookie);
    r.origin = QString::fromStdString(req.header("Origin"));
    r.host = QString::fromStdString(req.header("Host"));
    if (req.method != "GET" && req.method != "HEAD" && req.method != "POST") {
        http::Response refused = http::Server::refusal(405, "Not allowed", "This site takes GET and POST requests only.");
        refused.headers.emplace_back("Allow", "GET, HEAD, POST");
        return refused;
    }
    if (r.method == QLatin1String("HEAD"))
        r.method = QStringLiteral("GET");
    const web::HttpResponse out = site.handle(r);
    http::Response res;
    res.status = out.status;
    res.contentType = out.contentType.toStdString();
    if (!out.location.isEmpty())
        res.headers.emplace_back("Location", out.location.toStdString());
    if (!out.setCookie.isEmpty())
        res.headers.emplace_back("Set-Cookie", out.setCookie.toStdString());
    if (serverTiming && !out.timing.isEmpty())
        res.headers.emplace_back("Server-Timing", out.timing.toStdString());
    res.headers.emplace_back("Cache-Control", "no-store");
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
    res.headers.emplace_back("X-Frame-Options", "SAMEORIGIN");
    res.headers.emplace_back("Referrer-Policy", "same-origin");
    res.headers.emplace_back(
        "Content-Security-Policy",
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
        "frame-ancestors 'self'; form-action 'self'; base-uri 'none'; object-src 'none'");
    res.body = out.body.toStdString();
    return res;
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
        std::fputs("usage: qzwebhost [--listen <address>] [--port <port>] [--site <folder>] [--server-timing]\n"
                   "                 <connection string>\n"
                   "  Serves the application's web site on http://<address>:<port>/ (127.0.0.1:8080 by default;\n"
                   "  --port 0 takes a free port). A database server's password comes from QZ_DB_PASSWORD.\n"
                   "  --server-timing: each log-on's answer tells how long its password check took.\n",
                   stderr);
        return 2;
    }

    try {
        openDatabase(a.connection).Close(); // a wrong connection is said before the site starts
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

    // Ctrl+C and SIGTERM end the serving; a thread of its own waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    http::Options options;
    // A log-on checks a password hash made to cost time and memory.
    options.heavy = [](const http::Request& r) { return r.method == "POST" && r.target.rfind("/login.asp", 0) == 0; };
    http::Server server([&](const http::Request& req) { return serve(site, req, a.serverTiming); }, options);
    const std::string address = a.listen.toStdString();
    const int port = server.listen(address, a.port);
    if (port <= 0) {
        std::fprintf(stderr, "qzwebhost: cannot listen on %s port %d\n", address.c_str(), a.port);
        return 1;
    }
    std::printf("The web site is at http://%s:%d/ (Ctrl+C ends it)\n", address.c_str(), port);
    std::fflush(stdout);
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.run();
    // A stop that came from elsewhere leaves the waiting thread: wake it.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
