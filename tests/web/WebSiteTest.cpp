// The generated site's list page as a logged-on user meets it, on SQLite and PostgreSQL:
// the search looks in the columns the list shows (a picked customer's name, a computed
// amount, text with quotes and ampersands) and takes the text as typed; a search that
// cannot be run says so without the engine's words; requests from many threads at once.
// A page the database did not give whole says so; a rating is saved once and said so, or
// not saved and said so, while the database fails or another program holds its lock.
#include "../platform/ado/AdoTestDatabase.h"
#include "WebFixture.h"
#include "core/CEncr.h"
#include "core/clsEncodeEncr.h"
#include "platform/crypt/Cipher.h"
#include "platform/vb/Variant.h"
#include "web/GroupedColumn.h"
#include "web/WebSite.h"
#include "web/clsGenerateNow.h"
#include "web/clsParse.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// A namespace of its own: the test files are compiled together.
namespace sitetest {

using adotest::Engine;

QString enc(const QString& text) { return clsEncodeEncr().EncodeString(text); }

QString encList(const QStringList& list) {
    QStringList out;
    for (const QString& s : list)
        out << (s.isEmpty() ? QString() : enc(s));
    return out.join(QLatin1Char(','));
}

// Catalog 3 lists Orders with the customer's name picked from Customers and a computed
// amount; catalog 4 names a column its statement does not give.
constexpr int kOrders = 3;
constexpr int kBroken = 4;
// Catalog 10 lists Vendors by a text key: keys that look like numbers, letters, characters
// a web address gives a meaning of its own.
constexpr int kVendors = 10;
const char* const kVendorKeys[] = {"0001", "0010", "1", "001c", "A&B ?x=1#2+3"};
// Catalog 11 lists Brands by a text that compares with regard to case, as an import makes it
// on either engine: names that differ only in letter case, letters past ASCII.
constexpr int kBrands = 11;
const char* const kBrandNames[] = {"Avid Technology Inc.", "AVID Technology Inc.", "Arcom Control Systems Ltd",
                                   "\xc3\x96lwerk GmbH", "lowercase labs"};

struct Customer {
    const char* name;
    const char* notes;
    double amount;
};
// Order n belongs to customer n.
const Customer kCustomers[] = {
    {"Calanton", "first order", 10},
    {"C\xc3\xb4te d'Ivoire Traders", "its fine", 20},
    {"It's Yours", "second", 30},
    {"Quote \"Q\" Ltd", "third", 40},
    {"Amp & Co", "fourth", 50},
    {"100% Pure", "fifth", 60},
    {"Snake_Case", "sixth", 70},
    {"Plain", "seventh", 12.5},
};

// Catalogs 12 and 13 list Devices by a key of two columns and Subsystems by one of four
// (one of them a number), as the PCI list has them: rows that share all columns of their
// key but one. Catalogs 14 and 15 list them through web settings, with a rating question,
// whose key field is one of the key's columns.
constexpr int kDevices = 12;
constexpr int kSubsystems = 13;
constexpr int kDevicesShown = 14;
constexpr int kSubsystemsShown = 15;
struct Device {
    const char* vendor;
    const char* device;
    const char* name;
};
const Device kDeviceRows[] = {
    {"1af4", "1000", "Virtio network device"}, {"1af4", "1001", "Virtio block device"},
    {"8086", "1000", "82542 Gigabit Ethernet"}, {"0001", "1", "Number-like text"},
    {"A&B ?x=1#2+3", "\"<i>\" & '", "Quotes and marks"},
};
struct Subsystem {
    const char* vendor;
    const char* device;
    const char* subvendor;
    int revision;
    const char* name;
};
const Subsystem kSubsystemRows[] = {
    {"1af4", "1000", "1af4", 1, "Net A"}, {"1af4", "1000", "1af4", 2, "Net B"},
    {"1af4", "1000", "8086", 1, "Net C"}, {"1af4", "1001", "1af4", 1, "Block A"},
    {"8086", "1000", "1af4", 1, "Intel A"},
};

QString pageData(int id, const QString& sql, const QStringList& names, const QString& types, bool pick,
                 const QString& keys = QString()) {
    QStringList lines{
        QStringLiteral("<%"),
        QStringLiteral("Session(\"dbTitle\") = \"%1\"").arg(enc(QStringLiteral("Orders"))),
        QStringLiteral("Session(\"dbRs\") = \"%1\"").arg(enc(sql)),
        QStringLiteral("Session(\"dbFieldPrompts\") = \"%1\"").arg(encList(names)),
        QStringLiteral("Session(\"dbFieldNames\") = \"%1\"").arg(encList(names)),
        QStringLiteral("Session(\"dbCat\") = %1").arg(id),
        QStringLiteral("Session(\"dbKeysList\") = \"%1\"")
            .arg(keys.isEmpty() ? QLatin1Char('1') + QString(types.size() - 1, QLatin1Char('0')) : keys),
        QStringLiteral("Session(\"dbDataType\") = \"%1\"").arg(types),
        QStringLiteral("Session(\"dbTypeShow\") = \"%1\"").arg(QString(types).replace(1, 1, QLatin1Char('A'))),
        QStringLiteral("Session(\"dbDispList\") = \"%1\"").arg(QString(types.size(), QLatin1Char('1'))),
        QStringLiteral("Session(\"dbSearchFd\") = \"%1\"").arg(QString(types.size(), QLatin1Char('1'))),
        QStringLiteral("Session(\"dbMaskList\") = \"%1\"").arg(QString(types.size() - 1, QLatin1Char(','))),
        QStringLiteral("Session(\"dbPickCol\") = \"%1\"").arg(pick ? QStringLiteral("2") : QString()),
        QStringLiteral("Session(\"dbPickRep\") = \"%1\"").arg(pick ? QStringLiteral("2") : QString()),
        QStringLiteral("Session(\"dbPickLnk\") = \"%1\"").arg(pick ? QStringLiteral("1") : QString()),
        QStringLiteral("Session(\"dbPickRs\") = \"%1\"").arg(pick ? enc(QStringLiteral("Customers")) : QString()),
        QStringLiteral("%>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

struct Site {
    explicit Site(Engine engine) : db(engine) {
        cipher::setKeyFile(keyDir.filePath(QStringLiteral("cipher.key")));
        CEncr().EncryptString(QStringLiteral("make the key"));
        if (db.connectionString().isEmpty())
            return;
        const QString cs = db.connectionString();
        conn.Open(cs);
        webtest::CreateWebFixture(conn);
        const QString textType = db.pick(QStringLiteral("VARCHAR(80)"), QStringLiteral("CITEXT"));
        conn.Execute(QStringLiteral("CREATE TABLE Customers (CustomerId INTEGER PRIMARY KEY, Name %1)").arg(textType));
        conn.Execute(
            QStringLiteral("CREATE TABLE Orders (OrderId INTEGER PRIMARY KEY, CustomerId INTEGER, Notes %1)").arg(textType));
        conn.Execute(QStringLiteral("CREATE TABLE OrderLines (LineId INTEGER PRIMARY KEY, OrderId INTEGER, Quantity "
                                    "INTEGER, UnitPrice DOUBLE PRECISION)"));
        int n = 0;
        for (const Customer& c : kCustomers) {
            ++n;
            webtest::AddRow(conn, QStringLiteral("Customers"), {QStringLiteral("CustomerId"), QStringLiteral("Name")},
                            {n, QString::fromUtf8(c.name)});
            webtest::AddRow(conn, QStringLiteral("Orders"),
                            {QStringLiteral("OrderId"), QStringLiteral("CustomerId"), QStringLiteral("Notes")},
                            {n, n, QString::fromUtf8(c.notes)});
            webtest::AddRow(conn, QStringLiteral("OrderLines"),
                            {QStringLiteral("LineId"), QStringLiteral("OrderId"), QStringLiteral("Quantity"),
                             QStringLiteral("UnitPrice")},
                            {n, n, 1, c.amount});
        }
        const QString orders = QStringLiteral(
            "SELECT OrderId, CustomerId, (SELECT SUM(Quantity * UnitPrice) FROM OrderLines WHERE OrderLines.OrderId = "
            "Orders.OrderId) AS Amount, Notes FROM Orders ORDER BY OrderId");
        const QStringList names{QStringLiteral("OrderId"), QStringLiteral("CustomerId"), QStringLiteral("Amount"),
                                QStringLiteral("Notes")};
        page(kOrders, pageData(kOrders, orders, names, QStringLiteral("NNNA"), true));
        conn.Execute(QStringLiteral("CREATE TABLE Vendors (vendor VARCHAR(20) PRIMARY KEY, name %1)").arg(textType));
        for (const char* key : kVendorKeys)
            webtest::AddRow(conn, QStringLiteral("Vendors"), {QStringLiteral("vendor"), QStringLiteral("name")},
                            {QString::fromUtf8(key), QStringLiteral("Maker ") + QString::fromUtf8(key)});
        page(kVendors, pageData(kVendors, QStringLiteral("SELECT vendor, name FROM Vendors ORDER BY vendor"),
                                {QStringLiteral("vendor"), QStringLiteral("name")}, QStringLiteral("AA"), false));
        conn.Execute(QStringLiteral("CREATE TABLE Brands (brand TEXT PRIMARY KEY)"));
        for (const char* brand : kBrandNames)
            webtest::AddRow(conn, QStringLiteral("Brands"), {QStringLiteral("brand")}, {QString::fromUtf8(brand)});
        page(kBrands, pageData(kBrands, QStringLiteral("SELECT brand FROM Brands ORDER BY brand"),
                               {QStringLiteral("brand")}, QStringLiteral("A"), false));
        const QString keyText = db.pick(QStringLiteral("VARCHAR(20)"), QStringLiteral("TEXT"));
        conn.Execute(QStringLiteral("CREATE TABLE Devices (vendor %1, device %1, name %2, PRIMARY KEY (vendor, device))")
                         .arg(keyText, textType));
        for (const Device& d : kDeviceRows)
            webtest::AddRow(conn, QStringLiteral("Devices"),
                            {QStringLiteral("vendor"), QStringLiteral("device"), QStringLiteral("name")},
                            {QString::fromUtf8(d.vendor), QString::fromUtf8(d.device), QString::fromUtf8(d.name)});
        conn.Execute(QStringLiteral("CREATE TABLE Subsystems (vendor %1, device %1, subvendor %1, revision INTEGER, "
                                    "name %2, PRIMARY KEY (vendor, device, subvendor, revision))")
                         .arg(keyText, textType));
        for (const Subsystem& d : kSubsystemRows)
            webtest::AddRow(conn, QStringLiteral("Subsystems"),
                            {QStringLiteral("vendor"), QStringLiteral("device"), QStringLiteral("subvendor"),
                             QStringLiteral("revision"), QStringLiteral("name")},
                            {QString::fromUtf8(d.vendor), QString::fromUtf8(d.device), QString::fromUtf8(d.subvendor),
                             d.revision, QString::fromUtf8(d.name)});
        // The key's columns are not the first fields, nor listed all.
        page(kDevices, pageData(kDevices, QStringLiteral("SELECT name, device, vendor FROM Devices ORDER BY name"),
                                {QStringLiteral("name"), QStringLiteral("device"), QStringLiteral("vendor")},
                                QStringLiteral("AAA"), false, QStringLiteral("011")));
        page(kSubsystems,
             pageData(kSubsystems,
                      QStringLiteral("SELECT vendor, device, subvendor, revision, name FROM Subsystems ORDER BY name"),
                      {QStringLiteral("vendor"), QStringLiteral("device"), QStringLiteral("subvendor"),
                       QStringLiteral("revision"), QStringLiteral("name")},
                      QStringLiteral("AAANA"), false, QStringLiteral("11110")));
        const QString devices = QStringLiteral("SELECT vendor, device, name FROM Devices ORDER BY name");
        page(kDevicesShown, pageData(kDevicesShown, devices,
                                     {QStringLiteral("vendor"), QStringLiteral("device"), QStringLiteral("name")},
                                     QStringLiteral("AAA"), false, QStringLiteral("110")));
        webtest::AddRow(conn, QStringLiteral("qzZSystemWebCatSettings"),
                        {QStringLiteral("qzWebSettingId"), QStringLiteral("qzLinkText"), QStringLiteral("qzKeyField"),
                         QStringLiteral("qzTitleField"), QStringLiteral("qzContentField"),
                         QStringLiteral("qzItemsPerPage"), QStringLiteral("qzQuestionId")},
                        {3, QStringLiteral("Show"), QStringLiteral("Devices.device"), QStringLiteral("name"),
                         QStringLiteral("name"), 20, 1});
        webtest::AddRow(conn, QStringLiteral("qzUserConfigCatalog"),
                        {QStringLiteral("qzCatalogId"), QStringLiteral("qzCatalogType"), QStringLiteral("qzDataSource"),
                         QStringLiteral("qzWebSettingId")},
                        {kDevicesShown, QStringLiteral("M"), devices, 3});
        const QString subsystems =
            QStringLiteral("SELECT vendor, device, subvendor, revision, name FROM Subsystems ORDER BY name");
        page(kSubsystemsShown,
             pageData(kSubsystemsShown, subsystems,
                      {QStringLiteral("vendor"), QStringLiteral("device"), QStringLiteral("subvendor"),
                       QStringLiteral("revision"), QStringLiteral("name")},
                      QStringLiteral("AAANA"), false, QStringLiteral("11110")));
        webtest::AddRow(conn, QStringLiteral("qzZSystemWebCatSettings"),
                        {QStringLiteral("qzWebSettingId"), QStringLiteral("qzLinkText"), QStringLiteral("qzKeyField"),
                         QStringLiteral("qzTitleField"), QStringLiteral("qzContentField"),
                         QStringLiteral("qzItemsPerPage"), QStringLiteral("qzQuestionId")},
                        {4, QStringLiteral("Show"), QStringLiteral("revision"), QStringLiteral("name"),
                         QStringLiteral("name"), 20, 1});
        webtest::AddRow(conn, QStringLiteral("qzUserConfigCatalog"),
                        {QStringLiteral("qzCatalogId"), QStringLiteral("qzCatalogType"), QStringLiteral("qzDataSource"),
                         QStringLiteral("qzWebSettingId")},
                        {kSubsystemsShown, QStringLiteral("M"), subsystems, 4});
        page(kBroken, pageData(kBroken, QStringLiteral("SELECT OrderId, Notes FROM Gone"),
                               {QStringLiteral("OrderId"), QStringLiteral("Notes")}, QStringLiteral("NA"), false));
        page(webtest::kNews, pageData(webtest::kNews, QStringLiteral("SELECT Id, Title FROM Items ORDER BY Id"),
                                      {QStringLiteral("Id"), QStringLiteral("Title")}, QStringLiteral("NA"), false));
        const QList<std::pair<int, const char*>> menu{
            {kOrders, "Orders"},   {kBroken, "Broken"},         {int(webtest::kNews), "News"},
            {kVendors, "Vendors"}, {kBrands, "Brands"},          {kDevices, "Devices"},
            {kSubsystems, "Subsystems"}, {kDevicesShown, "Devices shown"}, {kSubsystemsShown, "Subsystems shown"}};
        QString startup = QStringLiteral("SC,1,%1").arg(menu.size());
        for (const auto& [id, name] : menu)
            startup += QStringLiteral(",%1,5,1,False,%2,%3").arg(id).arg(enc(QStringLiteral("Sales")),
                                                                          enc(QString::fromUtf8(name)));
        page(-1, startup + QStringLiteral("\r\nSI,1,2"));
        webtest::AddRow(conn, QStringLiteral("qzGroupUsers"), {QStringLiteral("qzUserId"), QStringLiteral("qzUserPassword")},
                        {QStringLiteral("anna"), QStringLiteral("pw")});
        webtest::AddRow(conn, QStringLiteral("qzGroupUsersContainer"), {QStringLiteral("qzUserId"), QStringLiteral("qzGroup")},
                        {QStringLiteral("anna"), QStringLiteral("Staff")});
        for (const auto& [id, name] : menu)
            webtest::AddRow(conn, QStringLiteral("qzUserConfigCatalogViews"),
                            {QStringLiteral("qzCatalogId"), QStringLiteral("qzGroup")}, {id, QStringLiteral("Staff")});
        restart();
    }
    // A new host over the same database and folder: the sessions of the one before are gone.
    void restart() {
        const QString cs = db.connectionString();
        site.reset();
        site = std::make_unique<web::WebSite>(
            [cs] {
                ado::Connection c;
                c.Open(cs);
                return c;
            },
            siteDir.path());
    }
    ~Site() {
        site.reset();
        if (conn.State() == ado::adStateOpen)
            conn.Close();
        cipher::setKeyFile(QString());
    }
    void page(int id, const QString& text) {
        webtest::AddRow(conn, QStringLiteral("qzUserConfigCatalogXe"), {QStringLiteral("qzCatalogId"), QStringLiteral("qzPage")},
                        {id, text});
    }
    // A new session of anna, or of `user` (on `on`, the site when null); its id.
    QString logOn(web::WebSite* on = nullptr, const QString& user = QStringLiteral("anna")) {
        web::HttpRequest r;
        r.method = QStringLiteral("POST");
        r.path = QStringLiteral("/login.asp");
        r.form = {{QStringLiteral("user"), user}, {QStringLiteral("password"), QStringLiteral("pw")}};
        const web::HttpResponse out = (on ? on : site.get())->handle(r);
        EXPECT_EQ(out.status, 303) << out.body.toStdString();
        return out.setCookie.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('='), 1);
    }
    web::HttpResponse list(const QString& session, int catalog, const QString& search, long start = 1) {
        web::HttpRequest r;
        r.method = QStringLiteral("GET");
        r.path = QStringLiteral("/qzGrid.asp");
        r.query = {{QStringLiteral("cat"), QString::number(catalog)},
                   {QStringLiteral("Search"), search},
                   {QStringLiteral("Start"), QString::number(start)}};
        r.sessionId = session;
        return site->handle(r);
    }
    web::HttpResponse item(const QString& session, int catalog, int id) {
        web::HttpRequest r;
        r.method = QStringLiteral("GET");
        r.path = QStringLiteral("/qzWebStyle1.asp");
        r.query = {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("catid"), QString::number(catalog)}};
        r.sessionId = session;
        return site->handle(r);
    }
    // The token the session's forms carry, from the rating form of a news item.
    QString formToken(const QString& session) {
        static const QRegularExpression hidden(QStringLiteral("name=\"t\" value=\"([0-9a-f]+)\""));
        return hidden.match(QString::fromUtf8(item(session, webtest::kNews, 1).body)).captured(1);
    }
    // The one-time token of the form a page carries.
    static QString writeToken(const QByteArray& page) {
        static const QRegularExpression hidden(QStringLiteral("name=\"w\" value=\"([0-9a-f]+)\""));
        return hidden.match(QString::fromUtf8(page)).captured(1);
    }
    // Rates news item 1 with the first answer, from the form whose one-time token is
    // `write` (a new form's when empty).
    web::HttpResponse rate(const QString& session, const QString& token, QString write = QString(),
                           web::WebSite* on = nullptr) {
        if (write.isEmpty())
            write = writeToken(item(session, webtest::kNews, 1).body);
        web::HttpRequest r;
        r.method = QStringLiteral("POST");
        r.path = QStringLiteral("/qzRate.asp");
        r.form = {{QStringLiteral("t"), token},          {QStringLiteral("w"), write},
                  {QStringLiteral("id"), QStringLiteral("1")},
                  {QStringLiteral("catid"), QString::number(webtest::kNews)},
                  {QStringLiteral("pg"), QStringLiteral("0")}, {QStringLiteral("question"), QStringLiteral("1")},
                  {QStringLiteral("Rate"), QStringLiteral("RateFirst")}};
        r.sessionId = session;
        return (on ? on : site.get())->handle(r);
    }
    // The one-time token of the comment form of news item 1.
    QString commentForm(const QString& session) {
        web::HttpRequest page;
        page.method = QStringLiteral("GET");
        page.path = QStringLiteral("/qzComment.asp");
        page.query = {{QStringLiteral("id"), QStringLiteral("1")},
                      {QStringLiteral("catid"), QString::number(webtest::kNews)},
                      {QStringLiteral("question"), QStringLiteral("1")}};
        page.sessionId = session;
        return writeToken(site->handle(page).body);
    }
    web::HttpResponse comment(const QString& session, const QString& token, const QString& write, const QString& text) {
        web::HttpRequest r;
        r.method = QStringLiteral("POST");
        r.path = QStringLiteral("/qzComment.asp");
        r.form = {{QStringLiteral("t"), token},          {QStringLiteral("w"), write},
                  {QStringLiteral("id"), QStringLiteral("1")},
                  {QStringLiteral("catid"), QString::number(webtest::kNews)},
                  {QStringLiteral("pg"), QStringLiteral("0")}, {QStringLiteral("question"), QStringLiteral("1")},
                  {QStringLiteral("comment"), text}};
        r.sessionId = session;
        return site->handle(r);
    }
    int count(const QString& table) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT COUNT(*) FROM ") + table, conn, ado::adOpenStatic, ado::adLockReadOnly);
        const int n = rs.Fields(0).Value().toInt();
        rs.Close();
        return n;
    }
    int ratings() { return count(QStringLiteral("qzZSystemWebRate")); }
    // The hidden fields of the form a page sends to `action`, by name.
    static QMap<QString, QString> hiddenFields(const QByteArray& page, const QString& action) {
        const QString body = QString::fromUtf8(page);
        const qsizetype from = body.indexOf(QStringLiteral("action=\"") + action + QLatin1Char('"'));
        const QString form = body.mid(from, body.indexOf(QStringLiteral("</form>"), from) - from);
        static const QRegularExpression hidden(QStringLiteral("<input type=\"hidden\" name=\"([^\"]*)\" value=\"([^\"]*)\">"));
        QMap<QString, QString> fields;
        for (auto it = hidden.globalMatch(from < 0 ? QString() : form); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            fields.insert(m.captured(1), QString(m.captured(2))
                                             .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                             .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                                             .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                                             .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
                                             .replace(QStringLiteral("&amp;"), QStringLiteral("&")));
        }
        return fields;
    }
    // `page`'s form to `action` sent with its own fields and `more`.
    web::HttpResponse send(const QString& session, const QByteArray& page, const QString& action,
                           const QMap<QString, QString>& more) {
        web::HttpRequest r;
        r.method = QStringLiteral("POST");
        r.path = QLatin1Char('/') + action;
        r.form = hiddenFields(page, action);
        r.form.insert(more);
        r.sessionId = session;
        return site->handle(r);
    }
    // `request`'s answer while the server ends the site's links under it, as a restart of
    // the server does: each statement that reads `table` waits on a lock until its link is
    // cut, the one a lost read makes again on a new link too.
    web::HttpResponse cutUnder(const QString& table, const std::function<web::HttpResponse()>& request) {
        // Watched from outside the lock's transaction, inside which the server's view of its
        // sessions stays as first read.
        ado::Connection watcher;
        watcher.Open(db.connectionString());
        conn.BeginTrans();
        conn.ExecuteNative(QStringLiteral("LOCK TABLE \"") + table + QStringLiteral("\" IN ACCESS EXCLUSIVE MODE"));
        web::HttpResponse answer;
        std::atomic<bool> answered{false};
        std::thread asking([&] {
            answer = request();
            answered = true;
        });
        int cuts = 0;
        try {
            while (!answered) {
                ado::Recordset rs;
                rs.Open(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                                       "wait_event_type = 'Lock'"),
                        watcher, ado::adOpenStatic, ado::adLockReadOnly);
                for (; !rs.IsEOF(); rs.MoveNext())
                    cuts += ::kill(pid_t(rs.Fields(0).Value().toInt()), SIGTERM) == 0 ? 1 : 0;
                rs.Close();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        asking.join();
        watcher.Close();
        conn.RollbackTrans();
        EXPECT_GT(cuts, 0) << "no statement of the site waited on " << table.toStdString();
        return answer;
    }
    // The page of a link, its query decoded as the web host decodes it.
    web::HttpResponse follow(const QString& session, const QString& link) {
        const QUrl url(link);
        web::HttpRequest r;
        r.method = QStringLiteral("GET");
        r.path = url.path().startsWith(QLatin1Char('/')) ? url.path() : QLatin1Char('/') + url.path();
        for (const QString& pair : url.query(QUrl::FullyEncoded).split(QLatin1Char('&')))
            r.query.insert(QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 0, 0).toUtf8()),
                           QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 1).toUtf8()));
        r.sessionId = session;
        return site->handle(r);
    }

    adotest::TestDatabase db;
    QTemporaryDir keyDir;
    QTemporaryDir siteDir;
    ado::Connection conn;
    std::unique_ptr<web::WebSite> site;
};

