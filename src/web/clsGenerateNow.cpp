#include "web/clsGenerateNow.h"

#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "core/AnsiText.h"
#include "core/CEncr.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/crypt/Cipher.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/common/HtmlSafe.h"
#include "platform/win/WholeFile.h"
#include "web/clsDb.h"
#include "web/clsParse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace web {

namespace {

// The result of `work`, or the description of what it threw: a server page shows texts only.
template <typename Work> QString textOf(Work work) {
    try {
        return work();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// A variant as text; Null, Empty and anything without a text reading give "".
QString textOfValue(const QVariant& v) {
    if (!v.isValid() || vb::IsNull(v))
        return {};
    try {
        return vb::CStr(v);
    } catch (const std::exception&) {
        return {}; // a value without a text counts as empty
    }
}

// ---- Log-on: the menu page and the catalog pages ----------------------------------------

struct StartupEntry {
    qint32 id = 0;
    qint32 group = 0;
    QString groupDescription;
    QString displayName;
};

qint32 wholeOr0(QStringView text) {
    bool plain = false;
    if (const qint32 n = text.toInt(&plain); plain)
        return n; // the common case, without the conversion's parsing
    try {
        return vb::CLng(QVariant(text.toString()));
    } catch (const std::exception&) {
        return 0; // a field that does not convert counts as 0
    }
}

QString configTable(bool systemTables, const char* suffix) {
    return QString::fromLatin1(systemTables ? "qzZSystemConfig" : "qzUserConfig") + QString::fromLatin1(suffix);
}

// The entries of the "SC" lines: six-field groups from the fourth field on; the first of an
// id wins. The fields are read in place: a menu of hundreds of catalogs has thousands.
QList<StartupEntry> StartupEntries(const QString& startupPage) {
    const clsEncodeEncr encoder;
    QList<StartupEntry> entries;
    QSet<qint32> ids;
    for (const QStringView line : QStringView(startupPage).split(u"\r\n")) {
        const QList<QStringView> fields = line.split(u',');
        if (fields.isEmpty() || fields.first() != u"SC")
            continue;
        for (qsizetype i = 3; i + 6 <= fields.size(); i += 6) {
            const qint32 id = wholeOr0(fields[i]);
            if (ids.contains(id))
                continue;
            ids.insert(id);
            entries.push_back({id, wholeOr0(fields[i + 2]), encoder.DecodeString(fields[i + 4].toString()),
                               encoder.DecodeString(fields[i + 5].toString())});
        }
    }
    return entries;
}

// What a log-on reads, in one statement: the start-up row's page, given to `started` once
// ("" unless exactly one row holds it), then the catalogs one of whose views is granted to
// a group of the user, shared or the user's own, each given to `found` with its compiled
// page ("" when it has none, or more than one row). All of it is read afresh at every log-on (the designer may have built
// the application again, or the user's groups changed). The user name is bound, never
// part of the statement. The catalogs found; none when the statement fails: the log-on
// shows an empty menu and still succeeds. A failure of the database itself is thrown.
QSet<qint32> ReadUserCatalogs(const ado::Connection* conn, bool systemTables, const QString& user,
                              const std::function<void(const QString& startupPage)>& started,
                              const std::function<void(qint32 id, const QString& page)>& found) {
    QSet<qint32> visible;
    QString startup;
    int startupRows = 0;
    bool startupGiven = false;
    // The rows come in the engine's order, the start-up row first as both engines run the
    // statement (sorting them would copy every page's text); pages given before it wait.
    QList<std::pair<qint32, QString>> early;
    const auto giveStartup = [&] {
        started(startupRows == 1 ? startup : QString());
        startupGiven = true;
        for (const auto& [id, page] : std::as_const(early))
            found(id, page);
        early.clear();
    };
    const QString sql =
        QStringLiteral("SELECT 0, qzCatalogId, qzPage FROM %1 WHERE qzCatalogId = -1 UNION ALL "
                       "SELECT 1, qzVisible.qzCatalogId, %1.qzPage FROM (SELECT DISTINCT %2.qzCatalogId FROM "
                       "qzGroupUsersContainer, %2 WHERE (qzGroupUsersContainer.qzGroup = %2.qzGroup) AND "
                       "((qzGroupUsersContainer.qzUserId = ?) AND "
                       "((%2.qzUserId = '') OR (%2.qzUserId = ?) OR (%2.qzUserId IS NULL)))) qzVisible "
                       "LEFT JOIN %1 ON %1.qzCatalogId = qzVisible.qzCatalogId")
            .arg(configTable(systemTables, "CatalogXe"), configTable(systemTables, "CatalogViews"));
    try {
        if (conn) {
            ado::Recordset rs;
            rs.Open(sql, *conn, ado::adOpenForwardOnly, ado::adLockReadOnly, QVariantList{user, user});
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const QVariant v = rs.Fields(2).Value();
                const QString page = vb::IsNull(v) ? QString() : vb::CStr(v);
                if (rs.Fields(0).Value().toInt() == 0) { // the statement's own 0 or 1
                    startup = page;
                    // A second start-up row, however late: no row holds the menu.
                    if (++startupRows > 1 && startupGiven)
                        started(QString());
                    continue;
                }
                const qint32 id = vb::CLng(rs.Fields(1).Value());
                // A second row of one catalog: its page is no one row's.
                const QString given = visible.contains(id) ? QString() : page;
                visible.insert(id);
                if (!startupGiven && startupRows == 0) {
                    early.append({id, given});
                    continue;
                }
                if (!startupGiven)
                    giveStartup();
                found(id, given);
            }
            rs.Close();
        }
    } catch (const std::exception& e) {
        // A database that failed is no menu without catalogs: the log-on fails and says so.
        if (DatabaseFailed(e))
            throw;
        visible.clear();
        early.clear();
    }
    if (!startupGiven)
        giveStartup();
    return visible;
}

// A text inside a single-quoted JavaScript string of the menu's script block: it can
// neither end the string nor the script element.
QString jsQuoted(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
            case '\\': out += QLatin1String("\\\\"); break;
            case '\'': out += QLatin1String("\\'"); break;
            case '\r': out += QLatin1String("\\r"); break;
            case '\n': out += QLatin1String("\\n"); break;
            case 0x2028: out += QLatin1String("\\u2028"); break;
            case 0x2029: out += QLatin1String("\\u2029"); break;
            case '/':
                out += i > 0 && text[i - 1] == QLatin1Char('<') ? QLatin1String("\\/") : QLatin1String("/");
                break;
            default: out += c;
        }
    }
    return out;
}

