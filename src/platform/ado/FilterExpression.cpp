/*
 * Compiles filter criteria into a test that can be run over many rows in memory. A
 * recursive-descent parser appends nodes to a flat vector, children before parents, and reads each
 * criteria value once in the forms a field may need. The AND/OR tree is then laid out as steps
 * with jump targets, which evaluation follows until it reaches a pass or a fail. The calls run
 * parse, bind, matches: binding gives each test its column position, and a test reached without
 * one throws. Copies share the compiled state, so binding replaces it with a fresh one.
 */
#include "platform/ado/FilterExpression.h"

#include "platform/ado/DateText.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringMatcher>
#include <algorithm>
#include <optional>
#include <vector>

namespace ado {
namespace {

constexpr qint64 msPerDay = 86400000;

// Puts a date and time on one millisecond scale, so that dates compare as integers. Julian day 2
// at 01:00 gives 2 * 86400000 + 3600000 = 176400000. An invalid time counts as midnight, which is
// how a date without a time is keyed.
qint64 dateKey(const QDate& d, const QTime& t) {
    return d.toJulianDay() * msPerDay + (t.isValid() ? t.msecsSinceStartOfDay() : 0);
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, IsNotNull };

// A criteria value, read once in every form a column may ask for.
struct Value {
    QString text; // as written (a string without its quotes)
    // An unset form means the value does not offer that reading; test() answers a field of that
    // kind with the mismatch error.
    std::optional<double> number; // read as a number
    std::optional<qint64> date; // read as a date
    std::optional<bool> boolean; // read as a yes/no value
};

// A LIKE pattern. The common ones (wildcards only at the ends) are matched directly;
// any other goes through a regular expression.
struct Pattern {
    enum Kind { Exact, Prefix, Suffix, Contains, Glob } kind = Exact;
    QString core;
    // The core holds no letter and only ASCII: nothing folds to such a character, so it
    // matches as written, without folding every character of the field's text.
    bool caseFree = false;
    QStringMatcher matcher;
    QRegularExpression glob;
};

// One entry of the parsed tree. left and right are positions in the node vector rather than
// pointers, so they stay valid when the vector grows and when bind() copies it.
struct Node {
    enum Kind { And, Or, Test } kind;
    int left = -1, right = -1; // And, Or
    QString column; // Test
    int index = -1;
    Op op = Op::Eq;
    Value value;
    Pattern pattern;
};

[[noreturn]] void malformed(const QString& criteria, const QString& detail) {
    // Both texts go into one arg() call because that replaces them in a single pass: a "%1" inside
    // the criteria, as in LIKE '%1', is not taken for a placeholder.
    throw vb::Error(3001, QStringLiteral("The filter criteria are not valid: %1 (in: %2)").arg(detail, criteria));
}

// ---------------------------------------------------------------------------------------

class Parser {
public:
    // Keeps references to the text and the vector, so both must outlive the parser.
    Parser(const QString& text, std::vector<Node>& nodes) : m_s(text), m_nodes(nodes) {}

    int parse() {
        const int root = orExpr();
        skipBlanks();
        // The whole text must be used up: in "a = 1 b = 2" the expression ends after the 1, and
        // the b left over is refused.
        if (m_i < m_s.size())
            fail(QStringLiteral("unexpected text at position %1").arg(m_i + 1));
        return root;
    }

private:
    [[noreturn]] void fail(const QString& detail) const { malformed(m_s, detail); }