// The order numbers a list page shows, in its order.
QList<int> shownOrders(const QByteArray& body) {
    static const QRegularExpression link(QStringLiteral("[?]id=(\\d+)&"));
    QList<int> ids;
    for (auto it = link.globalMatch(QString::fromUtf8(body)); it.hasNext();)
        ids << it.next().captured(1).toInt();
    return ids;
}

class WebSiteSearch : public ::testing::TestWithParam<Engine> {};

// Every key gets its link, and the link opens its own item: "0001" is not item 1, and
// characters such as & ? # + travel in the address unharmed.
TEST_P(WebSiteSearch, ATextKeyLinksToItsOwnItem) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const web::HttpResponse listed = s.list(session, kVendors, QString());
    ASSERT_EQ(listed.status, 200) << listed.body.toStdString();
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*qzWebStyle1[^\"]*)\""));
    QStringList links;
    for (auto it = href.globalMatch(QString::fromUtf8(listed.body)); it.hasNext();)
        links << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    ASSERT_EQ(links.size(), qsizetype(std::size(kVendorKeys))) << listed.body.toStdString();
    QStringList shown;
    for (const QString& link : links) {
        const web::HttpResponse item = s.follow(session, link);
        EXPECT_EQ(item.status, 200) << link.toStdString() << ": " << item.body.toStdString();
        static const QRegularExpression maker(QStringLiteral("Maker ([^<]*)<"));
        shown << maker.match(QString::fromUtf8(item.body)).captured(1).replace(QStringLiteral("&amp;"),
                                                                                QStringLiteral("&"));
    }
    QStringList keys;
    for (const char* key : kVendorKeys)
        keys << QString::fromUtf8(key);
    std::sort(keys.begin(), keys.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, keys) << "each link opens the item of its own key";
    // A key that is not there, and a key in another letter case, is no item.
    for (const char* missing : {"01", "001C"}) {
        const web::HttpResponse item =
            s.follow(session, QStringLiteral("/qzWebStyle1.asp?id=%1&catid=%2").arg(QLatin1String(missing)).arg(kVendors));
        EXPECT_EQ(item.status, 404) << missing;
        EXPECT_TRUE(item.body.contains(QStringLiteral("There is no item %1 in this catalog.").arg(missing).toUtf8()))
            << item.body.toStdString();
    }
}

