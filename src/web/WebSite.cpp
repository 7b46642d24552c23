#include "web/WebSite.h"

#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "catalog/UserPasswords.h"
#include "core/AnsiText.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Backend.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/common/HtmlSafe.h"
#include "web/WebMarkup.h"
#include "web/clsDb.h"
#include "web/clsGenerateNow.h"
#include "web/clsParse.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

namespace web {

using markup::text;
using markup::urlPart;

namespace {

constexpr int kIdleMinutes = 60;
constexpr int kListRows = 20; // rows of a list page when the catalog has no web settings
// The longest search: its address stays within what servers and proxies take (about 8 KB)
// whatever the script, at up to 12 bytes of address a character.
constexpr int kLongestSearch = 500;
const QString kItemPage = QStringLiteral("qzWebStyle1.asp");
const QString kFont = QStringLiteral("Arial");

QString randomId() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QString id;
    for (const quint32 w : words)
        id += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return id;
}

// The hidden fields of a form that writes: the session's token, and a token of this form's
// own, new with each page, by which a sending again is known.
QString formTokens(const QString& sessionToken) {
    return QStringLiteral("<input type=\"hidden\" name=\"t\" value=\"") + sessionToken +
        QStringLiteral("\"><input type=\"hidden\" name=\"w\" value=\"") + randomId() + QStringLiteral("\">");
}

// Whether a form's one-time token is one this site makes.
bool writeTokenForm(const QString& token) {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32,64}$"));
    return form.match(token).hasMatch();
}

