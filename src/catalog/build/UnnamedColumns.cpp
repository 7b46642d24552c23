/*
 * Reads a SQL text just far enough to tell which result columns are expressions without a name.
 * The text is cut into tokens, the first select list is split into items at its top-level commas,
 * and each item is judged by its last tokens. The verdicts are then laid over the actual column
 * count, with "*" items taking up whatever the others leave. Where items and columns cannot be
 * matched, the answer is all false, so a doubtful list leaves the names to the "?column?" check
 * alone.
 */
#include "catalog/build/UnnamedColumns.h"

#include "platform/ado/SqlLexer.h"

#include <QSet>

namespace catalog::build {

namespace {

// Word is an unquoted identifier or keyword, Name a quoted one. The split matters because only a
// Word can be syntax: a bracketed [END] is a plain name.
struct Token {
    enum Kind { Name, Word, Literal, Punct } kind;
    QString text;
};

// Spaces and comments yield no token, so neighbouring tokens in the result may lie far apart in
// the text. The classification relies on this when it looks at the last two tokens.
std::vector<Token> significantTokens(const QString& sql, ado::SqlTarget target) {
    std::vector<Token> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        if (sql[i].isSpace()) {
            ++i;
            continue;
        }
        const ado::SqlRunSpan run = ado::SqlRunAt(sql, i, target);
        if (run.kind != ado::SqlRun::Code) {
            switch (run.kind) {
                case ado::SqlRun::LineComment:
                case ado::SqlRun::BlockComment: break;
                case ado::SqlRun::QuotedName:
                case ado::SqlRun::BracketName:
                case ado::SqlRun::BackquoteName: out.push_back({Token::Name, sql.mid(i, run.end - i)}); break;
                default: out.push_back({Token::Literal, sql.mid(i, run.end - i)}); break;
            }
            // The position moves on by at least one character, so an empty run cannot hold the
            // loop in place.
            i = qMax(run.end, i + 1);
            continue;
        }
        if (const qsizetype word = ado::SqlWordAt(sql, i, target)) {
            const QChar c = sql[i];
            // A run that starts with a digit counts as a literal and can therefore never pass for
            // an alias.
            const bool name = c.isLetter() || c == QLatin1Char('_');
            out.push_back({name ? Token::Word : Token::Literal, sql.mid(i, word)});
            i += word;
            continue;
        }
        out.push_back({Token::Punct, QString(sql[i])});
        ++i;
    }
    return out;
}

bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool inSet(const Token& t, const QSet<QString>& set) { return t.kind == Token::Word && set.contains(t.text.toUpper()); }

// Words that are syntax inside an expression, never an alias.
const QSet<QString>& syntaxWords() {
    static const QSet<QString> set{"AS",     "AND",    "OR",   "NOT",      "IS",  "NULL",   "TRUE", "FALSE",
                                   "CASE",   "WHEN",   "THEN", "ELSE",     "END", "LIKE",   "IN",   "BETWEEN",
                                   "EXISTS", "ESCAPE", "MOD",  "DISTINCT", "ALL", "COLLATE"};
    return set;
}

// Of those, the ones an operand ends with, so that a name after them is an alias.
const QSet<QString>& operandEndWords() {
    static const QSet<QString> set{"NULL", "TRUE", "FALSE", "END"};
    return set;
}

// Decides whether a following name can be an alias. After ")" or END the operand is complete, so
// "Count(*) N" is named; after "*" or NOT it is not, so the last word of "Price * Qty" is still
// part of the expression.
bool endsOperand(const Token& t) {
    switch (t.kind) {
        case Token::Name:
        case Token::Literal: return true;
        case Token::Word: return !inSet(t, syntaxWords()) || inSet(t, operandEndWords());
        case Token::Punct: return t.text == QLatin1String(")");
    }
    return false;
}

enum class Item { Named, Unnamed, Star };

// Tests run from narrow to wide: star, plain column, alias, and what remains is unnamed. "T.Id"
// passes as a column; "Price*2" fails there because its second token is no dot, and its last token
// 2 is no name, so it is Unnamed. An empty item counts as Named and is never flagged.
Item classify(const std::vector<Token>& t) {
    if (t.empty())
        return Item::Named;
    const Token& last = t.back();
    if (last.kind == Token::Punct && last.text == QLatin1String("*") &&
        (t.size() == 1 || (t[t.size() - 2].kind == Token::Punct && t[t.size() - 2].text == QLatin1String("."))))
        return Item::Star;
    // A column: name, or names joined by dots.
    bool column = t.size() % 2 == 1;
    for (size_t i = 0; column && i < t.size(); ++i)
        column = i % 2 == 0 ? (t[i].kind == Token::Name || (t[i].kind == Token::Word && !inSet(t[i], syntaxWords())))
                            : (t[i].kind == Token::Punct && t[i].text == QLatin1String("."));
    if (column)
        return Item::Named;
    // An alias: a name after AS, or right after a complete operand.
    const bool aliasLike = last.kind == Token::Name || (last.kind == Token::Word && !inSet(last, syntaxWords()));
    if (aliasLike && t.size() >= 2) {
        const Token& before = t[t.size() - 2];
        if (isWord(before, "AS") || endsOperand(before))
            return Item::Named;
    }
    return Item::Unnamed;
}

// The items of the first select list.
std::vector<std::vector<Token>> selectItems(const std::vector<Token>& t) {
    std::vector<std::vector<Token>> items;
    size_t i = 0;
    while (i < t.size() && !isWord(t[i], "SELECT"))
        ++i;
    if (i == t.size())
        return items;
    ++i;
    while (i < t.size() && (isWord(t[i], "DISTINCT") || isWord(t[i], "ALL") || isWord(t[i], "DISTINCTROW")))
        ++i;
    // TOP takes one token as its count, then an optional PERCENT: "TOP 10 Price*2" leaves the item
    // "Price*2".
    if (i < t.size() && isWord(t[i], "TOP")) {
        i += 2;
        if (i < t.size() && isWord(t[i], "PERCENT"))
            ++i;
    }
    static const QSet<QString> ends{"FROM", "INTO", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "LIMIT"};
    items.emplace_back();
    // Commas and ending words count only at depth 0, so the FROM of a subquery or the comma in
    // "Round(a, 2)" does not split or end the list.
    int depth = 0;
    for (; i < t.size(); ++i) {
        const Token& tok = t[i];
        if (tok.kind == Token::Punct && tok.text == QLatin1String("("))
            ++depth;
        else if (tok.kind == Token::Punct && tok.text == QLatin1String(")"))
            --depth;
        if (depth == 0 && inSet(tok, ends))
            break;
        if (depth == 0 && tok.kind == Token::Punct && tok.text == QLatin1String(",")) {
            items.emplace_back();
            continue;
        }
        items.back().push_back(tok);
    }
    return items;
}

} // namespace

