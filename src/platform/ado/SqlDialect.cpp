#include "platform/ado/SqlDialect.h"

#include "platform/ado/DateText.h"
#include "platform/ado/Backend.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ado/SqlFunctions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/TextHash.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ado {
namespace {

using detail::Untranslatable;

// ---------------------------------------------------------------------------------------
// Tokens. Blanks and comments are tokens too, so that everything not rewritten is copied
// character for character.

enum class Tok { Space, Comment, String, QuotedIdent, BracketIdent, Date, Number, Word, Param, Punct };

struct Token {
    Tok kind;
    QStringView text;
    DateParts date; // for Date
};

// The text is the literal p, compared without counting the literal at run time: the
// translator asks it of every token, again and again.
template <size_t N> bool textIs(QStringView text, const char16_t (&p)[N]) {
    if constexpr (N == 2)
        return text.size() == 1 && text[0].unicode() == p[0];
    else
        return text == QStringView(p, qsizetype(N - 1));
}

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

Tok tokenKind(SqlRun run) {
    switch (run) {
        case SqlRun::LineComment:
        case SqlRun::BlockComment: return Tok::Comment;
        case SqlRun::QuotedName:
        case SqlRun::BackquoteName: return Tok::QuotedIdent;
        case SqlRun::BracketName: return Tok::BracketIdent;
        default: return Tok::String;
    }
}

std::vector<Token> tokenize(QStringView s, SqlTarget target) {
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](Tok kind, qsizetype from) { out.push_back({kind, s.sliced(from, i - from), {}}); };
    while (i < n) {
        const qsizetype from = i;
        const QChar c = s[i];
        // Strings, quoted names and comments as the engine reads them.
        if (const SqlRunSpan run = SqlRunAt(s, i, target); run.kind != SqlRun::Code) {
            i = run.end;
            push(tokenKind(run.kind), from);
        } else if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            push(Tok::Space, from);
        } else if ((c == u'N' || c == u'n' || c == u'X' || c == u'x' || c == u'B' || c == u'b') && i + 1 < n &&
                   s[i + 1] == u'\'') {
            i = SqlRunAt(s, i + 1, target).end;
            push(Tok::String, from);
        } else if (c == u'#') {
            // A date between "#" signs; a "#" that does not open one is an operator.
            const qsizetype close = s.indexOf(u'#', i + 1);
            std::optional<DateParts> parts;
            if (close > i && close - i < 40)
                parts = ParseDateText(s.sliced(i + 1, close - i - 1));
            if (parts) {
                i = close + 1;
                out.push_back({Tok::Date, s.sliced(from, i - from), *parts});
            } else {
                ++i;
                push(Tok::Punct, from);
            }
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            while (i < n && isDigit(s[i]))
                ++i;
            if (i < n && s[i] == u'.')
                for (++i; i < n && isDigit(s[i]);)
                    ++i;
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-'))
                    ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i]))
                        ++i;
                }
            }
            push(Tok::Number, from);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            push(Tok::Word, from);
        } else if (c == u'?') {
            ++i;
            push(Tok::Param, from);
        } else if (c == u'$' && i + 1 < n && isDigit(s[i + 1])) {
            for (++i; i < n && isDigit(s[i]);)
                ++i;
            push(Tok::Param, from);
        } else {
            static const char16_t* const pairs[] = {u"<>", u"<=", u">=", u"!=", u"||", u"::", u"=="};
            ++i;
            for (const char16_t* p : pairs)
                if (c == p[0] && i < n && s[i] == p[1]) {
                    ++i;
                    break;
                }
            push(Tok::Punct, from);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Words that are syntax, never column or table names. Words that are also common column
// names (User, Date, Name, Text, Key, First, Last, ...) are syntax only in their context.

constexpr const char* kKeywords[] = {"SELECT",       "FROM",
                                     "WHERE",        "AND",
                                     "OR",           "NOT",
                                     "NULL",         "IS",
                                     "IN",           "LIKE",
                                     "ILIKE",        "GLOB",
                                     "BETWEEN",      "AS",
                                     "ON",           "USING",
                                     "JOIN",         "INNER",
                                     "LEFT",         "RIGHT",
                                     "OUTER",        "FULL",
                                     "CROSS",        "NATURAL",
                                     "ORDER",        "BY",
                                     "GROUP",        "HAVING",
                                     "ASC",          "DESC",
                                     "DISTINCT",     "DISTINCTROW",
                                     "ALL",          "ANY",
                                     "SOME",         "UNION",
                                     "EXCEPT",       "INTERSECT",
                                     "INSERT",       "INTO",
                                     "VALUES",       "UPDATE",
                                     "SET",          "DELETE",
                                     "CASE",         "WHEN",
                                     "THEN",         "ELSE",
                                     "END",          "EXISTS",
                                     "LIMIT",        "OFFSET",
                                     "FETCH",        "TRUE",
                                     "FALSE",        "NULLS",
                                     "ESCAPE",       "COLLATE",
                                     "WITH",         "RECURSIVE",
                                     "OVER",         "PARTITION",
                                     "RETURNING",    "DEFAULT",
                                     "CAST",         "CURRENT_DATE",
                                     "CURRENT_TIME", "CURRENT_TIMESTAMP",
                                     "LOCALTIME",    "LOCALTIMESTAMP",
                                     "BEGIN",        "COMMIT",
                                     "ROLLBACK",     "SAVEPOINT",
                                     "RELEASE",      "TRANSACTION",
                                     "WORK",         "TO",
                                     "CREATE",       "DROP",
                                     "ALTER",        "TABLE",
                                     "VIEW",         "INDEX",
                                     "UNIQUE",       "PRIMARY",
                                     "FOREIGN",      "REFERENCES",
                                     "CONSTRAINT",   "CHECK",
                                     "TOP",          "PERCENT",
                                     "MOD",          "ISNULL",
                                     "NOTNULL",      "SIMILAR",
                                     "LATERAL",      "EXPLAIN",
                                     "PRAGMA",       "VACUUM",
                                     "CONFLICT",     "DO",
                                     "NOTHING",      "IGNORE",
                                     "TEMP",         "TEMPORARY",
                                     "IF",           "FOR",
                                     "SHARE",        "NOWAIT"};

// Further words that are syntax inside CREATE, ALTER and DROP statements: types and clauses.
constexpr const char* kDdlKeywords[] = {
    "ADD",      "COLUMN",    "KEY",        "AUTOINCREMENT", "INTEGER",   "INT",         "SMALLINT",  "BIGINT",
    "TINYINT",  "BIT",       "REAL",       "FLOAT",         "DOUBLE",    "PRECISION",   "NUMERIC",   "DECIMAL",
    "MONEY",    "CURRENCY",  "TEXT",       "MEMO",          "CHAR",      "VARCHAR",     "NCHAR",     "NVARCHAR",
    "NTEXT",    "CHARACTER", "VARYING",    "BOOLEAN",       "BOOL",      "YESNO",       "LOGICAL",   "DATE",
    "TIME",     "DATETIME",  "TIMESTAMP",  "WITHOUT",       "ZONE",      "BLOB",        "BYTEA",     "IMAGE",
    "BINARY",   "VARBINARY", "LONGBINARY", "SERIAL",        "BIGSERIAL", "SMALLSERIAL", "CITEXT",    "COUNTER",
    "IDENTITY", "NOCASE",    "CASCADE",    "RESTRICT",      "RENAME",    "TYPE",        "EXTENSION", "GENERATED",
    "ALWAYS",   "STORED",    "ROWID"};

enum : quint8 { Syntax = 1, DdlSyntax = 2 };

char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool isAscii(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Syntax and DdlSyntax bits of a word, read without an upper-case copy: every word of a
// statement is asked, several times over.
quint8 keywordBits(QStringView word) {
    static const std::unordered_map<std::string_view, quint8> bits = [] {
        std::unordered_map<std::string_view, quint8> m;
        for (const char* w : kKeywords)
            m[w] |= Syntax;
        for (const char* w : kDdlKeywords)
            m[w] |= DdlSyntax;
        return m;
    }();
    QString upper; // beyond ASCII, as its upper case reads
    if (!isAscii(word)) {
        upper = word.toString().toUpper();
        word = upper;
    }
    char ascii[24];
    if (word.size() > qsizetype(sizeof ascii))
        return 0;
    for (qsizetype k = 0; k < word.size(); ++k) {
        const char16_t c = word[k].unicode();
        if (c >= 0x80)
            return 0;
        ascii[k] = char(asciiUpper(c));
    }
    const auto found = bits.find(std::string_view(ascii, size_t(word.size())));
    return found == bits.end() ? 0 : found->second;
}

bool isComparison(const Token& t) {
    return t.kind == Tok::Punct &&
        (textIs(t.text, u"=") || textIs(t.text, u"<>") || textIs(t.text, u"!=") || textIs(t.text, u"=="));
}

void appendQuotedName(QString& out, QStringView name) {
    out += u'"';
    for (qsizetype from = 0;;) {
        const qsizetype quote = name.indexOf(u'"', from);
        out += name.sliced(from, (quote < 0 ? name.size() : quote + 1) - from);
        if (quote < 0)
            break;
        out += u'"';
        from = quote + 1;
    }
    out += u'"';
}

QString quoteName(QStringView name) {
    QString out;
    out.reserve(name.size() + 2);
    appendQuotedName(out, name);
    return out;
}

// The content of a 'quoted' or "quoted" text, with the doubled quote read as one.
QString unquoted(QStringView text) {
    const QChar q = text[0];
    QStringView inner = text.sliced(1);
    if (inner.endsWith(q))
        inner.chop(1);
    QString out = inner.toString();
    out.replace(QString(2, q), QString(q));
    return out;
}

// The content of a [bracketed] name, with "]]" read as one "]".
QString bracketContent(QStringView text) {
    QStringView inner = text.sliced(1);
    if (inner.endsWith(u']'))
        inner.chop(1);
    QString out = inner.toString();
    out.replace(QStringLiteral("]]"), QStringLiteral("]"));
    return out;
}

// ---------------------------------------------------------------------------------------

class Translator {
public:
    Translator(QStringView text, SqlTarget target, const SqlNames* names)
        : m_text(text), m_toks(tokenize(text, target)), m_upper(m_toks.size()), m_keywords(m_toks.size(), 0),
          m_target(target), m_names(names && !names->isEmpty() ? names : nullptr) {
        for (qsizetype i = 0; i < qsizetype(m_toks.size()); ++i) {
            if (m_toks[i].kind == Tok::Word)
                m_keywords[size_t(i)] = keywordBits(m_toks[i].text);
            m_numberParams = m_numberParams || (target == SqlTarget::Sqlite && isWord(i, "TOP"));
        }
        if (m_names)
            collectNames();
    }

    // After run: the statement uses a table the names do not hold (names given).
    bool namesAnUnknownTable() const { return m_unknownTable; }
    QString run() {
        // Parentheses are translated recursively: far beyond any real statement, deeper
        // texts are refused before they exhaust the stack.
        constexpr int kMaxNesting = 500;
        int depth = 0;
        for (const Token& t : m_toks) {
            if (t.kind == Tok::Punct && textIs(t.text, u"(") && ++depth > kMaxNesting)
                throw vb::Error(detail::ErrCommand,
                                QStringLiteral("The statement is nested too deeply to translate: ") +
                                    m_text.left(200).toString());
            if (t.kind == Tok::Punct && textIs(t.text, u")") && depth > 0)
                --depth;
        }
        Context top;
        return range(0, qsizetype(m_toks.size()), top);
    }

private:
    // What a range inherits from the statement around it.
    struct Context {
        bool ddl = false; // inside CREATE / ALTER / DROP: type names are syntax
        bool castArg = false; // the argument of CAST: the word after AS is a type
        bool like = false; // the range is a LIKE pattern (an operand of a & chain after LIKE)
    };

    // The state of one range (a statement level or a parenthesised group).
    struct Level {
        QString out;
        qsizetype lastSigEnd = 0; // end of the last significant output, where clauses are added
        QString pendingLimit; // from TOP n, written at the end of the statement
        bool limitPercent = false; // TOP n PERCENT: n percent of the rows, rounded up
        qsizetype statementOut = 0; // where the statement's output begins
        bool orderBy = false; // inside ORDER BY (PostgreSQL adds the Null order)
        bool itemHasNulls = false, itemDesc = false, itemHasContent = false;
        bool likeOperand = false; // strings here are LIKE patterns
        bool statementStart = true;
        bool orderByPending = false; // "ORDER" written, "BY" next
        bool fetch = false; // FETCH FIRST n ROWS ONLY
        // Where the statement's FROM, ORDER and order keys begin in out (-1: none yet), for
        // TOP n, which also returns the rows tied with the n-th.
        qsizetype selectOut = -1, fromOut = -1, orderOut = -1, orderKeysOut = -1;
        bool distinct = false;
        bool setOperation = false; // UNION, EXCEPT or INTERSECT: TOP limits the whole
        bool ownLimit = false; // LIMIT, OFFSET or FETCH written beside TOP
    };

    bool pg() const { return m_target == SqlTarget::Postgres; }
    bool significant(qsizetype i) const { return m_toks[i].kind != Tok::Space && m_toks[i].kind != Tok::Comment; }
    qsizetype nextSig(qsizetype i, qsizetype end) const {
        for (++i; i < end; ++i)
            if (significant(i))
                return i;
        return -1;
    }
    qsizetype prevSig(qsizetype i, qsizetype begin) const {
        for (--i; i >= begin; --i)
            if (significant(i))
                return i;
        return -1;
    }
    // A token's text in upper case, made once: words are compared by it again and again.
    const QString& upperWord(qsizetype i) const {
        QString& u = m_upper[size_t(i)];
        if (u.isNull())
            u = m_toks[i].text.toString().toUpper();
        return u;
    }
    // The word at i is syntax (in a table definition, ddl: also a type or clause there).
    bool syntax(qsizetype i, bool ddl = false) const {
        return m_keywords[size_t(i)] & (ddl ? Syntax | DdlSyntax : Syntax);
    }
    // Token i exists: lookahead past the last token or behind the first finds nothing.
    bool has(qsizetype i) const { return i >= 0 && i < qsizetype(m_toks.size()); }
    template <size_t N> bool isWord(qsizetype i, const char (&w)[N]) const {
        return has(i) && m_toks[i].kind == Tok::Word && m_toks[i].text.size() == qsizetype(N - 1) &&
            m_toks[i].text.compare(QLatin1String(w, qsizetype(N - 1)), Qt::CaseInsensitive) == 0;
    }
    template <size_t N> bool isPunct(qsizetype i, const char16_t (&p)[N]) const {
        return has(i) && m_toks[i].kind == Tok::Punct && textIs(m_toks[i].text, p);
    }
    // The index of the ")" closing the "(" at i, or end when it is missing.
    qsizetype closing(qsizetype i, qsizetype end) const {
        int depth = 0;
        for (; i < end; ++i) {
            if (isPunct(i, u"("))
                ++depth;
            else if (isPunct(i, u")") && --depth == 0)
                return i;
        }
        return end;
    }
    // The index of the "(" opening the ")" at i, or -1.
    qsizetype opening(qsizetype i, qsizetype begin) const {
        int depth = 0;
        for (; i >= begin; --i) {
            if (isPunct(i, u")"))
                ++depth;
            else if (isPunct(i, u"(") && --depth == 0)
                return i;
        }
        return -1;
    }

    // ---- Text concatenation. Jet's & binds looser than arithmetic and SQLite's || tighter,
    // so compound operands get parentheses; on PostgreSQL a chain compared with something is
    // citext, or text = citext would compare with regard to case.

    bool isArith(qsizetype k) const {
        if (!has(k))
            return false;
        const Token& t = m_toks[k];
        if (t.kind == Tok::Word)
            return t.text.compare(QLatin1String("MOD"), Qt::CaseInsensitive) == 0;
        return t.kind == Tok::Punct &&
            (textIs(t.text, u"+") || textIs(t.text, u"-") || textIs(t.text, u"*") || textIs(t.text, u"/") ||
             textIs(t.text, u"%") || textIs(t.text, u"||") || textIs(t.text, u"::"));
    }
    bool isPrimary(qsizetype k) const {
        if (!has(k))
            return false;
        switch (m_toks[k].kind) {
            case Tok::String:
            case Tok::Number:
            case Tok::Date:
            case Tok::Param:
            case Tok::QuotedIdent:
            case Tok::BracketIdent: return true;
            case Tok::Word: {
                const QString& u = upperWord(k);
                return !syntax(k) || textIs(u, u"TRUE") || textIs(u, u"FALSE") || textIs(u, u"NULL") ||
                    textIs(u, u"LEFT") || textIs(u, u"RIGHT") || textIs(u, u"ISNULL") || textIs(u, u"CAST");
            }
            default: return false;
        }
    }
    // The end (exclusive) of the operand whose first token is k; -1 when none stands there.
    qsizetype operandEnd(qsizetype k, qsizetype end, bool& compound) const {
        for (;;) {
            if (isPunct(k, u"+") || isPunct(k, u"-")) {
                compound = true;
                k = nextSig(k, end);
            }
            qsizetype last;
            if (isPunct(k, u"(")) {
                last = closing(k, end);
            } else if (isPrimary(k)) {
                last = k;
                for (qsizetype n = nextSig(last, end); isPunct(n, u".") && nextSig(n, end) >= 0; n = nextSig(last, end))
                    last = nextSig(n, end);
                const qsizetype n = nextSig(last, end);
                if (m_toks[last].kind == Tok::Word && isPunct(n, u"("))
                    last = closing(n, end);
            } else {
                return -1;
            }
            if (last >= end)
                return -1;
            const qsizetype n = nextSig(last, end);
            if (!isArith(n))
                return last + 1;
            compound = true;
            k = nextSig(n, end);
        }
    }
    // The first token of the operand that ends just before the token at amp; -1 when none.
    qsizetype operandStart(qsizetype amp, qsizetype begin, bool& compound) const {
        qsizetype k = prevSig(amp, begin);
        for (;;) {
            qsizetype first;
            if (isPunct(k, u")")) {
                first = opening(k, begin);
                if (first < 0)
                    return -1;
                const qsizetype p = prevSig(first, begin);
                if (p >= 0 && m_toks[p].kind == Tok::Word && isPrimary(p))
                    first = p;
            } else if (isPrimary(k)) {
                first = k;
                while (isPunct(prevSig(first, begin), u".") && isPrimary(prevSig(prevSig(first, begin), begin)))
                    first = prevSig(prevSig(first, begin), begin);
            } else {
                return -1;
            }
            const qsizetype p = prevSig(first, begin);
            if (!isArith(p))
                return first;
            compound = true;
            const qsizetype q = prevSig(p, begin);
            if (isPrimary(q) || isPunct(q, u")")) {
                k = q;
                continue;
            }
            return isPunct(p, u"+") || isPunct(p, u"-") ? p : first;
        }
    }

    struct Chain {
        qsizetype end = -1; // exclusive
        std::vector<std::pair<qsizetype, qsizetype>> operands;
        std::vector<bool> compound;
    };
    // The & chains at the top of a range, by their first token.
    std::map<qsizetype, Chain> chains(qsizetype begin, qsizetype end) const {
        std::map<qsizetype, Chain> out;
        for (qsizetype i = begin; i < end; ++i) {
            if (isPunct(i, u"(")) {
                i = closing(i, end);
                continue;
            }
            if (!isPunct(i, u"&"))
                continue;
            Chain c;
            bool compound = false;
            const qsizetype first = operandStart(i, begin, compound);
            if (first < 0)
                continue;
            c.operands.push_back({first, i});
            c.compound.push_back(compound);
            qsizetype amp = i;
            for (;;) {
                compound = false;
                const qsizetype from = nextSig(amp, end);
                const qsizetype to = from < 0 ? -1 : operandEnd(from, end, compound);
                if (to < 0)
                    break;
                c.operands.push_back({amp + 1, to});
                c.compound.push_back(compound);
                c.end = to;
                const qsizetype n = nextSig(to - 1, end);
                if (!isPunct(n, u"&"))
                    break;
                amp = n;
            }
            if (c.end < 0)
                continue;
            i = c.end - 1;
            out.emplace(first, std::move(c));
        }
        return out;
    }
    bool isNameToken(qsizetype k) const {
        return has(k) &&
            (m_toks[k].kind == Tok::Word || m_toks[k].kind == Tok::BracketIdent || m_toks[k].kind == Tok::QuotedIdent);
    }
    QString nameText(qsizetype k) const {
        const Token& t = m_toks[k];
        if (t.kind == Tok::BracketIdent)
            return bracketContent(t.text);
        return t.kind == Tok::QuotedIdent || (t.kind == Tok::String && t.text.startsWith(u'\'')) ? unquoted(t.text)
                                                                                                 : t.text.toString();
    }
    // The name token at k is SQL Server's owner "dbo" (asked of every qualified name).
    bool isDbo(qsizetype k) const {
        return m_toks[k].kind == Tok::Word ? m_toks[k].text.compare(u"dbo", Qt::CaseInsensitive) == 0
                                           : nameText(k).compare(u"dbo", Qt::CaseInsensitive) == 0;
    }
    // For the first part of "db.dbo.name", "db..name" or "dbo.name", the index of the name
    // the qualifiers lead to; i for anything else. SQL Server's owner and database are
    // the connection's own here.
    qsizetype qualifiedName(qsizetype i, qsizetype begin, qsizetype end) const {
        if (!isNameToken(i) || (i > begin && isPunct(i - 1, u".")) || !isPunct(i + 1, u"."))
            return i;
        if (isPunct(i + 2, u".") && isNameToken(i + 3))
            return i + 3;
        if (!isNameToken(i + 2) || i + 2 >= end)
            return i;
        if (isDbo(i + 2) && isPunct(i + 3, u".") && isNameToken(i + 4))
            return i + 4;
        if (isDbo(i))
            return i + 2;
        return i;
    }
    // SQL Server's "+" joins texts: a "+" next to a text literal (and not to a number), or
    // between two operands known to be texts (text columns, text functions, groups that join
    // texts; names given) becomes "||", which gives Null for a Null operand as "+" does there.
    bool joinsText(qsizetype plus, qsizetype begin, qsizetype end) const {
        const qsizetype p = prevSig(plus, begin), n = nextSig(plus, end);
        if (p < 0 || n < 0 || m_toks[p].kind == Tok::Number || m_toks[n].kind == Tok::Number)
            return false;
        if ((m_toks[p].kind == Tok::String && !typedLiteral(p, begin)) || m_toks[n].kind == Tok::String)
            return true;
        return textEndsAt(p, begin, end) && textStartsAt(n, begin, end);
    }
    // A typed literal (timestamp '2003-01-01', interval '1 day') is no text.
    bool typedLiteral(qsizetype string, qsizetype begin) const {
        const qsizetype type = prevSig(string, begin);
        return isWord(type, "TIMESTAMP") || isWord(type, "DATE") || isWord(type, "TIME") || isWord(type, "INTERVAL");
    }
    // The operand whose last token is k is a text.
    bool textEndsAt(qsizetype k, qsizetype begin, qsizetype end) const {
        if (!has(k))
            return false;
        if (m_toks[k].kind == Tok::String)
            return !typedLiteral(k, begin);
        if (isPunct(k, u")")) {
            const qsizetype open = opening(k, begin);
            if (open < 0)
                return false;
            const qsizetype f = prevSig(open, begin);
            const bool call = f >= 0 && m_toks[f].kind == Tok::Word &&
                (!syntax(f) || isWord(f, "CAST") || isWord(f, "LEFT") || isWord(f, "RIGHT") || isWord(f, "ISNULL"));
            return call ? textCall(f, open, k, end) : textGroup(open + 1, k);
        }
        return isNameToken(k) && m_names && names(k) && names(k)->text && !isPunct(nextSig(k, end), u"(");
    }
    // The operand whose first token is k is a text.
    bool textStartsAt(qsizetype k, qsizetype begin, qsizetype end) const {
        if (!has(k))
            return false;
        if (m_toks[k].kind == Tok::String)
            return true;
        if (isPunct(k, u"("))
            return textGroup(k + 1, closing(k, end));
        if (m_toks[k].kind == Tok::Word && isPunct(nextSig(k, end), u"("))
            return textCall(k, nextSig(k, end), closing(nextSig(k, end), end), end);
        while (isPunct(k + 1, u".") && isNameToken(k + 2))
            k += 2; // the column of a qualified name
        return textEndsAt(k, begin, end);
    }
    // A parenthesised group (without its parentheses) that is a text.
    bool textGroup(qsizetype from, qsizetype to) const {
        const qsizetype first = nextSig(from - 1, to);
        if (first < 0)
            return false;
        for (qsizetype k = first; k < to; ++k) {
            if (isPunct(k, u"("))
                k = closing(k, to);
            else if (isPunct(k, u"+") && joinsText(k, from, to))
                return true;
        }
        // Else one operand that is a text.
        qsizetype last = first;
        if (isPunct(first, u"("))
            last = closing(first, to);
        else if (m_toks[first].kind == Tok::Word && isPunct(nextSig(first, to), u"("))
            last = closing(nextSig(first, to), to);
        else
            while (isPunct(last + 1, u".") && isNameToken(last + 2))
                last += 2;
        return last == prevSig(to, from) && textStartsAt(first, from, to);
    }
    // A call of a function that gives text.
    bool textCall(qsizetype f, qsizetype open, qsizetype close, qsizetype end) const {
        static const QSet<QString> text = {
            QStringLiteral("UCASE"),   QStringLiteral("LCASE"),     QStringLiteral("UPPER"),
            QStringLiteral("LOWER"),   QStringLiteral("LTRIM"),     QStringLiteral("RTRIM"),
            QStringLiteral("TRIM"),    QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
            QStringLiteral("MID"),     QStringLiteral("SUBSTRING"), QStringLiteral("SUBSTR"),
            QStringLiteral("REPLACE"), QStringLiteral("CSTR"),      QStringLiteral("FORMAT"),
            QStringLiteral("CONCAT"),  QStringLiteral("SPACE"),     QStringLiteral("REPLICATE"),
            QStringLiteral("STR"),     QStringLiteral("CHAR"),      QStringLiteral("CHR"),
            QStringLiteral("NCHAR"),   QStringLiteral("STUFF"),     QStringLiteral("REVERSE")};
        static const QSet<QString> textTypes = {
            QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"), QStringLiteral("CHAR"),  QStringLiteral("NCHAR"),
            QStringLiteral("TEXT"),    QStringLiteral("NTEXT"),    QStringLiteral("CITEXT")};
        if (close >= end)
            return false;
        const QString name = upperWord(f);
        if (text.contains(name))
            return true;
        if (textIs(name, u"CAST")) { // CAST(x AS varchar(10))
            for (qsizetype k = close; k > open; --k)
                if (isWord(k, "AS"))
                    return has(nextSig(k, close)) && textTypes.contains(upperWord(nextSig(k, close)));
            return false;
        }
        const qsizetype first = nextSig(open, close);
        if (textIs(name, u"CONVERT")) // CONVERT(varchar(10), x)
            return first >= 0 && m_toks[first].kind == Tok::Word && textTypes.contains(upperWord(first));
        if (textIs(name, u"ISNULL") || textIs(name, u"NZ") || textIs(name, u"COALESCE"))
            return first >= 0 && textStartsAt(first, open + 1, close);
        return false;
    }
    // SQLite: the literal at i as the text dates are kept in, when it reads as a date and
    // is compared with a date column; empty otherwise.
    QString dateTextForColumn(qsizetype i, qsizetype begin, qsizetype end) const {
        if (pg() || !(m_toks[i].text.startsWith(u'\'') || m_toks[i].text.startsWith(u'"')) ||
            !comparedWithDateColumn(i, i, begin, end))
            return {};
        QString text = unquoted(m_toks[i].text).trimmed();
        static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d\d)(\d\d)$)"));
        if (const auto m = compact.match(text); m.hasMatch())
            text = QStringLiteral("%1-%2-%3").arg(m.captured(1), m.captured(2), m.captured(3));
        const auto parts = ParseDateText(text);
        return parts ? u'\'' + SqliteDateText(parts->date, parts->time) + u'\'' : QString();
    }
    // The last token of the date column (names given) whose name begins at k, qualified or
    // not ([Orders].[OrderDate]); -1 when no date column begins there.
    qsizetype dateColumnEnd(qsizetype k, qsizetype end) const {
        while (isPunct(k + 1, u".") && isNameToken(k + 2))
            k += 2;
        return isNameToken(k) && names(k) && names(k)->date && !isPunct(nextSig(k, end), u"(") ? k : -1;
    }
    struct DateConstant {
        DateParts value;
        qsizetype last = -1; // its last token
        QString expression; // for Now() and Date(): their translation, value unused
        bool dayStart = false; // Date(): the expression gives a day's start
    };
    // The date constant beginning at k: #5/20/1996#, a text that reads as a date ('1996-05-20',
    // '19960520'), a number or constant expression (a date serial), Now() or Date().
    std::optional<DateConstant> dateConstant(qsizetype k, qsizetype begin, qsizetype end, const Context& ctx) {
        if (!has(k) || k >= end)
            return std::nullopt;
        const Token& t = m_toks[k];
        if (t.kind == Tok::Date)
            return DateConstant{t.date, k, {}, false};
        if ((isWord(k, "NOW") || isWord(k, "GETDATE") || isWord(k, "DATE")) && isPunct(nextSig(k, end), u"(") &&
            isPunct(nextSig(nextSig(k, end), end), u")")) {
            const qsizetype close = nextSig(nextSig(k, end), end);
            return DateConstant{{}, close, range(k, close + 1, ctx).trimmed(), isWord(k, "DATE")};
        }
        if (t.kind == Tok::Number) {
            const qsizetype last = constantEnd(k, end);
            const std::optional<double> serial = constantValue(k, last);
            if (!serial || *serial <= -657435 || *serial >= 2958466) // years 100-9999
                return std::nullopt;
            const QDateTime date = vb::SerialToDate(*serial);
            return DateConstant{{date.date(), date.time()}, last, {}, false};
        }
        if (!((t.kind == Tok::String && t.text.startsWith(u'\'')) ||
              (t.kind == Tok::QuotedIdent && !quotedIsName(k, begin, end, ctx))))
            return std::nullopt;
        QString text = unquoted(t.text).trimmed();
        static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d\d)(\d\d)$)"));
        if (const auto m = compact.match(text); m.hasMatch())
            text = QStringLiteral("%1-%2-%3").arg(m.captured(1), m.captured(2), m.captured(3));
        const auto parts = ParseDateText(text);
        return parts ? std::optional<DateConstant>({*parts, k, {}, false}) : std::nullopt;
    }
    // Nothing binding tighter than a comparison follows the operand ending at k.
    bool operandEndsAt(qsizetype k, qsizetype end) const {
        const qsizetype n = nextSig(k, end);
        return !isArith(n) && !isPunct(n, u"&") && !isPunct(n, u".") && !isWord(n, "COLLATE");
    }
    // An operand of a comparison may begin after the token p: nothing binding tighter stands
    // before it, and it is no assignment of UPDATE ... SET.
    bool comparisonMayStartAfter(qsizetype p, qsizetype begin) const {
        if (p < 0 || isPunct(p, u"(") || isWord(p, "AND") || isWord(p, "OR") || isWord(p, "NOT") ||
            isWord(p, "WHERE") || isWord(p, "ON") || isWord(p, "HAVING") || isWord(p, "WHEN") ||
            isWord(p, "THEN") || isWord(p, "ELSE") || isWord(p, "SELECT"))
            return true;
        if (!isPunct(p, u","))
            return false;
        for (qsizetype k = prevSig(p, begin); k >= 0; k = prevSig(k, begin)) { // a list: SELECT's or SET's
            if (isPunct(k, u")"))
                k = opening(k, begin);
            if (k < 0 || isPunct(k, u"(") || isWord(k, "SELECT"))
                return k >= 0;
            if (isWord(k, "SET"))
                return false;
        }
        return true;
    }
    // A comparison operator at k, as SqliteDateComparison names it; empty for none.
    QStringView comparisonOperator(qsizetype k, bool mirrored) const {
        if (!has(k) || m_toks[k].kind != Tok::Punct)
            return {};
        const QStringView t = m_toks[k].text;
        if (t == u"=" || t == u"==")
            return u"=";
        if (t == u"<>" || t == u"!=")
            return u"<>";
        static const char16_t* const ops[][2] = {{u"<", u">"}, {u">", u"<"}, {u"<=", u">="}, {u">=", u"<="}};
        for (const auto& op : ops)
            if (t == QStringView(op[0]))
                return mirrored ? QStringView(op[1]) : QStringView(op[0]);
        return {};
    }
    // SQLite: a date column compared with date constants (=, <>, <, >, <=, >=, [NOT] BETWEEN,
    // [NOT] IN, the column on either side) beginning at token i, as SqliteDateComparison
    // writes it, so that a column of "1996-05-20" texts matches #5/20/1996#; `last` receives
    // its last token. Empty where no such comparison begins (names given).
    QString dateComparison(qsizetype i, qsizetype begin, qsizetype end, const Context& ctx, qsizetype& last) {
        if (pg() || !m_names || ctx.ddl)
            return {};
        // The cheap tests first: every name and literal of every statement comes here.
        if (const qsizetype col = dateColumnEnd(i, end); col >= 0)
            return comparisonMayStartAfter(prevSig(i, begin), begin) ? dateColumnComparison(i, col, begin, end, ctx, last)
                                                                      : QString();
        const qsizetype op = nextSig(isNumber(i) ? constantEnd(i, end) : i, end);
        const QStringView how = comparisonOperator(op, true);
        const qsizetype first = how.isEmpty() ? -1 : nextSig(op, end);
        const qsizetype col = first < 0 ? -1 : dateColumnEnd(first, end);
        if (col < 0 || !operandEndsAt(col, end) || !comparisonMayStartAfter(prevSig(i, begin), begin))
            return {};
        const auto c = dateConstant(i, begin, end, ctx);
        if (!c || nextSig(c->last, end) != op)
            return {};
        last = col;
        return compareWithDate(range(first, col + 1, ctx).trimmed(), how, *c);
    }
    static QString compareWithDate(const QString& column, QStringView how, const DateConstant& c) {
        return c.expression.isEmpty() ? SqliteDateComparison(column, how, c.value)
                                      : SqliteDateComparison(column, how, c.expression, c.dayStart);
    }
    QString dateColumnComparison(qsizetype i, qsizetype col, qsizetype begin, qsizetype end, const Context& ctx,
                                 qsizetype& last) {
        qsizetype op = nextSig(col, end);
        const bool negated = isWord(op, "NOT");
        if (negated)
            op = nextSig(op, end);
        const bool comparison = !negated && !comparisonOperator(op, false).isEmpty();
        if (!comparison && !isWord(op, "BETWEEN") && !(isWord(op, "IN") && isPunct(nextSig(op, end), u"(")))
            return {};
        const QString column = range(i, col + 1, ctx).trimmed(); // no comparison inside: no recursion
        auto compared = [&](QStringView how, const DateConstant& c) { return compareWithDate(column, how, c); };
        if (comparison) {
            const QStringView how = comparisonOperator(op, false);
            const auto c = dateConstant(nextSig(op, end), begin, end, ctx);
            if (!c || !operandEndsAt(c->last, end))
                return {};
            last = c->last;
            return compared(how, *c);
        }
        QStringList parts;
        if (isWord(op, "BETWEEN")) {
            const auto low = dateConstant(nextSig(op, end), begin, end, ctx);
            const qsizetype andAt = low ? nextSig(low->last, end) : -1;
            const auto high = isWord(andAt, "AND") ? dateConstant(nextSig(andAt, end), begin, end, ctx) : std::nullopt;
            if (!high || !operandEndsAt(high->last, end))
                return {};
            parts << compared(u">=", *low) << compared(u"<=", *high);
            last = high->last;
        } else if (isWord(op, "IN") && isPunct(nextSig(op, end), u"(")) {
            const qsizetype close = closing(nextSig(op, end), end);
            for (qsizetype k = nextSig(op, end); k < close;) {
                const auto c = dateConstant(nextSig(k, close), begin, close, ctx);
                const qsizetype after = c ? nextSig(c->last, end) : -1;
                if (!c || !(isPunct(after, u",") || after == close))
                    return {};
                parts << compared(u"=", *c);
                k = after;
            }
            if (close >= end || parts.isEmpty())
                return {};
            last = close;
        } else {
            return {};
        }
        const QString joined = u'(' + parts.join(isWord(op, "IN") ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + u')';
        return negated ? QStringLiteral("NOT ") + joined : joined;
    }
    // The literal from first to last is compared with a date column (=, <, BETWEEN, ...;
    // names given).
    bool comparedWithDateColumn(qsizetype first, qsizetype last, qsizetype begin, qsizetype end) const {
        if (!m_names)
            return false;
        auto dateColumn = [&](qsizetype k) { return dateColumnEnd(k, end) >= 0; };
        auto columnBefore = [&](qsizetype op) {
            qsizetype k = prevSig(op, begin);
            while (isPunct(prevSig(k, begin), u".") && isNameToken(prevSig(prevSig(k, begin), begin)))
                k = prevSig(prevSig(k, begin), begin);
            return dateColumn(k);
        };
        const qsizetype p = prevSig(first, begin), n = nextSig(last, end);
        if ((comparisonAt(p) && !isWord(p, "LIKE") && !isWord(p, "ILIKE") && columnBefore(p)) ||
            (comparisonAt(n) && !isWord(n, "LIKE") && !isWord(n, "ILIKE") && dateColumn(nextSig(n, end))) ||
            (isWord(p, "BETWEEN") && columnBefore(p)))
            return true;
        if (!isWord(p, "AND"))
            return false;
        const qsizetype low = prevSig(p, begin);
        const qsizetype between = prevSig(isNumber(low) ? constantStart(low, begin) : low, begin);
        return low >= 0 &&
            (m_toks[low].kind == Tok::String || m_toks[low].kind == Tok::QuotedIdent ||
             m_toks[low].kind == Tok::Number) &&
            isWord(between, "BETWEEN") && columnBefore(between);
    }
    bool isNumber(qsizetype k) const { return has(k) && m_toks[k].kind == Tok::Number; }
    bool arithmeticAt(qsizetype k) const {
        return isPunct(k, u"+") || isPunct(k, u"-") || isPunct(k, u"*") || isPunct(k, u"/");
    }
    // A constant expression: numbers joined by + - * / ("2025-01-31" written without quotes).
    // Its first and last token, from one of its numbers.
    qsizetype constantStart(qsizetype i, qsizetype begin) const {
        for (qsizetype op = prevSig(i, begin); arithmeticAt(op) && isNumber(prevSig(op, begin)); op = prevSig(i, begin))
            i = prevSig(op, begin);
        return i;
    }
    qsizetype constantEnd(qsizetype i, qsizetype end) const {
        for (qsizetype op = nextSig(i, end); arithmeticAt(op) && isNumber(nextSig(op, end)); op = nextSig(i, end))
            i = nextSig(op, end);
        return i;
    }
    // Its value, * and / before + and -; none for a division by zero.
    std::optional<double> constantValue(qsizetype first, qsizetype last) const {
        double sum = 0, term = m_toks[first].text.toDouble();
        for (qsizetype k = first; k != last;) {
            const qsizetype op = nextSig(k, last + 1), number = nextSig(op, last + 1);
            const double v = m_toks[number].text.toDouble();
            if (isPunct(op, u"*")) {
                term *= v;
            } else if (isPunct(op, u"/")) {
                if (v == 0)
                    return std::nullopt;
                term /= v;
            } else {
                sum += term;
                term = isPunct(op, u"-") ? -v : v;
            }
            k = number;
        }
        return sum + term;
    }
    bool comparisonAt(qsizetype k) const {
        if (k < 0)
            return false;
        const Token& t = m_toks[k];
        return isComparison(t) || isWord(k, "LIKE") || isWord(k, "ILIKE") ||
            (t.kind == Tok::Punct &&
             (textIs(t.text, u"<") || textIs(t.text, u">") || textIs(t.text, u"<=") || textIs(t.text, u">=")));
    }
    QString chain(qsizetype first, const Chain& c, qsizetype begin, qsizetype end, const Context& ctx) {
        Context inner = ctx;
        inner.like = isWord(prevSig(first, begin), "LIKE") || isWord(prevSig(first, begin), "ILIKE");
        QStringList parts;
        for (size_t k = 0; k < c.operands.size(); ++k) {
            const QString text = range(c.operands[k].first, c.operands[k].second, inner).trimmed();
            parts << (c.compound[k] ? u'(' + text + u')' : text);
        }
        const QString joined = parts.join(QStringLiteral(" || "));
        if (pg() && (comparisonAt(prevSig(first, begin)) || comparisonAt(nextSig(c.end - 1, end))))
            return QStringLiteral("CAST(%1 AS citext)").arg(joined);
        return joined;
    }

    // A word that names a column or table here (not syntax, not a function).
    bool isNameWord(qsizetype i, qsizetype begin, qsizetype end, const Context& ctx) const {
        if (!has(i) || m_toks[i].kind != Tok::Word)
            return false;
        if (syntax(i, ctx.ddl))
            return false;
        const QString& u = upperWord(i);
        const qsizetype prev = prevSig(i, begin);
        if ((textIs(u, u"FIRST") || textIs(u, u"LAST")) && isWord(prev, "NULLS"))
            return false;
        if (textIs(u, u"KEY") && (isWord(prev, "PRIMARY") || isWord(prev, "FOREIGN")))
            return false;
        if (isPunct(prev, u"::"))
            return false;
        // A typed literal: TIMESTAMP '2003-12-31 00:00:00'.
        if ((textIs(u, u"TIMESTAMP") || textIs(u, u"DATE") || textIs(u, u"TIME") || textIs(u, u"INTERVAL")) &&
            i + 2 < end && m_toks[i + 1].kind == Tok::Space && m_toks[i + 2].kind == Tok::String)
            return false;
        return !isPunct(nextSig(i, end), u"(") || namePositionBeforeParen(prev, ctx); // else a function
    }
    // Before "(" a word names a table (INSERT INTO t (...), CREATE TABLE t (...)), else a function.
    bool namePositionBeforeParen(qsizetype prev, const Context& ctx) const {
        return isWord(prev, "INTO") || isWord(prev, "TABLE") || isWord(prev, "REFERENCES") || isWord(prev, "EXISTS") ||
            isWord(prev, "VIEW") || (ctx.ddl && isWord(prev, "ON"));
    }
    bool isNameOperand(qsizetype i, qsizetype begin, qsizetype end, const Context& ctx) const {
        if (!has(i))
            return false;
        const Tok k = m_toks[i].kind;
        return k == Tok::BracketIdent || k == Tok::QuotedIdent || isNameWord(i, begin, end, ctx);
    }
    // PostgreSQL: 0, 1, True and False compared with a column become the untyped literals '0'
    // and '1', which take the column's type: the same text then works on boolean and on
    // number columns (qzFlag <> 0, qzSelect = True).
    bool comparedWithColumn(qsizetype i, qsizetype begin, qsizetype end, const Context& ctx) const {
        const qsizetype p = prevSig(i, begin);
        if (p >= 0 && isComparison(m_toks[p]) && isNameOperand(prevSig(p, begin), begin, end, ctx))
            return true;
        const qsizetype n = nextSig(i, end);
        return n >= 0 && isComparison(m_toks[n]) && isNameOperand(nextSig(n, end), begin, end, ctx);
    }

    void put(Level& L, QStringView text) {
        L.out += text;
        L.lastSigEnd = L.out.size();
    }
    // A name, quoted; with names on PostgreSQL as the database spells it.
    void putName(Level& L, QStringView written) {
        appendQuotedName(L.out, m_names && pg() ? QStringView(resolved(written)) : written);
        L.lastSigEnd = L.out.size();
    }
    void insertAtSig(Level& L, const QString& text) {
        L.out.insert(L.lastSigEnd, text);
        L.lastSigEnd += text.size();
    }
    // Null sorts as the smallest value on Jet, SQL Server and SQLite; PostgreSQL is told so.
    void endOrderItem(Level& L) {
        if (L.orderBy && L.itemHasContent && !L.itemHasNulls)
            insertAtSig(L, L.itemDesc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
        L.itemHasNulls = L.itemDesc = L.itemHasContent = false;
    }
    // The items of a list at its top level (select items, order keys), split at its commas.
    std::vector<QString> topLevelItems(const QString& list) const {
        std::vector<QString> out;
        const std::vector<Token> toks = tokenize(list, m_target);
        int depth = 0;
        QString item;
        for (const Token& t : toks) {
            if (t.kind == Tok::Punct && textIs(t.text, u"("))
                ++depth;
            else if (t.kind == Tok::Punct && textIs(t.text, u")"))
                --depth;
            if (depth == 0 && t.kind == Tok::Punct && textIs(t.text, u",")) {
                out.push_back(item.trimmed());
                item.clear();
            } else {
                item += t.text;
            }
        }
        out.push_back(item.trimmed());
        return out;
    }
    struct SelectItem {
        QString expression, alias; // alias unquoted, empty when none
    };
    SelectItem selectItem(const QString& item) const {
        const std::vector<Token> toks = tokenize(item, m_target);
        int depth = 0;
        qsizetype as = -1;
        for (size_t k = 0; k < toks.size(); ++k) {
            const Token& t = toks[k];
            depth += t.kind == Tok::Punct ? (textIs(t.text, u"(") ? 1 : textIs(t.text, u")") ? -1 : 0) : 0;
            if (depth == 0 && t.kind == Tok::Word && t.text.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
                as = qsizetype(k);
        }
        if (as < 0)
            return {item, {}};
        QString alias;
        for (size_t k = size_t(as) + 1; k < toks.size(); ++k)
            if (toks[k].kind != Tok::Space && toks[k].kind != Tok::Comment)
                alias += toks[k].kind == Tok::QuotedIdent ? unquoted(toks[k].text) : toks[k].text.toString();
        return {item.left(toks[size_t(as)].text.data() - item.data()).trimmed(), alias};
    }
    // The last part of a (qualified) name, unquoted; empty for anything that is not a name.
    QString columnName(const QString& expression) const {
        static const QRegularExpression name(QStringLiteral(R"(^(?:(?:"[^"]*"|\w+)\s*\.\s*)*("[^"]*"|\w+)$)"));
        const auto m = name.match(expression.trimmed());
        if (!m.hasMatch() || m.captured(1)[0].isDigit())
            return {};
        const QString n = m.captured(1);
        return n.startsWith(u'"') ? unquoted(n) : n;
    }

    // TOP n with ORDER BY: the first n rows and those tied with the n-th, as Jet and
    // SQL Server's WITH TIES return them, in every shape. PostgreSQL does it itself; SQLite
    // limits the statement to the count of its rows ranked n or better, ranked over the
    // order keys (ordinals and aliases read as the select items they name), or, with
    // DISTINCT or a UNION, over the rows the statement returns.
    QString topWithTies(const Level& L) const {
        const QString plain = QStringLiteral(" LIMIT ") + L.pendingLimit;
        if (L.ownLimit)
            Untranslatable(QStringLiteral("TOP %1 together with LIMIT, OFFSET or FETCH").arg(L.pendingLimit));
        if (L.orderKeysOut < 0 || L.fromOut < L.statementOut || L.fromOut > L.orderOut || L.selectOut < 0)
            return plain;
        if (pg())
            return QStringLiteral(" FETCH FIRST %1 ROWS WITH TIES").arg(L.pendingLimit);
        std::vector<SelectItem> items;
        QString list = L.out.mid(L.selectOut, L.fromOut - L.selectOut).trimmed();
        static const QRegularExpression quantifier(QStringLiteral(R"(^(DISTINCT|ALL)\b)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        list.remove(quantifier);
        for (const QString& item : topLevelItems(list))
            items.push_back(selectItem(item));
        const bool overRows = L.distinct || L.setOperation;
        bool star = false;
        QStringList projection; // over rows: every item, named by its place
        for (size_t k = 0; k < items.size(); ++k) {
            const bool isStar = items[k].expression.endsWith(u'*') && items[k].alias.isEmpty();
            star = star || isStar;
            projection << (isStar ? items[k].expression
                                  : QStringLiteral("%1 AS qz_c%2").arg(items[k].expression).arg(k + 1));
        }
        auto itemAt = [&](const QString& expression) -> qsizetype {
            bool whole = false;
            const int ordinal = expression.toInt(&whole);
            if (whole)
                return ordinal >= 1 && ordinal <= int(items.size()) ? ordinal - 1 : -2;
            const QString name = columnName(expression);
            for (size_t k = 0; !name.isEmpty() && k < items.size(); ++k)
                if (items[k].alias.compare(name, Qt::CaseInsensitive) == 0)
                    return qsizetype(k);
            if (!overRows)
                return -1;
            for (size_t k = 0; k < items.size(); ++k)
                if (items[k].alias.isEmpty() &&
                    (items[k].expression.compare(expression, Qt::CaseInsensitive) == 0 ||
                     (!name.isEmpty() && columnName(items[k].expression).compare(name, Qt::CaseInsensitive) == 0)))
                    return qsizetype(k);
            return -1;
        };
        QStringList keys;
        static const QRegularExpression direction(QStringLiteral(R"(\s+(ASC|DESC)$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        for (const QString& key : topLevelItems(L.out.mid(L.orderKeysOut, L.lastSigEnd - L.orderKeysOut))) {
            if (key.isEmpty())
                continue; // a text cut short, for the engine to refuse
            const auto d = direction.match(key);
            const QString expression = d.hasMatch() ? key.left(d.capturedStart()).trimmed() : key;
            const QString suffix = d.hasMatch() ? d.captured() : QString();
            const qsizetype k = itemAt(expression);
            if (k == -2)
                Untranslatable(QStringLiteral("ORDER BY %1 beyond the selected columns").arg(expression));
            if (k >= 0 && !overRows)
                keys << items[size_t(k)].expression + suffix;
            else if (k >= 0)
                keys << QStringLiteral("qz_c%1").arg(k + 1) + suffix;
            else if (!overRows)
                keys << key;
            else if (star && !columnName(expression).isEmpty())
                keys << quoteName(columnName(expression)) + suffix;
            else
                Untranslatable(QStringLiteral("TOP %1 with %2 ordered by %3, which it does not select")
                                   .arg(L.pendingLimit,
                                        L.distinct ? QStringLiteral("DISTINCT") : QStringLiteral("UNION"), expression));
        }
        if (keys.isEmpty())
            return plain;
        const QString from = L.out.mid(L.fromOut, L.orderOut - L.fromOut).trimmed();
        const QString rows = overRows ? QStringLiteral("FROM (SELECT %1%2 %3) AS qz_rows")
                                            .arg(L.distinct ? QStringLiteral("DISTINCT ") : QString(),
                                                 projection.join(QStringLiteral(", ")), from)
                                      : from;
        return QStringLiteral(" LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY %1) AS qz_rank %2) AS qz_top "
                              "WHERE qz_rank <= %3)")
            .arg(keys.join(QStringLiteral(", ")), rows, L.pendingLimit);
    }
    void endStatement(Level& L) {
        endOrderItem(L);
        L.orderBy = false;
        if (!L.pendingLimit.isEmpty() && L.limitPercent) {
            const QString statement = L.out.mid(L.statementOut, L.lastSigEnd - L.statementOut).trimmed();
            insertAtSig(L,
                        QStringLiteral(" LIMIT (SELECT (count(*) * %1 + 99) / 100 FROM (%2) AS qz_top)")
                            .arg(L.pendingLimit, statement));
        } else if (!L.pendingLimit.isEmpty()) {
            insertAtSig(L, topWithTies(L));
        }
        L.pendingLimit.clear();
        L.selectOut = L.fromOut = L.orderOut = L.orderKeysOut = -1;
        L.distinct = L.setOperation = L.ownLimit = false;
        L.limitPercent = false;
        L.likeOperand = false;
        L.statementStart = true;
        L.fetch = false;
    }

    QString likePattern(QStringView literal) const {
        QString s = literal.toString();
        if (!s.contains(u'*') && !s.contains(u'?'))
            return s;
        for (qsizetype k = 1; k + 1 < s.size(); ++k) {
            if (s[k] == u'*')
                s[k] = u'%';
            else if (s[k] == u'?')
                s[k] = u'_';
        }
        return s;
    }

    static bool hasCharacterList(QStringView literal) {
        const qsizetype open = literal.indexOf(u'[');
        return open > 0 && literal.indexOf(u']', open + 1) > open + 1;
    }
    // A LIKE pattern literal as an anchored regular expression literal.
    static QString likeRegex(QStringView literal) {
        QStringView s = literal.sliced(literal.indexOf(u'\'') + 1);
        if (s.endsWith(u'\''))
            s.chop(1);
        QString re = QStringLiteral("^");
        for (qsizetype k = 0; k < s.size(); ++k) {
            const QChar c = s[k];
            if (c == u'\'' && k + 1 < s.size() && s[k + 1] == u'\'') {
                re += QStringLiteral("''");
                ++k;
            } else if (c == u'*' || c == u'%') {
                re += QStringLiteral(".*");
            } else if (c == u'?' || c == u'_') {
                re += u'.';
            } else if (c == u'#') {
                re += QStringLiteral("[0-9]");
            } else if (c == u'[' && s.indexOf(u']', k + 1) > k + 1) {
                const qsizetype close = s.indexOf(u']', k + 1);
                QStringView list = s.sliced(k + 1, close - k - 1);
                re += u'[';
                if (list.startsWith(u'!') || list.startsWith(u'^')) {
                    re += u'^';
                    list = list.sliced(1);
                }
                for (QChar m : list) {
                    if (m == u'\\' || m == u'[' || m == u'^')
                        re += u'\\';
                    re += m;
                }
                re += u']';
                k = close;
            } else {
                if (QStringView(u"\\^$.|+()[]{}").contains(c))
                    re += u'\\';
                re += c;
            }
        }
        return u'\'' + re + QStringLiteral("$'");
    }

    QString dateLiteral(const DateParts& d) const {
        const QString text = QLatin1Char('\'') + SqliteDateText(d.date, d.time) + QLatin1Char('\'');
        return pg() ? QStringLiteral("TIMESTAMP ") + text : text;
    }

    // Splits the arguments between "(" at open and ")" at close and translates each;
    // rawFirst receives the first as written.
    QStringList arguments(qsizetype open, qsizetype close, const Context& ctx, QString* rawFirst = nullptr) {
        QStringList args;
        qsizetype from = open + 1;
        int depth = 0;
        for (qsizetype k = open + 1; k < close; ++k) {
            if (isPunct(k, u"("))
                ++depth;
            else if (isPunct(k, u")"))
                --depth;
            else if (depth == 0 && isPunct(k, u",")) {
                args << range(from, k, ctx).trimmed();
                from = k + 1;
                continue;
            }
            if (rawFirst && args.isEmpty())
                *rawFirst += m_toks[k].text;
        }
        if (from < close || !args.isEmpty())
            args << range(from, close, ctx).trimmed();
        return args;
    }

    // A function call from its name at i; returns its translation.
    QString function(qsizetype i, qsizetype open, qsizetype close, const Context& ctx) {
        const QString name = upperWord(i);
        Context inner = ctx;
        inner.castArg = textIs(name, u"CAST");
        QString rawFirst;
        const QStringList a = arguments(open, close, inner, &rawFirst);
        const auto n = a.size();
        const bool lite = !pg();
        auto call = [](const QString& f, const QStringList& args) { return f + u'(' + args.join(u", ") + u')'; };
        if (textIs(name, u"IIF") && n == 3)
            return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(a[0], a[1], a[2]);
        if (textIs(name, u"NZ") && n == 1)
            return call(QStringLiteral("coalesce"), {a[0], QStringLiteral("''")});
        if ((textIs(name, u"NZ") || textIs(name, u"ISNULL")) && n == 2) {
            // The replacement takes the first argument's type, as on SQL Server: on PostgreSQL
            // a number written as an untyped literal does (ISNULL(Region, 0) on a text column).
            static const QRegularExpression number(QStringLiteral(R"(^-?\d+(\.\d*)?$)"));
            if (pg() && number.match(a[1]).hasMatch())
                return call(QStringLiteral("coalesce"), {a[0], u'\'' + a[1] + u'\''});
            return call(QStringLiteral("coalesce"), a);
        }
        if (textIs(name, u"ISNULL") && n == 1)
            return u'(' + a[0] + QStringLiteral(" IS NULL)");
        if (textIs(name, u"UCASE"))
            return call(QStringLiteral("upper"), a);
        if (textIs(name, u"LCASE"))
            return call(QStringLiteral("lower"), a);
        if (textIs(name, u"LEN"))
            return call(QStringLiteral("length"), a);
        if (textIs(name, u"MID") && (n == 2 || n == 3))
            return call(QStringLiteral("substr"), a);
        if (textIs(name, u"LEFT") && n == 2)
            return call(QStringLiteral("substr"), {a[0], QStringLiteral("1"), a[1]});
        if (textIs(name, u"RIGHT") && n == 2)
            return lite ? QStringLiteral("substr(%1, max(length(%1) - (%2) + 1, 1))").arg(a[0], a[1])
                        : call(QStringLiteral("right"), a);
        // Searches ignore case, as every text comparison does.
        if ((textIs(name, u"INSTR") || textIs(name, u"CHARINDEX")) && n == 2) {
            const QString& text = textIs(name, u"INSTR") ? a[0] : a[1];
            const QString& sought = textIs(name, u"INSTR") ? a[1] : a[0];
            return QStringLiteral("%1(upper(%2), upper(%3))")
                .arg(lite ? QStringLiteral("instr") : QStringLiteral("strpos"), text, sought);
        }
        if ((textIs(name, u"NOW") || textIs(name, u"GETDATE")) && a.isEmpty())
            return lite ? QStringLiteral("datetime('now', 'localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
        if (textIs(name, u"DATE") && a.isEmpty())
            return lite ? QStringLiteral("datetime('now', 'localtime', 'start of day')")
                        : QStringLiteral("CAST(CURRENT_DATE AS TIMESTAMP)");
        if ((textIs(name, u"YEAR") || textIs(name, u"MONTH") || textIs(name, u"DAY")) && n == 1) {
            if (lite) {
                const char* f = textIs(name, u"YEAR") ? "%Y" : textIs(name, u"MONTH") ? "%m" : "%d";
                return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(f), a[0]);
            }
            return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(name, a[0]);
        }
        // PostgreSQL rounds to places only on numeric; the result is a Double, as on Jet.
        if (textIs(name, u"ROUND") && n == 2 && !lite)
            return QStringLiteral("CAST(round(CAST(%1 AS numeric), %2) AS double precision)").arg(a[0], a[1]);
        // SQLite keeps yes/no as 1 and 0: CStr of a yes/no column or literal is True or False.
        if (textIs(name, u"CSTR") && n == 1 && lite && isYesNo(rawFirst))
            return QStringLiteral("CASE WHEN (%1) IS NULL THEN NULL WHEN (%1) <> 0 THEN 'True' ELSE 'False' END")
                .arg(a[0]);
        if (auto other = detail::TranslateFunction(name, a, rawFirst, m_target))
            return *other;
        return m_toks[i].text.toString() + u'(' + a.join(QStringLiteral(", ")) + u')';
    }

    // An operand as written that is True, False or a yes/no column (names given).
    bool isYesNo(const QString& written) const {
        QString last;
        int count = 0;
        for (const Token& t : tokenize(written, m_target)) {
            if (t.kind == Tok::Space || t.kind == Tok::Comment || (t.kind == Tok::Punct && textIs(t.text, u".")))
                continue;
            if (t.kind != Tok::Word && t.kind != Tok::BracketIdent && t.kind != Tok::QuotedIdent)
                return false;
            last = t.kind == Tok::BracketIdent ? bracketContent(t.text)
                : t.kind == Tok::QuotedIdent   ? unquoted(t.text)
                                               : t.text.toString();
            ++count;
        }
        if (count == 1 &&
            (last.compare(u"True", Qt::CaseInsensitive) == 0 || last.compare(u"False", Qt::CaseInsensitive) == 0))
            return true;
        if (count == 0 || !m_names)
            return false;
        const SqlNames::Entry* e = m_names->find(last);
        return e && e->boolean;
    }

    // "SELECT [DISTINCT|ALL|DISTINCTROW] TOP n [PERCENT]": the first and last token of the
    // clause (with the blanks after it), the count and whether it is a percentage;
    // {-1, -1} when there is no TOP to move.
    std::pair<qsizetype, qsizetype> topClause(qsizetype select, qsizetype end, QString& limit, bool& percent) const {
        qsizetype k = nextSig(select, end);
        if (isWord(k, "DISTINCT") || isWord(k, "ALL") || isWord(k, "DISTINCTROW"))
            k = nextSig(k, end);
        if (!isWord(k, "TOP"))
            return {-1, -1};
        qsizetype num = nextSig(k, end);
        qsizetype last = num;
        if (isPunct(num, u"(")) {
            num = nextSig(num, end);
            last = nextSig(num, end);
            if (!isPunct(last, u")"))
                return {-1, -1};
        }
        if (num < 0 || m_toks[num].kind != Tok::Number)
            return {-1, -1};
        limit = m_toks[num].text.toString();
        percent = isWord(nextSig(last, end), "PERCENT");
        if (percent) {
            for (QChar c : limit)
                if (!isDigit(c))
                    return {-1, -1}; // a fractional percentage has no exact row count
            last = nextSig(last, end);
        }
        // SQL Server's WITH TIES is what Jet's TOP does anyway.
        if (isWord(nextSig(last, end), "WITH") && isWord(nextSig(nextSig(last, end), end), "TIES"))
            last = nextSig(nextSig(last, end), end);
        while (last + 1 < end && m_toks[last + 1].kind == Tok::Space)
            ++last;
        return {k, last};
    }

    // Jet's Yes, No, On and Off compared with something are True and False (On only after
    // the operator, where it cannot begin a join condition); a column of that name stays one.
    bool jetYesNo(qsizetype i, qsizetype prev, qsizetype next) const {
        const QString& u = upperWord(i);
        if (!textIs(u, u"YES") && !textIs(u, u"NO") && !textIs(u, u"ON") && !textIs(u, u"OFF"))
            return false;
        if (m_names && names(i) && !names(i)->spelling().isEmpty())
            return false;
        const bool after = prev >= 0 && (isComparison(m_toks[prev]) || isWord(prev, "THEN") || isWord(prev, "ELSE"));
        return after || (!textIs(u, u"ON") && next >= 0 && isComparison(m_toks[next]));
    }

    // One word of a range; may consume the tokens of a function call or mark "TOP n" skipped.
    void word(Level& L, qsizetype& i, qsizetype begin, qsizetype end, Context& ctx, qsizetype& skipFrom,
              qsizetype& skipTo) {
        const Token& t = m_toks[i];
        const QString& u = upperWord(i);
        if (std::exchange(L.statementStart, false) &&
            (textIs(u, u"CREATE") || textIs(u, u"ALTER") || textIs(u, u"DROP")))
            ctx.ddl = true;
        const qsizetype prev = prevSig(i, begin);
        const qsizetype next = nextSig(i, end);
        const bool orderByPending = std::exchange(L.orderByPending, false);
        if (syntax(i)) // AND, ESCAPE, THEN, ORDER, ... end a LIKE pattern
            L.likeOperand = false;
        // A call whose ")" is missing is copied as it stands, for the engine to refuse.
        if (isPunct(next, u"(") && !namePositionBeforeParen(prev, ctx) &&
            (!syntax(i) || textIs(u, u"LEFT") || textIs(u, u"RIGHT") || textIs(u, u"ISNULL") || textIs(u, u"CAST"))) {
            if (const qsizetype close = closing(next, end); close < end) {
                put(L, function(i, next, close, ctx));
                i = close;
                return;
            }
        }
        const bool typeHere = (ctx.castArg && isWord(prev, "AS")) || isPunct(prev, u"::");
        const bool fetchWord = L.fetch &&
            (textIs(u, u"FIRST") || textIs(u, u"NEXT") || textIs(u, u"ROW") || textIs(u, u"ROWS") ||
             textIs(u, u"ONLY"));
        if (textIs(u, u"SELECT")) {
            QString limit;
            bool percent = false;
            const auto [top, last] = topClause(i, end, limit, percent);
            put(L, t.text);
            if (top >= 0) {
                if (L.setOperation)
                    Untranslatable(QStringLiteral("TOP %1 after UNION, EXCEPT or INTERSECT").arg(limit));
                L.pendingLimit = limit;
                L.limitPercent = percent;
                L.selectOut = L.out.size();
                skipFrom = top;
                skipTo = last;
            }
        } else if (textIs(u, u"TRUE") || textIs(u, u"FALSE") || jetYesNo(i, prev, next)) {
            const bool yes = textIs(u, u"TRUE") || textIs(u, u"YES") || textIs(u, u"ON");
            if (!pg())
                put(L, yes ? QStringLiteral("1") : QStringLiteral("0"));
            else if (comparedWithColumn(i, begin, end, ctx))
                put(L, yes ? QStringLiteral("'1'") : QStringLiteral("'0'"));
            else
                put(L, yes ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else if (textIs(u, u"MOD")) {
            put(L, QStringLiteral("%"));
        } else if (textIs(u, u"DISTINCTROW") || textIs(u, u"DISTINCT")) {
            L.distinct = true;
            put(L, textIs(u, u"DISTINCT") ? t.text.toString() : QStringLiteral("DISTINCT"));
        } else if ((textIs(u, u"LIKE") || textIs(u, u"ILIKE")) && next >= 0 && m_toks[next].kind == Tok::String &&
                   hasCharacterList(m_toks[next].text)) {
            // Character lists ([A-D], [!A-D], [^A-D]) have no LIKE form: a regular expression
            // that ignores case as every text comparison does.
            if (pg() && isWord(prev, "NOT") &&
                L.out.mid(L.lastSigEnd - 3, 3).compare(u"NOT", Qt::CaseInsensitive) == 0) {
                L.out.remove(L.lastSigEnd - 3, 3);
                L.lastSigEnd -= 3;
                if (L.out.endsWith(QLatin1String("  ")))
                    L.out.chop(1);
                put(L, QStringLiteral("!~*"));
            } else {
                put(L, pg() ? QStringLiteral("~*") : QStringLiteral("REGEXP"));
            }
            for (qsizetype k = i + 1; k < next; ++k)
                L.out += m_toks[k].text;
            put(L, likeRegex(m_toks[next].text));
            i = next;
        } else if (textIs(u, u"LIKE") || textIs(u, u"ILIKE")) {
            L.likeOperand = true;
            put(L, t.text);
        } else if (textIs(u, u"ORDER") && isWord(next, "BY")) {
            endOrderItem(L);
            L.orderBy = false;
            L.orderByPending = true;
            L.orderOut = L.out.size();
            put(L, t.text);
        } else if (textIs(u, u"BY") && orderByPending) {
            put(L, t.text);
            L.orderKeysOut = L.out.size();
            L.orderBy = pg();
            L.itemHasContent = false;
        } else if (textIs(u, u"FROM") && L.fromOut < 0 && !L.pendingLimit.isEmpty()) {
            L.fromOut = L.out.size();
            put(L, t.text);
        } else if (textIs(u, u"LIMIT") || textIs(u, u"OFFSET") || textIs(u, u"FETCH") || textIs(u, u"UNION") ||
                   textIs(u, u"EXCEPT") || textIs(u, u"INTERSECT") || (textIs(u, u"FOR") && L.orderBy)) {
            endOrderItem(L);
            L.orderBy = false;
            L.fetch = L.fetch || textIs(u, u"FETCH");
            L.setOperation = L.setOperation || textIs(u, u"UNION") || textIs(u, u"EXCEPT") || textIs(u, u"INTERSECT");
            L.ownLimit = L.ownLimit || textIs(u, u"LIMIT") || textIs(u, u"FETCH") || textIs(u, u"OFFSET");
            put(L, t.text);
        } else if (L.orderBy && (textIs(u, u"ASC") || textIs(u, u"DESC"))) {
            L.itemDesc = textIs(u, u"DESC");
            put(L, t.text);
        } else if (L.orderBy && textIs(u, u"NULLS")) {
            L.itemHasNulls = true;
            put(L, t.text);
        } else {
            if (pg() && !typeHere && !fetchWord && isNameWord(i, begin, end, ctx))
                putName(L, t.text);
            else
                put(L, t.text);
        }
    }

    QString range(qsizetype begin, qsizetype end, Context ctx) {
        Level L;
        // Room for the range as written and a quarter more: growing the text as it is
        // written would copy it again and again.
        if (begin < end) {
            const QStringView last = m_toks[size_t(end - 1)].text;
            const qsizetype written = last.data() + last.size() - m_toks[size_t(begin)].text.data();
            L.out.reserve(written + written / 4 + 16);
        }
        L.likeOperand = std::exchange(ctx.like, false);
        const std::map<qsizetype, Chain> concatenations = chains(begin, end);
        qsizetype skipFrom = -1, skipTo = -1;
        for (qsizetype i = begin; i < end; ++i) {
            if (i >= skipFrom && i <= skipTo)
                continue;
            const Token& t = m_toks[i];
            if (!significant(i)) {
                L.out += t.text;
                continue;
            }
            if (L.orderBy && !(t.kind == Tok::Punct && textIs(t.text, u",")))
                L.itemHasContent = true;
            if (const qsizetype name = qualifiedName(i, begin, end); name > i) {
                i = name - 1; // [Northwind].[dbo].[Orders], dbo.Orders: the name alone
                continue;
            }
            if (qsizetype last = -1; t.kind != Tok::Punct) {
                if (const QString compared = dateComparison(i, begin, end, ctx, last); !compared.isEmpty()) {
                    put(L, compared);
                    i = last;
                    continue;
                }
            }
            if (t.kind == Tok::Punct && textIs(t.text, u"+") && joinsText(i, begin, end)) {
                put(L, QStringLiteral("||"));
                continue;
            }
            if (const auto c = concatenations.find(i); c != concatenations.end()) {
                put(L, chain(i, c->second, begin, end, ctx));
                L.statementStart = false;
                i = c->second.end - 1;
                continue;
            }
            switch (t.kind) {
                case Tok::Space:
                case Tok::Comment: break;
                case Tok::String: {
                    QStringView s = t.text;
                    if (!ctx.castArg && isWord(prevSig(i, begin), "AS") && s.startsWith(u'\'')) {
                        put(L, quoteName(unquoted(s))); // SELECT x AS 'Amount': a name
                        break;
                    }
                    if (const QString date = dateTextForColumn(i, begin, end); !date.isEmpty()) {
                        put(L, date);
                        break;
                    }
                    if (s.startsWith(u'N') || s.startsWith(u'n'))
                        s = s.sliced(1); // national strings are plain strings on both engines
                    put(L, L.likeOperand ? likePattern(s) : s.toString());
                    break;
                }
                case Tok::QuotedIdent:
                    if (!quotedIsName(i, begin, end, ctx)) {
                        QString literal = dateTextForColumn(i, begin, end);
                        if (literal.isEmpty())
                            literal = SqlLiteral(unquoted(t.text), m_target);
                        put(L, L.likeOperand ? likePattern(literal) : literal);
                    } else if (m_names && pg()) {
                        putName(L, unquoted(t.text));
                    } else {
                        put(L, t.text);
                    }
                    break;
                case Tok::BracketIdent: putName(L, bracketContent(t.text)); break;
                case Tok::Date: put(L, dateLiteral(t.date)); break;
                case Tok::Number: {
                    // A number compared with a date column is the date serial it stands for; a
                    // constant expression there is taken whole, its value the serial.
                    const qsizetype last = constantStart(i, begin) == i ? constantEnd(i, end) : i;
                    const std::optional<double> serial = constantValue(i, last);
                    if (serial && comparedWithDateColumn(i, last, begin, end) && *serial > -657435 &&
                        *serial < 2958466) { // years 100-9999
                        const QDateTime date = vb::SerialToDate(*serial);
                        put(L, dateLiteral({date.date(), date.time()}));
                        i = last;
                    } else if (pg() && (textIs(t.text, u"0") || textIs(t.text, u"1")) &&
                               comparedWithColumn(i, begin, end, ctx))
                        put(L, u'\'' + t.text.toString() + u'\'');
                    else
                        put(L, t.text);
                    break;
                }
                case Tok::Param:
                    // SQLite: numbered where TOP may repeat a part of the statement, so that a
                    // repeated marker takes the same value.
                    if (textIs(t.text, u"?") && (pg() || m_numberParams))
                        put(L, (pg() ? QStringLiteral("$%1") : QStringLiteral("?%1")).arg(++m_params));
                    else
                        put(L, t.text);
                    break;
                case Tok::Punct:
                    if (textIs(t.text, u"(")) {
                        const qsizetype close = closing(i, end);
                        put(L, u'(' + range(i + 1, close, ctx) + (close < end ? QStringLiteral(")") : QString()));
                        i = close;
                    } else if (textIs(t.text, u";")) {
                        endStatement(L);
                        ctx.ddl = false;
                        put(L, QStringLiteral(";"));
                        L.statementOut = L.out.size();
                    } else if (textIs(t.text, u",")) {
                        endOrderItem(L);
                        L.likeOperand = false;
                        put(L, QStringLiteral(","));
                    } else if (textIs(t.text, u"&")) {
                        put(L, QStringLiteral("||"));
                    } else {
                        if (isComparison(t) || textIs(t.text, u"<") || textIs(t.text, u">") || textIs(t.text, u"<=") ||
                            textIs(t.text, u">="))
                            L.likeOperand = false;
                        put(L, t.text);
                    }
                    break;
                case Tok::Word: word(L, i, begin, end, ctx, skipFrom, skipTo); break;
            }
        }
        endStatement(L);
        return L.out;
    }

    // What the statement names: its tables in order of use, its aliases and the spelling
    // of each name the database does not have, at its first use.
    void collectNames() {
        const qsizetype size = qsizetype(m_toks.size());
        m_entries.resize(size_t(size));
        m_tablePlace.assign(size_t(m_names->tableCount()), -1);
        int tables = 0;
        for (qsizetype i = 0; i < size; ++i) {
            if (significant(i) && isWord(prevSig(i, 0), "AS"))
                m_aliases.insert(nameText(i));
            const Tok k = m_toks[i].kind;
            if (k != Tok::Word && k != Tok::BracketIdent && k != Tok::QuotedIdent)
                continue;
            const SqlNames::Entry* e = names(i);
            const qsizetype p = prevSig(i, 0);
            if (isWord(p, "FROM") || isWord(p, "JOIN") || isWord(p, "INTO") || isWord(p, "UPDATE")) {
                const SqlNames::Entry* table = names(qualifiedName(i, 0, size));
                m_unknownTable = m_unknownTable || !table || !table->isTable;
            }
            if (e && e->isTable) {
                if (m_tablePlace[size_t(e->tableId)] < 0)
                    m_tablePlace[size_t(e->tableId)] = tables++;
            } else if (k != Tok::Word || !syntax(i)) {
                const QString n = nameText(i);
                m_firstSpelling.try_emplace(n, n); // the first use wins
            }
        }
    }
    // The database's entry for the name at token i (names given), looked up once.
    const SqlNames::Entry* names(qsizetype i) const {
        std::optional<const SqlNames::Entry*>& e = m_entries[size_t(i)];
        if (!e)
            e = m_toks[i].kind == Tok::Word ? m_names->find(m_toks[i].text) : m_names->find(nameText(i));
        return *e;
    }
    // A column of one of the statement's tables.
    bool ofStatementTable(const SqlNames::Entry* e) const {
        return e && std::any_of(e->tables.begin(), e->tables.end(), [&](const auto& t) {
                   return m_tablePlace[size_t(t.first)] >= 0;
               });
    }
    // A name as the database spells it (on PostgreSQL, where quoted names heed case; names given).
    QString resolved(QStringView written) const {
        // A statement names the same few columns again and again, among many tables.
        const auto known = m_resolved.find(written);
        if (known != m_resolved.end())
            return known->second;
        QString spelling;
        if (const SqlNames::Entry* e = m_names->find(written)) {
            // Two tables may spell one column differently (qzToolID, qzToolId): the
            // statement's own tables come first.
            int first = -1;
            for (const auto& [table, columnSpelling] : e->tables) {
                const int place = m_tablePlace[size_t(table)];
                if (place >= 0 && (first < 0 || place < first) && !columnSpelling.isEmpty()) {
                    first = place;
                    spelling = columnSpelling;
                }
            }
            if (spelling.isEmpty())
                spelling = e->spelling();
        }
        if (spelling.isEmpty()) {
            const auto f = m_firstSpelling.find(written);
            spelling = f != m_firstSpelling.end() ? f->second : written.toString();
        }
        m_resolved.emplace(written.toString(), spelling);
        return spelling;
    }
    // The token at i is in a FROM list (FROM a, "b"), not a select list or condition.
    bool inFromList(qsizetype i, qsizetype begin) const {
        int depth = 0;
        for (qsizetype k = i - 1; k >= begin; --k) {
            if (isPunct(k, u")"))
                ++depth;
            else if (isPunct(k, u"(") && --depth < 0)
                return false;
            else if (depth == 0 && m_toks[k].kind == Tok::Word) {
                const QString& u = upperWord(k);
                if (textIs(u, u"FROM") || textIs(u, u"JOIN"))
                    return true;
                if (textIs(u, u"SELECT") || textIs(u, u"WHERE") || textIs(u, u"ON") || textIs(u, u"SET") ||
                    textIs(u, u"BY") || textIs(u, u"HAVING"))
                    return false;
            }
        }
        return false;
    }
    // Jet reads a "double-quoted" text as a string unless it names something here.
    bool quotedIsName(qsizetype i, qsizetype begin, qsizetype end, const Context& ctx) const {
        // Table definitions name what does not exist yet; with a table the names do not know
        // (a temporary one, another schema's) a column cannot be told from a string.
        if (!m_names || ctx.ddl || m_unknownTable)
            return true;
        if (ofStatementTable(names(i)) || m_aliases.contains(unquoted(m_toks[i].text)))
            return true;
        const qsizetype p = prevSig(i, begin);
        if (isPunct(p, u".") || isPunct(nextSig(i, end), u".") || isWord(p, "AS"))
            return true;
        if (isWord(p, "FROM") || isWord(p, "JOIN") || isWord(p, "INTO") || isWord(p, "UPDATE") || isWord(p, "TABLE"))
            return true;
        return isPunct(p, u",") && names(i) && names(i)->isTable && inFromList(i, begin);
    }

    QStringView m_text;
    std::vector<Token> m_toks;
    mutable std::vector<QString> m_upper; // per token, made on first use
    std::vector<quint8> m_keywords; // per token: its Syntax and DdlSyntax bits
    SqlTarget m_target;
    const SqlNames* m_names;
    // With names: per token, the database's entry for it once looked up.
    mutable std::vector<std::optional<const SqlNames::Entry*>> m_entries;
    std::vector<int> m_tablePlace; // per table of the names: its place among the statement's, or -1
    std::unordered_set<QString, SqlNames::CaselessHash, SqlNames::CaselessEqual> m_aliases;
    mutable std::unordered_map<QString, QString, vb::TextHash, std::equal_to<>> m_resolved; // written -> spelling
    bool m_unknownTable = false; // the statement uses a table the names do not hold
    std::unordered_map<QString, QString, SqlNames::CaselessHash, SqlNames::CaselessEqual> m_firstSpelling;
    int m_params = 0;
    bool m_numberParams = false; // SQLite: ? markers become ?1, ?2, ...
};

// ---------------------------------------------------------------------------------------
// Jet's crosstab, TRANSFORM agg SELECT ... PIVOT p [IN (v, ...)]: one column per pivot
// value, each the aggregate of the rows holding that value (conditional aggregation).

struct Crosstab {
    QString aggregate; // as written: Sum([Quantity])
    QString head, rest; // the SELECT before its FROM, and from FROM to PIVOT
    QString source; // FROM ... [WHERE ...]: the rows the values come from
    QString pivot; // the pivot expression
    std::optional<QStringList> in; // the IN list's items as written, when given
};

std::optional<Crosstab> parseCrosstab(QStringView text) {
    // Every statement is asked: most are no crosstab, and say so without being read as tokens.
    if (!text.contains(QLatin1String("TRANSFORM"), Qt::CaseInsensitive))
        return std::nullopt;
    // Jet text, before translation: its strings and names read as SQLite reads them.
    const std::vector<Token> toks = tokenize(text, SqlTarget::Sqlite);
    auto sig = [&](size_t k) { return toks[k].kind != Tok::Space && toks[k].kind != Tok::Comment; };
    auto word = [&](size_t k, const char* w) {
        return toks[k].kind == Tok::Word && toks[k].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto punct = [&](size_t k, char16_t c) {
        return toks[k].kind == Tok::Punct && toks[k].text.size() == 1 && toks[k].text[0] == c;
    };
    auto at = [&](size_t k) { return qsizetype(toks[k].text.data() - text.data()); };
    size_t first = 0;
    while (first < toks.size() && !sig(first))
        ++first;
    if (first == toks.size() || !word(first, "TRANSFORM"))
        return std::nullopt;
    qsizetype select = -1, from = -1, group = -1, pivot = -1, inWord = -1, end = text.size();
    std::vector<std::pair<qsizetype, qsizetype>> items; // the IN list's items
    int depth = 0;
    for (size_t k = first + 1; k < toks.size(); ++k) {
        if (punct(k, u'(') && inWord >= 0 && depth == 0 && items.empty()) {
            // The IN list: items between the top-level commas.
            qsizetype itemFrom = at(k) + 1;
            int d = 0;
            for (size_t j = k; j < toks.size(); ++j) {
                d += punct(j, u'(') ? 1 : punct(j, u')') ? -1 : 0;
                if ((d == 1 && punct(j, u',')) || d == 0) {
                    items.push_back({itemFrom, at(j)});
                    itemFrom = at(j) + 1;
                }
                if (d == 0) {
                    k = j;
                    break;
                }
            }
            continue;
        }
        if (punct(k, u'('))
            ++depth;
        else if (punct(k, u')'))
            --depth;
        if (depth != 0)
            continue;
        if (punct(k, u';')) {
            end = at(k);
            break;
        }
        if (select < 0 && word(k, "SELECT"))
            select = at(k);
        else if (select >= 0 && from < 0 && word(k, "FROM"))
            from = at(k);
        else if (from >= 0 && group < 0 && pivot < 0 && (word(k, "GROUP") || word(k, "HAVING") || word(k, "ORDER")))
            group = at(k);
        else if (from >= 0 && pivot < 0 && word(k, "PIVOT"))
            pivot = at(k);
        else if (pivot >= 0 && inWord < 0 && word(k, "IN"))
            inWord = at(k);
    }
    if (select < 0 || from < 0 || pivot < 0 || (inWord >= 0 && items.empty()))
        Untranslatable(QStringLiteral("TRANSFORM without SELECT … FROM … PIVOT"));
    auto slice = [&](qsizetype a, qsizetype b) { return text.sliced(a, b - a).trimmed().toString(); };
    Crosstab c;
    c.aggregate = slice(at(first) + 9, select);
    // TRANSFORM Sum(x) AS Amount: the columns are named by the pivot values instead.
    static const QRegularExpression alias(QStringLiteral(R"(\s+AS\s+(\[[^\]]*\]|\w+)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    c.aggregate.remove(alias);
    c.head = slice(select, from);
    c.rest = slice(from, pivot);
    c.source = slice(from, group >= 0 ? group : pivot);
    c.pivot = slice(pivot + 5, inWord >= 0 ? inWord : end);
    if (inWord >= 0) {
        c.in.emplace();
        for (const auto& [a, b] : items)
            c.in->push_back(slice(a, b));
    }
    return c;
}

// The caption Jet gives the column of a pivot value written as a literal.
QString pivotCaption(const QString& value) {
    if (value.size() >= 2 && (value[0] == u'\'' || value[0] == u'"') && value.back() == value[0])
        return unquoted(value);
    return value;
}

// The crosstab as the SELECT with one conditional aggregate per value (Jet text).
QString crosstabSelect(const Crosstab& c) {
    static const QSet<QString> aggregates = {QStringLiteral("SUM"),  QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                             QStringLiteral("MIN"),  QStringLiteral("MAX"),   QStringLiteral("FIRST"),
                                             QStringLiteral("LAST"), QStringLiteral("STDEV"), QStringLiteral("STDEVP"),
                                             QStringLiteral("VAR"),  QStringLiteral("VARP")};
    const std::vector<Token> toks = tokenize(c.aggregate, SqlTarget::Sqlite);
    qsizetype open = -1, close = -1;
    for (size_t k = 0; k + 1 < toks.size() && open < 0; ++k) {
        if (toks[k].kind != Tok::Word || !aggregates.contains(toks[k].text.toString().toUpper()) ||
            !textIs(toks[k + 1].text, u"("))
            continue;
        open = toks[k + 1].text.data() - c.aggregate.data();
        int d = 0;
        for (size_t j = k + 1; j < toks.size(); ++j) {
            if (toks[j].kind == Tok::Punct)
                d += textIs(toks[j].text, u"(") ? 1 : textIs(toks[j].text, u")") ? -1 : 0;
            if (d == 0) {
                close = toks[j].text.data() - c.aggregate.data();
                break;
            }
        }
    }
    if (open < 0 || close < 0)
        Untranslatable(QStringLiteral("TRANSFORM %1").arg(c.aggregate));
    const QString argument = c.aggregate.mid(open + 1, close - open - 1).trimmed();
    // A cell without rows is Null, also for a count: Count becomes a Sum of ones.
    const bool count = c.aggregate.left(open).trimmed().endsWith(QLatin1String("COUNT"), Qt::CaseInsensitive);
    QString call = c.aggregate.left(open + 1), test = QStringLiteral("(%1) = %2"), value = argument;
    if (count) {
        call = c.aggregate.left(open).trimmed().chopped(5) + QStringLiteral("Sum(");
        value = QStringLiteral("1");
        if (argument != u"*")
            test += QStringLiteral(" AND (%1) IS NOT NULL").arg(argument);
    }
    QStringList columns;
    for (const QString& item : *c.in) {
        const QString caption = pivotCaption(item).replace(u']', QStringLiteral("]]"));
        // The list holds values: a "double-quoted" item is a string here.
        const QString literal = item.startsWith(u'"') ? SqlLiteral(pivotCaption(item), SqlTarget::Sqlite) : item;
        columns << QStringLiteral("%1IIf(%2, %3, Null)%4 AS [%5]")
                       .arg(call, test.arg(c.pivot, literal), value, c.aggregate.mid(close), caption);
    }
    if (columns.isEmpty())
        return c.head + u' ' + c.rest; // no rows, no value columns
    return c.head + QStringLiteral(", ") + columns.join(QStringLiteral(", ")) + u' ' + c.rest;
}

} // namespace

QString CrosstabValuesQuery(const QString& text) {
    const auto c = parseCrosstab(text);
    if (!c || c->in)
        return {};
    return QStringLiteral("SELECT DISTINCT %1 AS qz_pivot %2 ORDER BY 1").arg(c->pivot, c->source);
}

QString CrosstabWithValues(const QString& text, const QVariantList& values) {
    auto c = parseCrosstab(text);
    if (!c || c->in)
        return text;
    QStringList items;
    for (const QVariant& v : values) {
        if (vb::IsNull(v))
            continue; // a Null pivot has no column to land in
        items << (v.metaType().id() == QMetaType::QString ? SqlLiteral(v, SqlTarget::Sqlite) : v.toString());
    }
    c->in = items;
    return crosstabSelect(*c);
}

void SqlNames::add(const QString& table, const QString& column, const QString& type) {
    Entry& t = m_entries[table.toUpper()];
    if (!t.isTable) {
        t.isTable = true;
        t.tableId = m_tableCount++;
    }
    t.table = table;
    Entry& c = m_entries[column.toUpper()]; // references stay valid as the map grows
    c.isColumn = true;
    c.column = column;
    c.date = c.date || type.contains(QLatin1String("DATE"), Qt::CaseInsensitive) ||
        type.contains(QLatin1String("TIME"), Qt::CaseInsensitive);
    c.text = c.text || type.contains(QLatin1String("CHAR"), Qt::CaseInsensitive) ||
        type.contains(QLatin1String("TEXT"), Qt::CaseInsensitive) ||
        type.contains(QLatin1String("MEMO"), Qt::CaseInsensitive);
    c.boolean = c.boolean || type.contains(QLatin1String("BOOL"), Qt::CaseInsensitive) ||
        type.compare(QLatin1String("BIT"), Qt::CaseInsensitive) == 0 ||
        type.compare(QLatin1String("YESNO"), Qt::CaseInsensitive) == 0 ||
        type.compare(QLatin1String("LOGICAL"), Qt::CaseInsensitive) == 0;
    for (auto& [id, spelling] : c.tables)
        if (id == t.tableId) {
            spelling = column;
            return;
        }
    c.tables.emplace_back(t.tableId, column);
}

size_t SqlNames::CaselessHash::operator()(QStringView name) const {
    // A name beyond ASCII hashes its full upper case.
    return isAscii(name) ? vb::TextHash::hash(name, true) : vb::TextHash::hash(name.toString().toUpper(), false);
}

bool SqlNames::CaselessEqual::operator()(QStringView a, QStringView b) const {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype k = 0; k < a.size(); ++k)
            if (asciiUpper(a[k].unicode()) != asciiUpper(b[k].unicode()))
                return false;
        return true;
    }
    return a.toString().toUpper() == b.toString().toUpper();
}

QString SqlNamesQuery(SqlTarget target) {
    return target == SqlTarget::Postgres
        // What information_schema.columns gives (a domain's column by its base type), read from
        // the catalogs themselves at a fraction of the cost; as texts, so that reading the
        // rows needs no look-up of their types or tables.
        ? QStringLiteral(
              "SELECT c.relname::text, a.attname::text, COALESCE(bt.typname, t.typname)::text "
              "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
              "JOIN pg_type t ON t.oid = a.atttypid LEFT JOIN pg_type bt ON t.typtype = 'd' AND bt.oid = t.typbasetype "
              "WHERE n.nspname = ANY (current_schemas(false)) AND NOT pg_is_other_temp_schema(n.oid) AND a.attnum > 0 "
              "AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'f', 'p') AND (pg_has_role(c.relowner, 'USAGE') "
              "OR has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES')) "
              "ORDER BY c.relname, a.attnum")
        : QStringLiteral("SELECT m.name, p.name, p.type FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                         "WHERE m.type IN ('table', 'view') ORDER BY m.name, p.cid");
}

QString TranslateSql(const QString& text, SqlTarget target, const SqlNames* names, bool* unknownTable) {
    const auto translated = [&](const QString& statement) {
        Translator t(statement, target, names);
        QString out = t.run();
        if (unknownTable)
            *unknownTable = t.namesAnUnknownTable();
        return out;
    };
    if (const auto crosstab = parseCrosstab(text)) {
        if (!crosstab->in)
            Untranslatable(QStringLiteral("TRANSFORM … PIVOT without IN (…) outside a connection"));
        return translated(crosstabSelect(*crosstab));
    }
    return translated(text);
}

QString SqlLiteral(const QVariant& value, SqlTarget target) {
    const bool pg = target == SqlTarget::Postgres;
    if (vb::IsEmpty(value) || vb::IsNull(value))
        return QStringLiteral("NULL");
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return value.toBool() ? (pg ? QStringLiteral("TRUE") : QStringLiteral("1"))
                              : (pg ? QStringLiteral("FALSE") : QStringLiteral("0"));
    if (vb::IsWholeNumberType(id))
        return value.toString();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw vb::Error::invalidProcedureCall();
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    auto dateText = [pg](const QDate& date, const QTime& time) {
        const QString text = QLatin1Char('\'') + SqliteDateText(date, time) + QLatin1Char('\'');
        return pg ? QStringLiteral("TIMESTAMP ") + text : text;
    };
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? dateText(dt.date(), dt.time()) : QStringLiteral("NULL");
    }
    if (id == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? dateText(d, QTime(0, 0)) : QStringLiteral("NULL");
    }
    if (id == QMetaType::QTime) {
        const QTime t = value.toTime();
        return t.isValid() ? dateText(QDate(1899, 12, 30), t) : QStringLiteral("NULL");
    }
    if (id == QMetaType::QByteArray) {
        const QByteArray hex = value.toByteArray().toHex();
        return pg ? QStringLiteral("decode('%1', 'hex')").arg(QLatin1String(hex))
                  : QStringLiteral("X'%1'").arg(QLatin1String(hex));
    }
    QString s = value.toString();
    detail::RefuseNulText(s); // an engine would read the statement only up to it
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString QuoteIdentifier(const QString& name, SqlTarget) { return quoteName(name); }

} // namespace ado