// A whole number of the request; nothing for anything else.
std::optional<qint32> whole(const QString& value) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d{1,10}$"));
    if (!digits.match(value.trimmed()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 n = value.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

HttpResponse page(const QString& title, const QString& body, int status = 200) {
    HttpResponse r;
    r.status = status;
    r.body = (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + text(title) +
              QStringLiteral("</title><link rel=\"stylesheet\" href=\"/qzsite.css\"></head>\n<body>\n") + body +
              QStringLiteral("\n</body></html>\n"))
                 .toUtf8();
    return r;
}

// A page that says what went wrong and where to go on; `message` is plain text.
HttpResponse problem(int status, const QString& title, const QString& message, const QString& linkText = QString(),
                     const QString& link = QString(), bool wholeWindow = false) {
    QString body = QStringLiteral("<h1 class=\"problem\">") + text(title) + QStringLiteral("</h1>\n<p id=\"message\">") +
        text(message) + QStringLiteral("</p>");
    if (!link.isEmpty())
        body += QStringLiteral("\n<p><a href=\"") + text(link) + QLatin1Char('"') +
            (wholeWindow ? QStringLiteral(" target=\"_top\"") : QString()) + QLatin1Char('>') + text(linkText) +
            QStringLiteral("</a></p>");
    return page(title, body, status);
}

HttpResponse noSession() {
    return problem(401, QStringLiteral("Please log on"),
                   QStringLiteral("Your session has ended or is not known here. Log on again to go on."),
                   QStringLiteral("Log on"), QStringLiteral("/login.asp"), true);
}

// A form that writes, sent with no session the site knows (it ended, or the host restarted):
// it is not looked at, so the page says nothing of whether it was saved before.
HttpResponse formWithoutSession() {
    return problem(401, QStringLiteral("Please log on"),
                   QStringLiteral("Your session has ended or is not known here, so this sending saved nothing. Log on "
                                  "again, then send the form again: a form is never saved twice."),
                   QStringLiteral("Log on"), QStringLiteral("/login.asp"), true);
}

HttpResponse notYours(const QString& what) {
    return problem(403, QStringLiteral("Not for you"), what, QStringLiteral("Back to your menu"),
                   QStringLiteral("/main.asp"), true);
}

// A form that writes, made for another session: another user's, or one before the host
// restarted that was never stored.
HttpResponse notYourForm() {
    return problem(403, QStringLiteral("Not saved"),
                   QStringLiteral("This form does not belong to your session. Nothing was saved. Open the item again "
                                  "to send it."),
                   QStringLiteral("Back to your menu"), QStringLiteral("/main.asp"), true);
}

HttpResponse redirect(const QString& to, int status = 303) {
    HttpResponse r;
    r.status = status;
    r.location = to;
    return r;
}

HttpResponse asset(const char* type, const char* content) {
    HttpResponse r;
    r.contentType = type;
    r.body = content;
    return r;
}

// The tree the user menu page fills: loadData() of the menu adds the nodes, this draws
// them into the element "tree". Labels come escaped for HTML from the menu page.
const char* const kTreeScript = R"js(
function Collection() { this.items = []; }
Collection.prototype.add = function (node) { this.items.push(node); };
function RootNode(id, label, url, target, icon) {
  this.kind = 'root'; this.id = id; this.label = label; this.url = url; this.target = target;
}
function FolderNode(id, parent, label, target, icon) {
  this.kind = 'folder'; this.id = id; this.parent = parent; this.label = label;
}
function LinkNode(parent, label, url, target, icon) {
  this.kind = 'link'; this.parent = parent; this.label = label; this.url = url; this.target = target;
}
var treeData, defaultTargetFrame = 'pageFrame';
function qzLink(node) {
  var a = document.createElement('a');
  a.innerHTML = node.label;
  a.setAttribute('href', node.url);
  a.setAttribute('target', node.target || defaultTargetFrame);
  return a;
}
function qzDrawTree() {
  loadData();
  var tree = document.getElementById('tree');
  var lists = {};
  var top = document.createElement('ul');
  treeData.items.forEach(function (node) {
    var li = document.createElement('li');
    if (node.kind === 'root') {
      li.className = 'root';
      li.appendChild(qzLink(node));
      top.appendChild(li);
      lists['root'] = top;
      lists[''] = top;
    } else if (node.kind === 'folder') {
      li.className = 'folder';
      var caption = document.createElement('span');
      caption.innerHTML = node.label;
      li.appendChild(caption);
      var ul = document.createElement('ul');
      li.appendChild(ul);
      (lists[node.parent] || top).appendChild(li);
      lists[node.id] = ul;
    } else {
      li.className = node.target === '_top' ? 'exit' : 'link';
      li.appendChild(qzLink(node));
      (lists[node.parent] || top).appendChild(li);
    }
  });
  tree.appendChild(top);
}
document.addEventListener('DOMContentLoaded', qzDrawTree);
)js";

const char* const kStyle = R"css(
body { font-family: Arial, Helvetica, sans-serif; margin: 0.6em; }
body.frames { display: flex; height: 100vh; margin: 0; }
#menu { width: 16em; padding: 0.6em; border-right: 1px solid #c0c0c0; overflow: auto; }
#menu ul { list-style: none; padding-left: 1em; margin: 0.2em 0; }
#menu > div > ul { padding-left: 0; }
#menu li.root > a { font-weight: bold; }
#menu li.folder > span { font-weight: bold; }
#menu li.exit { margin-top: 1em; }
iframe[name=pageFrame] { flex: 1; border: 0; height: 100%; }
table.list { border-collapse: collapse; }
table.list th, table.list td { border: 1px solid #c0c0c0; padding: 0.2em 0.5em; vertical-align: top; }
table.list th { background: #eeeeee; }
.problem { color: #a00000; }
form.logon label { display: inline-block; width: 7em; }
form.logon p { margin: 0.4em 0; }
)css";

QString logOnForm(const QString& company, const QString& message) {
    QString body = QStringLiteral("<h1>") + text(company) + QStringLiteral("</h1>\n");
    if (!message.isEmpty())
        body += QStringLiteral("<p id=\"message\" class=\"problem\">") + text(message) + QStringLiteral("</p>\n");
    body += QStringLiteral(
        "<form class=\"logon\" method=\"POST\" action=\"/login.asp\">\n"
        "<p><label for=\"user\">User name</label><input id=\"user\" name=\"user\" autocomplete=\"username\"></p>\n"
        "<p><label for=\"password\">Password</label><input id=\"password\" name=\"password\" type=\"password\" "
        "autocomplete=\"current-password\"></p>\n"
        "<p><input id=\"logon\" type=\"submit\" value=\"Log on\"></p>\n</form>");
    return body;
}

// The "Session(~name~) = value" lines of a catalog page.
QMap<QString, QString> parseCatalogPage(const QString& script) {
    static const QRegularExpression line(QStringLiteral("^Session\\(\"(\\w+)\"\\) = (?:\"([^\"]*)\"|(\\S*))\\s*$"));
    QMap<QString, QString> values;
    for (const QString& l : script.split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            values.insert(m.captured(1), m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3));
    }
    return values;
}

QStringList listOf(const QString& value) { return value.isEmpty() ? QStringList() : value.split(QLatin1Char(',')); }

QVariant variantList(const QStringList& list) {
    QVariantList out;
    for (const QString& s : list)
        out << s;
    return out;
}

QStringList stringList(const QVariant& v) {
    QStringList out;
    for (const QVariant& e : v.toList())
        out << e.toString();
    return out;
}

// A wait for the database that ended unanswered: the whole page says so (withConnection),
// not the part that was being read, and nothing more is asked of that server.
// Less time than this left for a write is none: a write and its look at its token take a few
// milliseconds, and the lock may be held by another program.
constexpr std::chrono::milliseconds kLeastWriteTime{100};

bool unanswered(const std::exception& e) {
    const auto* error = dynamic_cast<const vb::Error*>(&e);
    return error && error->number() == ado::detail::ErrWaitStopped;
}

// A page that cannot be made as it should answers with `page`; its connection is closed.
struct FailedPage : std::runtime_error {
    FailedPage(HttpResponse answer, const QString& details)
        : std::runtime_error(details.toStdString()), page(std::move(answer)) {}
    HttpResponse page;
};

// The page in place of one that could not be made whole.
HttpResponse notShown(bool databaseFault) {
    if (databaseFault)
        return problem(503, QStringLiteral("Could not be shown"),
                       QStringLiteral("This page could not be shown: the database failed under it. Try again in a "
                                      "moment."));
    return problem(500, QStringLiteral("Could not be shown"),
                   QStringLiteral("Part of this page could not be read, so it is not shown. The details are in the web "
                                  "host's log."));
}

enum class Unsaved {
    Busy, // the turn or the lock did not come in time
    Unreachable, // the database failed before anything was written
    Failed, // refused for another reason
    Unsure, // the link broke while the change was on its way
};

HttpResponse notSaved(Unsaved why) {
    switch (why) {
        case Unsaved::Busy:
            return problem(503, QStringLiteral("Not saved"),
                           QStringLiteral("The database is busy with other changes. Nothing was saved: try again in a "
                                          "moment."));
        case Unsaved::Unreachable:
            return problem(503, QStringLiteral("Not saved"),
                           QStringLiteral("The database could not be reached. Nothing was saved: try again in a "
                                          "moment."));
        case Unsaved::Failed:
            return problem(500, QStringLiteral("Not saved"),
                           QStringLiteral("This could not be saved, and nothing was. The details are in the web host's "
                                          "log."));
        case Unsaved::Unsure: break;
    }
    return problem(503, QStringLiteral("Perhaps not saved"),
                   QStringLiteral("The link to the database broke while this was being saved, so it may have been "
                                  "saved or not. Send the form again: what was saved is not saved twice."));
}

// What became of a write that failed, for the host's log: the words of the database layer
// that follow are written for a desktop form, and may speak of a change perhaps saved where
// the transaction never came to its commit.
QString writeOutcome(Unsaved why) {
    switch (why) {
        case Unsaved::Busy: return QStringLiteral("not saved: the database's lock did not come in the write's time");
        case Unsaved::Unreachable:
            return QStringLiteral("not saved: the link to the database failed before the commit");
        case Unsaved::Failed: return QStringLiteral("not saved: the database refused it");
        case Unsaved::Unsure: break;
    }
    return QStringLiteral("perhaps saved: the link to the database failed while the commit was on its way");
}

// What clsParse put into a text of its own in place of its work, thrown: no page is made
// of that text.
void throwFailure(const clsParse& parse) {
    if (const std::exception_ptr failure = parse.failure())
        std::rethrow_exception(failure);
}

QVariant fieldValue(const ado::Recordset& rs, const QString& name) {
    try {
        return rs.Fields(name).Value();
    } catch (const std::exception&) {
        return {}; // a column the statement does not give shows empty
    }
}

// A picked field's lookup: stored value (as text) -> shown value, and the shown text of
// each stored value for the search.
struct Picked {
    QMap<QString, QVariant> shown;
    clsGenerateNow::ShownValues values;
};

// Link column value -> replace column value of each pick field, by its position (0-based).
QMap<qsizetype, Picked> pickMaps(const ado::Connection& conn, const QMap<QString, QString>& v,
                                 const QStringList& lookups) {
    QMap<qsizetype, Picked> maps;
    const QStringList cols = listOf(v.value(QStringLiteral("dbPickCol")));
    const QStringList reps = listOf(v.value(QStringLiteral("dbPickRep")));
    const QStringList lnks = listOf(v.value(QStringLiteral("dbPickLnk")));
    for (qsizetype k = 0; k < cols.size() && k < reps.size() && k < lnks.size() && k < lookups.size(); ++k) {
        const int col = cols[k].toInt(), rep = reps[k].toInt(), lnk = lnks[k].toInt();
        if (col < 1 || rep < 1 || lnk < 1)
            continue;
        try {
            ado::Recordset rs;
            rs.Open(lookups[k], conn, ado::adOpenStatic, ado::adLockReadOnly);
            Picked picked;
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const QVariant stored = rs.Fields(lnk - 1).Value(), shown = rs.Fields(rep - 1).Value();
                picked.shown.insert(vb::CStr(stored), shown);
                if (!vb::IsNull(stored) && !vb::IsNull(shown))
                    picked.values.append({stored, vb::CStr(shown)});
            }
            rs.Close();
            maps.insert(col - 1, picked);
        } catch (const std::exception& e) {
            if (unanswered(e))
                throw;
            // The stored values in place of the shown ones would make a page that looks whole.
            throw FailedPage(notShown(DatabaseFailed(e)),
                             QStringLiteral("look-up of field %1: ").arg(col) + QString::fromUtf8(e.what()));
        }
    }
    return maps;
}

// The most naming values a computed field's search binds; past them its grouped statement
// stands in the list's own statements, and runs with each. Values looked up among those
// kept cost no pass to find, and more are bound (well within what either engine takes).
constexpr qsizetype kMostGroupedValues = 500;
constexpr qsizetype kMostKeptValues = 10000;

// The rows each listed, searchable computed field of the statement finds for the phrase,
// by its grouped search from the other table's side: one pass over that table for the
// count and the page together, in place of a sub-select for every row of each; a whole
// number is looked up among the field's values kept for the connection, with no pass while
// the data stay as they were. A grouped statement the engine refuses (its aggregate names a
// column the other table does not have, which the sub-select takes from the outer row)
// leaves its field's condition as it was.
QMap<qsizetype, clsGenerateNow::GroupedMatches> groupedMatches(const ado::Connection& conn, GroupedValues& kept,
                                                               const QMap<QString, QString>& v, const QString& source,
                                                               const QStringList& names, const QString& phrase,
                                                               const QMap<qsizetype, Picked>& picks) {
    QMap<qsizetype, clsGenerateNow::GroupedMatches> out;
    const QString types = v.value(QStringLiteral("dbDataType"));
    const QString listed = v.value(QStringLiteral("dbDispList"));
    const QString searchable = v.value(QStringLiteral("dbSearchFd"));
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (searchable.mid(i, 1) != QLatin1String("1") || listed.mid(i, 1) != QLatin1String("1") || picks.contains(i))
            continue;
        const std::optional<GroupedColumn> column = groupedColumn(source, names.value(i).trimmed());
        if (!column)
            continue;
        clsGenerateNow::GroupedMatches found;
        found.key = column->key;
        const QString sql = clsGenerateNow::GroupedSearch(*column, types[i], phrase, found.bound);
        if (sql.isEmpty())
            continue; // the phrase does not fit the field: no condition either way
        try {
            if (const std::optional<qint64> number = clsGenerateNow::WholeNumberSearched(types[i], phrase))
                if (std::optional<QVariantList> rows = kept.rowsOf(conn, *column, *number)) {
                    if (rows->size() > kMostKeptValues)
                        found.statement = sql;
                    else
                        found.values = std::move(*rows);
                    out.insert(i, found);
                    continue;
                }
            ado::Recordset rs;
            rs.Open(sql, conn, ado::adOpenForwardOnly, ado::adLockReadOnly, found.bound);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                if (const QVariant value = rs.Fields(0).Value(); !vb::IsNull(value))
                    found.values << value;
                if (found.values.size() > kMostGroupedValues) {
                    found.values.clear();
                    found.statement = sql;
                    break;
                }
            }
            rs.Close();
        } catch (const std::exception& e) {
            if (DatabaseFailed(e))
                throw;
            continue;
        }
        out.insert(i, found);
    }
    return out;
}

