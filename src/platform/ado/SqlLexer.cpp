/*
 * Finds where one lexical run starts and ends in a statement, by the rules of the target engine.
 * SqlRunAt looks at the character at a position and hands quoted text, block comments and dollar
 * strings to a helper for each; where no run starts it answers Code. SqlWordAt measures names,
 * numbers and parameters, and asks SqlRunAt first so that a literal's prefix is not taken for a
 * word. Nothing is kept between calls: a caller walks the text itself and must pass positions
 * where a token starts.
 */
#include "platform/ado/SqlLexer.h"

namespace ado {
namespace {

// Anything from 0x80 up counts, which includes both halves of a surrogate pair, so a word is not
// cut inside a character.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() >= 0x80; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

// A quoted run from `at` (the opening quote) to its closer, a doubled closer counting
// as one character of the run.
SqlRunSpan quotedRun(QStringView s, qsizetype at, SqlRun kind, char16_t close, bool backslashEscapes) {
    // Preset as an open run to the end of the text; only finding the closer changes that.
    SqlRunSpan span{kind, s.size(), false, false};
    for (qsizetype i = at + 1; i < s.size(); ++i) {
        if (backslashEscapes && s[i] == u'\\') {
            if (++i == s.size()) {
                span.escapePending = true;
                return span;
            }
            continue;
        }
        if (s[i] != close)
            continue;
        // For 'it''s' the quotes at 3 and 4 are skipped as a pair, and the one at 6 closes with
        // end 7.
        if (i + 1 < s.size() && s[i + 1] == close) {
            ++i;
            continue;
        }
        span.end = i + 1;
        span.closed = true;
        return span;
    }
    return span;
}

SqlRunSpan blockComment(QStringView s, qsizetype at, bool nested) {
    SqlRunSpan span{SqlRun::BlockComment, s.size(), false, false};
    int depth = 1;
    for (qsizetype i = at + 2; i + 1 < s.size(); ++i) {
        if (nested && s[i] == u'/' && s[i + 1] == u'*') {
            ++depth;
            ++i;
        } else if (s[i] == u'*' && s[i + 1] == u'/') {
            ++i;
            if (--depth == 0) {
                span.end = i + 1;
                span.closed = true;
                return span;
            }
        }
    }
    return span;
}

// $$ or $tag$ at `at`, or an empty view when the "$" opens no dollar string.
QStringView dollarTag(QStringView s, qsizetype at) {
    // $1 gives an empty view: a digit cannot start a tag, so parameters are not taken for dollar
    // strings.
    qsizetype j = at + 1;
    if (j < s.size() && isIdentStart(s[j]))
        while (j < s.size() && isIdentChar(s[j]) && s[j] != u'$')
            ++j;
    if (j < s.size() && s[j] == u'$')
        return s.sliced(at, j - at + 1);
    return {};
}

} // namespace

SqlRunSpan SqlRunAt(QStringView s, qsizetype at, SqlTarget target) {
    const bool pg = target == SqlTarget::Postgres;
    const qsizetype n = s.size();
    const QChar c = s[at];
    const auto next = [&](qsizetype k) { return at + k < n ? s[at + k] : QChar(); };
    if (c == u'\'')
        return quotedRun(s, at, SqlRun::String, u'\'', false);
    if (pg && (c == u'E' || c == u'e') && next(1) == u'\'')
        return quotedRun(s, at + 1, SqlRun::EscapeString, u'\'', true);
    if (c == u'"')
        return quotedRun(s, at, SqlRun::QuotedName, u'"', false);
    if (c == u'[')
        return quotedRun(s, at, SqlRun::BracketName, u']', false);
    if (!pg && c == u'`')
        return quotedRun(s, at, SqlRun::BackquoteName, u'`', false);
    if (c == u'-' && next(1) == u'-') {
        // PostgreSQL ends the comment at a carriage return too, SQLite only at a line feed.
        qsizetype end = at + 2;
        while (end < n && s[end] != u'\n' && !(pg && s[end] == u'\r'))
            ++end;
        // The line end is not part of the run.
        return SqlRunSpan{SqlRun::LineComment, end, end < n, false};
    }
    if (c == u'/' && next(1) == u'*')
        return blockComment(s, at, pg);
    if (pg && c == u'$') {
        const QStringView tag = dollarTag(s, at);
        if (!tag.isEmpty()) {
            const qsizetype end = s.indexOf(tag, at + tag.size());
            return SqlRunSpan{SqlRun::DollarString, end < 0 ? n : end + tag.size(), end >= 0, false};
        }
    }
    // Here end equals `at`, so a caller has to advance by itself or it would loop forever.
    return SqlRunSpan{SqlRun::Code, at, true, false};
}

qsizetype SqlWordAt(QStringView s, qsizetype at, SqlTarget target) {
    const QChar c = s[at];
    // A "$" starts a word only before a digit: $12 has length 3.
    const bool startsWord = isIdentStart(c) || c.isDigit() || (c == u'$' && at + 1 < s.size() && s[at + 1].isDigit());
    if (!startsWord || SqlRunAt(s, at, target).kind != SqlRun::Code)
        return 0;
    qsizetype i = at + 1;
    while (i < s.size() && isIdentChar(s[i]))
        ++i;
    return i - at;
}

} // namespace ado