// A catalog whose key has several columns links each row by all of them, each link opening
// its own row and never another that shares a part of its key, also where characters of the
// key mean something in an address or in HTML; an address whose key matches no row, or
// lacks a part, says so. Through web settings whose key field is but one column of the key
// too.
TEST_P(WebSiteSearch, AKeyOfSeveralColumnsOpensItsOwnRow) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*qzWebStyle1[^\"]*)\""));
    static const QRegularExpression field(QStringLiteral("<th>name</th><td>([^<]*)</td>"));
    static const QRegularExpression title(QStringLiteral("<b>([^<]*)</b></FONT>"));
    QStringList devices, subsystems;
    for (const Device& d : kDeviceRows)
        devices << QString::fromUtf8(d.name);
    for (const Subsystem& d : kSubsystemRows)
        subsystems << QString::fromUtf8(d.name);
    const struct {
        int catalog;
        QStringList names;
        const QRegularExpression& shown;
    } catalogs[] = {{kDevices, devices, field},
                    {kSubsystems, subsystems, field},
                    {kDevicesShown, devices, title},
                    {kSubsystemsShown, subsystems, title}};
    for (const auto& c : catalogs) {
        const web::HttpResponse listed = s.list(session, c.catalog, QString());
        ASSERT_EQ(listed.status, 200) << listed.body.toStdString();
        EXPECT_FALSE(listed.body.contains("<i>")) << "a key's characters stay text in the page";
        QStringList shown;
        for (auto it = href.globalMatch(QString::fromUtf8(listed.body)); it.hasNext();) {
            const QString link = it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            const web::HttpResponse item = s.follow(session, link);
            EXPECT_EQ(item.status, 200) << link.toStdString() << ": " << item.body.toStdString();
            EXPECT_EQ(item.body.contains("id=\"rating\""), c.shown.pattern() == title.pattern()) << link.toStdString();
            shown << c.shown.match(QString::fromUtf8(item.body)).captured(1);
        }
        QStringList expected = c.names;
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected) << c.catalog << ": each link opens the row of its own key";
    }

    // The device's key in field order: device, then vendor.
    const struct {
        QString address;
        int status;
        const char* says;
    } addresses[] = {
        {QStringLiteral("id=9999&id2=1af4&catid=%1").arg(kDevices), 404,
         "There is no item with device 9999, vendor 1af4 in this catalog."},
        {QStringLiteral("id=1000&id2=1AF4&catid=%1").arg(kDevices), 404,
         "There is no item with device 1000, vendor 1AF4 in this catalog."},
        {QStringLiteral("id=1000&catid=%1").arg(kDevices), 400, "The address names no item."},
        {QStringLiteral("id=1000&id2=%3Cscript%3Ex%3C/script%3E&catid=%1").arg(kDevices), 404,
         "There is no item with device 1000, vendor &lt;script&gt;x&lt;/script&gt; in this catalog."},
        {QStringLiteral("id=1af4&id2=1000&id3=1af4&id4=3&catid=%1").arg(kSubsystems), 404,
         "There is no item with vendor 1af4, device 1000, subvendor 1af4, revision 3 in this catalog."},
        {QStringLiteral("id=1af4&id2=1000&id3=1af4&catid=%1").arg(kSubsystems), 400, "The address names no item."},
        {QStringLiteral("id=1000&id2=1af5&catid=%1").arg(kDevicesShown), 404,
         "There is no item with vendor 1000, device 1af5 in this catalog."},
    };
    for (const auto& a : addresses) {
        const web::HttpResponse item = s.follow(session, QStringLiteral("/qzWebStyle1.asp?") + a.address);
        EXPECT_EQ(item.status, a.status) << a.address.toStdString();
        EXPECT_TRUE(item.body.contains(a.says)) << a.address.toStdString() << ": " << item.body.toStdString();
    }

}