// A catalog's list statement from its page values: decoded, its system variables placed,
// the search joined in with bound values.
struct ListQuery {
    QString sql;
    QVariantList bound;
    QString countSql; // the same rows in no order
    QVariantList countBound;
    // The same rows in the order made total by the keys, and in its reverse, for reading the
    // last pages from the end; empty when the order cannot be turned.
    QString forwardsSql;
    QVariantList forwardsBound;
    QString backwardsSql;
    QVariantList backwardsBound;
    QString title;
    QStringList prompts;
    QStringList names;
    QMap<qsizetype, Picked> picks;
};

ListQuery listQuery(const ado::Connection& conn, GroupedValues& kept, const QMap<QString, QString>& v,
                    const QString& user, const QString& phrase) {
    clsGenerateNow gen;
    ListQuery q;
    const QStringList pickRs = listOf(v.value(QStringLiteral("dbPickRs")));
    QVariant lookups = variantList(pickRs);
    QVariant prompts = variantList(listOf(v.value(QStringLiteral("dbFieldPrompts"))));
    QVariant names = variantList(listOf(v.value(QStringLiteral("dbFieldNames"))));
    QVariant title = v.value(QStringLiteral("dbTitle"));
    const QString types = v.value(QStringLiteral("dbDataType"));
    q.sql = gen.PreProcess(v.value(QStringLiteral("dbRs")), QString(), user, types, v.value(QStringLiteral("dbDispList")),
                           v.value(QStringLiteral("dbSearchFd")),
                           pickRs.isEmpty() ? QVariant(QString()) : QVariant(int(pickRs.size() - 1)), lookups, prompts,
                           names, title);
    q.title = title.toString();
    q.prompts = stringList(prompts);
    q.names = stringList(names);
    q.picks = pickMaps(conn, v, stringList(lookups));
    QMap<qsizetype, clsGenerateNow::ShownValues> picked;
    for (auto it = q.picks.cbegin(); it != q.picks.cend(); ++it)
        picked.insert(it.key(), it->values);
    const QString source = q.sql;
    const QString keysList = v.value(QStringLiteral("dbKeysList"));
    QStringList keys;
    for (qsizetype i = 0; i < keysList.size(); ++i)
        if (keysList[i] == QLatin1Char('1') && !q.names.value(i).trimmed().isEmpty())
            keys << q.names.value(i).trimmed();
    const std::optional<modMain::OrderedBothWays> ordered = modMain::OrderBothWays(source, keys);
    const QMap<qsizetype, clsGenerateNow::GroupedMatches> grouped =
        clsGenerateNow::NormalizeSearchPhrase(phrase).trimmed().isEmpty()
        ? QMap<qsizetype, clsGenerateNow::GroupedMatches>()
        : groupedMatches(conn, kept, v, source, q.names, phrase, q.picks);
    const auto searched = [&](const QString& sql, QVariantList& bound) {
        return clsGenerateNow::BoundSearch(sql, phrase, types, q.names, v.value(QStringLiteral("dbDispList")),
                                           v.value(QStringLiteral("dbSearchFd")), bound, picked, grouped);
    };
    q.sql = searched(source, q.bound);
    if (ordered) {
        q.forwardsSql = searched(ordered->forwards, q.forwardsBound);
        q.backwardsSql = searched(ordered->backwards, q.backwardsBound);
    }
    // Counting needs no order, and an order keeps an engine from leaving out the columns
    // the count does not look at (a computed amount, say).
    q.countSql = searched(modMain::WithoutOrderBy(source), q.countBound);
    return q;
}

// A listed value as the list shows it: a picked field's shown value for its stored one.
QVariant shownValue(const ListQuery& q, qsizetype field, const QVariant& value) {
    const auto pick = q.picks.constFind(field);
    if (pick == q.picks.cend() || vb::IsNull(value))
        return value;
    return pick->shown.value(vb::CStr(value), value);
}

// One value as its cell's HTML.
QString cellHtml(const QString& type, const QString& mask, QVariant value) {
    clsGenerateNow gen;
    gen.MaskValue(type, mask, value);
    return value.toString();
}

// A column name without its table ("Devices.vendor" is vendor), as the result names it.
QString bareColumn(const QString& name) {
    return name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 1) : name;
}

// The columns whose values name one item of a catalog in its links: the web settings' key
// field, else the catalog's key. A key field that is but one column of a key of several
// names many rows: the whole key goes then.
QStringList itemKeyColumns(const QMap<QString, QString>& v, const QString& keyField) {
    const QString keys = v.value(QStringLiteral("dbKeysList"));
    const QStringList names = listOf(v.value(QStringLiteral("dbFieldNames")));
    const clsEncodeEncr encoder;
    QStringList catalogKey;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys[i] == QLatin1Char('1'))
            if (const QString name = encoder.DecodeString(names.value(i)).trimmed(); !name.isEmpty())
                catalogKey << bareColumn(name);
    const QString field = bareColumn(keyField.trimmed());
    if (field.isEmpty() || (catalogKey.size() > 1 && catalogKey.contains(field, Qt::CaseInsensitive)))
        return catalogKey;
    return {field};
}

// The key an item address names, one value per key column; nothing when a part is missing.
std::optional<QStringList> askedKey(const QMap<QString, QString>& query, qsizetype parts) {
    QStringList key;
    for (qsizetype i = 0; i < parts; ++i) {
        const QString value = query.value(clsParse::keyArgument(i));
        if (value.isEmpty())
            return std::nullopt;
        key << value;
    }
    return key;
}

// A key as a page names it: "0001", or "with vendor 1af4, device 1000".
QString keyText(const QStringList& columns, const QStringList& key) {
    if (key.size() == 1)
        return key.first();
    QStringList parts;
    for (qsizetype i = 0; i < key.size(); ++i)
        parts << columns.value(i) + QLatin1Char(' ') + key[i];
    return QStringLiteral("with ") + parts.join(QStringLiteral(", "));
}

// Whether the current row carries the key exactly as its link did, every column of it.
bool rowHasKey(const ado::Recordset& rs, const QStringList& columns, const QStringList& key) {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (clsParse::readAlpha(rs, columns[i]) != key.value(i))
            return false;
    return !columns.isEmpty();
}

// The item of that key in the record source BuildCatInfo gave, the recordset standing on it.
// The key is the text its link carries: a text key as it is stored ("0001" is not item 1),
// a number as written. "{@KeyValue}" of the source takes the key field's part, as a quoted
// literal, which either engine reads as the key column's type.
bool openItem(clsParse& parse, const QString& source, const ado::Connection& conn, const QStringList& columns,
              const QStringList& key, ado::Recordset& rs) {
    QString sql = source;
    if (sql.contains(QLatin1String("{@KeyValue}"))) {
        const QString field = bareColumn(parse.strKeyFld().trimmed());
        qsizetype part = columns.size() - 1;
        while (part > 0 && columns[part].compare(field, Qt::CaseInsensitive) != 0)
            --part;
        sql = modMain::ReplaceSqlMarkers(sql, {{QStringLiteral("{@KeyValue}"), key.value(part)}}, conn.Target(), true);
    }
    QVariant noSearch = QString();
    sql = parse.qzMakeSearch(sql, noSearch);
    rs.Open(sql, conn, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        if (rowHasKey(rs, columns, key))
            return true;
    return false;
}

bool hasSettings(const QString& source) {
    return !source.isEmpty() && !source.startsWith(QLatin1String("BuildCatInfo"));
}

// The key's parts as an address's arguments: "id=1af4&id2=1000".
QString keyArguments(const QStringList& key) {
    QStringList arguments;
    for (qsizetype i = 0; i < key.size(); ++i)
        arguments << clsParse::keyArgument(i) + QLatin1Char('=') + markup::urlPart(key[i]);
    return arguments.join(QLatin1Char('&'));
}

QString itemAddress(const QStringList& key, qint32 catId, qint32 webPage) {
    return QStringLiteral("/") + kItemPage + QLatin1Char('?') + keyArguments(key) + QStringLiteral("&catid=") +
        QString::number(catId) + QStringLiteral("&pg=") + QString::number(webPage) + QStringLiteral("&cpg=") + kItemPage;
}

// The key an address of a comment page names: its parts "id", "id2", ... as far as they go.
QStringList linkedKey(const QMap<QString, QString>& query) {
    QStringList key;
    for (qsizetype i = 0; query.contains(clsParse::keyArgument(i)); ++i)
        key << query.value(clsParse::keyArgument(i));
    return key;
}

} // namespace