// A label of the menu tree (company, folder, catalog, log-out): the tree script writes it into
// the page as HTML, so it is escaped for HTML first and then quoted for the script string.
QString treeLabel(const QString& text) { return jsQuoted(widgets::htmlEscaped(text, false)); }

// "%1" ... "%9" of a line template filled in one pass and added to `out`: an inserted value
// is never read again.
void addLine(QString& out, const char* latin1, std::initializer_list<QStringView> values) {
    const QLatin1StringView line(latin1);
    qsizetype from = 0;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const int n = line[i + 1].unicode() - '0';
        if (line[i] == QLatin1Char('%') && n >= 1 && n <= int(values.size())) {
            out += line.sliced(from, i - from);
            out += values.begin()[n - 1];
            from = ++i + 1;
        }
    }
    out += line.sliced(from);
    out += u"\r\n";
}

// The site's folder: a relative one lies in the program's folder; "\" separates as "/".
QString siteFolder(const QString& dir) {
    QString folder = dir;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(folder))
        folder = QCoreApplication::applicationDirPath() + QLatin1Char('/') + folder;
    return folder;
}

QString generatedFile(const QString& dir, const QString& name) {
    return siteFolder(dir) + QStringLiteral("/generated/") + name;
}

// A page file as this process last saw it whole: which file it was and the text it was
// written from or compared with (shared with that text, not copied). While the name still
// gives that same file unmodified, it holds that text; comparing texts is exact, and cheaper
// than a digest of the new one.
struct SeenFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    QString text;
};

struct SeenFiles {
    std::mutex lock;
    QHash<QByteArray, SeenFile> files; // by the path's name on the system
};

SeenFiles& seenFiles() {
    static SeenFiles seen;
    return seen;
}

bool sameFile(const struct stat& now, const SeenFile& seen) {
    return now.st_dev == seen.device && now.st_ino == seen.inode && now.st_size == seen.size &&
        now.st_mtim.tv_sec == seen.modified.tv_sec && now.st_mtim.tv_nsec == seen.modified.tv_nsec;
}

// `file` is the state of the file compared or written itself (fstat of its handle), never
// of the name: another log-on may have put its own file there since.
void rememberFile(const QByteArray& path, const struct stat& file, const QString& text) {
    SeenFiles& seen = seenFiles();
    const std::lock_guard<std::mutex> guard(seen.lock);
    seen.files.insert(path, SeenFile{file.st_dev, file.st_ino, file.st_size, file.st_mtim, text});
}

void forgetFile(const QByteArray& path) {
    SeenFiles& seen = seenFiles();
    const std::lock_guard<std::mutex> guard(seen.lock);
    seen.files.remove(path);
}

