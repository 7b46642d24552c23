#include "app/webhost/SiteGateway.h"

#include <QUrl>

namespace webhost {

namespace {

bool holdsNul(const QString& s) { return s.contains(QChar(u'\0')); }

// "a=1&b=x+y" as names and values ("+" is a blank in forms and queries); false when a name
// or value holds a NUL, which no field of the site may hold.
bool decodeFields(const std::string& text, QMap<QString, QString>& fields) {
    for (const QByteArray& pair : QByteArray::fromStdString(text).split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        const QString n = QUrl::fromPercentEncoding(name), v = QUrl::fromPercentEncoding(value);
        if (holdsNul(n) || holdsNul(v))
            return false;
        fields.insert(n, v);
    }
    return true;
}

QString cookie(const std::string& header, const char* name) {
    const QString prefix = QString::fromLatin1(name) + QLatin1Char('=');
    for (const QString& part : QString::fromStdString(header).split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        if (p.startsWith(prefix))
            return p.mid(prefix.size());
    }
    return {};
}

} // namespace

std::optional<http::Response> siteRequest(const http::Request& req, web::HttpRequest& r) {
    if (req.method != "GET" && req.method != "HEAD" && req.method != "POST") {
        http::Response refused = http::Server::refusal(405, "Not allowed", "This site takes GET and POST requests only.");
        refused.headers.emplace_back("Allow", "GET, HEAD, POST");
        return refused;
    }
    // A HEAD is answered as its GET, without the body.
    r.method = req.method == "HEAD" ? QStringLiteral("GET") : QString::fromStdString(req.method);
    const size_t q = req.target.find('?');
    r.path = QUrl::fromPercentEncoding(QByteArray::fromStdString(req.target.substr(0, q)));
    bool fieldsTaken = !holdsNul(r.path);
    if (q != std::string::npos)
        fieldsTaken = decodeFields(req.target.substr(q + 1), r.query) && fieldsTaken;
    if (req.method == "POST" && req.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        fieldsTaken = decodeFields(req.body, r.form) && fieldsTaken;
    r.sessionId = cookie(req.header("Cookie"), web::WebSite::kSessionCookie);
    r.origin = QString::fromStdString(req.header("Origin"));
    r.host = QString::fromStdString(req.header("Host"));
    if (!fieldsTaken || holdsNul(r.sessionId) || holdsNul(r.origin) || holdsNul(r.host))
        return http::Server::refusal(400, "Bad request", "A field of the request holds a character no field may hold.");
    return std::nullopt;
}

http::Response httpResponse(const web::HttpResponse& out, const Settings& settings) {
    http::Response res;
    res.status = out.status;
    res.contentType = out.contentType.toStdString();
    if (!out.location.isEmpty())
        res.headers.emplace_back("Location", out.location.toStdString());
    if (!out.setCookie.isEmpty())
        res.headers.emplace_back("Set-Cookie", out.setCookie.toStdString() + (settings.behindTls ? "; Secure" : ""));
    if (settings.serverTiming && !out.timing.isEmpty())
        res.headers.emplace_back("Server-Timing", out.timing.toStdString());
    // The database is away or busy for now. The next request opens a new connection, so the
    // site serves again at once when the server is back: a client that waits as told comes
    // back within a second of that, not seconds after.
    if (out.status == 503)
        res.headers.emplace_back("Retry-After", "1");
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

http::Response serve(web::WebSite& site, const http::Request& request, const Settings& settings) {
    web::HttpRequest r;
    if (const auto refused = siteRequest(request, r))
        return *refused;
    return httpResponse(site.handle(r), settings);
}

} // namespace webhost