WebSite::WebSite(ConnectionOpener open, QString siteFolder)
    : m_open(std::move(open)), m_siteFolder(std::move(siteFolder)) {
    QDir().mkpath(generatedFolder());
    m_company = QStringLiteral("Quillark");
    try {
        ado::Connection db = takeConnection();
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT qzUserConfigName FROM qzUserConfigSiteInfo"), db, ado::adOpenStatic,
                ado::adLockReadOnly);
        if (!rs.IsEOF()) {
            const QVariant name = rs.Fields(0).Value();
            if (!vb::IsNull(name) && !name.toString().trimmed().isEmpty())
                m_company = name.toString().trimmed();
        }
        rs.Close();
        giveBack(db);
    } catch (const std::exception&) {
        // Without a site row the site is named after the program.
    }
}

WebSite::~WebSite() {
    for (ado::Connection& c : m_idle)
        if (c.State() == ado::adStateOpen)
            c.Close();
}

QString WebSite::generatedFolder() const { return m_siteFolder + QStringLiteral("/generated"); }

ado::Connection WebSite::takeConnection() {
    {
        const std::lock_guard<std::mutex> guard(m_poolLock);
        if (!m_idle.empty()) {
            ado::Connection c = m_idle.back();
            m_idle.pop_back();
            return c;
        }
    }
    return m_open();
}

void WebSite::giveBack(ado::Connection conn) {
    const std::lock_guard<std::mutex> guard(m_poolLock);
    m_idle.push_back(std::move(conn));
}

std::optional<WebSite::Session> WebSite::session(const HttpRequest& request) {
    std::unique_lock<std::mutex> guard(m_sessionLock);
    const auto it = m_sessions.find(request.sessionId);
    if (request.sessionId.isEmpty() || it == m_sessions.end())
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (it->lastUse.secsTo(now) > kIdleMinutes * 60) {
        const QString key = it->userKey;
        guard.unlock(); // the user's lock comes first
        endSession(request.sessionId, key);
        return std::nullopt;
    }
    it->lastUse = now;
    return *it;
}

void WebSite::endSession(const QString& sessionId, const QString& userKey) {
    // Under the user's lock: a log-on of the same user cannot write the menu page between
    // the look at the other sessions and the delete.
    const std::lock_guard<std::mutex> userGuard(userLock(userKey));
    const std::lock_guard<std::mutex> guard(m_sessionLock);
    m_sessions.remove(sessionId);
    // Another session of the same user keeps its menu.
    if (std::none_of(m_sessions.cbegin(), m_sessions.cend(), [&](const Session& o) { return o.userKey == userKey; }))
        clsGenerateNow().LogOutUser(m_siteFolder, userKey);
}

void WebSite::rememberCatalog(const QString& sessionId, qint32 catalogId) {
    const std::lock_guard<std::mutex> guard(m_sessionLock);
    const auto it = m_sessions.find(sessionId);
    if (it != m_sessions.end())
        it->currentCatalog = catalogId;
}

HttpResponse WebSite::handle(const HttpRequest& request) {
    try {
        const QString path = request.path;
        if (request.method == QLatin1String("POST") && !request.origin.isEmpty() &&
            request.origin != QStringLiteral("http://") + request.host)
            return problem(403, QStringLiteral("Not saved"),
                           QStringLiteral("This form was sent from another site. Nothing was changed."));
        if (path == QLatin1String("/qzsite.css"))
            return asset("text/css; charset=utf-8", kStyle);
        if (path == QLatin1String("/qztree.js"))
            return asset("text/javascript; charset=utf-8", kTreeScript);
        if (path == QLatin1String("/blank.html"))
            return page(m_company, QStringLiteral("<h1>") + text(m_company) +
                                       QStringLiteral("</h1>\n<p>Choose a catalog from the menu.</p>"));
        if (path == QLatin1String("/login.asp")) {
            if (request.query.value(QStringLiteral("lo")) == QLatin1String("t"))
                return logOff(request);
            if (request.method == QLatin1String("POST"))
                return withConnection([&](ado::Connection& db) { return logOn(db, request); });
            return logOnPage(QString());
        }
        const std::optional<Session> s = session(request);
        if (path == QLatin1String("/") || path == QLatin1String("/default.asp"))
            return redirect(s ? QStringLiteral("/main.asp") : QStringLiteral("/login.asp"));
        const bool writes = request.method == QLatin1String("POST") &&
            (path == QLatin1String("/qzRate.asp") || path == QLatin1String("/qzComment.asp"));
        if (!s)
            return writes ? formWithoutSession() : noSession();
        if (path == QLatin1String("/main.asp"))
            return framePage(*s);
        if (path == QLatin1String("/qzUserMenu.js"))
            return userMenuScript(*s);
        if (path.startsWith(QLatin1String("/generated/")))
            return catalogPage(*s, request, path.mid(11));
        if (path == QLatin1String("/qzGrid.asp"))
            return withConnection([&](ado::Connection& db) { return listPage(db, *s, request); });
        if (path == QLatin1String("/") + kItemPage)
            return withConnection([&](ado::Connection& db) { return itemPage(db, *s, request); });
        if (path == QLatin1String("/qzRate.asp"))
            return withConnection([&](ado::Connection& db) { return rate(db, *s, request); }, Access::Write);
        if (path == QLatin1String("/qzComment.asp"))
            return withConnection([&](ado::Connection& db) { return commentPage(db, *s, request); },
                                  request.method == QLatin1String("POST") ? Access::Write : Access::Read);
        return problem(404, QStringLiteral("Page not found"),
                       QStringLiteral("There is no page ") + path + QStringLiteral(" on this site."),
                       QStringLiteral("Back to your menu"), QStringLiteral("/main.asp"), true);
    } catch (const std::exception& e) {
        // The engine's words and statements are for the host's log, never for the page.
        logProblem(request.path, QString::fromUtf8(e.what()));
        return problem(500, QStringLiteral("Something went wrong"),
                       QStringLiteral("This page could not be made. The details are in the web host's log."));
    }
}

HttpResponse WebSite::withConnection(const std::function<HttpResponse(ado::Connection&)>& work, Access access) {
    const bool writes = access == Access::Write;
    ado::Connection db;
    try {
        db = takeConnection();
    } catch (const std::exception& e) {
        logProblem(QStringLiteral("database connection"),
                   (writes ? writeOutcome(Unsaved::Unreachable) : QStringLiteral("page not shown")) +
                       QStringLiteral(": no connection could be opened; ") + QString::fromUtf8(e.what()));
        if (writes)
            return notSaved(Unsaved::Unreachable);
        return problem(503, QStringLiteral("Not available"),
                       QStringLiteral("The database cannot be reached just now. Try again in a moment."));
    }
    ado::SetThreadWaitLimit(int(writes ? std::min(m_waitLimit, m_writeWaitLimit).count() : m_waitLimit.count()));
    const auto unlimited = qScopeGuard([] { ado::SetThreadWaitLimit(0); });
    // A connection that failed mid-request may be broken: the next request opens a new one.
    const auto drop = [&] {
        if (db.State() == ado::adStateOpen)
            db.Close();
    };
    try {
        HttpResponse r = work(db);
        giveBack(db);
        return r;
    } catch (const FailedPage& failed) {
        logProblem(QStringLiteral("database"),
                   (writes ? QString() : QStringLiteral("page not shown: ")) + QString::fromUtf8(failed.what()));
        drop();
        return failed.page;
    } catch (const std::exception& e) {
        drop();
        // Nothing of a write was done before its own step (save), which answers for itself.
        if (writes) {
            const Unsaved why = DatabaseFailed(e) ? Unsaved::Unreachable : Unsaved::Failed;
            logProblem(QStringLiteral("write"), writeOutcome(why) + QStringLiteral(" (reading its form); ") +
                                                    QString::fromUtf8(e.what()));
            return notSaved(why);
        }
        if (unanswered(e)) {
            logProblem(QStringLiteral("database"),
                       QStringLiteral("page not shown: the database did not answer in time; ") + QString::fromUtf8(e.what()));
            return problem(503, QStringLiteral("Not available"),
                           QStringLiteral("The database did not answer in time. Try again in a moment."));
        }
        if (DatabaseFailed(e)) {
            logProblem(QStringLiteral("database"),
                       QStringLiteral("page not shown: the database failed under it; ") + QString::fromUtf8(e.what()));
            return notShown(true);
        }
        throw;
    }
}

std::optional<WebSite::WrittenForm> WebSite::writtenForm(ado::Connection& db, const QString& writeToken) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT qzUserId, qzAnswer FROM qzZSystemWebWrite WHERE qzWriteToken = ?"), db,
            ado::adOpenStatic, ado::adLockReadOnly, QVariantList{writeToken});
    std::optional<WrittenForm> found;
    if (!rs.IsEOF())
        found = WrittenForm{clsParse::readAlpha(rs, QStringLiteral("qzUserId")),
                            clsParse::readAlpha(rs, QStringLiteral("qzAnswer"))};
    rs.Close();
    return found;
}