QList<bool> UnnamedColumns(const QString& sql, int columnCount, ado::SqlTarget target) {
    // A negative count gives an empty list instead of a negative size.
    QList<bool> flags(qMax(0, columnCount), false);
    std::vector<Item> kinds;
    for (const auto& item : selectItems(significantTokens(sql, target)))
        kinds.push_back(classify(item));
    const auto firstStar = std::find(kinds.begin(), kinds.end(), Item::Star);
    if (firstStar == kinds.end()) {
        // Without a star each item is exactly one column; a different count means the text was not
        // understood, and nothing is flagged.
        if (int(kinds.size()) != columnCount)
            return flags;
        for (int c = 0; c < columnCount; ++c)
            flags[c] = kinds[size_t(c)] == Item::Unnamed;
        return flags;
    }
    // "*" stands for columns of tables: the items before the first and after the last
    // one are matched from either end; items between two of them cannot be placed.
    const auto lastStar = std::find(kinds.rbegin(), kinds.rend(), Item::Star).base() - 1;
    // Stars side by side, as in "A.*, B.*", are fine: together they fill the middle, and it does
    // not matter where one ends.
    if (std::any_of(firstStar, lastStar, [](Item k) { return k != Item::Star; }))
        return flags;
    const int before = int(firstStar - kinds.begin());
    const int after = int(kinds.end() - lastStar - 1);
    if (before + after > columnCount)
        return flags;
    for (int c = 0; c < before; ++c)
        flags[c] = kinds[size_t(c)] == Item::Unnamed;
    // For "Price*2, T.*, Count(*)" with five columns, one item stands before and one after the
    // star: flags 0 and 5 - 1 + 0 = 4 are set, and the three between stay false.
    for (int k = 0; k < after; ++k)
        flags[columnCount - after + k] = *(lastStar + 1 + k) == Item::Unnamed;
    return flags;
}

void ClearGeneratedNames(const QString& sql, QList<ado::ColumnInfo>& columns, ado::SqlTarget target) {
    const QList<bool> unnamed = UnnamedColumns(sql, int(columns.size()), target);
    for (int i = 0; i < columns.size(); ++i) {
        ado::ColumnInfo& c = columns[i];
        // The engine's name counts only without a base column, so a table column really called
        // "?column?" keeps its name.
        if (unnamed.value(i) || (c.baseColumn.isEmpty() && c.name == QLatin1String("?column?")))
            c.name.clear();
    }
}

} // namespace catalog::build