// A rating and a comment on an item named by several key columns, each form sent twice, are
// stored once against the item's whole key and shown on it alone, never on the item that
// shares all parts but one; a form whose key names no item saves nothing.
TEST_P(WebSiteSearch, RatingsAndCommentsOfAnItemOfSeveralKeyColumnsAreItsOwn) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const auto address = [](int catalog, const QStringList& key) {
        QString a = QStringLiteral("/qzWebStyle1.asp?");
        for (qsizetype i = 0; i < key.size(); ++i)
            a += web::clsParse::keyArgument(i) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(key[i])) +
                QLatin1Char('&');
        return a + QStringLiteral("catid=") + QString::number(catalog);
    };
    const struct {
        int catalog;
        QStringList key, sibling;
        const char* stored;
    } rated[] = {
        {kDevicesShown, {QStringLiteral("1af4"), QStringLiteral("1000")}, {QStringLiteral("1af4"), QStringLiteral("1001")},
         "1af4/1000"},
        {kDevicesShown, {QStringLiteral("A&B ?x=1#2+3"), QStringLiteral("\"<i>\" & '")}, {}, nullptr},
        {kSubsystemsShown,
         {QStringLiteral("1af4"), QStringLiteral("1000"), QStringLiteral("1af4"), QStringLiteral("1")},
         {QStringLiteral("1af4"), QStringLiteral("1000"), QStringLiteral("1af4"), QStringLiteral("2")},
         "1af4/1000/1af4/1"},
    };
    static const QRegularExpression writeLink(QStringLiteral("href=\"(qzComment.asp[^\"]*)\"><font[^>]*><b>Write"));
    static const QRegularExpression readLink(QStringLiteral("href=\"(qzComment.asp[^\"]*)\"><font[^>]*><b>Read"));
    for (const auto& r : rated) {
        const QString where = address(r.catalog, r.key);
        const int ratingsBefore = s.ratings(), commentsBefore = s.count(QStringLiteral("qzZSystemWebComment"));
        const web::HttpResponse item = s.follow(session, where);
        ASSERT_EQ(item.status, 200) << where.toStdString() << ": " << item.body.toStdString();
        EXPECT_FALSE(item.body.contains("Rated by")) << where.toStdString();
        for (int sending = 0; sending < 2; ++sending) {
            const web::HttpResponse sent =
                s.send(session, item.body, QStringLiteral("qzRate.asp"), {{QStringLiteral("Rate"), QStringLiteral("RateSecond")}});
            EXPECT_EQ(sent.status, 303) << where.toStdString() << ": " << sent.body.toStdString();
        }
        EXPECT_EQ(s.ratings(), ratingsBefore + 1) << where.toStdString();

        const QString write = writeLink.match(QString::fromUtf8(item.body)).captured(1).replace(
            QStringLiteral("&amp;"), QStringLiteral("&"));
        const web::HttpResponse commentForm = s.follow(session, write);
        ASSERT_EQ(commentForm.status, 200) << write.toStdString() << ": " << commentForm.body.toStdString();
        for (int sending = 0; sending < 2; ++sending) {
            const web::HttpResponse sent = s.send(session, commentForm.body, QStringLiteral("qzComment.asp"),
                                                  {{QStringLiteral("comment"), QStringLiteral("Mine alone")}});
            EXPECT_EQ(sent.status, 303) << where.toStdString() << ": " << sent.body.toStdString();
        }
        EXPECT_EQ(s.count(QStringLiteral("qzZSystemWebComment")), commentsBefore + 1) << where.toStdString();

        const web::HttpResponse after = s.follow(session, where);
        EXPECT_TRUE(after.body.contains("Rated by 1 user.")) << where.toStdString() << ": " << after.body.toStdString();
        const QString read = readLink.match(QString::fromUtf8(after.body)).captured(1).replace(
            QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_TRUE(s.follow(session, read).body.contains("Mine alone")) << read.toStdString();
        if (!r.sibling.isEmpty()) {
            const web::HttpResponse sibling = s.follow(session, address(r.catalog, r.sibling));
            ASSERT_EQ(sibling.status, 200) << sibling.body.toStdString();
            EXPECT_FALSE(sibling.body.contains("Rated by")) << sibling.body.toStdString();
            EXPECT_FALSE(sibling.body.contains("<b>Read")) << sibling.body.toStdString();
            const QString other = writeLink.match(QString::fromUtf8(sibling.body)).captured(1).replace(
                QStringLiteral("&amp;"), QStringLiteral("&"));
            EXPECT_FALSE(s.follow(session, other).body.contains("Mine alone")) << other.toStdString();
        }
        if (r.stored) {
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT qzContentId, qzRateSecond FROM qzZSystemWebRate WHERE qzContentKey = ?"),
                    s.conn, ado::adOpenStatic, ado::adLockReadOnly, QVariantList{QString::fromLatin1(r.stored)});
            ASSERT_FALSE(rs.IsEOF()) << r.stored;
            EXPECT_TRUE(vb::IsNull(rs.Fields(0).Value())) << "no whole-number item takes it";
            EXPECT_EQ(rs.Fields(1).Value().toInt(), 1);
            rs.Close();
        }
    }
    // A form whose key names no item saves nothing.
    web::HttpRequest r;
    r.method = QStringLiteral("POST");
    r.path = QStringLiteral("/qzRate.asp");
    r.form = {{QStringLiteral("t"), s.formToken(session)}, {QStringLiteral("w"), QString(32, QLatin1Char('a'))},
              {QStringLiteral("id"), QStringLiteral("1af4")}, {QStringLiteral("id2"), QStringLiteral("9999")},
              {QStringLiteral("catid"), QString::number(kDevicesShown)}, {QStringLiteral("pg"), QStringLiteral("0")},
              {QStringLiteral("question"), QStringLiteral("1")}, {QStringLiteral("Rate"), QStringLiteral("RateFirst")}};
    r.sessionId = session;
    const int before = s.ratings();
    const web::HttpResponse refused = s.site->handle(r);
    EXPECT_EQ(refused.status, 404);
    EXPECT_TRUE(refused.body.contains("There is no item with vendor 1af4, device 9999 in this catalog. Nothing was saved."))
        << refused.body.toStdString();
    EXPECT_EQ(s.ratings(), before);
}

