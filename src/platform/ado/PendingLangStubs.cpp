// Temporary stand-ins for the SQL dialect translator and the filter language, compiled
// only while their real implementation (SqlDialect.cpp, FilterExpression.cpp) is absent
// from this folder. They cover just what the data layer's own tests use.

#include "platform/ado/FilterExpression.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace ado {

QString QuoteIdentifier(const QString& name, SqlTarget target) {
    Q_UNUSED(target);
    QString n = name;
    // An inner quote is doubled so that it cannot end the name: a"b becomes "a""b". The work is
    // done on a copy because replace() edits in place.
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString SqlLiteral(const QVariant& value, SqlTarget target) {
    if (vb::IsNull(value) || vb::IsEmpty(value))
        return QStringLiteral("NULL");
    // Doubling the apostrophes keeps the text in one literal: O'Brien becomes 'O''Brien'.
    if (value.metaType().id() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    // PostgreSQL does not take 1 or 0 for a boolean without a cast, so it gets the keywords; the
    // other target gets numbers.
    if (value.metaType().id() == QMetaType::Bool)
        return target == SqlTarget::Postgres ? (value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                             : (value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    return value.toString();
}

namespace {
// Mixed-case words are names written in their exact case; keywords are all one case.
bool mixedCase(const QString& w) {
    bool upper = false, lower = false;
    for (QChar c : w) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
    }
    // Digits and underscores count for neither case, so "CustomerId" is mixed while "ORDER_2" and
    // "name" are not.
    return upper && lower;
}
} // namespace

// Brackets become quotes, TOP n becomes LIMIT n, #m/d/yyyy# a date text, & a ||, and on
// PostgreSQL mixed-case bare names are quoted so that they keep their case.
QString TranslateSql(const QString& text, SqlTarget target) {
    QString out;
    // -1 means that no TOP was met. The number has to wait for the end of the loop, because LIMIT
    // goes after everything else.
    int top = -1;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype start = i++;
            while (i < text.size()) {
                // A doubled apostrophe is stepped over as a pair, so it does not end the text. The
                // literal is copied unchanged, and brackets, "#" or "&" inside it are left alone.
                if (text[i] == QLatin1Char('\'') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) { i += 2; continue; }
                if (text[i++] == QLatin1Char('\'')) break;
            }
            out += text.mid(start, i - start);
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            out += text.mid(i, end - i + 1);
            i = end + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = text.indexOf(QLatin1Char(']'), i);
            out += QuoteIdentifier(text.mid(i + 1, end - i - 1), target);
            i = end + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = text.indexOf(QLatin1Char('#'), i + 1);
            const QDate d = QDate::fromString(text.mid(i + 1, end - i - 1), QStringLiteral("M/d/yyyy"));
            // The date is rewritten in ISO order, which does not depend on the server's date
            // settings: #3/4/2024# becomes '2024-03-04'.
            out += QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'');
            i = end + 1;
        } else if (c == QLatin1Char('&')) {
            out += QStringLiteral("||");
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_')))
                ++j;
            const QString word = text.mid(i, j - i);
            i = j;
            if (word.compare(QLatin1String("TOP"), Qt::CaseInsensitive) == 0) {
                static const QRegularExpression num(QStringLiteral("^\\s*(\\d+)"));
                const auto m = num.match(text.mid(i));
                top = m.captured(1).toInt();
                // Steps over the number as well, so neither TOP nor its count reaches the output:
                // "SELECT TOP 5 a FROM t" ends in "a FROM t LIMIT 5".
                i += m.capturedLength();
                continue;
            }
            qsizetype k = i;
            while (k < text.size() && text[k].isSpace())
                ++k;
            // A word followed by "(", even after blanks, is taken for a function name and stays
            // bare; quoting it would make PostgreSQL look it up in its exact case.
            const bool call = k < text.size() && text[k] == QLatin1Char('(');
            if (target == SqlTarget::Postgres && !call && mixedCase(word))
                out += QuoteIdentifier(word, target);
            else
                out += word;
        } else {
            out += c;
            ++i;
        }
    }
    if (top >= 0)
        out = out.trimmed() + QStringLiteral(" LIMIT %1").arg(top);
    return out;
}

// ---- filter language stand-in ----

namespace {
// A tree node: And and Or use a and b, while Compare uses the column, operator and value. The
// children are shared pointers, so copying a node alone still shares its subtrees; copyTree()
// exists for that reason.
struct FilterNode {
    enum Kind { And, Or, Compare, True } kind = True;
    std::shared_ptr<FilterNode> a, b;
    QString column;
    int index = -1;
    QString op;
    QVariant value;
};
} // namespace

struct FilterExpression::Impl {
    std::shared_ptr<FilterNode> root;
    QStringList names;
};