bool WebSite::WrittenForm::toldTo(const Session& s, bool formOfSession) const {
    // A token stored before its user was kept with it is told to the session it belongs to.
    return user.isEmpty() ? formOfSession : user == s.user;
}

std::optional<HttpResponse> WebSite::answeredBefore(ado::Connection& db, const Session& s, const HttpRequest& request) {
    const QString writeToken = request.form.value(QStringLiteral("w"));
    if (!writeTokenForm(writeToken))
        return std::nullopt;
    const std::optional<WrittenForm> written = writtenForm(db, writeToken);
    if (!written || written->answer.isEmpty() ||
        !written->toldTo(s, request.form.value(QStringLiteral("t")) == s.token))
        return std::nullopt; // looked at as any form: another user's is told nothing of
    return redirect(written->answer);
}

HttpResponse WebSite::save(ado::Connection& db, const Session& s, WriteTurns::Clock::time_point deadline,
                           const QString& writeToken, const std::function<void()>& write, const HttpResponse& saved) {
    const std::optional<WriteTurns::Turn> turn = m_writes.take(deadline);
    if (!turn)
        return notSaved(Unsaved::Busy);
    // The lock is waited for no longer than the client waits: a write done after its
    // client was told nothing is one the user sends again.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - WriteTurns::Clock::now());
    if (left < kLeastWriteTime) {
        // The time went before its turn (behind a write held up, or reading the form's item):
        // the database is not asked at all.
        logProblem(QStringLiteral("write"),
                   QStringLiteral("not begun: its turn came with %1 ms left of the %2 s a write may take")
                       .arg(std::max<qint64>(0, left.count()))
                       .arg(m_writeWaitLimit.count() / 1000.0, 0, 'g', 3));
        return notSaved(Unsaved::Busy);
    }
    ado::SetThreadWaitLimit(int(left.count()));
    // The answer to a form stored already: as its first sending was, to its own user (the
    // form is this session's, checked before); refused, as a form of another session, to
    // anyone else.
    const auto stored = [&]() -> std::optional<HttpResponse> {
        const std::optional<WrittenForm> written = writtenForm(db, writeToken);
        if (!written)
            return std::nullopt;
        if (!written->toldTo(s, true))
            return notYourForm();
        return written->answer.isEmpty() ? saved : redirect(written->answer);
    };
    bool committing = false;
    try {
        // The site's writes take turns, so no other sending of the same form is between
        // this look and the commit.
        if (std::optional<HttpResponse> first = stored())
            return *first;
        db.BeginTrans();
        write();
        ado::Recordset token;
        token.Open(QStringLiteral("SELECT * FROM qzZSystemWebWrite WHERE 1=0"), db, ado::adOpenKeyset,
                   ado::adLockOptimistic);
        token.AddNew({QStringLiteral("qzWriteToken"), QStringLiteral("qzDateAdded"), QStringLiteral("qzUserId"),
                      QStringLiteral("qzAnswer")},
                     {writeToken, QDateTime::currentDateTime(), s.user, saved.location});
        token.Close();
        committing = true;
        db.CommitTrans(); // both rows, or neither
        if (m_afterCommit)
            m_afterCommit();
    } catch (const std::exception& e) {
        // Refused by the engine itself, with time left: another host over the same database
        // may have stored the same form meanwhile, and its token's key refused this one.
        if (!committing && !DatabaseFailed(e) && WriteTurns::Clock::now() + kLeastWriteTime < deadline) {
            try {
                db.RollbackTrans();
                if (std::optional<HttpResponse> first = stored())
                    return *first;
            } catch (const std::exception&) {
                // not known to be stored: the page says what failed
            }
        }
        const auto* error = dynamic_cast<const vb::Error*>(&e);
        Unsaved why = Unsaved::Failed;
        if (committing && error && error->number() == ado::detail::ErrConnectionLostUnsure)
            why = Unsaved::Unsure;
        else if (WriteTurns::Clock::now() + kLeastWriteTime >= deadline || unanswered(e))
            why = Unsaved::Busy; // the lock's wait ran out
        else if (DatabaseFailed(e))
            why = Unsaved::Unreachable;
        // The connection closes with the page: an engine's transaction left open ends there.
        throw FailedPage(notSaved(why), QStringLiteral("write ") + writeOutcome(why) + QStringLiteral("; ") +
                                            QString::fromUtf8(e.what()));
    }
    return saved;
}

void WebSite::logProblem(const QString& where, const QString& details) {
    // The engine's own words, which a message box shows apart, between brackets on the line.
    QString line = details;
    line.replace(QChar(vb::kDetailsOpen), QStringLiteral(" [")).replace(QChar(vb::kDetailsClose), QStringLiteral("]"));
    qWarning("qzwebhost: %s: %s", qUtf8Printable(where), qUtf8Printable(line));
}

// ---- Log-on and log-off ------------------------------------------------------------------

HttpResponse WebSite::logOnPage(const QString& message, int status) {
    return page(QStringLiteral("Log on"), logOnForm(m_company, message), status);
}

HttpResponse WebSite::logOn(ado::Connection& db, const HttpRequest& request) {
    const QString typed = request.form.value(QStringLiteral("user")).trimmed();
    const QString password = request.form.value(QStringLiteral("password"));
    catalog::PasswordCheck found;
    const bool right = !typed.isEmpty() && catalog::CheckUserPassword(db, typed, password, &found);
    const QString checkTiming =
        QStringLiteral("check;dur=%1").arg(std::chrono::duration<double, std::milli>(found.verifying).count(), 0, 'f', 3);
    if (!right || found.userId.isEmpty()) {
        HttpResponse refused = logOnPage(QStringLiteral("The user name or the password is wrong."), 401);
        refused.timing = checkTiming;
        return refused;
    }
    const QString user = found.userId;

    // A new id at every log-on: an id known before it never becomes a logged-on one.
    const QString id = randomId();
    {
        // Log-ons of one user take turns: each rewrites the same menu page, which stands
        // from then on for the new session.
        const std::lock_guard<std::mutex> userGuard(userLock(clsEncodeEncr().EncodeString(user.toUpper())));
        const QString result = clsGenerateNow::UserPages(&db, m_siteFolder, user, m_company, QStringLiteral("False"),
                                                         QString(), QStringLiteral("Log off"));
        if (result.startsWith(QLatin1String("GenForUser: "))) {
            logProblem(QStringLiteral("log-on"), result);
            return problem(500, QStringLiteral("The menu could not be made"),
                           QStringLiteral("Your menu could not be made. The details are in the web host's log."));
        }
        const QStringList fields = result.split(QLatin1Char(','));
        Session s;
        s.user = user;
        s.userKey = fields.value(0);
        for (const QString& catalogId : fields.value(1).split(QLatin1Char('-'), Qt::SkipEmptyParts))
            s.catalogs << catalogId.toInt();
        s.token = randomId();
        s.lastUse = QDateTime::currentDateTimeUtc();
        const std::lock_guard<std::mutex> guard(m_sessionLock);
        if (!request.sessionId.isEmpty())
            m_sessions.remove(request.sessionId);
        m_sessions.insert(id, s);
    }
    HttpResponse r = redirect(QStringLiteral("/main.asp"));
    r.setCookie = QString::fromLatin1(kSessionCookie) + QLatin1Char('=') + id +
        QStringLiteral("; Path=/; HttpOnly; SameSite=Strict");
    r.timing = checkTiming;
    return r;
}