TEST_P(WebSiteSearch, FindsWhatTheListShowsAsTyped) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const struct {
        const char* search;
        QList<int> orders;
    } cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"d'Ivoire", {2}},
        {"it's", {3}}, // not "its fine"
        {"'", {2, 3}},
        {"\"", {4}},
        {"&", {5}},
        {"%", {6}},
        {"_", {7}},
        {"calanton", {1}}, // the customer's name the list shows in place of its number
        {"30", {3}}, // the computed amount
        {"12.5", {8}},
        {"8", {8}}, // the order's number
        {"seventh", {8}},
        {"no such thing", {}},
    };
    for (const auto& c : cases) {
        const web::HttpResponse page = s.list(session, kOrders, QString::fromUtf8(c.search));
        EXPECT_EQ(page.status, 200) << c.search << ": " << page.body.toStdString();
        EXPECT_EQ(shownOrders(page.body), c.orders) << c.search;
        EXPECT_EQ(page.body.contains("<p id=\"empty\">No records match"), c.orders.isEmpty()) << c.search;
    }
    // What was typed comes back escaped in the search box.
    EXPECT_TRUE(s.list(session, kOrders, QStringLiteral("\"<b>&")).body.contains("value=\"&quot;&lt;b&gt;&amp;\""));
}

// A computed column is searched from its other table's side in one grouped pass: every
// search finds what the sub-select for every row found (the search as it was, run beside),
// on orders without lines, with several, with negative and fractional amounts, lines of no
// order, six hundred orders of one amount (more than a statement binds), and a sub-select
// that takes a column of the outer row (searched as before).
TEST_P(WebSiteSearch, AComputedColumnFindsWhatItsSubSelectForEveryRowFound) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    QStringList orders, lines{QStringLiteral("(90, 999, 1, 30)"), QStringLiteral("(91, NULL, 1, 30)")};
    int lineId = 100;
    const auto order = [&](int id, const QList<std::pair<QString, double>>& its) {
        orders << QStringLiteral("(%1, %2, 'more')").arg(id).arg(id % 3 + 1);
        for (const auto& [quantity, price] : its)
            lines << QStringLiteral("(%1, %2, %3, %4)").arg(lineId++).arg(id).arg(quantity).arg(price);
    };
    order(9, {});
    order(10, {{"1", 10}, {"2", 10}}); // 30, as order 3
    order(11, {{"3", 0.1}, {"1", 0.2}}); // 0.5
    order(12, {{"-1", 40}, {"1", 48}}); // 8, order 8's number
    order(13, {{"NULL", 5}, {"1", 5}}); // 5
    order(14, {{"-2", 4}}); // -8
    for (int id = 1000; id < 1600; ++id)
        order(id, {{"1", 7}});
    s.conn.Execute(QStringLiteral("INSERT INTO Orders (OrderId, CustomerId, Notes) VALUES ") + orders.join(QStringLiteral(", ")));
    s.conn.Execute(QStringLiteral("INSERT INTO OrderLines (LineId, OrderId, Quantity, UnitPrice) VALUES ") +
                   lines.join(QStringLiteral(", ")));
    const QString source = QStringLiteral(
        "SELECT OrderId, Notes, (SELECT SUM(Quantity * UnitPrice) FROM OrderLines WHERE OrderLines.OrderId = "
        "Orders.OrderId) AS Amount, (SELECT MAX(l.UnitPrice) FROM OrderLines l WHERE l.OrderId = Orders.OrderId) AS "
        "Dearest, (SELECT SUM(Quantity * CustomerId) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId) AS "
        "Weighted FROM Orders ORDER BY OrderId");
    const QStringList names{QStringLiteral("OrderId"), QStringLiteral("Notes"), QStringLiteral("Amount"),
                            QStringLiteral("Dearest"), QStringLiteral("Weighted")};
    const QString types = QStringLiteral("NACCN");
    s.conn.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogXe WHERE qzCatalogId = %1").arg(kBroken));
    s.page(kBroken, pageData(kBroken, source, names, types, false));
    const auto ids = [&](const QString& sql, const QVariantList& bound) {
        QList<int> out;
        ado::Recordset rs;
        rs.Open(sql, s.conn, ado::adOpenStatic, ado::adLockReadOnly, bound);
        for (; !rs.IsEOF(); rs.MoveNext())
            if (!vb::IsNull(rs.Fields(0).Value()))
                out << rs.Fields(0).Value().toInt();
        rs.Close();
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = [&](const QString& phrase) {
        QVariantList bound;
        const QString all = QString(types.size(), QLatin1Char('1'));
        return ids(QStringLiteral("SELECT OrderId FROM (") +
                       web::clsGenerateNow::BoundSearch(source, phrase, types, names, all, all, bound) +
                       QStringLiteral(") qzBefore"),
                   bound);
    };
    const QString session = s.logOn();
    const auto listed = [&](const QString& phrase) {
        QList<int> out;
        for (long start = 1;; start += 20) {
            const web::HttpResponse page = s.list(session, kBroken, phrase, start);
            EXPECT_EQ(page.status, 200) << phrase.toStdString() << ": " << page.body.toStdString();
            out << shownOrders(page.body);
            if (page.status != 200 || !page.body.contains("<u>Next</u>"))
                return out;
        }
    };
    for (const char* phrase : {"30", "8", "-8", "5", "0.5", "7", "10", "12.5", "40", "48", "999", "0", "1", "4", "6",
                               "more", "no such thing"}) {
        const QList<int> found = before(QString::fromLatin1(phrase));
        EXPECT_EQ(listed(QString::fromLatin1(phrase)), found) << phrase;
        if (QByteArrayView(phrase) == "30") {
            EXPECT_EQ(found, (QList<int>{3, 10}));
        } else if (QByteArrayView(phrase) == "7") {
            EXPECT_EQ(found.size(), 601);
        }
    }
    // The grouped pass runs on the engine and finds the naming values, an order's that is not there too.
    QVariantList bound;
    const QString grouped = web::clsGenerateNow::GroupedSearch(*web::groupedColumn(source, QStringLiteral("Amount")),
                                                               QLatin1Char('C'), QStringLiteral("30"), bound);
    EXPECT_EQ(ids(grouped, bound), (QList<int>{3, 10, 999}));
}