namespace {

[[noreturn]] void bad(const QString& why) {
    throw vb::Error(3001, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another. ") + why);
}

// Recursive descent over its own copy of the text, with i as the cursor. names points into the
// expression being built, which must outlive the parser. parse() fills the members by position, so
// their order matters.
struct Parser {
    QString s;
    qsizetype i = 0;
    QStringList* names;
    void ws() { while (i < s.size() && s[i].isSpace()) ++i; }
    bool word(const char* w) {
        ws();
        const QString k = QString::fromLatin1(w);
        // The character after the word is checked too, so that "ORDER" is not read as OR. The
        // cursor passes the word only on a match, which lets callers try one word after another.
        if (s.mid(i, k.size()).compare(k, Qt::CaseInsensitive) == 0 &&
            (i + k.size() >= s.size() || !s[i + k.size()].isLetterOrNumber())) {
            i += k.size();
            return true;
        }
        return false;
    }
    // Each operand is a whole andExpr(), so AND binds tighter: "a=1 OR b=2 AND c=3" becomes Or(a,
    // And(b, c)). Repeated operators group to the left, with the tree so far becoming the left
    // child.
    std::shared_ptr<FilterNode> orExpr() {
        auto l = andExpr();
        while (word("OR")) {
            auto n = std::make_shared<FilterNode>();
            n->kind = FilterNode::Or; n->a = l; n->b = andExpr(); l = n;
        }
        return l;
    }
    std::shared_ptr<FilterNode> andExpr() {
        auto l = term();
        while (word("AND")) {
            auto n = std::make_shared<FilterNode>();
            n->kind = FilterNode::And; n->a = l; n->b = term(); l = n;
        }
        return l;
    }
    std::shared_ptr<FilterNode> term() {
        ws();
        if (i < s.size() && s[i] == QLatin1Char('(')) {
            ++i;
            auto e = orExpr();
            ws();
            if (i >= s.size() || s[i] != QLatin1Char(')'))
                bad(QStringLiteral("Missing )."));
            ++i;
            return e;
        }
        auto n = std::make_shared<FilterNode>();
        n->kind = FilterNode::Compare;
        if (i < s.size() && s[i] == QLatin1Char('[')) {
            const qsizetype e = s.indexOf(QLatin1Char(']'), i);
            if (e < 0) bad(QStringLiteral("Missing ]."));
            n->column = s.mid(i + 1, e - i - 1);
            i = e + 1;
        } else {
            const qsizetype st = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_'))) ++i;
            n->column = s.mid(st, i - st);
        }
        if (n->column.isEmpty())
            bad(QStringLiteral("Missing column name."));
        // Added once for each comparison, so a column used twice is listed twice, in reading
        // order.
        names->append(n->column);
        ws();
        // The two-character operators come before the single ones, or "<=" would match as "<" and
        // leave the "=" behind. The word boundary keeps "LIKELY" from being read as LIKE.
        static const QRegularExpression opRe(QStringLiteral("^(<=|>=|<>|=|<|>|LIKE\\b|IS\\b)"), QRegularExpression::CaseInsensitiveOption);
        const auto m = opRe.match(s.mid(i));
        if (!m.hasMatch())
            bad(QStringLiteral("Missing operator."));
        n->op = m.captured(1).toUpper();
        i += m.capturedLength();
        ws();
        if (n->op == QLatin1String("IS")) {
            // "Is Null" and "Is Not Null" are stored as = and <> with a Null value, so eval() has
            // one form of Null test to handle.
            n->op = word("NOT") ? QStringLiteral("<>") : QStringLiteral("=");
        }
        if (word("NULL")) {
            n->value = vb::Null();
            return n;
        }
        if (i < s.size() && s[i] == QLatin1Char('\'')) {
            QString v;
            ++i;
            for (;;) {
                if (i >= s.size()) bad(QStringLiteral("Unterminated text."));
                if (s[i] == QLatin1Char('\'')) {
                    // Two apostrophes add one to the text and the scan goes on: 'it''s' gives
                    // it's. A single one ends it.
                    if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) { v += QLatin1Char('\''); i += 2; continue; }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            n->value = v;
        } else if (i < s.size() && s[i] == QLatin1Char('#')) {
            const qsizetype e = s.indexOf(QLatin1Char('#'), i + 1);
            if (e < 0) bad(QStringLiteral("Unterminated date."));
            const QDate d = QDate::fromString(s.mid(i + 1, e - i - 1).trimmed(), QStringLiteral("M/d/yyyy"));
            if (!d.isValid()) bad(QStringLiteral("Bad date."));
            // The date becomes midnight of that day, so "=" matches a date-time field only when
            // its time is 00:00.
            n->value = QDateTime(d, QTime(0, 0));
            i = e + 1;
        } else {
            const qsizetype st = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.') || s[i] == QLatin1Char('-'))) ++i;
            bool ok = false;
            // The scan above only gathers digits, points and minus signs; this conversion decides,
            // so "1-2" or an empty run is refused as a bad value.
            const double d = s.mid(st, i - st).toDouble(&ok);
            if (!ok) bad(QStringLiteral("Bad value."));
            n->value = d;
        }
        return n;
    }
};

// Three-way comparison: below zero, zero or above zero for a before, equal to or after b. Only the
// sign has meaning, as the text branch does not promise exactly -1 or 1.
int cmp(const QVariant& a, const QVariant& b) {
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

bool like(const QString& v, QString p) {
    const bool start = p.startsWith(QLatin1Char('*')) || p.startsWith(QLatin1Char('%'));
    // The size check keeps a lone "*" from counting at both ends. It is then a leading wildcard
    // with nothing after it, and every text ends with an empty one.
    const bool end = p.size() > 1 && (p.endsWith(QLatin1Char('*')) || p.endsWith(QLatin1Char('%')));
    if (start) p.remove(0, 1);
    if (end) p.chop(1);
    if (start && end) return v.contains(p, Qt::CaseInsensitive);
    if (start) return v.endsWith(p, Qt::CaseInsensitive);
    if (end) return v.startsWith(p, Qt::CaseInsensitive);
    return v.compare(p, Qt::CaseInsensitive) == 0;
}

bool eval(const FilterNode& n, const QVariant* values) {
    switch (n.kind) {
    case FilterNode::True: return true;
    case FilterNode::And: return eval(*n.a, values) && eval(*n.b, values);
    case FilterNode::Or: return eval(*n.a, values) || eval(*n.b, values);
    case FilterNode::Compare: break;
    }
    const QVariant& v = values[n.index];
    const bool isNull = vb::IsNull(v) || vb::IsEmpty(v);
    // Null tests are answered before the check below, which fails a null field for every other
    // comparison, <> included.
    if (vb::IsNull(n.value))
        return n.op == QLatin1String("=") ? isNull : !isNull;
    if (isNull)
        return false;
    if (n.op == QLatin1String("LIKE"))
        return like(v.toString(), n.value.toString());
    const int c = cmp(v, n.value);
    if (n.op == QLatin1String("=")) return c == 0;
    if (n.op == QLatin1String("<>")) return c != 0;
    if (n.op == QLatin1String("<")) return c < 0;
    if (n.op == QLatin1String(">")) return c > 0;
    if (n.op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
}

// Walks the whole tree and stores each comparison's column position. It changes nodes in place, so
// bind() gives it a tree of its own; an unknown name throws partway through.
void bindAll(FilterNode& n, const std::function<int(const QString&)>& indexOf) {
    if (n.a) bindAll(*n.a, indexOf);
    if (n.b) bindAll(*n.b, indexOf);
    if (n.kind == FilterNode::Compare) {
        n.index = indexOf(n.column);
        if (n.index < 0)
            throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    }
}

std::shared_ptr<FilterNode> copyTree(const std::shared_ptr<FilterNode>& n) {
    if (!n) return nullptr;
    // Copies the node with its old child pointers, which the next two lines replace with copies of
    // the subtrees. Otherwise both trees would share children, and binding one would change the
    // other.
    auto c = std::make_shared<FilterNode>(*n);
    c->a = copyTree(n->a);
    c->b = copyTree(n->b);
    return c;
}
} // namespace

FilterExpression::FilterExpression() : d(std::make_shared<Impl>()) {}
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(const FilterExpression&) = default;
FilterExpression& FilterExpression::operator=(const FilterExpression&) = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& criteria) {
    auto impl = std::make_shared<Impl>();
    if (!criteria.trimmed().isEmpty()) {
        Parser p{criteria, 0, &impl->names};
        impl->root = p.orExpr();
        p.ws();
        // Trailing blanks were skipped just before, so a cursor short of the end means text that
        // no rule accepted, such as a second comparison without AND or OR.
        if (p.i != criteria.size())
            bad(QStringLiteral("Unexpected text."));
    }
    FilterExpression f;
    f.d = impl;
    return f;
}

bool FilterExpression::isEmpty() const { return !d->root; }
QStringList FilterExpression::columnNames() const { return d->names; }

void FilterExpression::bind(const std::function<int(const QString& name)>& indexOf) {
    auto impl = std::make_shared<Impl>(*d);
    // Copying the Impl copies only the pointer to the root, hence the deep copy before binding:
    // other expressions sharing d keep their own positions. d is replaced last, so a throw from
    // bindAll() leaves this expression unchanged.
    impl->root = copyTree(d->root);
    if (impl->root)
        bindAll(*impl->root, indexOf);
    d = impl;
}

bool FilterExpression::matches(const QVariant* values, qsizetype count) const {
    Q_UNUSED(count);
    // Blank criteria leave no root, and such an expression passes every row.
    return !d->root || eval(*d->root, values);
}

} // namespace ado
