#include "catalog/SqlText.h"

#include "core/FieldKinds.h"
#include "core/ValueReaders.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace modMain {

QString NormalizeWhitespace(const QString& sql) {
    QString s = sql;
    s.replace(QChar(11), QLatin1Char(' '));
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c != QLatin1Char(' ') || !out.endsWith(QLatin1Char(' ')))
            out += c;
    return out;
}

QString ColumnNameToCaption(const QString& strColumn) {
    if (strColumn.contains(QLatin1Char(' ')) || strColumn.isEmpty())
        return strColumn;
    const auto isCapital = [](QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; };
    QString caption;
    QChar previous = strColumn.front();
    if (previous == QLatin1Char('_'))
        previous = QLatin1Char('A'); // a leading underscore counts as a capital
    else
        caption += previous;
    // An underscore parts words as a blank does: "official_name" reads "official name".
    const auto parted = [&caption] {
        if (!caption.isEmpty() && !caption.endsWith(QLatin1Char(' ')))
            caption += QLatin1Char(' ');
    };
    for (qsizetype i = 1; i < strColumn.size(); ++i) {
        const QChar c = strColumn.at(i);
        if (c == QLatin1Char('_')) {
            parted();
        } else {
            if (isCapital(c) && !isCapital(previous))
                parted();
            caption += c;
        }
        previous = c;
    }
    return caption.trimmed();
}

QString MakeSelectStatement(const QString& strSource) {
    static const QStringList words = {QStringLiteral("INSERT"), QStringLiteral("SELECT"), QStringLiteral("UPDATE"),
                                      QStringLiteral("DELETE")};
    return words.contains(strSource.left(6).toUpper()) ? strSource : QStringLiteral("SELECT * FROM ") + strSource;
}

QString ApplyViewSqlOverride(bool bReturned, const QVariant& vReturn, const QString& strSource) {
    QString script;
    try {
        if (bReturned)
            script = vb::CStr(vReturn).trimmed();
    } catch (const vb::Error&) {
        // A returned value with no text form leaves the source unchanged.
    }
    if (script.size() > 6 && script.left(6).toUpper() == QLatin1String("SELECT"))
        return script;
    return script.isEmpty() ? strSource : strSource + QLatin1Char(' ') + script;
}

void FormatCriteriaLiteral(qint32 kind, bool& bNotUsable, QVariant& value, QString& strLiteral) {
    bNotUsable = false;
    strLiteral.clear();
    try {
        if (IsBlank(value)) {
            bNotUsable = true;
            return;
        }
        // A picture's value is put as a text too.
        if (IsTextValueKind(kind) || kind == kindImage) {
            strLiteral = ado::SqlLiteral(QVariant(vb::CStr(value)), ado::SqlTarget::Sqlite);
            value = strLiteral.mid(1, strLiteral.size() - 2);
            return;
        }
        switch (kind) {
            case kindDate:
            case kindTime:
            case kindDateTime:
                // Written again from the date read, so only a date can stand between the "#" signs.
                if (vb::IsDate(value))
                    strLiteral = QLatin1Char('#') + vb::CStr(QVariant(vb::CDate(value))) + QLatin1Char('#');
                else
                    bNotUsable = true;
                break;
            default:
                // The number itself, not its text: "1,234" or "$5" must not reach the statement.
                if (vb::IsNumeric(value))
                    strLiteral = ado::SqlLiteral(QVariant(vb::CDbl(value)), ado::SqlTarget::Sqlite);
                else
                    bNotUsable = true;
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error building find string\r") + e.description(), ui::vbCritical,
                   ui::applicationTitle());
    }
}

QString FormatCellValue(const QString& strFormat, const QVariant& value, bool bBlankZero) {
    QString text;
    try {
        text = vb::CStr(value);
        if (bBlankZero && vb::IsNumeric(value) && vb::CDbl(value) == 0)
            text.clear();
        if (!strFormat.trimmed().isEmpty())
            text = vb::Format(QVariant(text), strFormat);
    } catch (const vb::Error&) {
        // A format that does not apply shows the value as it is.
    }
    return text;
}