// A whole number is looked up among the amounts the site keeps for its connection, which
// spares the pass over the lines while they stay as they were: every change of the lines, by
// another connection or by another program (sqlite3, psql), shows in the very next search,
// and each search finds what the sub-select for every order finds.
TEST_P(WebSiteSearch, AKeptAmountShowsEveryChangeOfTheLinesAtTheNextSearch) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const auto bySubSelect = [&](int number) {
        QList<int> out;
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT OrderId FROM Orders WHERE OrderId = ? OR (SELECT SUM(Quantity * UnitPrice) FROM "
                               "OrderLines WHERE OrderLines.OrderId = Orders.OrderId) = ? ORDER BY OrderId"),
                s.conn, ado::adOpenStatic, ado::adLockReadOnly, QVariantList{number, number});
        for (; !rs.IsEOF(); rs.MoveNext())
            out << rs.Fields(0).Value().toInt();
        return out;
    };
    const struct {
        const char* change; // made before the searches
        bool byAnotherProgram;
        QList<std::pair<int, QList<int>>> searches; // number, orders found
    } steps[] = {
        // An order's number, an amount, none.
        {nullptr, false, {{8, {8}}, {30, {3}}, {7, {7}}, {999, {}}}},
        // Order 5's amount becomes 7, order 7's number: both.
        {"UPDATE OrderLines SET UnitPrice = 7 WHERE OrderId = 5", false, {{7, {5, 7}}, {50, {}}}},
        {"INSERT INTO OrderLines (LineId, OrderId, Quantity, UnitPrice) VALUES (100, 3, 1, 5)", false,
         {{30, {}}, {35, {3}}}},
        // By the engine's client, which takes names as the engine keeps them.
        {"UPDATE \"OrderLines\" SET \"Quantity\" = 2 WHERE \"LineId\" = 100", true, {{35, {}}, {40, {3, 4}}}},
        {"DELETE FROM \"OrderLines\" WHERE \"LineId\" = 100", true, {{40, {4}}, {30, {3}}}},
    };
    for (const auto& step : steps) {
        if (step.byAnotherProgram)
            ASSERT_EQ(s.db.runByAnotherProgram({QString::fromUtf8(step.change)}), QString());
        else if (step.change)
            s.conn.Execute(QString::fromUtf8(step.change));
        for (const auto& [number, orders] : step.searches) {
            const web::HttpResponse page = s.list(session, kOrders, QString::number(number));
            EXPECT_EQ(page.status, 200) << number << ": " << page.body.toStdString();
            EXPECT_EQ(shownOrders(page.body), orders) << number << " after " << (step.change ? step.change : "nothing");
            EXPECT_EQ(bySubSelect(number), orders) << number;
        }
    }
}

// The search ignores letter case as the desktop's find does, also in a column that compares
// with regard to case and for letters past ASCII.
TEST_P(WebSiteSearch, IgnoresLetterCaseInAColumnThatHeedsIt) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const struct {
        const char* search;
        QStringList brands;
    } cases[] = {
        {"avid", {"AVID Technology Inc.", "Avid Technology Inc."}},
        {"ARCOM control", {"Arcom Control Systems Ltd"}},
        {"\xc3\xb6LWERK", {"\xc3\x96lwerk GmbH"}},
        {"LABS", {"lowercase labs"}},
        {"Avid", {"AVID Technology Inc.", "Avid Technology Inc."}},
    };
    static const QRegularExpression link(QStringLiteral("[?]id=([^&]*)&catid=%1&").arg(kBrands));
    for (const auto& c : cases) {
        const web::HttpResponse page = s.list(session, kBrands, QString::fromUtf8(c.search));
        EXPECT_EQ(page.status, 200) << c.search << ": " << page.body.toStdString();
        QStringList shown;
        for (auto it = link.globalMatch(QString::fromUtf8(page.body)); it.hasNext();)
            shown << QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        shown.sort();
        EXPECT_EQ(shown, c.brands) << c.search;
    }
}

TEST_P(WebSiteSearch, ASearchThatCannotRunSaysSoWithoutTheEnginesWords) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    // A catalog over a table that is gone: searched, then listed.
    const web::HttpResponse searched = s.list(session, kBroken, QStringLiteral("first"));
    EXPECT_EQ(searched.status, 200);
    EXPECT_TRUE(searched.body.contains("The search could not be run.")) << searched.body.toStdString();
    const web::HttpResponse listed = s.list(session, kBroken, QString());
    EXPECT_TRUE(listed.body.contains("This catalog cannot be listed just now.")) << listed.body.toStdString();
    for (const web::HttpResponse* page : {&searched, &listed})
        for (const char* engineWords : {"SELECT", "qzList", "Gone", "no such table", "does not exist"})
            EXPECT_FALSE(page->body.contains(engineWords)) << engineWords << ": " << page->body.toStdString();
}

TEST_P(WebSiteSearch, ManyThreadsServeTheirOwnSessions) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    // Each thread logs on and searches for its own customer: every answer is its own.
    std::vector<std::thread> threads;
    std::vector<QString> failures(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            const QString session = s.logOn();
            const int order = t + 1;
            const QString search = QString::fromUtf8(kCustomers[t].notes);
            for (int round = 0; round < 5; ++round) {
                const web::HttpResponse page = s.list(session, kOrders, search);
                const QList<int> shown = shownOrders(page.body);
                if (page.status != 200 || shown.isEmpty() || !shown.contains(order))
                    failures[std::size_t(t)] = search + QStringLiteral(": ") + QString::fromUtf8(page.body.left(300));
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const QString& f : failures)
        EXPECT_TRUE(f.isEmpty()) << f.toStdString();
}