bool sameText(const QString& a, const QString& b) {
    // memcmp's wide compare, where QString's == walks the characters for their order.
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

bool knownToHold(const QByteArray& path, const QString& text) {
    struct stat now {};
    if (::stat(path.constData(), &now) != 0)
        return false;
    SeenFiles& seen = seenFiles();
    const std::lock_guard<std::mutex> guard(seen.lock);
    const auto it = seen.files.constFind(path);
    return it != seen.files.cend() && sameFile(now, *it) && sameText(it->text, text);
}

// Writes the text (ANSI, nothing added) beside the path and puts it in place whole, so that
// a page read while another log-on writes it is always whole. A file that already holds the
// text is left alone: the log-ons of a busy site rewrite only what changed (replacing or
// removing a file just written waits for the disk), and a file this process wrote or
// compared and nothing has touched since is not even read. "" or the error text.
QString WriteTextFile(const QString& path, const QString& text) {
    const QByteArray name = QFile::encodeName(path);
    if (knownToHold(name, text))
        return {};
    const QByteArray bytes = modMain::TextToAnsi(text);
    struct stat file {};
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes) {
        if (::fstat(existing.handle(), &file) == 0)
            rememberFile(name, file, text);
        return {};
    }
    existing.close();
    forgetFile(name);
    QString error;
    bool seen = false;
    const bool written = win::WriteWhole(path, [&](const QString& temp) {
        QFile f(temp);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush()) {
            // Taking the name leaves the file's own identity and time as they are now.
            seen = ::fstat(f.handle(), &file) == 0;
            return true;
        }
        error = f.errorString();
        return false;
    });
    if (!written)
        return (error.isEmpty() ? qt_error_string(errno) : error) + QStringLiteral(", File: ") + path;
    if (seen)
        rememberFile(name, file, text);
    return {};
}

// A catalog page as WriteTextFile writes it.
void WriteCatalogPage(const QString& path, const QString& text) {
    // A page that cannot be written now is written at the next log-on.
    WriteTextFile(path, text);
}

void DeleteUserMenu(const QString& dir, const QString& userKey) {
    if (!clsGenerateNow::IsUserKey(userKey))
        return;
    const QString path = generatedFile(dir, QStringLiteral("NR") + userKey + QStringLiteral(".html"));
    forgetFile(QFile::encodeName(path));
    QFile::remove(path);
}

// ---- List requests ---------------------------------------------------------------------

// Marks standing for placed values while the brackets are read, so that a value's own
// brackets are never read as placeholders; private-use characters no statement holds.
constexpr char16_t kValueOpen = 0xE000;
constexpr char16_t kValueClose = 0xE001;

QString valueMark(qsizetype n) { return QChar(kValueOpen) + QString::number(n) + QChar(kValueClose); }

double nowSerial() { return vb::DateToSerial(QDateTime::currentDateTime()); }

void SplitNameAndFormat(QString& contents, QString& format) { modMain::SplitNameAndFormat(contents, format); }

QString ResolveSystemVariable(const QString& contents, const QString& user) {
    QString name = contents;
    QString format;
    SplitNameAndFormat(name, format);
    name = name.toUpper();
    QVariant value;
    if (name == QLatin1String("@USER") || name == QLatin1String("@WINDOWSUSER"))
        value = user;
    else if (name == QLatin1String("@NOW"))
        value = nowSerial();
    else if (name == QLatin1String("@DATE"))
        value = vb::Int(nowSerial());
    else if (name == QLatin1String("@TIME")) {
        const double now = nowSerial();
        value = now - vb::Int(now);
    } else if (name == QLatin1String("@FORMID") || name == QLatin1String("@GLOBALID"))
        value = QStringLiteral("1");
    else if (name == QLatin1String("@MACHINENAME"))
        value = QStringLiteral("MACHINE");
    else if (name == QLatin1String("@SCREENSAVERACTIVE"))
        value = QStringLiteral("False");
    else if (name == QLatin1String("@BEGINTIME") || name == QLatin1String("@TIMER") ||
             name == QLatin1String("@SELECTEDTAB") || name == QLatin1String("@CURWEBPAGE") ||
             name == QLatin1String("@KEYVALUE") || name == QLatin1String("@NUMSEARCH") ||
             name == QLatin1String("@SEARCHPHRASE"))
        value = QStringLiteral("0");
    else
        return {};
    const bool clock =
        name == QLatin1String("@NOW") || name == QLatin1String("@DATE") || name == QLatin1String("@TIME");
    // Serials are written with "." whatever the machine's locale.
    QString text = clock ? QString::number(value.toDouble(), 'g', 15) : value.toString();
    if (!format.isEmpty()) {
        try {
            text = vb::Format(clock ? QVariant(vb::SerialToDate(value.toDouble())) : QVariant(text), format);
        } catch (const std::exception&) {
            // The value keeps its plain text.
        }
    }
    return text;
}

