// The web host's requests up to the site's handler: the request line and headers as the
// HTTP server judges them (lengths, sizes, NULs), then the path, query, form and session
// cookie as the gateway decodes them for the site, and the answer's headers made back.
// The input is a request as a client sends it: its line, headers, an empty line, the body.

#include "FuzzSupport.h"

#include "app/webhost/SiteGateway.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QByteArray input = fuzz::bytes(data, size);
    const auto [head, body] = fuzz::split(input, "\r\n\r\n");
    const QList<QByteArray> lines = head.split('\n');

    http::Request request;
    const QList<QByteArray> line = lines.value(0).trimmed().split(' ');
    request.method = line.value(0).toStdString();
    request.target = line.value(1).toStdString();
    request.version = line.value(2).toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.emplace_back(lines[i].left(colon).toStdString(), lines[i].mid(colon + 1).trimmed().toStdString());
    }
    request.body = body.toStdString();
    request.peer = "127.0.0.1";

    if (http::Server::refusalOf(request, size_t(head.size()), http::Options()))
        return 0;
    web::HttpRequest site;
    if (webhost::siteRequest(request, site))
        return 0;
    // What the site would see: every field a text without a NUL.
    for (const QString& text : {site.path, site.sessionId, site.origin, site.host})
        if (text.contains(QChar(u'\0')))
            __builtin_trap();
    for (const auto* fields : {&site.query, &site.form})
        for (auto it = fields->cbegin(); it != fields->cend(); ++it)
            if (it.key().contains(QChar(u'\0')) || it.value().contains(QChar(u'\0')))
                __builtin_trap();

    web::HttpResponse page;
    page.location = site.path;
    page.setCookie = QStringLiteral("qzsession=") + site.sessionId + QStringLiteral("; Path=/");
    page.body = site.form.value(QStringLiteral("user")).toUtf8();
    webhost::httpResponse(page, {true, true});
    return 0;
}