HttpResponse WebSite::logOff(const HttpRequest& request) {
    if (const std::optional<Session> s = session(request))
        endSession(request.sessionId, s->userKey);
    HttpResponse r = logOnPage(QStringLiteral("You are logged off."));
    r.setCookie = QString::fromLatin1(kSessionCookie) + QStringLiteral("=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    return r;
}

// ---- The frame page and the menu ------------------------------------------------------------

HttpResponse WebSite::framePage(const Session& s) {
    HttpResponse r =
        page(m_company, QStringLiteral("<div id=\"menu\"><p class=\"user\">") + text(s.user) +
                            QStringLiteral("</p><div id=\"tree\"></div></div>\n"
                                           "<iframe name=\"pageFrame\" id=\"pageFrame\" src=\"/blank.html\"></iframe>\n"
                                           "<script src=\"/qztree.js\"></script>\n"
                                           "<script src=\"/qzUserMenu.js\"></script>"));
    r.body.replace("<body>", "<body class=\"frames\">");
    return r;
}

HttpResponse WebSite::userMenuScript(const Session& s) {
    QFile file(generatedFolder() + QStringLiteral("/NR") + s.userKey + QStringLiteral(".html"));
    QByteArray bytes;
    {
        const std::lock_guard<std::mutex> guard(userLock(s.userKey));
        if (!clsGenerateNow::IsUserKey(s.userKey) || !file.open(QIODevice::ReadOnly))
            return problem(404, QStringLiteral("No menu"), QStringLiteral("Your menu page is missing: log on again."));
        bytes = file.readAll();
    }
    // The menu page is a script element: its lines between the tags are the script.
    QStringList lines = modMain::AnsiToText(bytes).split(QStringLiteral("\r\n"));
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("<SCRIPT"), Qt::CaseInsensitive) ||
                                                 l.startsWith(QLatin1String("</SCRIPT"), Qt::CaseInsensitive); });
    HttpResponse r;
    r.contentType = QByteArrayLiteral("text/javascript; charset=utf-8");
    r.body = lines.join(QStringLiteral("\n")).toUtf8();
    return r;
}

// ---- Catalog pages ------------------------------------------------------------------------