// One bracket width: each placeholder becomes a value mark (a system variable) or nothing.
QString ExpandBraces(const QString& open, const QString& close, const QString& text, const QString& user,
                     QStringList& values) {
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(open, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype end = text.indexOf(close, at + open.size(), Qt::CaseInsensitive);
        if (end < 0)
            break;
        result += QStringView(text).sliced(from, at - from);
        const QString contents = text.mid(at + open.size(), end - at - open.size());
        if (contents.startsWith(QLatin1Char('@'))) {
            const QString value = ResolveSystemVariable(contents, user);
            if (!value.isEmpty()) {
                result += valueMark(values.size());
                values << value;
            }
        }
        from = end + close.size();
    }
    return result + text.mid(from);
}

// The value at an index of an array argument as text; "" when it has none.
QString elementText(const QVariant& array, qsizetype index) {
    const QVariantList list = array.toList();
    return index < list.size() ? textOfValue(list[index]) : QString();
}

// Decodes the array's elements 0..top in place; missing elements stay missing.
void decodeElements(QVariant& array, qsizetype top, const std::function<QString(const QString&)>& change) {
    if (!array.canConvert<QVariantList>())
        return;
    QVariantList list = array.toList();
    for (qsizetype i = 0; i <= top && i < list.size(); ++i)
        list[i] = change(textOfValue(list[i]));
    array = list;
}

// A result column as a search condition names it.
QString columnOperand(const QString& name) { return QStringLiteral(" [") + name + QStringLiteral("] "); }

// The whole number a phrase reads as, within what a double holds exactly; none for a
// fraction or a phrase that is no number.
std::optional<qint64> wholeNumberOf(const QString& phrase) {
    if (!vb::IsNumeric(QVariant(phrase)))
        return std::nullopt;
    const double number = vb::CDbl(QVariant(phrase));
    if (std::trunc(number) != number || std::abs(number) >= 9007199254740992.0)
        return std::nullopt;
    return qint64(number);
}

// The condition of one field for the phrase, or "" when the phrase does not fit its type;
// `column` is what it compares (" [name] "). Numbers and dates are written from their
// parsed values, never as typed; with `bound` the value is a marker and goes to the list instead.
QString fieldCondition(QChar type, const QString& column, const QString& phrase, QVariantList* bound = nullptr) {
    const auto place = [&](const QVariant& value, const QString& literal) {
        if (!bound)
            return literal;
        bound->append(value);
        return QStringLiteral("?");
    };
    switch (type.unicode()) {
        case 'R':
        case 'N':
        case 'C':
        case 'B': {
            if (!vb::IsNumeric(QVariant(phrase)))
                return {};
            // A whole number is bound as one, which every numeric column takes; a server
            // reads a bound 12.5 as the column's type and refuses it for a whole-number
            // column, so a fraction is written as the number it parsed to.
            if (const std::optional<qint64> whole = wholeNumberOf(phrase))
                return column + QStringLiteral("= ") + place(qlonglong(*whole), vb::CStr(double(*whole)));
            if (type == QLatin1Char('B'))
                return {}; // a check box holds no fraction
            return column + QStringLiteral("= ") + ado::SqlLiteral(vb::CDbl(QVariant(phrase)), ado::SqlTarget::Sqlite);
        }
        case 'D':
        case 'T':
        case 'S': {
            if (!vb::IsDate(QVariant(phrase)))
                return {};
            const QDateTime d = vb::CDate(QVariant(phrase));
            const bool timeTyped = phrase.contains(QLatin1Char(':')) || d.time() != QTime(0, 0);
            return column + QStringLiteral("= ") +
                place(d, QLatin1Char('#') +
                          vb::Format(QVariant(d), timeTyped ? QStringLiteral("m/d/yyyy hh:nn:ss")
                                                            : QStringLiteral("m/d/yyyy")) +
                          QLatin1Char('#'));
        }
        case 'A':
        case 'J':
        case 'K':
        case 'P': {
            // The phrase is matched as typed: its own "%", "_" and "\" are escaped, so that
            // "100%" finds "100%" and "_" only an underscore, on every engine.
            QString typed;
            for (const QChar c : phrase) {
                if (c == u'\\' || c == u'%' || c == u'_')
                    typed += u'\\';
                typed += c;
            }
            const QString escape = typed == phrase ? QString() : QStringLiteral(" ESCAPE '\\'");
            const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
            // Letter case is ignored, as the desktop's find ignores it: LIKE alone heeds it in
            // a text column on PostgreSQL that is not citext, and past ASCII on SQLite.
            return QStringLiteral(" LCase(") + column.trimmed() + QStringLiteral(") LIKE LCase(") +
                place(pattern, ado::SqlLiteral(QVariant(pattern), ado::SqlTarget::Sqlite)) + QLatin1Char(')') + escape;
        }
        default: return {};
    }
}