// The site's connection to the database stops answering (its server process stopped) under
// a request: the page says the database did not answer once the site's wait has run out, not
// the engine's words and not after as long as the process stays stopped; the next page comes
// on a new connection.
TEST(WebSiteWait, AConnectionThatDoesNotAnswerGetsAPageThatSaysSo) {
    Site s(Engine::Postgres);
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    s.site->setDatabaseWaitLimit(std::chrono::milliseconds(500));
    const QString session = s.logOn();
    ASSERT_EQ(s.list(session, kOrders, QString()).status, 200);
    std::vector<pid_t> site;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"),
            s.conn, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        site.push_back(pid_t(rs.Fields(0).Value().toInt()));
    rs.Close();
    ASSERT_EQ(site.size(), 1u);
    ASSERT_EQ(::kill(site[0], SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    const web::HttpResponse page = s.list(session, kOrders, QStringLiteral("calanton"));
    const qint64 took = clock.elapsed();
    const web::HttpResponse next = s.list(session, kOrders, QString());
    ::kill(site[0], SIGCONT);
    EXPECT_EQ(page.status, 503) << page.body.toStdString();
    EXPECT_TRUE(page.body.contains("The database did not answer in time.")) << page.body.toStdString();
    EXPECT_LT(took, 8000);
    EXPECT_EQ(next.status, 200) << next.body.toStdString();
    EXPECT_EQ(shownOrders(next.body).size(), 8);
}

// A look-up of the picked customer that fails leaves no list or item page with customer
// numbers in place of names: the page says it could not be shown, and the next one, with
// the look-up back, is whole again.
TEST_P(WebSiteSearch, APickedFieldsFailedLookUpShowsNoPageWithRawKeys) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    ASSERT_TRUE(s.list(session, kOrders, QString()).body.contains("Calanton"));
    const auto expectNotShown = [&](const web::HttpResponse& page, int status, const char* when) {
        EXPECT_EQ(page.status, status) << when << ": " << page.body.toStdString();
        EXPECT_TRUE(page.body.contains("Could not be shown")) << when << ": " << page.body.toStdString();
        EXPECT_FALSE(page.body.contains("<table")) << when;
        EXPECT_FALSE(page.body.contains("Customers")) << when; // nor the engine's words
    };
    // The look-up's table gone: a fault of the catalog, not of the moment.
    s.conn.Execute(QStringLiteral("ALTER TABLE Customers RENAME TO CustomersAway"));
    expectNotShown(s.list(session, kOrders, QString()), 500, "list");
    expectNotShown(s.list(session, kOrders, QStringLiteral("first")), 500, "search");
    expectNotShown(s.item(session, kOrders, 1), 500, "item");
    s.conn.Execute(QStringLiteral("ALTER TABLE CustomersAway RENAME TO Customers"));
    EXPECT_TRUE(s.list(session, kOrders, QString()).body.contains("Calanton"));

    if (GetParam() != Engine::Postgres)
        return;
    // The server ends the link under the look-up (a restart); the statements after it would
    // run on a new link. The page says it could not be shown; the next one comes whole.
    s.site->setDatabaseWaitLimit(std::chrono::milliseconds(5000));
    const auto customers = QStringLiteral("Customers");
    expectNotShown(s.cutUnder(customers, [&] { return s.list(session, kOrders, QString()); }), 503, "list");
    const web::HttpResponse next = s.list(session, kOrders, QString());
    EXPECT_EQ(next.status, 200);
    EXPECT_TRUE(next.body.contains("Calanton")) << next.body.toStdString();
    expectNotShown(s.cutUnder(customers, [&] { return s.item(session, kOrders, 1); }), 503, "item");
}

// Pages near the end are read from the end: every page, from any start, holds the rows the
// whole list has there, though most rows tie on the order's column and some are empty, and
// so does every page of a search.
TEST_P(WebSiteSearch, EveryPageHoldsTheRowsOfTheWholeListFromEitherEnd) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    s.conn.Execute(QStringLiteral("CREATE TABLE Tied (Id INTEGER PRIMARY KEY, Grade INTEGER, Notes VARCHAR(20))"));
    const int rows = 47; // three pages of 20, the last not full
    for (int id = rows; id >= 1; --id) // stored against the order of the keys
        webtest::AddRow(s.conn, QStringLiteral("Tied"),
                        {QStringLiteral("Id"), QStringLiteral("Grade"), QStringLiteral("Notes")},
                        {id, id % 7 == 0 ? QVariant() : QVariant(id % 3), id % 2 ? QStringLiteral("odd") : QStringLiteral("even")});
    // In place of the catalog over a table that is gone.
    s.conn.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogXe WHERE qzCatalogId = %1").arg(kBroken));
    s.page(kBroken, pageData(kBroken, QStringLiteral("SELECT Id, Grade, Notes FROM Tied ORDER BY Grade DESC"),
                             {QStringLiteral("Id"), QStringLiteral("Grade"), QStringLiteral("Notes")},
                             QStringLiteral("NNA"), false));
    const auto whole = [&](const QString& where) {
        QList<int> ids;
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT Id FROM Tied %1 ORDER BY Grade DESC, Id").arg(where), s.conn, ado::adOpenStatic,
                ado::adLockReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            ids << rs.Fields(0).Value().toInt();
        rs.Close();
        return ids;
    };
    // In place of the Orders catalog: a key that two joined tables have, which the list's ORDER
    // BY cannot name alone on every engine; the list keeps its own order.
    s.conn.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogXe WHERE qzCatalogId = %1").arg(kOrders));
    s.page(kOrders,
           pageData(kOrders,
                    QStringLiteral("SELECT Orders.CustomerId, Name FROM Orders JOIN Customers ON Orders.CustomerId = "
                                   "Customers.CustomerId ORDER BY Name"),
                    {QStringLiteral("CustomerId"), QStringLiteral("Name")}, QStringLiteral("NA"), false));
    const QString session = s.logOn();
    QList<int> byName;
    ado::Recordset names;
    names.Open(QStringLiteral("SELECT CustomerId FROM Customers ORDER BY Name"), s.conn, ado::adOpenStatic,
               ado::adLockReadOnly);
    for (; !names.IsEOF(); names.MoveNext())
        byName << names.Fields(0).Value().toInt();
    names.Close();
    for (const long start : {1, 8}) {
        const web::HttpResponse page = s.list(session, kOrders, QString(), start);
        EXPECT_EQ(page.status, 200) << page.body.toStdString();
        EXPECT_EQ(shownOrders(page.body), byName.mid(start - 1)) << "joined, from " << start;
    }
    for (const auto& [search, where] : {std::pair{QString(), QString()},
                                        std::pair{QStringLiteral("odd"), QStringLiteral("WHERE Notes = 'odd'")}}) {
        const QList<int> all = whole(where);
        ASSERT_GT(all.size(), 20);
        for (long start = 1; start <= all.size() + 3; ++start) {
            const web::HttpResponse page = s.list(session, kBroken, search, start);
            ASSERT_EQ(page.status, 200) << page.body.toStdString();
            const long first = start > all.size() ? (all.size() - 1) / 20 * 20 + 1 : start; // past the end: the last page
            EXPECT_EQ(shownOrders(page.body), all.mid(first - 1, 20)) << search.toStdString() << " from " << start;
        }
    }
}

TEST_P(WebSiteSearch, ASearchLongerThanTheSiteTakesIsRefusedInItsWords) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const web::HttpResponse longest = s.list(session, kOrders, QString(500, QLatin1Char('x')));
    EXPECT_EQ(longest.status, 200);
    EXPECT_TRUE(longest.body.contains("maxlength=\"500\""));
    const web::HttpResponse tooLong = s.list(session, kOrders, QString(501, QLatin1Char('x')));
    EXPECT_EQ(tooLong.status, 400);
    EXPECT_TRUE(tooLong.body.contains("Search for at most 500 characters.")) << tooLong.body.toStdString();
}

// The server ends the link under a rating: the rating is not stored and its page says the
// database failed, not that the question is wrong; the next rating is stored once.
TEST(WebSiteWrites, ARatingWhileTheLinkIsDroppedSaysTheDatabaseFailed) {
    Site s(Engine::Postgres);
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const QString token = s.formToken(session);
    ASSERT_FALSE(token.isEmpty());
    const int before = s.ratings();
    s.site->setDatabaseWaitLimit(std::chrono::milliseconds(5000));
    const QString write = Site::writeToken(s.item(session, webtest::kNews, 1).body);
    // The link is cut under the look-up of the catalog's question.
    const web::HttpResponse failed =
        s.cutUnder(QStringLiteral("qzUserConfigCatalog"), [&] { return s.rate(session, token, write); });
    EXPECT_EQ(failed.status, 503) << failed.body.toStdString();
    EXPECT_TRUE(failed.body.contains("The database could not be reached. Nothing was saved"))
        << failed.body.toStdString();
    EXPECT_FALSE(failed.body.contains("asks no such question"));
    EXPECT_EQ(s.ratings(), before);
    EXPECT_EQ(s.rate(session, token, write).status, 303);
    EXPECT_EQ(s.ratings(), before + 1);
}

// Another program holds the SQLite file's write lock while ten raters and a reader come.
// The reader is served throughout; two raters wait behind the first for the site's bound
// and are told nothing was saved; the others are told so at once. Nothing of theirs is
// stored when the lock goes, and the next rating is stored once.
TEST(WebSiteWrites, ALockHeldElsewhereLeavesReadersServedAndWritersToldNotSaved) {
    Site s(Engine::Sqlite);
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    constexpr qint64 kBound = 1500;
    s.site->setWriteWaitLimit(std::chrono::milliseconds(kBound));
    const QString session = s.logOn();
    const QString token = s.formToken(session);
    ASSERT_FALSE(token.isEmpty());
    const int before = s.ratings();

    ado::Connection other;
    other.Open(s.db.connectionString());
    other.BeginTrans();
    other.Execute(QStringLiteral("UPDATE Items SET Author = 'Other' WHERE Id = 10")); // the write lock

    constexpr int kRaters = 10;
    std::vector<QString> writes;
    for (int i = 0; i < kRaters; ++i)
        writes.push_back(Site::writeToken(s.item(session, webtest::kNews, 1).body));
    std::vector<web::HttpResponse> answers(kRaters);
    std::vector<qint64> took(kRaters);
    std::atomic<bool> ratersDone{false};
    qint64 slowestRead = 0;
    int reads = 0;
    std::thread reader([&] {
        while (!ratersDone) {
            QElapsedTimer clock;
            clock.start();
            const web::HttpResponse page = s.list(session, kOrders, QString());
            slowestRead = std::max(slowestRead, clock.elapsed());
            EXPECT_EQ(page.status, 200);
            ++reads;
        }
    });
    std::vector<std::thread> raters;
    for (int i = 0; i < kRaters; ++i)
        raters.emplace_back([&, i] {
            QElapsedTimer clock;
            clock.start();
            answers[std::size_t(i)] = s.rate(session, token, writes[std::size_t(i)]);
            took[std::size_t(i)] = clock.elapsed();
        });
    for (std::thread& t : raters)
        t.join();
    ratersDone = true;
    reader.join();
    other.RollbackTrans();
    other.Close();

    int atOnce = 0;
    for (int i = 0; i < kRaters; ++i) {
        const web::HttpResponse& a = answers[std::size_t(i)];
        EXPECT_EQ(a.status, 503) << a.body.toStdString();
        EXPECT_TRUE(a.body.contains("Nothing was saved")) << a.body.toStdString();
        EXPECT_LT(took[std::size_t(i)], kBound + 1000);
        atOnce += took[std::size_t(i)] < kBound / 2 ? 1 : 0;
    }
    EXPECT_GE(atOnce, kRaters - 3); // only the first and two behind it wait for the bound
    EXPECT_GT(reads, 2);
    EXPECT_LT(slowestRead, 1000);
    EXPECT_EQ(s.ratings(), before);
    EXPECT_EQ(s.rate(session, token).status, 303);
    EXPECT_EQ(s.ratings(), before + 1);
}