WebSite::Values WebSite::catalogValues(qint32 catalogId) const {
    QFile file(generatedFolder() + QStringLiteral("/NS") + QString::number(catalogId) + QStringLiteral(".asp"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseCatalogPage(modMain::AnsiToText(file.readAll()));
}

HttpResponse WebSite::catalogPage(const Session& s, const HttpRequest& request, const QString& name) {
    static const QRegularExpression menuName(QStringLiteral("^NR([0-9A-F]*)\\.html$"));
    static const QRegularExpression pageName(QStringLiteral("^NS(-?\\d{1,10})\\.asp$"));
    if (const QRegularExpressionMatch m = menuName.match(name); m.hasMatch()) {
        if (m.captured(1) != s.userKey)
            return notYours(QStringLiteral("This menu belongs to another user."));
        return redirect(QStringLiteral("/main.asp"));
    }
    const QRegularExpressionMatch m = pageName.match(name);
    const std::optional<qint32> id = m.hasMatch() ? whole(m.captured(1)) : std::nullopt;
    if (!id)
        return problem(404, QStringLiteral("Page not found"), QStringLiteral("There is no such catalog page."));
    if (!s.catalogs.contains(*id))
        return notYours(QStringLiteral("Your menu does not offer this catalog."));
    const Values values = catalogValues(*id);
    if (values.value(QStringLiteral("dbCat")) != QString::number(*id))
        return problem(404, QStringLiteral("Catalog not built"),
                       QStringLiteral("This catalog has no web page yet: build it in the designer."));
    rememberCatalog(request.sessionId, *id);
    return redirect(QStringLiteral("/qzGrid.asp?s=") + urlPart(request.query.value(QStringLiteral("s"))) +
                        QStringLiteral("&cat=") + QString::number(*id),
                    302);
}

HttpResponse WebSite::listPage(ado::Connection& db, const Session& s, const HttpRequest& request) {
    const std::optional<qint32> asked = whole(request.query.value(QStringLiteral("cat")));
    const qint32 catId = asked ? *asked : s.currentCatalog;
    if (!s.catalogs.contains(catId))
        return notYours(QStringLiteral("Your menu does not offer this catalog."));
    const Values v = catalogValues(catId);
    if (v.isEmpty())
        return problem(404, QStringLiteral("Catalog not built"),
                       QStringLiteral("This catalog has no web page yet: build it in the designer."));
    rememberCatalog(request.sessionId, catId);
    const QString phrase = request.query.value(QStringLiteral("Search"));
    if (phrase.size() > kLongestSearch)
        return problem(400, QStringLiteral("Search too long"),
                       QStringLiteral("Search for at most %1 characters.").arg(kLongestSearch),
                       QStringLiteral("Back to the list"), QStringLiteral("qzGrid.asp?cat=") + QString::number(catId));
    const ListQuery q = listQuery(db, m_groupedValues, v, s.user, phrase);

    clsParse parse;
    QVariant conn = QVariant::fromValue(db);
    const QString settings = parse.BuildCatInfo(conn, catId, 0, QString(), kFont, QString());
    throwFailure(parse); // other pages and links than the catalog's would look whole
    const bool webSettings = !settings.isEmpty() && !settings.startsWith(QLatin1String("BuildCatInfo"));
    const long perPage = webSettings ? parse.lngItemsPerPage() : kListRows;
    long start = std::max<long>(1, whole(request.query.value(QStringLiteral("Start"))).value_or(1));

    const QString searchForm =
        QStringLiteral("<form method=\"GET\" action=\"qzGrid.asp\"><input type=\"hidden\" name=\"cat\" value=\"") +
        QString::number(catId) + QStringLiteral("\"><input id=\"search\" name=\"Search\" maxlength=\"") +
        QString::number(kLongestSearch) + QStringLiteral("\" value=\"") + text(phrase) +
        QStringLiteral("\"> <input id=\"find\" type=\"submit\" value=\"Find\"></form>\n");
    QString body = QStringLiteral("<h1 id=\"title\">") + text(q.title) + QStringLiteral("</h1>\n") + searchForm;

    ado::Recordset rs;
    long count = 0;
    bool backwards = false;
    try {
        // The number of rows, then the rows of the page alone: a page costs about the same
        // at any size of table.
        ado::Recordset counted;
        counted.Open(QStringLiteral("SELECT COUNT(*) FROM (") + q.countSql + QStringLiteral(") qzCount"), db,
                     ado::adOpenStatic, ado::adLockReadOnly, q.countBound);
        count = counted.IsEOF() ? 0 : long(counted.Fields(0).Value().toLongLong());
        counted.Close();
        if (count > 0 && start > count) // past the end: the last page
            start = 1 + (count - 1) / perPage * perPage;
        // An offset reads every row it skips: a page nearer the end is read from the end,
        // in the reversed order, and turned back below.
        const long stop = std::min(count, start - 1 + perPage);
        const auto open = [&](const QString& sql, long rows, long skipped, const QVariantList& bound) {
            rs.Open(QStringLiteral("SELECT * FROM (") + sql +
                        QStringLiteral(") qzPage LIMIT %1 OFFSET %2").arg(std::max(0L, rows)).arg(skipped),
                    db, ado::adOpenStatic, ado::adLockReadOnly, bound);
        };
        backwards = !q.backwardsSql.isEmpty() && count - stop < start - 1;
        try {
            if (backwards)
                open(q.backwardsSql, stop - start + 1, count - stop, q.backwardsBound);
            else if (!q.forwardsSql.isEmpty())
                open(q.forwardsSql, perPage, start - 1, q.forwardsBound);
            else
                open(q.sql, perPage, start - 1, q.bound);
        } catch (const std::exception& e) {
            if (DatabaseFailed(e) || q.forwardsSql.isEmpty())
                throw;
            // A key the statement's ORDER BY cannot name alone (two joined tables have it):
            // the catalog's own order, read by offset.
            logProblem(QStringLiteral("list of catalog ") + QString::number(catId) +
                           QStringLiteral(" in its own order"),
                       QString::fromUtf8(e.what()));
            backwards = false;
            open(q.sql, perPage, start - 1, q.bound);
        }
    } catch (const std::exception& e) {
        if (DatabaseFailed(e))
            throw; // not the catalog's fault nor the search's
        // The engine's words name columns and statements: they go to the host's log only.
        logProblem(QStringLiteral("list of catalog ") + QString::number(catId), QString::fromUtf8(e.what()));
        if (phrase.trimmed().isEmpty())
            return problem(500, q.title, QStringLiteral("This catalog cannot be listed just now."));
        return page(q.title, body + QStringLiteral("<p id=\"failed\" class=\"problem\">The search could not be run. "
                                                   "Try other words.</p>"));
    }
    const QString types = v.value(QStringLiteral("dbTypeShow"));
    const QString listed = v.value(QStringLiteral("dbDispList"));
    const QStringList masks = listOf(v.value(QStringLiteral("dbMaskList")));
    // The rows link to their item pages by the key the item page looks for, with the
    // settings' link text.
    const QStringList keyColumns = itemKeyColumns(v, webSettings ? parse.strKeyFld() : QString());
    parse.setItemKeyColumns(keyColumns);
    const QString linkText = webSettings && !parse.strLinkText().trimmed().isEmpty() ? parse.strLinkText().trimmed()
                                                                                     : QStringLiteral("Open");

    if (count <= 0) {
        body += QStringLiteral("<p id=\"empty\">No records") +
            (phrase.trimmed().isEmpty() ? QString() : QStringLiteral(" match ") + QStringLiteral("&quot;") + text(phrase) +
                     QStringLiteral("&quot;")) +
            QStringLiteral(".</p>");
        rs.Close();
        return page(q.title, body);
    }
    body += QStringLiteral("<table class=\"list\" id=\"list\">\n<tr>");
    if (!keyColumns.isEmpty())
        body += QStringLiteral("<th></th>");
    for (qsizetype i = 0; i < types.size(); ++i)
        if (listed.mid(i, 1) == QLatin1String("1"))
            body += QStringLiteral("<th>") + text(q.prompts.value(i)) + QStringLiteral("</th>");
    body += QStringLiteral("</tr>\n");
    QStringList rows;
    for (; !rs.IsEOF() && rows.size() < perPage; rs.MoveNext()) {
        QString row = QStringLiteral("<tr>");
        if (!keyColumns.isEmpty()) {
            const QStringList key = parse.itemKey(rs);
            const bool linked = std::none_of(key.cbegin(), key.cend(), [](const QString& k) { return k.isEmpty(); });
            row += QStringLiteral("<td>") +
                (linked ? markup::MakeLink(parse.BuildItemUrl(rs, key, catId, 0), text(linkText)) : QString()) +
                QStringLiteral("</td>");
        }
        for (qsizetype i = 0; i < types.size(); ++i) {
            if (listed.mid(i, 1) != QLatin1String("1"))
                continue;
            const QVariant value = shownValue(q, i, fieldValue(rs, q.names.value(i)));
            row += QStringLiteral("<td>") + cellHtml(types.mid(i, 1), masks.value(i), value) + QStringLiteral("</td>");
        }
        rows << row + QStringLiteral("</tr>\n");
    }
    if (backwards)
        std::reverse(rows.begin(), rows.end());
    body += rows.join(QString());
    const long n = start - 1 + long(rows.size());
    markup::PagingRow row;
    row.start = start;
    row.stop = start - 1 + perPage;
    row.recordsFollow = start - 1 + perPage < count;
    row.searchPhrase = phrase;
    row.itemsPerPage = perPage;
    row.recordCount = count;
    row.rowColour = QStringLiteral("FFFFFF");
    row.currentColour = QStringLiteral("A00000");
    row.pageAddress = QStringLiteral("qzGrid.asp");
    row.pageArgument = QStringLiteral("cat=") + QString::number(catId);
    row.font = kFont;
    row.lastDrawn = n;
    row.columnSpan = int(listed.count(QLatin1Char('1'))) + (keyColumns.isEmpty() ? 0 : 1);
    body += markup::DrawPrevNextLinks(row) + QStringLiteral("\n</table>");
    rs.Close();
    return page(q.title, body);
}

// ---- Items and ratings -------------------------------------------------------------------

HttpResponse WebSite::itemPage(ado::Connection& db, const Session& s, const HttpRequest& request) {
    const std::optional<qint32> catId = whole(request.query.value(QStringLiteral("catid")));
    const std::optional<qint32> webPage = whole(request.query.value(QStringLiteral("pg"), QStringLiteral("0")));
    const HttpResponse noItem = problem(400, QStringLiteral("No such item"), QStringLiteral("The address names no item."),
                                        QStringLiteral("Back to your menu"), QStringLiteral("/main.asp"), true);
    if (request.query.value(QStringLiteral("id")).isEmpty() || !catId || !webPage || *webPage < -32768 ||
        *webPage > 32767)
        return noItem;
    if (!s.catalogs.contains(*catId))
        return notYours(QStringLiteral("Your menu does not offer this catalog."));
    const QString back = QStringLiteral("<p><a id=\"back\" href=\"qzGrid.asp?cat=") + QString::number(*catId) +
        QStringLiteral("\">Back to the list</a></p>\n");

    clsParse parse;
    QVariant conn = QVariant::fromValue(db);
    const QString source = parse.BuildCatInfo(conn, *catId, *webPage, QString(), kFont, QStringLiteral("images/"));
    throwFailure(parse);
    const Values v = catalogValues(*catId);
    // The key as the link carries it, one text per key column.
    const QStringList columns = itemKeyColumns(v, hasSettings(source) ? parse.strKeyFld() : QString());
    const std::optional<QStringList> key = askedKey(request.query, columns.size());
    if (!key)
        return noItem;
    const HttpResponse missing = problem(404, QStringLiteral("No such item"),
                                         QStringLiteral("There is no item ") + keyText(columns, *key) +
                                             QStringLiteral(" in this catalog."),
                                         QStringLiteral("Back to the list"),
                                         QStringLiteral("qzGrid.asp?cat=") + QString::number(*catId));
    if (columns.isEmpty())
        return missing;
    ado::Recordset rs;
    if (hasSettings(source)) {
        if (!openItem(parse, source, db, columns, *key, rs))
            return missing;
        parse.setItemKeyColumns(columns);
        const QString title = clsParse::readAlpha(rs, parse.strTitleFld());
        QVariant current = QVariant::fromValue(rs);
        const QString content = parse.ShowContent(QStringLiteral("FULL"), current, QStringLiteral("Right"),
                                                  parse.strLightColor(), *catId, *webPage, title);
        throwFailure(parse);
        rs.Close();
        QString survey = parse.showSurvey(
            conn, *key, *catId, 400, QStringLiteral("#") + parse.strTitleBgColor(),
            QStringLiteral("#") + parse.strLightColor(), QStringLiteral("qzRate.asp"), *webPage, kItemPage,
            QStringLiteral("dot.gif"), kFont, QStringLiteral("#") + parse.strTitleColor(), QStringLiteral("#000000"),
            title, QStringLiteral("qzComment.asp"), QStringLiteral("Write a comment"),
            QStringLiteral("Read the comments"));
        throwFailure(parse);
        const QString form = QStringLiteral("<form method=\"POST\" action=\"qzRate.asp\">");
        survey.replace(form, form + formTokens(s.token));
        return page(title, back + QStringLiteral("<div id=\"item\">") + content + QStringLiteral("</div>\n") +
                               QStringLiteral("<div id=\"rating\">") + survey + QStringLiteral("</div>"));
    }

    // Without web settings the item shows the listed fields of its catalog: its row alone,
    // whatever the size of the table. A part written as a whole number is bound as one; a
    // date's part is only compared as text, as the link wrote it. The row found must carry
    // the key exactly as the link did.
    const ListQuery q = listQuery(db, m_groupedValues, v, s.user, QString());
    const QString types = v.value(QStringLiteral("dbTypeShow"));
    const QString dataTypes = v.value(QStringLiteral("dbDataType"));
    QString where;
    QVariantList bound = q.bound;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const qsizetype at = q.names.indexOf(columns[i]);
        if (at >= 0 && dataTypes.mid(at, 1) == QLatin1String("D"))
            continue;
        const std::optional<qint32> number = whole((*key)[i]);
        where += (where.isEmpty() ? QStringLiteral(" WHERE [") : QStringLiteral(" AND [")) + columns[i] +
            QStringLiteral("] = ?");
        bound << (number && QString::number(*number) == (*key)[i] ? QVariant(*number) : QVariant((*key)[i]));
    }
    rs.Open(QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") qzItem") + where, db, ado::adOpenStatic,
            ado::adLockReadOnly, bound);
    while (!rs.IsEOF() && !rowHasKey(rs, columns, *key))
        rs.MoveNext();
    if (rs.IsEOF())
        return missing;
    const QString listed = v.value(QStringLiteral("dbDispList"));
    const QStringList masks = listOf(v.value(QStringLiteral("dbMaskList")));
    QString body = back + QStringLiteral("<h1 id=\"title\">") + text(q.title) +
        QStringLiteral("</h1>\n<table class=\"list\" id=\"item\">\n");
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (listed.mid(i, 1) != QLatin1String("1"))
            continue;
        const QVariant value = shownValue(q, i, fieldValue(rs, q.names.value(i)));
        body += QStringLiteral("<tr><th>") + text(q.prompts.value(i)) + QStringLiteral("</th><td>") +
            cellHtml(types.mid(i, 1), masks.value(i), value) + QStringLiteral("</td></tr>\n");
    }
    rs.Close();
    return page(q.title, body + QStringLiteral("</table>"));
}

