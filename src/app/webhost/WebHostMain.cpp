// qzwebhost [--listen <address>] [--port <port>] [--site <folder>] <connection string>
// Serves the application's generated web site: a person logs on in a browser with the
// user name and password of the application's user table and works with the catalogs
// their groups may open. It listens on 127.0.0.1 unless told otherwise; --port 0 takes a
// free port. The files made at log-on go into <folder>/generated (a private temporary
// folder, removed at the end, when --site is not given). A database server's log-on
// password comes from QZ_DB_PASSWORD. Ends on Ctrl+C or SIGTERM.
#include "platform/ado/Connection.h"
#include "web/WebSite.h"
#include "web/clsDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

struct Arguments {
    QString listen = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString site;
    QString connection;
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

void serve(web::WebSite& site, std::mutex& lock, const httplib::Request& req, httplib::Response& res) {
    web::HttpRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    const size_t q = req.target.find('?');
    if (q != std::string::npos)
        r.query = decodeFields(req.target.substr(q + 1));
    if (req.method == "POST" &&
        req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        r.form = decodeFields(req.body);
    r.sessionId = cookie(req.get_header_value("Cookie"), web::WebSite::kSessionCookie);
    r.origin = QString::fromStdString(req.get_header_value("Origin"));
    r.host = QString::fromStdString(req.get_header_value("Host"));
    web::HttpResponse out;
    {
        // One request at a time: the pages share the one connection and the sessions.
        const std::lock_guard<std::mutex> guard(lock);
        out = site.handle(r);
    }
    res.status = out.status;
    if (!out.location.isEmpty())
        res.set_header("Location", out.location.toStdString());
    if (!out.setCookie.isEmpty())
        res.set_header("Set-Cookie", out.setCookie.toStdString());
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "SAMEORIGIN");
    res.set_header("Referrer-Policy", "same-origin");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
                   "frame-ancestors 'self'; form-action 'self'; base-uri 'none'; object-src 'none'");
    res.set_content(out.body.toStdString(), out.contentType.toStdString());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillark"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold"));
    Arguments a;
    if (!readArguments(QCoreApplication::arguments(), a)) {
        std::fputs("usage: qzwebhost [--listen <address>] [--port <port>] [--site <folder>] <connection string>\n"
                   "  Serves the application's web site on http://<address>:<port>/ (127.0.0.1:8080 by default;\n"
                   "  --port 0 takes a free port). A database server's password comes from QZ_DB_PASSWORD.\n",
                   stderr);
        return 2;
    }

    ado::Connection conn;
    QString failed;
    const QString password = qEnvironmentVariable("QZ_DB_PASSWORD");
    if (password.isEmpty()) {
        QVariant holder;
        failed = web::clsDb().OpenDbConnection(holder, a.connection);
        if (failed.isEmpty())
            conn = holder.value<ado::Connection>();
    } else {
        try {
            conn.Open(a.connection, QString(), password);
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what());
        }
    }
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "qzwebhost: the database cannot be opened: %s\n", failed.toLocal8Bit().constData());
        return 1;
    }

    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/qzweb-XXXXXX"));
    const QString siteFolder = a.site.isEmpty() ? temporary.path() : QDir(a.site).absolutePath();
    if (a.site.isEmpty() && !temporary.isValid()) {
        std::fputs("qzwebhost: no temporary folder can be made for the site's files\n", stderr);
        return 1;
    }
    web::WebSite site(conn, a.connection, siteFolder);

    // Ctrl+C and SIGTERM end the serving; a thread of its own waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    std::mutex lock;
    const auto handler = [&](const httplib::Request& req, httplib::Response& res) { serve(site, lock, req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.set_payload_max_length(1 << 20);
    const std::string address = a.listen.toStdString();
    const int port = a.port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, a.port) ? a.port : -1);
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
    server.listen_after_bind();
    // A stop that came from elsewhere leaves the waiting thread: wake it.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    conn.Close();
    return 0;
}