class WebSiteFormSentAgain : public ::testing::TestWithParam<Engine> {};

// A rating or comment whose answer was lost (the connection gone after the commit) is sent
// again from the same form: answered as the first time, stored once. Sent from four threads
// at once, to two hosts over the one database, it is stored once too; a form of a new page is
// a new rating.
TEST_P(WebSiteFormSentAgain, IsAnsweredAsTheFirstTimeAndStoredOnce) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    const QString session = s.logOn();
    const QString token = s.formToken(session);
    const QString write = Site::writeToken(s.item(session, webtest::kNews, 1).body);
    ASSERT_FALSE(write.isEmpty());
    const int ratings = s.ratings();
    const web::HttpResponse first = s.rate(session, token, write);
    ASSERT_EQ(first.status, 303) << first.body.toStdString();
    const web::HttpResponse again = s.rate(session, token, write);
    EXPECT_EQ(again.status, 303) << again.body.toStdString();
    EXPECT_EQ(again.location, first.location);
    EXPECT_EQ(s.ratings(), ratings + 1);

    const QString other = Site::writeToken(s.item(session, webtest::kNews, 1).body);
    EXPECT_NE(other, write) << "each page's form has a token of its own";
    QTemporaryDir secondDir;
    const QString cs = s.db.connectionString();
    web::WebSite second(
        [cs] {
            ado::Connection c;
            c.Open(cs);
            return c;
        },
        secondDir.path());
    const QString secondSession = s.logOn(&second);
    web::HttpRequest secondItem;
    secondItem.method = QStringLiteral("GET");
    secondItem.path = QStringLiteral("/qzWebStyle1.asp");
    secondItem.query = {{QStringLiteral("id"), QStringLiteral("1")},
                        {QStringLiteral("catid"), QString::number(webtest::kNews)}};
    secondItem.sessionId = secondSession;
    static const QRegularExpression sessionToken(QStringLiteral("name=\"t\" value=\"([0-9a-f]+)\""));
    const QString secondToken = sessionToken.match(QString::fromUtf8(second.handle(secondItem).body)).captured(1);
    std::vector<web::HttpResponse> together(4);
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < together.size(); ++i)
        senders.emplace_back([&, i] {
            together[i] = i % 2 ? s.rate(secondSession, secondToken, other, &second) : s.rate(session, token, other);
        });
    for (std::thread& t : senders)
        t.join();
    for (const web::HttpResponse& answer : together)
        EXPECT_EQ(answer.status, 303) << answer.body.toStdString();
    EXPECT_EQ(s.ratings(), ratings + 2);

    const QString commentWrite = s.commentForm(session);
    ASSERT_FALSE(commentWrite.isEmpty());
    const int comments = s.count(QStringLiteral("qzZSystemWebComment"));
    EXPECT_EQ(s.comment(session, token, commentWrite, QStringLiteral("Once")).status, 303);
    EXPECT_EQ(s.comment(session, token, commentWrite, QStringLiteral("Once")).status, 303);
    EXPECT_EQ(s.count(QStringLiteral("qzZSystemWebComment")), comments + 1);

    // A form without its token of its own (a page of an older site) stores nothing.
    const web::HttpResponse tokenless = s.rate(session, token, QStringLiteral("-"));
    EXPECT_EQ(tokenless.status, 400) << tokenless.body.toStdString();
    EXPECT_EQ(s.ratings(), ratings + 2);
}

// The host ended between the commit of a rating and of a comment and their answers, and
// started again (its sessions gone): the user logs on anew and sends the forms again, and is
// answered as the first time, stored once. Without a session, or from another user's session,
// the forms tell nothing of themselves; a form never stored is told nothing was saved.
TEST_P(WebSiteFormSentAgain, IsAnsweredAsTheFirstTimeAfterTheHostRestarts) {
    Site s(GetParam());
    ASSERT_FALSE(s.db.connectionString().isEmpty()) << s.db.error().toStdString();
    webtest::AddRow(s.conn, QStringLiteral("qzGroupUsers"), {QStringLiteral("qzUserId"), QStringLiteral("qzUserPassword")},
                    {QStringLiteral("bert"), QStringLiteral("pw")});
    webtest::AddRow(s.conn, QStringLiteral("qzGroupUsersContainer"), {QStringLiteral("qzUserId"), QStringLiteral("qzGroup")},
                    {QStringLiteral("bert"), QStringLiteral("Staff")});
    const QString session = s.logOn();
    const QString token = s.formToken(session);
    const QString rating = Site::writeToken(s.item(session, webtest::kNews, 1).body);
    const QString comment = s.commentForm(session);
    const QString neverSent = Site::writeToken(s.item(session, webtest::kNews, 1).body);
    ASSERT_FALSE(rating.isEmpty() || comment.isEmpty() || neverSent.isEmpty());
    const int ratings = s.ratings(), comments = s.count(QStringLiteral("qzZSystemWebComment"));
    int committed = 0;
    s.site->setAfterCommit([&] { ++committed; });
    const web::HttpResponse lost = s.rate(session, token, rating); // its answer never reaches the user
    ASSERT_EQ(lost.status, 303) << lost.body.toStdString();
    ASSERT_EQ(s.comment(session, token, comment, QStringLiteral("Once")).status, 303);
    ASSERT_EQ(committed, 2);
    s.restart();

    const struct {
        const char* who;
        QString session;
        QString token;
        int status;
        const char* says;
    } strangers[] = {
        {"no session", session, token, 401, "this sending saved nothing"},
        {"another user", s.logOn(nullptr, QStringLiteral("bert")), token, 403, "does not belong to your session"},
    };
    for (const auto& c : strangers) {
        for (const web::HttpResponse& a : {s.rate(c.session, c.token, rating), s.comment(c.session, c.token, comment,
                                                                                          QStringLiteral("Once"))}) {
            EXPECT_EQ(a.status, c.status) << c.who << ": " << a.body.toStdString();
            EXPECT_TRUE(a.body.contains(c.says)) << c.who << ": " << a.body.toStdString();
        }
    }
    // Another user's form put into a form of bert's own session is told as a form of another.
    const QString bert = s.logOn(nullptr, QStringLiteral("bert"));
    EXPECT_EQ(s.rate(bert, s.formToken(bert), rating).status, 403);

    const QString again = s.logOn();
    const web::HttpResponse answer = s.rate(again, token, rating);
    EXPECT_EQ(answer.status, 303) << answer.body.toStdString();
    EXPECT_EQ(answer.location, lost.location);
    EXPECT_EQ(s.comment(again, token, comment, QStringLiteral("Once")).status, 303);
    EXPECT_EQ(s.comment(again, s.formToken(again), comment, QStringLiteral("Once")).status, 303);
    const web::HttpResponse never = s.rate(again, token, neverSent);
    EXPECT_EQ(never.status, 403) << never.body.toStdString();
    EXPECT_TRUE(never.body.contains("Nothing was saved")) << never.body.toStdString();
    EXPECT_EQ(s.ratings(), ratings + 1);
    EXPECT_EQ(s.count(QStringLiteral("qzZSystemWebComment")), comments + 1);
    EXPECT_EQ(committed, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, WebSiteFormSentAgain, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Engines, WebSiteSearch, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace sitetest