std::optional<HttpResponse> WebSite::checkedItem(ado::Connection& db, const Session& s, const HttpRequest& request,
                                                 ItemForm& item) {
    if (request.method != QLatin1String("POST"))
        return problem(405, QStringLiteral("Not saved"), QStringLiteral("Send this page from its form."));
    if (request.form.value(QStringLiteral("t")) != s.token)
        return notYourForm();
    const std::optional<qint32> catId = whole(request.form.value(QStringLiteral("catid")));
    const std::optional<qint32> webPage = whole(request.form.value(QStringLiteral("pg"), QStringLiteral("0")));
    const std::optional<qint32> question = whole(request.form.value(QStringLiteral("question")));
    const QString writeToken = request.form.value(QStringLiteral("w"));
    if (request.form.value(QStringLiteral("id")).isEmpty() || !catId || !webPage || !question || *webPage < -32768 ||
        *webPage > 32767 || !writeTokenForm(writeToken))
        return problem(400, QStringLiteral("Not saved"), QStringLiteral("The form could not be read. Nothing was saved."),
                       QStringLiteral("Back to your menu"), QStringLiteral("/main.asp"), true);
    if (!s.catalogs.contains(*catId))
        return notYours(QStringLiteral("Your menu does not offer this catalog. Nothing was saved."));
    clsParse parse;
    QVariant conn = QVariant::fromValue(db);
    const QString source = parse.BuildCatInfo(conn, *catId, *webPage, QString(), kFont, QString());
    throwFailure(parse); // a database that failed is no missing question
    if (!hasSettings(source) || !parse.blnShowSurvey() || parse.lngQuestionId() != *question)
        return problem(400, QStringLiteral("Not saved"),
                       QStringLiteral("This catalog asks no such question. Nothing was saved."));
    // The item by its whole key, as its page's form carries it.
    const QStringList columns = itemKeyColumns(catalogValues(*catId), parse.strKeyFld());
    const std::optional<QStringList> key = askedKey(request.form, columns.size());
    if (!key || columns.isEmpty())
        return problem(400, QStringLiteral("Not saved"), QStringLiteral("The form could not be read. Nothing was saved."),
                       QStringLiteral("Back to your menu"), QStringLiteral("/main.asp"), true);
    ado::Recordset rs;
    if (!openItem(parse, source, db, columns, *key, rs))
        return problem(404, QStringLiteral("Not saved"),
                       QStringLiteral("There is no item ") + keyText(columns, *key) +
                           QStringLiteral(" in this catalog. Nothing was saved."));
    rs.Close();
    item.key = *key;
    item.catId = *catId;
    item.webPage = *webPage;
    item.question = *question;
    item.writeToken = writeToken;
    return std::nullopt;
}

HttpResponse WebSite::rate(ado::Connection& db, const Session& s, const HttpRequest& request) {
    const auto deadline = WriteTurns::Clock::now() + m_writeWaitLimit;
    if (std::optional<HttpResponse> first = answeredBefore(db, s, request))
        return *first;
    ItemForm item;
    if (const std::optional<HttpResponse> refused = checkedItem(db, s, request, item))
        return *refused;
    static const QStringList answers{QStringLiteral("RateFirst"), QStringLiteral("RateSecond"),
                                     QStringLiteral("RateThird"), QStringLiteral("RateFourth")};
    const qsizetype answer = answers.indexOf(request.form.value(QStringLiteral("Rate")));
    if (answer < 0)
        return problem(400, QStringLiteral("Not saved"), QStringLiteral("Choose one of the answers. Nothing was saved."));
    const clsParse::RatedItem rated = clsParse::ratedItem(item.key);
    QStringList names = rated.names();
    names << QStringLiteral("qzCatalogId") << QStringLiteral("qzQuestionId") << QStringLiteral("qzRateFirst")
          << QStringLiteral("qzRateSecond") << QStringLiteral("qzRateThird") << QStringLiteral("qzRateFourth");
    QVariantList values = rated.values();
    values << item.catId << item.question;
    for (qsizetype i = 0; i < answers.size(); ++i)
        values << (i == answer ? 1 : 0);
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebRate WHERE 1=0"), db, ado::adOpenKeyset,
            ado::adLockOptimistic);
    return save(
        db, s, deadline, item.writeToken,
        [&] {
            rs.AddNew(names, values);
            rs.Close();
        },
        redirect(itemAddress(item.key, item.catId, item.webPage)));
}

HttpResponse WebSite::commentPage(ado::Connection& db, const Session& s, const HttpRequest& request) {
    if (request.method == QLatin1String("POST")) {
        const auto deadline = WriteTurns::Clock::now() + m_writeWaitLimit;
        if (std::optional<HttpResponse> first = answeredBefore(db, s, request))
            return *first;
        ItemForm item;
        if (const std::optional<HttpResponse> refused = checkedItem(db, s, request, item))
            return *refused;
        const QString comment = request.form.value(QStringLiteral("comment")).trimmed();
        if (comment.isEmpty() || comment.size() > 4000)
            return problem(400, QStringLiteral("Not saved"),
                           QStringLiteral("Write a comment of at most 4000 characters. Nothing was saved."));
        const clsParse::RatedItem rated = clsParse::ratedItem(item.key);
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebComment WHERE 1=0"), db, ado::adOpenKeyset,
                ado::adLockOptimistic);
        return save(
            db, s, deadline, item.writeToken,
            [&] {
                rs.AddNew(rated.names() + QStringList{QStringLiteral("qzCatalogId"), QStringLiteral("qzQuestionId"),
                                                      QStringLiteral("qzName"), QStringLiteral("qzComment"),
                                                      QStringLiteral("qzDateAdded")},
                          rated.values() +
                              QVariantList{item.catId, item.question, s.user, comment, QDateTime::currentDateTime()});
                rs.Close();
            },
            redirect(itemAddress(item.key, item.catId, item.webPage)));
    }
    const QStringList key = linkedKey(request.query);
    const std::optional<qint32> catId = whole(request.query.value(QStringLiteral("catid")));
    const std::optional<qint32> webPage = whole(request.query.value(QStringLiteral("pg"), QStringLiteral("0")));
    const std::optional<qint32> question = whole(request.query.value(QStringLiteral("question")));
    if (key.isEmpty() || key.contains(QString()) || !catId || !webPage || !question)
        return problem(400, QStringLiteral("No such item"), QStringLiteral("The address names no item."));
    if (!s.catalogs.contains(*catId))
        return notYours(QStringLiteral("Your menu does not offer this catalog."));
    const QString heading = request.query.value(QStringLiteral("h"));
    QString body = QStringLiteral("<p><a id=\"back\" href=\"") + text(itemAddress(key, *catId, *webPage)) +
        QStringLiteral("\">Back to the item</a></p>\n<h1>Comments on ") + text(heading) + QStringLiteral("</h1>\n");
    const clsParse::RatedItem rated = clsParse::ratedItem(key);
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT qzName, qzComment, qzDateAdded FROM qzZSystemWebComment WHERE ") + rated.column +
                QStringLiteral(" = ? AND qzCatalogId = ? AND qzQuestionId = ? ORDER BY qzDateAdded"),
            db, ado::adOpenStatic, ado::adLockReadOnly, QVariantList{rated.value, *catId, *question});
    for (; !rs.IsEOF(); rs.MoveNext())
        body += QStringLiteral("<div class=\"comment\"><p><b>") + text(clsParse::readAlpha(rs, QStringLiteral("qzName"))) +
            QStringLiteral("</b>, ") + text(clsParse::readAlpha(rs, QStringLiteral("qzDateAdded"))) +
            QStringLiteral("</p><p>") + widgets::htmlEscaped(clsParse::readAlpha(rs, QStringLiteral("qzComment"))) +
            QStringLiteral("</p></div>\n");
    rs.Close();
    QString keyFields;
    for (qsizetype i = 0; i < key.size(); ++i)
        keyFields += QStringLiteral("<input type=\"hidden\" name=\"") + clsParse::keyArgument(i) +
            QStringLiteral("\" value=\"") + text(key[i]) + QStringLiteral("\">");
    body += QStringLiteral("<form method=\"POST\" action=\"qzComment.asp\">") + formTokens(s.token) + keyFields +
        QStringLiteral("<input type=\"hidden\" name=\"catid\" value=\"") + QString::number(*catId) +
        QStringLiteral("\"><input type=\"hidden\" name=\"pg\" value=\"") + QString::number(*webPage) +
        QStringLiteral("\"><input type=\"hidden\" name=\"question\" value=\"") + QString::number(*question) +
        QStringLiteral("\"><p><textarea id=\"comment\" name=\"comment\" rows=\"5\" cols=\"60\"></textarea></p>"
                       "<p><input id=\"send\" type=\"submit\" value=\"Add the comment\"></p></form>");
    return page(QStringLiteral("Comments"), body);
}

} // namespace web
