#pragma once
// The generated web site's own pages, served by qzwebhost over the application database:
// the log-on page, the frame page with the user's menu tree and the frame pageFrame, the
// catalog pages GenForUser wrote, the list page qzGrid.asp, the item page qzWebStyle1.asp
// with its rating form and the comment page. Every page is drawn through the qzWeb
// classes; every value is escaped for where it lands.
//
// A session is a random id in a cookie, bound to the user who logged on; forms that change
// data carry the session's own token as well. Not thread-safe: the host serves one
// request at a time.

#include "platform/ado/Connection.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace web {

struct HttpRequest {
    QString method; // "GET" or "POST"
    QString path; // "/login.asp"
    QMap<QString, QString> query;
    QMap<QString, QString> form;
    QString sessionId; // the session cookie's value
    QString origin; // the Origin header, "" when absent
    QString host; // the Host header
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
    QByteArray body;
    QString location; // a redirect's target
    QString setCookie; // a Set-Cookie header
};

class WebSite {
public:
    // `siteFolder` holds the files GenForUser writes (its sub-folder generated is made here).
    WebSite(ado::Connection conn, QString connectionString, QString siteFolder);

    HttpResponse handle(const HttpRequest& request);

    static constexpr const char* kSessionCookie = "qzsession";

private:
    struct Session {
        QString user; // as the user table holds it
        QString userKey; // the web session text's first field
        QList<qint32> catalogs; // those the menu offers
        QString token; // carried by forms that change data
        qint32 currentCatalog = 0;
        QDateTime lastUse;
    };
    using Values = QMap<QString, QString>;
    // The item a rating or comment form names, once checked.
    struct ItemForm {
        qint32 id = 0;
        qint32 catId = 0;
        qint32 webPage = 0;
        qint32 question = 0;
    };

    Session* session(const HttpRequest& request);
    HttpResponse logOnPage(const QString& message, int status = 200);
    HttpResponse logOn(const HttpRequest& request);
    HttpResponse logOff(const HttpRequest& request);
    HttpResponse framePage(const Session& s);
    HttpResponse userMenuScript(const Session& s);
    HttpResponse catalogPage(Session& s, const HttpRequest& request, const QString& name);
    HttpResponse listPage(Session& s, const HttpRequest& request);
    HttpResponse itemPage(Session& s, const HttpRequest& request);
    HttpResponse rate(Session& s, const HttpRequest& request);
    HttpResponse commentPage(Session& s, const HttpRequest& request);
    // The refusal of a rating or comment form, or nothing when its session token, item,
    // catalog and question hold.
    std::optional<HttpResponse> checkedItem(const Session& s, const HttpRequest& request, ItemForm& item);

    // The session values a catalog page sets; empty when the page is missing.
    Values catalogValues(qint32 catalogId) const;
    QString generatedFolder() const;

    ado::Connection m_conn;
    QString m_connectionString;
    QString m_siteFolder;
    QString m_company;
    QMap<QString, Session> m_sessions;
};

} // namespace web
