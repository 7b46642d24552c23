#pragma once
// The generated web site's own pages, served by qzwebhost over the application database:
// the log-on page, the frame page with the user's menu tree and the frame pageFrame, the
// catalog pages written at log-on, the list page qzGrid.asp, the item page qzWebStyle1.asp
// with its rating form and the comment page. Every page is drawn through the qzWeb
// classes; every value is escaped for where it lands.
//
// A session is a random id in a cookie, bound to the user who logged on; forms that change
// data carry the session's own token as well, and a one-time token of the form's own. handle() may run on many threads at once:
// each request works on a connection of its own from the site's pool, and the sessions are
// kept under a lock.

#include "platform/ado/Connection.h"
#include "web/GroupedValues.h"
#include "web/WriteTurns.h"

#include <QByteArray>
#include <QHash>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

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
    QString timing; // a Server-Timing header's value: a log-on's password check
};

class WebSite {
public:
    // Opens a new connection to the application database; throws when it cannot.
    using ConnectionOpener = std::function<ado::Connection()>;
    // `siteFolder` holds the files a log-on writes (its sub-folder generated is made here).
    // The site opens connections as requests need them and keeps them for the next ones.
    WebSite(ConnectionOpener open, QString siteFolder);
    ~WebSite();
    WebSite(const WebSite&) = delete;
    WebSite& operator=(const WebSite&) = delete;

    HttpResponse handle(const HttpRequest& request);
    // How long a request waits for the database before its page says the database did not
    // answer (no one is there to stop the wait). 30 s unless set.
    void setDatabaseWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }
    // How long a rating or comment waits, for its turn and for the database's lock, before
    // its page says it was not saved; nothing of it is done after that. 10 s unless set:
    // well before a person or a proxy gives up on the answer (30 s is common for both).
    void setWriteWaitLimit(std::chrono::milliseconds limit) { m_writeWaitLimit = limit; }

    // Run after a write's commit and before its answer is made (tests end the host there).
    void setAfterCommit(std::function<void()> hook) { m_afterCommit = std::move(hook); }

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
        QStringList key; // as its links carry it, one text per key column
        qint32 catId = 0;
        qint32 webPage = 0;
        qint32 question = 0;
        QString writeToken; // the form's own, once for all its sendings
    };

    // A copy of the request's session, its last use now; nothing when unknown or ended.
    std::optional<Session> session(const HttpRequest& request);
    void rememberCatalog(const QString& sessionId, qint32 catalogId);
    // Ends a session; its user's menu page goes when no other session of the user is left.
    void endSession(const QString& sessionId, const QString& userKey);
    HttpResponse logOnPage(const QString& message, int status = 200);
    HttpResponse logOn(ado::Connection& db, const HttpRequest& request);
    HttpResponse logOff(const HttpRequest& request);
    HttpResponse framePage(const Session& s);
    HttpResponse userMenuScript(const Session& s);
    HttpResponse catalogPage(const Session& s, const HttpRequest& request, const QString& name);
    HttpResponse listPage(ado::Connection& db, const Session& s, const HttpRequest& request);
    HttpResponse itemPage(ado::Connection& db, const Session& s, const HttpRequest& request);
    HttpResponse rate(ado::Connection& db, const Session& s, const HttpRequest& request);
    HttpResponse commentPage(ado::Connection& db, const Session& s, const HttpRequest& request);
    // A form's one-time token as stored with what it wrote.
    struct WrittenForm {
        QString user; // who sent it; empty for a token stored before users were kept with it
        QString answer; // the address its sending was answered with
        // Whether a session may be told of it: its user sent it (or, kept without a user, the
        // form is the session's own).
        bool toldTo(const Session& s, bool formOfSession) const;
    };
    static std::optional<WrittenForm> writtenForm(ado::Connection& db, const QString& writeToken);
    // The answer of a rating or comment form stored before, to a session of the user who sent
    // it, whatever session that was (the host may have restarted since): as the first sending
    // was answered. Nothing for any other form, which is checked as a new one.
    std::optional<HttpResponse> answeredBefore(ado::Connection& db, const Session& s, const HttpRequest& request);
    // The refusal of a rating or comment form, or nothing when its session token, item,
    // catalog and question hold.
    std::optional<HttpResponse> checkedItem(ado::Connection& db, const Session& s, const HttpRequest& request,
                                            ItemForm& item);
    enum class Access { Read, Write };
    // `work` on a connection of the pool; a page that says so when none can be opened or
    // the database fails under it. A failed Write's page says whether anything was saved.
    HttpResponse withConnection(const std::function<HttpResponse(ado::Connection&)>& work,
                                Access access = Access::Read);
    // Runs `write` in the site's turn for writes, waiting until `deadline` at most, in one
    // transaction with the row of its form's one-time token, which keeps the session's user and
    // `saved`'s address. A token stored already is the form sent again after its answer was
    // lost: answered as the first time to its user, and not written. The page of a write
    // refused or failed says whether it was saved.
    HttpResponse save(ado::Connection& db, const Session& s, WriteTurns::Clock::time_point deadline,
                      const QString& writeToken, const std::function<void()>& write, const HttpResponse& saved);
    ado::Connection takeConnection();
    void giveBack(ado::Connection conn);
    // The lock of a user key: its menu page is written, read and deleted under it.
    std::mutex& userLock(const QString& userKey) { return m_userLocks[qHash(userKey) % m_userLocks.size()]; }
    // Details of a failure for the host's log (standard error), never for a page.
    static void logProblem(const QString& where, const QString& details);

    // The session values a catalog page sets; empty when the page is missing.
    Values catalogValues(qint32 catalogId) const;
    QString generatedFolder() const;

    ConnectionOpener m_open;
    std::mutex m_poolLock;
    std::vector<ado::Connection> m_idle;
    GroupedValues m_groupedValues; // a computed column's whole values, kept per connection
    QString m_siteFolder;
    QString m_company;
    std::mutex m_sessionLock;
    QMap<QString, Session> m_sessions;
    std::array<std::mutex, 64> m_userLocks;
    std::chrono::milliseconds m_waitLimit{30000};
    std::chrono::milliseconds m_writeWaitLimit{10000};
    std::function<void()> m_afterCommit;
    // Two writes may wait behind one held up for a quarter of a second: a write takes a few
    // milliseconds, so a longer one means a lock that may last.
    WriteTurns m_writes{2, std::chrono::milliseconds(250)};
};

} // namespace web