    void skipBlanks() {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    static bool wordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    // The keyword at the cursor (whole word, any case); consumed when it matches.
    bool keyword(QLatin1String w) {
        skipBlanks();
        const qsizetype n = w.size();
        if (m_s.mid(m_i, n).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, so that "ORDER" is not taken for OR. On a refusal the cursor has
        // moved past blanks only.
        if (m_i + n < m_s.size() && wordChar(m_s[m_i + n]))
            return false;
        m_i += n;
        return true;
    }
    bool punct(char16_t c) {
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    int add(Node n) {
        m_nodes.push_back(std::move(n));
        return int(m_nodes.size() - 1);
    }

    // AND binds tighter because each operand of OR is a whole andExpr(). For "a=1 OR b=2 AND c=3"
    // the tests are stored as nodes 0, 1 and 2, the And of 1 and 2 as node 3, and the Or of 0 and
    // 3 as node 4, the root.
    int orExpr() {
        int left = andExpr();
        while (keyword(QLatin1String("OR")))
            left = add({Node::Or, left, andExpr(), {}, -1, Op::Eq, {}, {}});
        return left;
    }
    int andExpr() {
        int left = primary();
        while (keyword(QLatin1String("AND")))
            left = add({Node::And, left, primary(), {}, -1, Op::Eq, {}, {}});
        return left;
    }
    int primary() {
        skipBlanks();
        if (punct(u'(')) {
            // Far beyond any real filter; deeper texts are refused before they exhaust the stack.
            constexpr int kMaxNesting = 500;
            if (++m_depth > kMaxNesting)
                fail(QStringLiteral("parentheses are nested too deeply"));
            const int inner = orExpr();
            // Lowered once the group is read, so the limit applies to parentheses open at the same
            // time and not to groups standing side by side.
            --m_depth;
            if (!punct(u')'))
                fail(m_i < m_s.size() ? QStringLiteral("expected \")\" at position %1").arg(m_i + 1)
                                      : QStringLiteral("a \"(\" is not closed"));
            return inner;
        }
        return test();
    }

    QString columnName() {
        skipBlanks();
        if (m_i >= m_s.size())
            fail(QStringLiteral("a field name is missing at the end"));
        if (m_s[m_i] == u'[') {
            const qsizetype close = m_s.indexOf(u']', m_i + 1);
            if (close < 0)
                fail(QStringLiteral("a \"[\" is not closed"));
            // The name is kept as written between the brackets, blanks included, and may be a word
            // such as Null that is refused as a bare name.
            const QString name = m_s.mid(m_i + 1, close - m_i - 1);
            if (name.trimmed().isEmpty())
                fail(QStringLiteral("an empty field name"));
            m_i = close + 1;
            return name;
        }
        const qsizetype from = m_i;
        while (m_i < m_s.size() && wordChar(m_s[m_i]))
            ++m_i;
        if (m_i == from)
            fail(QStringLiteral("a field name is expected at position %1").arg(from + 1));
        const QString name = m_s.mid(from, m_i - from);
        for (const char* k : {"AND", "OR", "LIKE", "IS", "NOT", "NULL"})
            if (name.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("a field name is expected where \"%1\" stands").arg(name));
        return name;
    }

    // Longer operators are tried before the ones they begin with: were "<" tested first, "<="
    // would leave a "=" in front of the value. Without a match only blanks are skipped, and the
    // caller reports the error.
    std::optional<Op> op() {
        skipBlanks();
        auto at = [&](const char* o) {
            const QLatin1String s(o);
            if (m_s.mid(m_i, s.size()) != s)
                return false;
            m_i += s.size();
            return true;
        };
        if (at("<>"))
            return Op::Ne;
        if (at("<="))
            return Op::Le;
        if (at(">="))
            return Op::Ge;
        if (at("="))
            return Op::Eq;
        if (at("<"))
            return Op::Lt;
        if (at(">"))
            return Op::Gt;
        if (keyword(QLatin1String("LIKE")))
            return Op::Like;
        return std::nullopt;
    }

    int test() {
        Node n{Node::Test, -1, -1, columnName(), -1, Op::Eq, {}, {}};
        if (keyword(QLatin1String("IS"))) {
            n.op = keyword(QLatin1String("NOT")) ? Op::IsNotNull : Op::IsNull;
            if (!keyword(QLatin1String("NULL")))
                fail(QStringLiteral("\"Null\" is expected after \"Is\""));
            return add(std::move(n));
        }
        // The failed keyword("IS") has already skipped the blanks, so an error points at the
        // character where the operator was expected.
        const qsizetype opAt = m_i;
        const auto o = op();
        if (!o) {
            skipBlanks();
            fail(m_i < m_s.size() ? QStringLiteral("an operator is expected after the field %1 at position %2")
                                        .arg(n.column)
                                        .arg(opAt + 1)
                                  : QStringLiteral("an operator is expected after the field %1").arg(n.column));
        }
        n.op = *o;
        // Null after = or <> becomes a Null test, since an ordinary comparison fails for a null
        // field whatever the operator. A quoted 'Null' does not come here and stays a text.
        if (keyword(QLatin1String("NULL"))) {
            if (n.op == Op::Eq)
                n.op = Op::IsNull;
            else if (n.op == Op::Ne)
                n.op = Op::IsNotNull;
            else
                fail(QStringLiteral("Null can only be compared with = or <>"));
            return add(std::move(n));
        }
        n.value = value();
        if (n.op == Op::Like)
            n.pattern = pattern(n.value.text);
        return add(std::move(n));
    }

    // Reads an optional sign, an optional "$" and a number in the C locale, so the decimal sign is
    // a point whatever the user's settings. "-$50.00" gives -50.
    static std::optional<double> readNumber(QStringView text) {
        QStringView t = text.trimmed();
        bool negative = false;
        if (t.startsWith(u'-') || t.startsWith(u'+')) {
            negative = t.startsWith(u'-');
            t = t.sliced(1).trimmed();
        }
        if (t.startsWith(u'$')) // currency as ADO writes it: $50.00
            t = t.sliced(1);
        // A digit or a point must come next, which keeps out a second sign ("--5", "$-50") and
        // words such as "inf" or "nan".
        if (t.isEmpty() || !(t[0].isDigit() || t[0] == u'.'))
            return std::nullopt;
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        if (!ok)
            return std::nullopt;
        return negative ? -d : d;
    }

    Value value() {
        skipBlanks();
        if (m_i >= m_s.size())
            fail(QStringLiteral("a value is missing at the end"));
        Value v;
        const QChar c = m_s[m_i];
        if (c == u'\'') {
            QString text;
            for (++m_i;; ++m_i) {
                if (m_i >= m_s.size())
                    fail(QStringLiteral("a quoted text is not closed"));
                if (m_s[m_i] == u'\'') {
                    // Two apostrophes stand for one: 'O''Brien' gives O'Brien. Looking one
                    // character ahead tells an inner apostrophe from the closing one.
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\'') {
                        text += u'\'';
                        ++m_i;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_s[m_i];
            }
            v.text = text;
            // A quoted text keeps each reading it allows, because the field's type is known only
            // when a row is tested: '12' is the text "12", the number 12 and the boolean true.
            v.number = readNumber(text);
            if (const auto d = ParseDateText(text))
                v.date = dateKey(d->date, d->time);
            if (v.number)
                v.boolean = *v.number != 0;
            else if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                v.boolean = true;
            else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                v.boolean = false;
        } else if (c == u'#') {
            const qsizetype close = m_s.indexOf(u'#', m_i + 1);
            if (close < 0)
                fail(QStringLiteral("a date between \"#\" signs is not closed"));
            v.text = m_s.mid(m_i + 1, close - m_i - 1);
            const auto d = ParseDateText(v.text);
            if (!d)
                fail(QStringLiteral("#%1# is not a date").arg(v.text));
            v.date = dateKey(d->date, d->time);
            m_i = close + 1;
        } else if (const bool yes = keyword(QLatin1String("True")); yes || keyword(QLatin1String("False"))) {
            v.boolean = yes;
            v.number = yes ? -1 : 0; // VB's True
            v.text = yes ? QStringLiteral("True") : QStringLiteral("False");
        } else {
            const qsizetype from = m_i;
            // Stops at ")" as well as at a blank, so that "(a = 5)" leaves the parenthesis for
            // primary(). No date is set for a bare number, so comparing it with a date field
            // raises the mismatch error.
            while (m_i < m_s.size() && !m_s[m_i].isSpace() && m_s[m_i] != u')')
                ++m_i;
            v.text = m_s.mid(from, m_i - from);
            v.number = readNumber(v.text);
            if (!v.number)
                fail(QStringLiteral(
                         "%1 is not a value: texts are written between apostrophes, dates between \"#\" signs")
                         .arg(v.text));
            v.boolean = *v.number != 0;
        }
        return v;
    }

    // "*" and "%" stand for any run of characters, "?" for one; "[c]" is the character c
    // itself ("[*]", "[?]", "[%]", "[[]").
    static Pattern pattern(const QString& text) {
        enum Kind { Literal, Any, One };
        std::vector<std::pair<Kind, QChar>> parts;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // The closing bracket must stand exactly two places on; otherwise the "[" is an
            // ordinary character.
            if (c == u'[' && i + 2 < text.size() && text[i + 2] == u']') {
                parts.emplace_back(Literal, text[i + 1]);
                i += 2;
            } else if (c == u'*' || c == u'%') {
                // Neighbouring wildcards collapse into one, so "**a" is still a plain Suffix
                // pattern.
                if (parts.empty() || parts.back().first != Any)
                    parts.emplace_back(Any, c);
            } else {
                parts.emplace_back(c == u'?' ? One : Literal, c);
            }
        }
        Pattern p;
        const bool lead = !parts.empty() && parts.front().first == Any;
        // A lone wildcard counts as leading only, or the same part would be stripped from both
        // ends. "*" becomes a Suffix with an empty core, which any text ends with.
        const bool trail = parts.size() > (lead ? 1u : 0u) && parts.back().first == Any;
        // Simple means that only literals remain between the end wildcards: "ab*" is a Prefix and
        // "*ab*" a Contains, while "a*b" and "a?b" need the regular expression.
        bool simple = true;
        for (size_t i = lead ? 1 : 0; i < parts.size() - (trail ? 1 : 0); ++i)
            simple = simple && parts[i].first == Literal;
        if (simple) {
            for (size_t i = lead ? 1 : 0; i < parts.size() - (trail ? 1 : 0); ++i)
                p.core += parts[i].second;
            p.kind = lead && trail ? Pattern::Contains : lead ? Pattern::Suffix : trail ? Pattern::Prefix : Pattern::Exact;
            p.caseFree = std::all_of(p.core.cbegin(), p.core.cend(),
                                     [](QChar c) { return c.unicode() < 0x80 && !c.isLetter(); });
            if (p.kind == Pattern::Contains && !p.caseFree)
                p.matcher = QStringMatcher(p.core, Qt::CaseInsensitive);
            return p;
        }
        // The anchors tie the match to the whole text, and the dot option lets "*" run across line
        // breaks. Literals are escaped, so a "." in the pattern matches only a point.
        QString re = QStringLiteral("\\A");
        for (const auto& [kind, c] : parts)
            re += kind == Any ? QStringLiteral(".*") : kind == One ? QStringLiteral(".") : QRegularExpression::escape(QString(c));
        p.kind = Pattern::Glob;
        p.glob = QRegularExpression(re + QStringLiteral("\\z"), QRegularExpression::CaseInsensitiveOption |
                                                                    QRegularExpression::DotMatchesEverythingOption);
        return p;
    }

    const QString& m_s;
    std::vector<Node>& m_nodes;
    qsizetype m_i = 0;
    int m_depth = 0;
};

template <typename T> bool ordered(Op op, const T& a, const T& b) {
    switch (op) {
        case Op::Eq: return a == b;
        case Op::Ne: return a != b;
        case Op::Lt: return a < b;
        case Op::Gt: return a > b;
        case Op::Le: return a <= b;
        case Op::Ge: return a >= b;
        // LIKE and the Null tests are no orderings; test() and textTest() deal with them before
        // calling here.
        default: return false;
    }
}

[[noreturn]] void mismatch(const Node& n, const char* kind) {
    throw vb::Error(
        3001,
        QStringLiteral("The filter criteria are not valid: the value %1 cannot be compared with the %2 field %3")
            .arg(n.value.text, QLatin1String(kind), n.column));
}

bool textTest(const Node& n, const QString& s) {
    if (n.op != Op::Like) {
        // Folding keeps every character's length, so texts of other lengths are never equal.
        if ((n.op == Op::Eq || n.op == Op::Ne) && s.size() != n.value.text.size())
            return n.op == Op::Ne;
        // compare() returns a negative, zero or positive number, so holding it against 0 applies
        // the operator to the texts: "apple" < "Banana" becomes a negative number < 0, which is
        // true.
        return ordered(n.op, QString::compare(s, n.value.text, Qt::CaseInsensitive), 0);
    }
    const Pattern& p = n.pattern;
    const Qt::CaseSensitivity cs = p.caseFree ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (p.kind) {
        case Pattern::Exact: return s.size() == p.core.size() && s.compare(p.core, cs) == 0;
        case Pattern::Prefix: return s.startsWith(p.core, cs);
        case Pattern::Suffix: return s.endsWith(p.core, cs);
        case Pattern::Contains:
            // Qt's own search of a short core beats a skip table over short field texts.
            return p.core.isEmpty() || (p.caseFree ? s.contains(p.core) : p.matcher.indexIn(s) >= 0);
        case Pattern::Glob: return p.glob.match(s).hasMatch();
    }
    return false;
}

// A number field's value as a double, the common kinds read in place.
double number(const QVariant& v, int id) {
    // The casts read the variant's storage directly, so id must be the type id of v itself.
    switch (id) {
        case QMetaType::Double: return *static_cast<const double*>(v.constData());
        case QMetaType::Int: return *static_cast<const int*>(v.constData());
        case QMetaType::LongLong: return double(*static_cast<const qlonglong*>(v.constData()));
        default: return v.toDouble();
    }
}

void requireBound(const Node& n) {
    if (n.index < 0)
        throw vb::Error(
            3265,
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

bool test(const Node& n, const QVariant& v) {
    const int id = v.metaType().id(); // 0 for Empty
    const bool null = id == QMetaType::UnknownType || id == QMetaType::Nullptr;
    if (n.op == Op::IsNull)
        return null;
    if (n.op == Op::IsNotNull)
        return !null;
    // A field without a value fails every comparison, <> included: such a row passes neither "a =
    // 5" nor "a <> 5".
    if (null)
        return false;
    if (id == QMetaType::QString)
        return textTest(n, *static_cast<const QString*>(v.constData()));
    // LIKE works on the text form of any field, and has to be settled before the typed branches,
    // which do not know it.
    if (n.op == Op::Like)
        return textTest(n, v.toString());
    if (id == QMetaType::Bool) {
        if (!n.value.boolean)
            mismatch(n, "yes/no");
        const bool b = *static_cast<const bool*>(v.constData());
        // Both sides are reduced to yes or no first, so a yes field equals 1, -1 or 5 alike: for =
        // 5, true == true gives a pass, and for <> 5 a fail.
        if (n.op == Op::Eq || n.op == Op::Ne)
            return (b == *n.value.boolean) == (n.op == Op::Eq);
        return ordered(n.op, b ? -1.0 : 0.0, *n.value.number);
    }
    if (id == QMetaType::Double || vb::IsNumberType(id)) {
        if (!n.value.number)
            mismatch(n, "number");
        return ordered(n.op, number(v, id), *n.value.number);
    }
    if (id == QMetaType::QDateTime || id == QMetaType::QDate) {
        if (!n.value.date)
            mismatch(n, "date");
        if (id == QMetaType::QDate)
            return ordered(n.op, dateKey(*static_cast<const QDate*>(v.constData()), QTime()), *n.value.date);
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        const QDate day = dt.date();
        if (day.isValid()) {
            // A key is its day's milliseconds plus the time's, under a day's: another day
            // decides alone, and the time is read only on the criteria's own day.
            const qint64 dayKey = day.toJulianDay() * msPerDay;
            // The pair 0 and 1 merely says "earlier", and the next check's 1 and 0 "later". With a
            // criteria key of 5 days and one hour, day 4 is settled here (4 + 1 <= 5), day 6 by
            // the next check, and only day 5 has its time read.
            if (dayKey + msPerDay <= *n.value.date)
                return ordered(n.op, qint64(0), qint64(1));
            if (dayKey > *n.value.date)
                return ordered(n.op, qint64(1), qint64(0));
        }
        return ordered(n.op, dateKey(day, dt.time()), *n.value.date);
    }
    return textTest(n, v.toString());
}

} // namespace

struct FilterExpression::Impl {
    std::vector<Node> nodes;
    int root = -1;

    // The tests in the order AND and OR reach them: each step names its test and the step
    // that follows when it passes and when it fails, or the row's answer. A row is one walk
    // down the steps, with no tree to descend.
    static constexpr int Pass = -1, Fail = -2;
    struct Step {
        int node;
        int ifTrue, ifFalse;
    };
    std::vector<Step> steps;
    int entry = Fail;

    // The right side is laid first, because the left side has to know the step it jumps to. For
    // "a=1 AND b=2", b becomes step 0 with Pass and Fail, and a becomes step 1 with 0 and Fail; 1
    // is the entry. Targets are earlier steps or answers, so a walk cannot loop.
    int lay(int i, int ifTrue, int ifFalse) {
        const Node& n = nodes[size_t(i)];
        switch (n.kind) {
            case Node::And: return lay(n.left, lay(n.right, ifTrue, ifFalse), ifFalse);
            case Node::Or: return lay(n.left, ifTrue, lay(n.right, ifTrue, ifFalse));
            case Node::Test: break;
        }
        steps.push_back({i, ifTrue, ifFalse});
        return int(steps.size() - 1);
    }
    void laySteps() {
        steps.clear();
        entry = root < 0 ? Pass : lay(root, Pass, Fail);
    }

    // `valueOf(column)` gives a column's value as a const QVariant&.
    template <typename ValueOf> bool eval(ValueOf& valueOf) const {
        int at = entry;
        while (at >= 0) {
            const Step& s = steps[size_t(at)];
            const Node& n = nodes[size_t(s.node)];
            // Binding is checked and the value fetched only for a test the walk reaches, which is
            // what lets a Row leave its other values unmade.
            requireBound(n);
            at = test(n, valueOf(n.index)) ? s.ifTrue : s.ifFalse;
        }
        return at == Pass;
    }
};

FilterExpression::FilterExpression() : d(std::make_shared<const Impl>()) {}
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(const FilterExpression&) = default;
FilterExpression& FilterExpression::operator=(const FilterExpression&) = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& criteria) {
    FilterExpression e;
    if (criteria.trimmed().isEmpty())
        return e;
    // Filled completely before it is handed to e; when the parser throws, no half-built expression
    // gets out.
    auto impl = std::make_shared<Impl>();
    impl->root = Parser(criteria, impl->nodes).parse();
    impl->laySteps();
    e.d = std::move(impl);
    return e;
}

// A moved-from object holds no Impl; it counts as empty and so passes every row.
bool FilterExpression::isEmpty() const { return !d || d->root < 0; }

QStringList FilterExpression::columnNames() const {
    QStringList names;
    if (!d)
        return names;
    // Tests are stored in reading order, so names come out by first appearance: "[Name] = 1 OR
    // name = 2" gives only "Name".
    for (const Node& n : d->nodes)
        if (n.kind == Node::Test && !names.contains(n.column, Qt::CaseInsensitive))
            names << n.column;
    return names;
}

void FilterExpression::bind(const std::function<int(const QString& name)>& indexOf) {
    if (isEmpty())
        return;
    auto impl = std::make_shared<Impl>(*d); // copies made before binding keep their own indices
    for (Node& n : impl->nodes) {
        if (n.kind != Node::Test)
            continue;
        // An unknown name throws before d is replaced, leaving the expression as it was. The
        // copied steps stay right because they refer to nodes by position.
        n.index = indexOf(n.column);
        if (n.index < 0)
            throw vb::Error(
                3265,
                QStringLiteral(
                    "Item cannot be found in the collection corresponding to the requested name or ordinal."));
    }
    d = std::move(impl);
}

bool FilterExpression::matches(const QVariant* values, qsizetype count) const {
    if (isEmpty())
        return true;
    // A column at or beyond count reads as an empty value, which passes only Is Null. It is static
    // because valueOf returns a reference to it.
    static const QVariant none;
    auto valueOf = [&](int column) -> const QVariant& { return column < count ? values[column] : none; };
    return d->eval(valueOf);
}

bool FilterExpression::matches(Row& row) const {
    if (isEmpty())
        return true;
    // Asked again for each test reached, so "a = 1 OR a = 2" calls value() twice when the first
    // test fails.
    auto valueOf = [&](int column) -> const QVariant& { return row.value(column); };
    return d->eval(valueOf);
}

} // namespace ado