// "[column] IN (?, ...)" of the values, appended to `bound`; "" for none.
QString inList(const QString& column, const QVariantList& values, QVariantList& bound) {
    if (values.isEmpty())
        return {};
    bound.append(values);
    QStringList marks(values.size(), QStringLiteral("?"));
    return columnOperand(column) + QStringLiteral("IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A picked field shows its lookup's text: it matches the stored values whose shown text
// holds the phrase (any case), or nothing.
QString pickedCondition(const QString& name, const QString& phrase, const clsGenerateNow::ShownValues& shown,
                        QVariantList& bound) {
    QVariantList values;
    for (const auto& [stored, text] : shown)
        if (text.contains(phrase, Qt::CaseInsensitive))
            values << stored;
    return inList(name, values, bound);
}

// A computed field's condition as the rows its grouped search found: their naming column
// among the values found, or in the grouped statement itself when they are many.
QString groupedCondition(const clsGenerateNow::GroupedMatches& found, QVariantList& bound) {
    if (!found.statement.isEmpty()) {
        bound.append(found.bound);
        return columnOperand(found.key) + QStringLiteral("IN (") + found.statement + QLatin1Char(')');
    }
    return inList(found.key, found.values, bound);
}

bool isNumberType(QChar type) {
    return type == QLatin1Char('R') || type == QLatin1Char('N') || type == QLatin1Char('C') || type == QLatin1Char('B');
}

// The conditions of the listed, searchable fields joined by " OR ". With bound values, the
// equalities of one column (an order's number, and the orders whose computed amount is that
// number) are one list, which an engine walks in the column's order: a page computes its own
// rows then, not every row found before they are sorted.
QString searchConditions(const QString& phrase, const QString& types, const std::function<QString(qsizetype)>& name,
                         const QString& listed, const QString& searchable, QVariantList* bound,
                         const QMap<qsizetype, clsGenerateNow::ShownValues>& picked = {},
                         const QMap<qsizetype, clsGenerateNow::GroupedMatches>& grouped = {}) {
    struct Condition {
        QString text;
        QVariantList values; // bound to its markers, in their order
        QString column; // set when it is "[column] = ?" or "[column] IN (?, ...)" of `values`
    };
    QList<Condition> conditions;
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (searchable.mid(i, 1) != QLatin1String("1") || listed.mid(i, 1) != QLatin1String("1"))
            continue;
        try {
            Condition c;
            const auto shown = picked.constFind(i);
            const auto found = grouped.constFind(i);
            if (bound && shown != picked.cend()) {
                c.text = pickedCondition(name(i), phrase, *shown, c.values);
            } else if (bound && found != grouped.cend()) {
                c.text = groupedCondition(*found, c.values);
                if (found->statement.isEmpty())
                    c.column = found->key;
            } else {
                c.text = fieldCondition(types[i], columnOperand(name(i)), phrase, bound ? &c.values : nullptr);
                if (bound && isNumberType(types[i]) && wholeNumberOf(phrase))
                    c.column = name(i).trimmed();
            }
            if (c.text.isEmpty())
                continue;
            const auto same = std::find_if(conditions.begin(), conditions.end(), [&](const Condition& o) {
                return !c.column.isEmpty() && o.column.compare(c.column, Qt::CaseInsensitive) == 0;
            });
            if (same == conditions.end()) {
                conditions << c;
            } else {
                QVariantList values = same->values + c.values;
                same->values.clear();
                same->text = inList(same->column, values, same->values);
            }
        } catch (const std::exception&) {
            // A phrase this field's type cannot read gives it no condition.
        }
    }
    QStringList texts;
    for (const Condition& c : conditions) {
        texts << c.text;
        if (bound)
            bound->append(c.values);
    }
    return texts.join(QStringLiteral(" OR "));
}

// A picture address the list page may load: relative, http or https.
bool isPictureAddress(const QString& source) {
    const qsizetype colon = source.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const qsizetype pathStart = source.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (pathStart >= 0 && pathStart < colon)
        return true; // the colon lies in the path or query of a relative address
    const QString scheme = source.left(colon).trimmed().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString leftDiv(const QString& html) { return QStringLiteral("<DIV ALIGN=LEFT>") + html + QStringLiteral("</DIV>"); }

QString shortened(const QString& text, qint32 maxLen) {
    if (maxLen >= 4 && text.size() > maxLen)
        return text.left(maxLen - 4) + QStringLiteral(" ...");
    return text;
}

QString displayText(const QString& type, const QString& text, bool masked, qint32 maxLen) {
    const QString safe = widgets::htmlEscaped(text, false);
    if (type == QLatin1String("R")) {
        QString shown = text;
        if (vb::IsNumeric(QVariant(text))) {
            try {
                shown = (QStringLiteral("000000") + QString::number(quint32(vb::CLng(QVariant(text))), 16).toUpper())
                            .right(6);
            } catch (const std::exception&) {
                // Out of range for a colour: the text as it is.
            }
        }
        return leftDiv(widgets::htmlEscaped(shown, false));
    }
    if (type == QLatin1String("N") || type == QLatin1String("C"))
        return masked ? QStringLiteral("<DIV ALIGN=RIGHT>") + safe + QStringLiteral("</DIV>") : leftDiv(safe);
    if (type == QLatin1String("D") || type == QLatin1String("T") || type == QLatin1String("S"))
        return leftDiv(safe);
    if (type == QLatin1String("A") || type == QLatin1String("K"))
        return widgets::htmlEscaped(shortened(text, maxLen), false);
    if (type == QLatin1String("E") || type == QLatin1String("H"))
        return widgets::sanitizedHtml(shortened(text, maxLen), widgets::UnsafeMarkup::ShowAsText);
    if (type == QLatin1String("J"))
        return isPictureAddress(text) ? QStringLiteral("<IMG SRC=\"") + safe + QStringLiteral("\">") : QString();
    if (type == QLatin1String("B")) {
        bool yes = false;
        if (vb::IsNumeric(QVariant(text))) {
            try {
                yes = vb::CDbl(QVariant(text)) != 0;
            } catch (const std::exception&) {
                yes = false; // no number after all
            }
        }
        return yes ? QStringLiteral("Yes") : QString();
    }
    if (type == QLatin1String("P"))
        return QStringLiteral("*****");
    if (type == QLatin1String("I") || type == QLatin1String("L"))
        return {};
    return safe;
}

} // namespace

// ---- Log-on --------------------------------------------------------------------------------

QString clsGenerateNow::GenForUser(QVariant& varconCur, const QString& strGenerateDir, const QString& vstrUser,
                                   const QString& vstrPass, const QString& vstrDSN, const QString& strCompany,
                                   const QString& strSystemMode, const QString& strDeveSystem,
                                   const QString& strLogout) {
    const QString password = GetDES(vstrPass);
    const QString dsn = GetDES(vstrDSN);
    std::optional<ado::Connection> conn;
    if (varconCur.metaType() == QMetaType::fromType<ado::Connection>())
        conn = varconCur.value<ado::Connection>();
    const QString pages = UserPages(conn ? &*conn : nullptr, strGenerateDir, vstrUser, strCompany, strSystemMode,
                                    strDeveSystem, strLogout);
    if (pages.startsWith(QLatin1String("GenForUser: ")))
        return pages;
    return pages + QLatin1Char(',') + password + QLatin1Char(',') + dsn;
}

QString clsGenerateNow::UserPages(const ado::Connection* conn, const QString& strGenerateDir, const QString& vstrUser,
                                  const QString& strCompany, const QString& strSystemMode,
                                  const QString& strDeveSystem, const QString& strLogout) {
    try {
        const QString userKey = clsEncodeEncr().EncodeString(vstrUser.toUpper());
        const auto startsWithF = [](const QString& s) { return s.startsWith(QLatin1Char('F'), Qt::CaseInsensitive); };
        const bool systemTables = !startsWithF(strSystemMode);
        const bool restricted = systemTables && startsWithF(strDeveSystem);

        // The pages of the catalogs the menu can offer.
        QList<StartupEntry> entries;
        QSet<qint32> offered;
        const QSet<qint32> visible = ReadUserCatalogs(
            conn, systemTables, vstrUser,
            [&](const QString& startupPage) {
                entries = StartupEntries(startupPage);
                offered.clear();
                for (const StartupEntry& e : entries)
                    if (!restricted || e.id == 6 || e.id == 30)
                        offered.insert(e.id);
            },
            [&, generated = generatedFile(strGenerateDir, QString())](qint32 id, const QString& text) {
                if (offered.contains(id))
                    WriteCatalogPage(generated % QLatin1StringView("NS") % QString::number(id) %
                                         QLatin1StringView(".asp"),
                                     text);
            });

        QString script;
        script.reserve(1024 + entries.size() * 128);
        for (const char* line : {"<SCRIPT LANGUAGE=\"JavaScript\">", "<!-- Begin Hiding", "function loadData() {",
                                 "treeData = new Collection();"})
            addLine(script, line, {});
        addLine(script, "treeData.add(new RootNode('root','%1','blank.html','',''));", {treeLabel(strCompany)});

        int folderCounter = 1;
        QString folderId;
        qint16 lastGroup = 0;
        qint32 lastCatalog = 0;
        QString catalogList = QStringLiteral("-");
        for (const StartupEntry& e : entries) {
            if (!visible.contains(e.id))
                continue;
            if (restricted && e.id != 6 && e.id != 30)
                continue;
            if (e.group < -32768 || e.group > 32767)
                throw vb::Error::overflow();
            if (qint16(e.group) != lastGroup) {
                folderId = QStringLiteral("K") + QString::number(folderCounter++);
                addLine(script, "treeData.add(new FolderNode('%1','root','%2','',''));",
                        {folderId, treeLabel(e.groupDescription)});
                lastGroup = qint16(e.group);
            }
            if (e.id != lastCatalog) {
                const QString id = QString::number(e.id);
                addLine(script, "\ttreeData.add(new LinkNode('%1','%2','generated/NS%3.asp','','img-page-globe.gif'));",
                        {folderId, treeLabel(e.displayName), id});
                catalogList += id;
                catalogList += QLatin1Char('-');
                lastCatalog = e.id;
            }
        }
        addLine(script, "treeData.add(new LinkNode('root','%1','login.asp?lo=t','_top','img-exit.gif'));",
                {treeLabel(strLogout)});
        for (const char* line :
             {"structureStyle = 0;", "backgroundColor = '#ffffff';", "textColor = '#000000';", "linkColor = '#000000';",
              "aLinkColor = '#000000';", "vLinkColor = '#000000';", "backgroundImage = '';",
              "defaultTargetFrame = 'pageFrame';", "defaultImageURL = 'images/';",
              "defaultLinkIcon = 'img-page-globe.gif';", "strTreeFont = 'Tahoma,Arial,Helvetica';",
              "intTreeFontSize = 2;", "}", "// End Hiding -->", "</SCRIPT>"})
            addLine(script, line, {});

        const QString written = WriteTextFile(
            generatedFile(strGenerateDir, QStringLiteral("NR") + userKey + QStringLiteral(".html")), script);
        if (!written.isEmpty())
            return QStringLiteral("GenForUser: ") + written;
        if (catalogList == QLatin1String("-"))
            catalogList.clear();
        return userKey + QLatin1Char(',') + catalogList;
    } catch (const std::exception& e) {
        return QStringLiteral("GenForUser: ") + QString::fromUtf8(e.what());
    }
}

void clsGenerateNow::LogOutUser(const QString& strGenerateDir, const QString& vstrUser) {
    try {
        DeleteUserMenu(strGenerateDir, vstrUser);
    } catch (const std::exception&) {
        // Log-off reports nothing; a page left behind is replaced at the next log-on.
    }
}

bool clsGenerateNow::IsUserKey(const QString& key) {
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// ---- Cipher and encoder wrappers ------------------------------------------------------------

QString clsGenerateNow::GetDES(const QString& vstrIn) {
    // Only under the installation's own key: a key made here would give tokens nothing
    // else of the installation can read.
    if (!QFileInfo::exists(cipher::keyFile()))
        return {};
    return textOf([&] { return CEncr().EncryptString(vstrIn); });
}

QString clsGenerateNow::ObfuscateString(const QString& vstrIn) {
    return textOf([&] { return clsEncodeEncr().EncodeString(vstrIn); });
}

QString clsGenerateNow::UnobfuscateString(const QString& vstrIn) {
    return textOf([&] { return clsEncodeEncr().DecodeString(vstrIn); });
}

// ---- List requests ----------------------------------------------------------------------------

QString clsGenerateNow::LookUpSource(const QString& source) {
    if (!source.isEmpty() && source.left(7).toUpper() != QLatin1String("SELECT "))
        return QStringLiteral("SELECT * FROM [") + source + QLatin1Char(']');
    return source;
}

QString clsGenerateNow::NormalizeSearchPhrase(const QString& phrase) {
    // Quotes, ampersands and the like stay: the phrase is bound, or placed as a literal.
    QString s = modMain::NormalizeWhitespace(phrase);
    for (const char* word : {" and ", " And ", " ANd ", " AND ", " or ", " Or ", " OR "})
        s.replace(QLatin1String(word), QLatin1String(" "));
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

QString clsGenerateNow::ExpandSystemVariables(const QString& sql, const QString& user) {
    QStringList values;
    QString text = sql;
    for (const auto& [open, close] : {std::pair{"{{{", "}}}"}, std::pair{"{{", "}}"}, std::pair{"{", "}"}})
        text = ExpandBraces(QString::fromLatin1(open), QString::fromLatin1(close), text, user, values);
    if (values.isEmpty())
        return text;
    // Each value placed as the data layer places values for where it stands: one literal,
    // its quotes doubled inside a string.
    QList<std::pair<QString, QString>> marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks.append({valueMark(i), values[i]});
    return modMain::ReplaceSqlMarkers(text, marks);
}

QString clsGenerateNow::PreProcess(const QVariant& varRs, const QVariant& varPhrase, const QVariant& varUser,
                                   const QVariant& varDataType, const QVariant& varDispList,
                                   const QVariant& varSearchFd, const QVariant& intLookUpTop, QVariant& varrLookUpSQL,
                                   QVariant& varrFieldPrompts, QVariant& varrFieldNames, QVariant& varPageTitle) {
    const clsEncodeEncr encoder;
    const auto decode = [&](const QString& s) { return encoder.DecodeString(s); };
    QString sql = decode(textOfValue(varRs));
    try {
        sql = ExpandSystemVariables(sql, textOfValue(varUser));
    } catch (const std::exception&) {
        // A value that cannot be placed safely: the record source stays unexpanded.
    }
    try {
        if (!textOfValue(intLookUpTop).trimmed().isEmpty() && vb::IsNumeric(intLookUpTop))
            decodeElements(varrLookUpSQL, vb::CLng(intLookUpTop),
                           [&](const QString& s) { return LookUpSource(decode(s)); });
    } catch (const std::exception&) {
        // The lookup sources stay as they were.
    }
    varPageTitle = decode(textOfValue(varPageTitle));
    const QString types = textOfValue(varDataType);
    decodeElements(varrFieldPrompts, types.size() - 1, decode);
    decodeElements(varrFieldNames, types.size() - 1, decode);

    const QString phrase = NormalizeSearchPhrase(textOfValue(varPhrase)).trimmed();
    if (phrase.isEmpty())
        return sql;
    return modMain::LinkedRecordSql(
        sql, searchConditions(
                 phrase, types, [&](qsizetype i) { return elementText(varrFieldNames, i); },
                 textOfValue(varDispList), textOfValue(varSearchFd), nullptr));
}

QString clsGenerateNow::BoundSearch(const QString& sql, const QString& phrase, const QString& types,
                                    const QStringList& names, const QString& listed, const QString& searchable,
                                    QVariantList& bound, const QMap<qsizetype, ShownValues>& picked,
                                    const QMap<qsizetype, GroupedMatches>& grouped) {
    const QString normal = NormalizeSearchPhrase(phrase).trimmed();
    if (normal.isEmpty())
        return sql;
    QString conditions = searchConditions(
        normal, types, [&](qsizetype i) { return i < names.size() ? names[i] : QString(); }, listed, searchable,
        &bound, picked, grouped);
    if (conditions.isEmpty())
        conditions = QStringLiteral("1 = 0"); // no column can hold the phrase: nothing matches
    // The names are those of the statement's result (a computed column too), so the search
    // stands outside it; its order stays.
    return QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") qzList WHERE ") + conditions;
}

QString clsGenerateNow::GroupedSearch(const GroupedColumn& column, QChar type, const QString& phrase,
                                      QVariantList& bound) {
    const QString normal = NormalizeSearchPhrase(phrase).trimmed();
    QString condition;
    try {
        if (!normal.isEmpty())
            condition = fieldCondition(type, QStringLiteral(" (") + column.aggregate + QStringLiteral(") "), normal, &bound);
    } catch (const std::exception&) {
        // A phrase this field's type cannot read gives it no condition.
    }
    if (condition.isEmpty())
        return {};
    return QStringLiteral("SELECT ") + column.group + QStringLiteral(" FROM ") + column.from + QStringLiteral(" GROUP BY ") +
        column.group + QStringLiteral(" HAVING") + condition;
}

std::optional<qint64> clsGenerateNow::WholeNumberSearched(QChar type, const QString& phrase) {
    if (!isNumberType(type))
        return std::nullopt;
    try {
        return wholeNumberOf(NormalizeSearchPhrase(phrase).trimmed());
    } catch (const std::exception&) {
        return std::nullopt; // as a phrase this field cannot read
    }
}

// ---- Value display ---------------------------------------------------------------------------

void clsGenerateNow::MaskValue(const QVariant& vstrDataType, const QVariant& vstrMask, QVariant& varCur,
                               const QVariant& vlngMaxLen) {
    QString text = textOfValue(varCur);
    const QString mask = clsEncodeEncr().DecodeString(textOfValue(vstrMask)).trimmed();
    if (!mask.isEmpty()) {
        try {
            text = vb::Format(QVariant(text), mask);
        } catch (const std::exception&) {
            // A value that cannot be formatted keeps its plain text.
        }
    }
    qint32 maxLen = 0;
    try {
        maxLen = vb::IsNull(vlngMaxLen) ? 0 : vb::CLng(vlngMaxLen);
    } catch (const std::exception&) {
        maxLen = 0; // no usable length: the text stays whole
    }
    varCur = displayText(textOfValue(vstrDataType), text, !mask.isEmpty(), maxLen);
}

} // namespace web

#include "moc_clsGenerateNow.cpp"