namespace {

bool IsKeyword(QStringView word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Runs `step` over the code of the statement (outside strings and comments) with the depth
// of parentheses at each place; `step` says how far to go on, 0 to stop.
void ForCode(QStringView text, ado::SqlTarget target, const std::function<qsizetype(qsizetype at, int depth)>& step) {
    int depth = 0;
    for (qsizetype i = 0; i < text.size();) {
        const ado::SqlRunSpan run = ado::SqlRunAt(text, i, target);
        if (run.kind != ado::SqlRun::Code) {
            i = run.end;
            continue;
        }
        if (text[i] == QLatin1Char('('))
            ++depth;
        else if (text[i] == QLatin1Char(')'))
            depth = std::max(0, depth - 1);
        const qsizetype n = step(i, depth);
        if (n <= 0)
            return;
        i += n;
    }
}

} // namespace

// Each top-level word of the statement (outside strings, comments and parentheses) with its
// position, in order, until `visit` returns false.
void ForTopLevelWords(const QString& sql, ado::SqlTarget target,
                      const std::function<bool(QStringView word, qsizetype at)>& visit) {
    const QStringView text(sql);
    ForCode(text, target, [&](qsizetype at, int depth) -> qsizetype {
        const qsizetype len = ado::SqlWordAt(text, at, target);
        if (len <= 0)
            return 1;
        return depth == 0 && !visit(text.mid(at, len), at) ? 0 : len;
    });
}

QString LinkedRecordSql(const QString& strSource, const QString& strCondition, ado::SqlTarget target) {
    if (strCondition.isEmpty())
        return strSource;
    qsizetype where = -1, tail = -1;
    ForTopLevelWords(strSource, target, [&](QStringView word, qsizetype at) {
        if (where < 0 && IsKeyword(word, {"WHERE"})) {
            where = at;
        } else if (IsKeyword(word, {"GROUP", "HAVING", "ORDER", "LIMIT"})) {
            tail = at;
            return false;
        }
        return true;
    });
    if (where >= 0)
        return strSource.left(where + 5) + QStringLiteral(" (") + strCondition + QStringLiteral(") AND") +
            strSource.mid(where + 5);
    if (tail >= 0) {
        QString head = strSource.left(tail);
        while (!head.isEmpty() && head.back().isSpace())
            head.chop(1);
        return head + QStringLiteral(" WHERE ") + strCondition + QLatin1Char(' ') + strSource.mid(tail);
    }
    return strSource + QStringLiteral(" WHERE ") + strCondition;
}

namespace {

// Where the statement's top-level ORDER BY begins and its terms after BY (-1: none), and
// whether a TOP, LIMIT, OFFSET or FETCH makes its rows depend on the order.
struct OrderPlace {
    qsizetype order = -1;
    qsizetype terms = -1;
    bool limited = false;
};

OrderPlace FindOrder(const QString& sql, ado::SqlTarget target) {
    OrderPlace place;
    ForTopLevelWords(sql, target, [&](QStringView word, qsizetype at) {
        if (IsKeyword(word, {"TOP", "LIMIT", "OFFSET", "FETCH"}))
            place.limited = true;
        else if (place.order < 0 && IsKeyword(word, {"ORDER"}))
            place.order = at;
        else if (place.order >= 0 && place.terms < 0 && IsKeyword(word, {"BY"}))
            place.terms = at + 2;
        return true;
    });
    return place;
}

// The statement before its ORDER BY, without the blanks before it.
QString BeforeOrder(const QString& sql, const OrderPlace& place) {
    QString head = sql.left(place.order);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head;
}

} // namespace

QString WithoutOrderBy(const QString& strSource, ado::SqlTarget target) {
    const OrderPlace place = FindOrder(strSource, target);
    if (place.order < 0 || place.limited)
        return strSource;
    return BeforeOrder(strSource, place);
}

namespace {

// The text between top-level commas of an ORDER BY clause.
QStringList TopLevelTerms(const QString& clause, ado::SqlTarget target) {
    QStringList terms;
    qsizetype from = 0;
    ForCode(clause, target, [&](qsizetype at, int depth) -> qsizetype {
        if (depth == 0 && clause[at] == QLatin1Char(',')) {
            terms << clause.mid(from, at - from).trimmed();
            from = at + 1;
        }
        return 1;
    });
    terms << clause.mid(from).trimmed();
    return terms;
}

struct OrderTerm {
    QString expression;
    bool descending = false;
    QString nulls; // "FIRST", "LAST" or none
};

// A term's direction and place of nulls read off its end.
OrderTerm ReadTerm(const QString& term, ado::SqlTarget target) {
    struct Word {
        QString text;
        qsizetype at;
    };
    QList<Word> words;
    ForTopLevelWords(term, target, [&](QStringView word, qsizetype at) {
        words.append({word.toString().toUpper(), at});
        return true;
    });
    OrderTerm out;
    qsizetype end = term.size();
    const auto last = [&](qsizetype back) -> const Word* {
        const qsizetype i = words.size() - back;
        return i >= 0 && i < words.size() ? &words[i] : nullptr;
    };
    const auto endsAt = [&](const Word* w) { return w && term.left(end).trimmed().size() == w->at + w->text.size(); };
    qsizetype used = 0;
    if (const Word* w = last(1), *n = last(2); endsAt(w) && n && n->text == QLatin1String("NULLS") &&
                                               (w->text == QLatin1String("FIRST") || w->text == QLatin1String("LAST"))) {
        out.nulls = w->text;
        end = n->at;
        used = 2;
    }
    if (const Word* w = last(used + 1);
        endsAt(w) && (w->text == QLatin1String("ASC") || w->text == QLatin1String("DESC"))) {
        out.descending = w->text == QLatin1String("DESC");
        end = w->at;
    }
    out.expression = term.left(end).trimmed();
    return out;
}

// The column a term orders by, without its table and brackets or quotes; any case.
bool OrdersBy(const QString& expression, const QString& column) {
    QString name = expression.section(QLatin1Char('.'), -1).trimmed();
    if (name.size() >= 2 && QStringLiteral("[\"`").contains(name.front()))
        name = name.mid(1, name.size() - 2);
    return name.compare(column, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<OrderedBothWays> OrderBothWays(const QString& strSource, const QStringList& keys, ado::SqlTarget target) {
    const OrderPlace place = FindOrder(strSource, target);
    if (place.order < 0 || place.terms < 0 || place.limited || keys.isEmpty())
        return std::nullopt;
    QStringList forwards, backwards;
    for (const QString& term : TopLevelTerms(strSource.mid(place.terms), target)) {
        const OrderTerm t = ReadTerm(term, target);
        if (t.expression.isEmpty())
            return std::nullopt;
        forwards << term;
        QString back = t.expression + (t.descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        if (!t.nulls.isEmpty())
            back += t.nulls == QLatin1String("FIRST") ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        backwards << back;
    }
    // Rows tied on every term would come in any order, and the same page read from the
    // other end could then hold other rows: the keys part every tie.
    for (const QString& key : keys) {
        const bool ordered = std::any_of(forwards.cbegin(), forwards.cend(), [&](const QString& term) {
            return OrdersBy(ReadTerm(term, target).expression, key);
        });
        if (ordered || key.isEmpty())
            continue;
        forwards << QLatin1Char('[') + key + QLatin1Char(']');
        backwards << QLatin1Char('[') + key + QStringLiteral("] DESC");
    }
    const QString head = BeforeOrder(strSource, place) + QStringLiteral(" ORDER BY ");
    return OrderedBothWays{head + forwards.join(QStringLiteral(", ")), head + backwards.join(QStringLiteral(", "))};
}

} // namespace modMain
