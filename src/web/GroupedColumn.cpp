#include "web/GroupedColumn.h"

#include "platform/ado/SqlLexer.h"

#include <QList>

#include <initializer_list>

namespace web {

namespace {

struct Token {
    enum Kind { Word, Name, Literal, Mark };
    Kind kind;
    QString text; // a name without its quotes or brackets; a mark's one character
    qsizetype at;
    qsizetype end;
    int depth; // the parentheses around it; a parenthesis itself stands outside its own
};
using Tokens = QList<Token>;

// The statement's tokens, comments left out; none when a run or a parenthesis stays open.
std::optional<Tokens> tokensOf(const QString& sql, ado::SqlTarget target) {
    Tokens out;
    int depth = 0;
    const QStringView text(sql);
    for (qsizetype i = 0; i < text.size();) {
        const ado::SqlRunSpan run = ado::SqlRunAt(text, i, target);
        if (run.kind != ado::SqlRun::Code) {
            if (!run.closed)
                return std::nullopt;
            if (run.kind == ado::SqlRun::QuotedName || run.kind == ado::SqlRun::BracketName ||
                run.kind == ado::SqlRun::BackquoteName)
                out.append({Token::Name, text.mid(i + 1, run.end - i - 2).toString(), i, run.end, depth});
            else if (run.kind != ado::SqlRun::LineComment && run.kind != ado::SqlRun::BlockComment)
                out.append({Token::Literal, text.mid(i, run.end - i).toString(), i, run.end, depth});
            i = run.end;
            continue;
        }
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        if (const qsizetype n = ado::SqlWordAt(text, i, target); n > 0) {
            out.append({Token::Word, text.mid(i, n).toString(), i, i + n, depth});
            i += n;
            continue;
        }
        if (text[i] == QLatin1Char(')') && --depth < 0)
            return std::nullopt;
        out.append({Token::Mark, QString(text[i]), i, i + 1, depth});
        if (text[i] == QLatin1Char('('))
            ++depth;
        ++i;
    }
    if (depth != 0)
        return std::nullopt;
    return out;
}

bool isWord(const Token& t, std::initializer_list<const char*> words) {
    if (t.kind != Token::Word)
        return false;
    for (const char* w : words)
        if (t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isMark(const Token& t, char mark) { return t.kind == Token::Mark && t.text == QLatin1Char(mark); }

bool isName(const Token& t) {
    return t.kind == Token::Name ||
        (t.kind == Token::Word && (t.text.front().isLetter() || t.text.front() == QLatin1Char('_')));
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A span of tokens, [from, to).
struct Span {
    qsizetype from;
    qsizetype to;
};

QString textOf(const QString& sql, const Tokens& t, Span s) { return sql.mid(t[s.from].at, t[s.to - 1].end - t[s.from].at); }

// A table named over exactly the span, with or without its schema and an alias: the name
// its columns are qualified by.
std::optional<QString> tableQualifier(const Tokens& t, Span s) {
    qsizetype i = s.from;
    if (i >= s.to || !isName(t[i]))
        return std::nullopt;
    QString name = t[i++].text;
    if (i + 1 < s.to && isMark(t[i], '.') && isName(t[i + 1])) {
        name = t[i + 1].text;
        i += 2;
    }
    if (i < s.to && isWord(t[i], {"AS"}))
        ++i;
    if (i < s.to && isName(t[i]))
        name = t[i++].text;
    return i == s.to ? std::optional<QString>(name) : std::nullopt;
}

// A column written "name" or "qualifier.name".
struct ColumnName {
    QString qualifier;
    QString name;
};

std::optional<ColumnName> columnName(const Tokens& t, Span s) {
    if (s.to - s.from == 1 && isName(t[s.from]))
        return ColumnName{QString(), t[s.from].text};
    if (s.to - s.from == 3 && isName(t[s.from]) && isMark(t[s.from + 1], '.') && isName(t[s.from + 2]))
        return ColumnName{t[s.from].text, t[s.from + 2].text};
    return std::nullopt;
}

// One item of the select list: its expression and the name the result gives it.
struct Item {
    Span expression;
    QString name;
};

Item selectItem(const Tokens& t, Span s) {
    const qsizetype last = s.to - 1;
    if (last > s.from && isName(t[last]) &&
        (isWord(t[last - 1], {"AS"}) || isMark(t[last - 1], ')') || isName(t[last - 1]))) {
        const qsizetype end = isWord(t[last - 1], {"AS"}) ? last - 1 : last;
        return {{s.from, end}, t[last].text};
    }
    const std::optional<ColumnName> column = columnName(t, s);
    return {s, column ? column->name : QString()};
}

// The index of the parenthesis that closes the one at `open`.
qsizetype closing(const Tokens& t, qsizetype open) {
    for (qsizetype i = open + 1; i < t.size(); ++i)
        if (t[i].depth == t[open].depth && isMark(t[i], ')'))
            return i;
    return -1;
}

// The parts of "SELECT SUM(...) FROM Lines [AS l] WHERE Lines.OrderId = Orders.OrderId"
// (the span without its parentheses) that are not the outer row's.
struct SubSelect {
    Span aggregate;
    Span from;
    QString qualifier; // the other table's
    ColumnName inner; // its naming column
    ColumnName outer; // the outer row's column it is compared with
    Span innerSpan;
};

std::optional<SubSelect> subSelect(const Tokens& t, Span s) {
    if (s.to - s.from < 3 || !isWord(t[s.from], {"SELECT"}) || !isWord(t[s.from + 1], {"SUM", "AVG", "MIN", "MAX"}) ||
        !isMark(t[s.from + 2], '('))
        return std::nullopt;
    const qsizetype close = closing(t, s.from + 2);
    if (close < 0 || close + 1 >= s.to || !isWord(t[close + 1], {"FROM"}))
        return std::nullopt;
    const int depth = t[s.from].depth;
    qsizetype where = -1;
    for (qsizetype i = close + 2; i < s.to; ++i) {
        if (t[i].depth != depth || t[i].kind != Token::Word)
            continue;
        if (isWord(t[i], {"WHERE"}) && where < 0)
            where = i;
        else if (isWord(t[i], {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "OFFSET", "FETCH", "UNION", "INTERSECT",
                               "EXCEPT", "JOIN", "WINDOW"}))
            return std::nullopt;
    }
    const std::optional<QString> qualifier = where < 0 ? std::nullopt : tableQualifier(t, {close + 2, where});
    // WHERE a.x = b.y and nothing else.
    if (!qualifier || s.to - where != 8 || !isMark(t[where + 4], '='))
        return std::nullopt;
    const std::optional<ColumnName> left = columnName(t, {where + 1, where + 4});
    const std::optional<ColumnName> right = columnName(t, {where + 5, s.to});
    if (!left || !right || left->qualifier.isEmpty() || right->qualifier.isEmpty())
        return std::nullopt;
    const bool leftInner = sameName(left->qualifier, *qualifier);
    if (leftInner == sameName(right->qualifier, *qualifier))
        return std::nullopt; // both or neither the other table's
    SubSelect out{{s.from + 1, close + 1}, {close + 2, where}, *qualifier, leftInner ? *left : *right,
                  leftInner ? *right : *left, leftInner ? Span{where + 1, where + 4} : Span{where + 5, s.to}};
    // The aggregate reads the other table's rows alone: no outer column named, no
    // sub-select, no value of the statement's own.
    for (qsizetype i = out.aggregate.from; i < out.aggregate.to; ++i) {
        if (isWord(t[i], {"SELECT"}) || (t[i].kind == Token::Word && t[i].text.startsWith(QLatin1Char('?'))))
            return std::nullopt;
        if (isName(t[i]) && sameName(t[i].text, out.outer.qualifier) && i + 1 < out.aggregate.to && isMark(t[i + 1], '.'))
            return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<GroupedColumn> groupedColumn(const QString& statement, const QString& column, ado::SqlTarget target) {
    const std::optional<Tokens> tokens = tokensOf(statement, target);
    if (!tokens || tokens->isEmpty() || !isWord(tokens->front(), {"SELECT"}))
        return std::nullopt;
    const Tokens& t = *tokens;
    qsizetype from = -1, fromEnd = t.size();
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i].depth != 0 || t[i].kind != Token::Word)
            continue;
        if (isWord(t[i], {"DISTINCT", "GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "WINDOW"}))
            return std::nullopt; // a result row is not one row of the table
        // A statement of some rows of its table: their own sub-selects may cost less than a
        // pass over every row of the other table.
        if (isWord(t[i], {"WHERE", "TOP", "LIMIT", "OFFSET", "FETCH"}))
            return std::nullopt;
        if (from < 0 && isWord(t[i], {"FROM"}))
            from = i;
        else if (from >= 0 && fromEnd == t.size() && isWord(t[i], {"ORDER"}))
            fromEnd = i;
    }
    const std::optional<QString> outer = from < 0 ? std::nullopt : tableQualifier(t, {from + 1, fromEnd});
    if (!outer)
        return std::nullopt;
    QList<Item> items;
    for (qsizetype i = 1, start = 1; i <= from; ++i)
        if (i == from || (t[i].depth == 0 && isMark(t[i], ','))) {
            if (i == start)
                return std::nullopt;
            items << selectItem(t, {start, i});
            start = i + 1;
        }
    std::optional<SubSelect> sub;
    for (const Item& item : items) {
        const Span e = item.expression;
        if (!sameName(item.name, column) || !isMark(t[e.from], '(') || closing(t, e.from) != e.to - 1)
            continue;
        sub = subSelect(t, {e.from + 1, e.to - 1});
        break;
    }
    if (!sub || !sameName(sub->outer.qualifier, *outer) || sameName(sub->qualifier, *outer))
        return std::nullopt;
    // The outer row's naming column among the result's plain columns.
    for (const Item& item : items) {
        const std::optional<ColumnName> c = columnName(t, item.expression);
        if (c && sameName(c->name, sub->outer.name) && (c->qualifier.isEmpty() || sameName(c->qualifier, *outer)))
            return GroupedColumn{item.name, textOf(statement, t, sub->innerSpan), textOf(statement, t, sub->from),
                                 textOf(statement, t, sub->aggregate)};
    }
    return std::nullopt;
}

} // namespace web
