/*
 * Replaces bracketed markers in a text with values from a recordset, a form, a grid row or the @
 * constants, and can open a recordset on the result. ExpandPlaceholders runs one pass per bracket
 * style through ExpandMarkerPair, which parses the marker, fetches the value as text, falls back
 * to a default and, in Sql mode, rewrites the value for the spot it lands in. That spot is found
 * by reading the statement built so far, so markers have to be filled from left to right. Inserted
 * values carry their brackets in disguise until the last pass is over. A failed expansion gives an
 * empty text and a cleared completion flag.
 */
#include "catalog/Placeholders.h"

#include "catalog/SqlText.h"
#include "core/FieldKinds.h"
#include "core/SessionState.h"
#include "core/SystemInfo.h"
#include "core/ValueReaders.h"
#include "platform/ado/DateText.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

#include <cmath>

namespace modMain {

namespace {

// A refused statement: the error's words in the box, its number and the SQL under its details.
QString sqlFailure(const vb::Error& e, const QString& sql) {
    return vb::WithDetails(e.description(), QString::number(e.number()) + QStringLiteral(", SQL: ") + sql);
}

// Handing out a reference lets SetPlaceholderSession replace the stored function in place. While
// that function is empty, session() reads the program's own state.
std::function<PlaceholderSession()>& sessionSource() {
    static std::function<PlaceholderSession()> source;
    return source;
}

// The program's own session unless a caller (a test) installed another source.
PlaceholderSession session() {
    if (sessionSource())
        return sessionSource()();
    // Read again on each call, so a changed user or edit mode shows in the next marker. The values
    // fill the struct by position, so their order here has to follow the order of its members.
    const SessionState& s = Session();
    return PlaceholderSession{s.gstrUser, s.gstrDbPassword, s.gstrEditMode, s.glngCursorLocation};
}

// In Sql mode inserted values are kept out of the later passes: their brackets travel as
// private-use characters until the expansion ends.
const QString kBrackets = QStringLiteral("{}\u00AB\u00BB");
// Character i here stands for character i of kBrackets. shield and unshield both walk the two
// strings by the same index, so a bracket added to one needs its partner at the same place in the
// other.
const QString kShielded = QStringLiteral("\uE000\uE001\uE002\uE003");

QString shield(QString value) {
    for (int i = 0; i < kBrackets.size(); ++i)
        value.replace(kBrackets.at(i), kShielded.at(i));
    return value;
}

QString unshield(QString value) {
    for (int i = 0; i < kBrackets.size(); ++i)
        value.replace(kShielded.at(i), kBrackets.at(i));
    return value;
}

QString numberText(double v) { return vb::CStr(QVariant(v)); }

// The date text of date-time zero ("12:00:00 AM").
QString zeroDateText() { return vb::CStr(QVariant(vb::SerialToDate(0))); }

// Where a value can land in a statement. sqlSafeValue has a branch for each place, because what
// would end a string, a quoted name or a comment differs from one to the next.
enum class SqlPlace {
    Bare,
    SingleQuoted,
    EscapeQuoted,
    DollarQuoted,
    DoubleQuoted,
    Bracketed,
    Backquoted,
    LineComment,
    BlockComment,
    DateLiteral
};

// Refuses a value by throwing. Inside ExpandMarkerPair the error becomes a message box and a
// cleared closed flag, so the statement is not run; ReplaceSqlMarkers lets it through to its
// caller.
[[noreturn]] void unsafePlace() {
    throw vb::Error(5, QStringLiteral("A value cannot be placed safely at this point of the statement."));
}

// A "#" with only date characters after it is a date being written (#{v}#).
bool opensDate(QStringView rest) {
    static const QString dateChars = QStringLiteral("0123456789/:-. APMapm");
    if (rest.size() >= 40)
        return false;
    for (QChar c : rest)
        if (!dateChars.contains(c))
            return false;
    // An empty rest also gets here: the "#" then stands right before the value, as in "WHERE d =
    // #" followed by the marker.
    return true;
}

// Where the end of an SQL text stands, as the engine reads it: outside any literal, or
// inside a string, a quoted name, a comment or a #date#. Values inserted earlier keep
// their runs balanced, so the whole prefix counts.
SqlPlace placeAtEnd(QStringView sql, ado::SqlTarget target) {
    // The position moves by whole words and whole runs, not by single characters, so a quote or
    // "#" inside a finished run is not taken for the start of a new one.
    for (qsizetype i = 0; i < sql.size();) {
        if (const qsizetype word = ado::SqlWordAt(sql, i, target)) {
            i += word;
            continue;
        }
        const ado::SqlRunSpan run = ado::SqlRunAt(sql, i, target);
        if (run.kind == ado::SqlRun::Code) {
            if (sql[i] == u'#') {
                // Dates as the translator reads them; a "#" that opens none is an operator.
                const qsizetype close = sql.indexOf(u'#', i + 1);
                if (close < 0 && opensDate(sql.sliced(i + 1)))
                    return SqlPlace::DateLiteral;
                // A complete date is stepped over with both its "#" signs. Were the closing one
                // looked at by itself, it could pass for the opening of a new date and the place
                // would come out wrong.
                if (close > i && close - i < 40 && ado::ParseDateText(sql.sliced(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            ++i;
            continue;
        }
        // A closed run lies wholly before the value and is skipped. One that is still open reaches
        // to the end of the text, so its kind is the answer.
        if (run.closed) {
            i = run.end;
            continue;
        }
        switch (run.kind) {
            case ado::SqlRun::String: return SqlPlace::SingleQuoted;
            case ado::SqlRun::EscapeString:
                // A backslash right before the value would escape its first character.
                if (run.escapePending)
                    unsafePlace();
                return SqlPlace::EscapeQuoted;
            case ado::SqlRun::DollarString: return SqlPlace::DollarQuoted;
            case ado::SqlRun::QuotedName: return SqlPlace::DoubleQuoted;
            case ado::SqlRun::BracketName: return SqlPlace::Bracketed;
            case ado::SqlRun::BackquoteName: return SqlPlace::Backquoted;
            case ado::SqlRun::LineComment: return SqlPlace::LineComment;
            case ado::SqlRun::BlockComment: return SqlPlace::BlockComment;
            case ado::SqlRun::Code: break;
        }
    }
    return SqlPlace::Bare;
}

// Without a known engine both readings must agree, or no value goes in.
SqlPlace placeAtEnd(QStringView sql, std::optional<ado::SqlTarget> target) {
    if (target)
        return placeAtEnd(sql, *target);
    // The prefix is read once by each engine's rules. If the two disagree about where the text
    // ends, escaping for one could be wrong for the other, so the value is refused.
    const SqlPlace place = placeAtEnd(sql, ado::SqlTarget::Sqlite);
    if (placeAtEnd(sql, ado::SqlTarget::Postgres) != place)
        unsafePlace();
    return place;
}

QString isoDate(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A date text every backend and the dialect translator read; the zero date for a value
// that is no date at all. A serial number out of the date range throws.
QString isoDateOf(const QString& value) {
    // Numbers are tried before dates, since form and recordset dates arrive as serials. "1.5" is
    // one and a half days after 30 December 1899 and gives "1899-12-31 12:00:00". The conversion
    // stands outside the try block, so its errors reach the caller instead of turning into the
    // zero date.
    const QVariant v(value.trimmed());
    if (vb::IsNumeric(v) && !value.trimmed().isEmpty())
        return isoDate(vb::SerialToDate(vb::CDbl(v)));
    try {
        if (vb::IsDate(v))
            return isoDate(vb::CDate(v));
    } catch (const vb::Error&) {
        // Not a date: the value is compared as written.
    }
    return isoDate(vb::SerialToDate(0));
}

// A value made harmless for the place it lands in, so a record value never changes
// what a statement does. Outside quotes a value is a number or a text literal, never a
// word the statement would read as a name or keyword.
QString sqlSafeValue(const QString& value, SqlPlace place, bool dateValue, bool bareAsText = false) {
    switch (place) {
        case SqlPlace::SingleQuoted:
        case SqlPlace::EscapeQuoted: {
            // The statement already supplies the quotes here, so the date goes in without its own.
            if (dateValue && vb::IsDate(QVariant(value)))
                return isoDateOf(value);
            const QString literal = ado::SqlLiteral(QVariant(value), ado::SqlTarget::Sqlite);
            // Takes off the literal's outer quotes and keeps the doubling inside: O'Brien becomes
            // O''Brien. The cut counts on exactly one quote character at each end of what
            // SqlLiteral returns.
            const QString inner = literal.mid(1, literal.size() - 2);
            // In an escape string a backslash is special too, so each one is doubled after the
            // quotes have been dealt with.
            return place == SqlPlace::EscapeQuoted ? QString(inner).replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                                   : inner;
        }
        case SqlPlace::DollarQuoted:
            // Nothing escapes inside a dollar string: a "$" could complete its delimiter.
            if (value.contains(QLatin1Char('$')))
                unsafePlace();
            return value;
        case SqlPlace::DoubleQuoted: return QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\""));
        case SqlPlace::Backquoted: return QString(value).replace(QLatin1Char('`'), QStringLiteral("``"));
        // The closing bracket is dropped, not doubled, so a name that contains one comes out
        // changed.
        case SqlPlace::Bracketed: return QString(value).remove(QLatin1Char(']'));
        // A line break would end the comment and turn the rest of the value into code.
        case SqlPlace::LineComment:
            return QString(value)
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
        // With both characters blanked, the value can neither close the comment nor open a nested
        // one.
        case SqlPlace::BlockComment:
            return QString(value)
                .replace(QLatin1Char('*'), QLatin1Char(' '))
                .replace(QLatin1Char('/'), QLatin1Char(' '));
        case SqlPlace::DateLiteral: return isoDateOf(value);
        case SqlPlace::Bare: break;
    }
    // In bare code the tests run from number to date to text. "-5" is written as a bracketed
    // negative number, while "abc" becomes a quoted text. With bareAsText the number test is
    // skipped, so digits are quoted as well. The last step uses the untrimmed value, so outer
    // blanks survive in a text.
    const QString v = value.trimmed();
    if (!bareAsText && !v.isEmpty() && vb::IsNumeric(QVariant(v))) {
        const double d = vb::CDbl(QVariant(v));
        const QString literal = ado::SqlLiteral(QVariant(d), ado::SqlTarget::Sqlite);
        // In brackets, so that "- -5" can never read as a comment.
        return d < 0 ? QLatin1Char('(') + literal + QLatin1Char(')') : literal;
    }
    if (dateValue && !v.isEmpty() && vb::IsDate(QVariant(v)))
        return QLatin1Char('\'') + isoDateOf(v) + QLatin1Char('\'');
    return ado::SqlLiteral(QVariant(value), ado::SqlTarget::Sqlite);
}

void setTypeFromKind(qint32 kind, QString& typeLetter, QString& defaultValue) {
    if (IsTextValueKind(kind)) {
        typeLetter = QStringLiteral("S");
        defaultValue.clear();
        return;
    }
    // Dates get "0" as their default here, not the zero date's text as after a "#". In bare code
    // that "0" passes the number test in sqlSafeValue before the date test and is written as a
    // number.
    switch (kind) {
        case kindDate:
        case kindTime:
        case kindDateTime:
            typeLetter = QStringLiteral("D");
            defaultValue = QStringLiteral("0");
            break;
        default: typeLetter = QStringLiteral("N"); defaultValue = QStringLiteral("0");
    }
}

qint32 controlKind(catalog::RecordForm* frm, const QString& name) {
    qint32 kind = 0;
    try {
        // The returned value is dropped, as the call is made for the kind it writes back. A marker
        // without a type therefore asks the form twice: here for the kind and in sourceValue for
        // the value.
        frm->FindControlValue(name, kind, false);
    } catch (const vb::Error&) {
        // The form cannot say: the kind stays unknown (0) and the value is placed as text.
    }
    return kind;
}

// Looks at the first letter alone, in either case, so "d" and "Date" both give "Date". Anything
// other than D or S, an empty text included, counts as "Numeric".
QString typeWordOf(const QString& typeLetter) {
    const QString t = typeLetter.left(1).toUpper();
    if (t == QLatin1String("D"))
        return QStringLiteral("Date");
    if (t == QLatin1String("S"))
        return QStringLiteral("String");
    return QStringLiteral("Numeric");
}

QString sourceValue(MarkerSource source, bool display, const ExpansionSources& s, const QString& name,
                    const QString& typeWord) {
    switch (source) {
        case MarkerSource::Recordset: return RecordsetFieldText(s.recordset, name, s.gridColumns, display);
        // Without a calling screen these markers read the recordset instead. An own-form marker
        // without a form has no such fallback and gives an empty text, which the default then
        // replaces.
        case MarkerSource::CallingScreen:
            return s.callingScreen ? FormControlText(name, s.callingScreen, display)
                                   : RecordsetFieldText(s.recordset, name, s.gridColumns, display);
        // The display flag plays no part for a grid row; the type word decides there whether the
        // value is turned into a number.
        case MarkerSource::GridRow:
            return s.gridRow ? GridRowFieldText(name, s.gridRow, s.gridColumns, typeWord) : QString();
        case MarkerSource::OwnForm: return s.form ? FormControlText(name, s.form, display) : QString();
    }
    return QString();
}

// A column the row has, without a value (a column it lacks is not Null: it takes its default).
bool gridRowValueIsNull(const QString& name, const ExpansionSources& s) {
    if (!s.gridRow || !s.gridColumns)
        return false;
    try {
        return IsBlank(s.gridRow->value(s.gridColumns->indexOf(name)));
    } catch (const vb::Error&) {
        return false;
    }
}

} // namespace

QString ReplaceSqlMarkers(const QString& sql, const QList<std::pair<QString, QString>>& markerValues,
                          std::optional<ado::SqlTarget> target, bool bareAsText) {
    QString out;
    qsizetype from = 0;
    // Each round takes the marker that occurs nearest after the last one replaced. The search runs
    // over the original statement and not over the output, so marker text inside an inserted value
    // is left alone.
    for (;;) {
        qsizetype at = -1;
        const std::pair<QString, QString>* hit = nullptr;
        for (const auto& mv : markerValues) {
            const qsizetype i = mv.first.isEmpty() ? -1 : sql.indexOf(mv.first, from);
            // The strict comparison lets the earlier list entry win when two markers start at the
            // same position. With "@a" listed before "@ab", the text "@ab" is replaced as "@a"
            // followed by a "b", so a longer marker has to come before its own prefix.
            if (i >= 0 && (at < 0 || i < at)) {
                at = i;
                hit = &mv;
            }
        }
        if (!hit)
            break;
        out += QStringView(sql).sliced(from, at - from);
        // The place is judged on the output, with earlier values already in it, because those are
        // what the engine will read in front of this one.
        out += sqlSafeValue(hit->second, placeAtEnd(out, target), false, bareAsText);
        from = at + hit->first.size();
    }
    return out + sql.mid(from);
}

// Passing an empty function brings back the program's own session.
void SetPlaceholderSession(std::function<PlaceholderSession()> source) { sessionSource() = std::move(source); }

void SplitNameAndFormat(QString& text, QString& format) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        format.clear();
        return;
    }
    // Only the first comma divides, so a format may contain commas: "@NOW,a,b" gives the name
    // "@NOW" and the format "a,b". The format is not trimmed, as blanks can be part of it; without
    // a comma the name is left untrimmed too.
    format = text.mid(comma + 1);
    text = vb::Trim(text.left(comma));
}

void SortTypeToAsType(int sortType, QString& typeWord) {
    static const char* const words[] = {"String", "Numeric", "Date", "DateTime", "Time"};
    // A sort type outside 1 to 5 leaves the caller's word as it was. Type 3 reads words[2],
    // "Date".
    if (sortType >= 1 && sortType <= 5)
        typeWord = QString::fromLatin1(words[sortType - 1]);
}

bool PickGridFind(const QString& value, int columnIndex, catalog::GridDropDown* dropDown) {
    if (!dropDown || value.isEmpty())
        return false;
    try {
        if (columnIndex > dropDown->columnCount())
            return false;
        // A hit also moves the list's current row, and DropDownDisplayValue relies on that when it
        // reads the replace column straight afterwards.
        return dropDown->find(columnIndex, value);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error finding lookup value using the pick grid.\r") + e.description(),
                   ui::vbCritical, ui::applicationTitle());
        return false;
    }
}

QString DropDownDisplayValue(catalog::GridColumns* columns, const QString& columnKey, const QString& value,
                             QString& typeWord) {
    if (!columns)
        return QString();
    QString result;
    try {
        const int index = columns->indexOf(columnKey);
        catalog::GridDropDown* dropDown = columns->dropDown(index);
        // A column without a filled list shows its stored value, so that value is the answer. The
        // cases below differ: a list without a replace column, or one that does not hold the
        // value, gives an empty text.
        if (!dropDown || !dropDown->hasRecordset())
            return value;
        int replace = 0;
        try {
            replace = dropDown->replaceColumn();
        } catch (const vb::Error&) {
            ui::DoEvents();
            return QString();
        }
        if (replace <= 0) {
            SortTypeToAsType(columns->sortType(index), typeWord);
            return QString();
        }
        if (PickGridFind(value, dropDown->boundColumn(), dropDown)) {
            result = vb::CStr(dropDown->value(replace));
            SortTypeToAsType(columns->sortType(replace), typeWord);
        }
        if (IsBlank(QVariant(result)))
            result.clear();
    } catch (const vb::Error&) {
        // Marks a lookup that failed with an error, such as an unknown column key, so that it can
        // be told from an empty result.
        result = QStringLiteral("***");
    }
    return result;
}

QString RecordsetFieldText(const ado::Recordset* rs, const QString& fieldName, catalog::GridColumns* columns,
                           bool display) {
    QString text;
    try {
        if (!rs)
            return text;
        // Dates leave here as serial numbers, the same form in which record forms give theirs:
        // noon on 1 January 1900 becomes "2.5". ExpandMarkerPair turns the serial back into a date
        // text where the marker stands after a "#".
        const QVariant v = rs->Fields(fieldName).Value();
        if (IsBlank(v))
            text.clear();
        else if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
            text = numberText(vb::DateToSerial(vb::CDate(v)));
        else
            text = vb::CStr(v);
        // The shown text takes the place of the stored one. Without grid columns the lookup gives
        // an empty text, so the marker then falls back to its default.
        if (display) {
            QString typeWord;
            text = DropDownDisplayValue(columns, fieldName, text, typeWord);
        }
    } catch (const vb::Error&) {
        // A value that cannot be turned into text leaves the marker empty, as a blank field does.
    }
    return text;
}

QString FormControlText(const QString& fieldName, catalog::RecordForm* frm, bool display) {
    if (!frm)
        return QString();
    try {
        qint32 kind = 0;
        return vb::CStr(frm->FindControlValue(fieldName, kind, display));
    } catch (const vb::Error&) {
        return QString();
    }
}

QString GridRowFieldText(const QString& fieldName, const catalog::GridRowValues* row, catalog::GridColumns* columns,
                         const QString& typeWord) {
    try {
        if (!row || !columns)
            return QString();
        const QVariant v = row->value(columns->indexOf(fieldName));
        // A blank gives an empty text and not "0", which lets ExpandMarkerPair use the marker's
        // own default and note the Null.
        if (IsBlank(v))
            return QString();
        // Dates are tested before numbers, so a text that reads as a date becomes its serial
        // number unless the marker is typed as String. String markers keep the value as written,
        // apart from outer blanks.
        if (typeWord.compare(QLatin1String("String"), Qt::CaseInsensitive) != 0) {
            if (vb::IsDate(v))
                return numberText(vb::DateToSerial(vb::CDate(v))).trimmed();
            if (vb::IsNumeric(v))
                return numberText(vb::CDbl(v)).trimmed();
        }
        return vb::CStr(v).trimmed();
    } catch (const vb::Error&) {
        return QString();
    }
}

QString ResolveConstant(const QString& inner, const QString& formInstance, double beginTime, catalog::RecordForm* frm,
                        ExpandMode mode) {
    try {
        QString name = inner, format;
        SplitNameAndFormat(name, format);
        // Only the name is put in upper case; the format keeps its case, which can matter to
        // vb::Format. A name that matches none of the branches gives an empty value and no
        // message.
        name = name.toUpper();
        const QDateTime now = QDateTime::currentDateTime();
        QString value;
        if (name == QLatin1String("@USER")) {
            value = session().gstrUser;
        } else if (name == QLatin1String("@NOW")) {
            value = numberText(vb::DateToSerial(now));
        } else if (name == QLatin1String("@DATE")) {
            value = numberText(std::floor(vb::DateToSerial(QDateTime(now.date(), QTime(0, 0)))));
        } else if (name == QLatin1String("@TIME")) {
            // The time is a fraction of a day: noon is 43,200,000 ms / 86,400,000 = 0.5.
            value = numberText(now.time().msecsSinceStartOfDay() / 86400000.0);
        } else if (name == QLatin1String("@FORMID")) {
            value = formInstance;
        } else if (name == QLatin1String("@GLOBALID")) {
            value = NewGUID();
        } else if (name == QLatin1String("@MACHINENAME")) {
            value = COSInfo().ComputerName();
        } else if (name == QLatin1String("@SCREENSAVERACTIVE")) {
            value = COSInfo().ScreenSaverActive() ? QStringLiteral("True") : QStringLiteral("False");
        } else if (name == QLatin1String("@WINDOWSUSER")) {
            value = COSInfo().UserName();
        } else if (name == QLatin1String("@BEGINTIME")) {
            // Keeps the fraction of the day: a begin time of 45000.75 gives 0.75.
            value = numberText(beginTime - std::floor(beginTime));
        } else if (name == QLatin1String("@TIMER")) {
            // Elapsed days become whole minutes first and hours after that. A difference of 0.0625
            // days is 90 minutes and so 1.5 hours; a started minute does not count.
            const double minutes = vb::Fix((vb::DateToSerial(now) - beginTime) * 1440);
            value = numberText(TruncateTwoDecimals(minutes / 60));
        } else if (name == QLatin1String("@DATABASEPASSWORD")) {
            // A secret: only a connection string being built may receive it.
            if (mode == ExpandMode::ConnectionString)
                value = session().gstrDbPassword;
        } else if (name == QLatin1String("@SELECTEDTAB")) {
            value = QStringLiteral("0");
            if (frm) {
                try {
                    value = frm->GetSelectedTab();
                } catch (const vb::Error&) {
                    // No tab to name: the first (0).
                }
            }
        } else if (name == QLatin1String("@MODE")) {
            // The session's mode comes first, and the form is asked only when that is empty.
            value = session().gstrEditMode;
            if (value.isEmpty() && frm) {
                try {
                    value = frm->GetMode();
                } catch (const vb::Error&) {
                    // No mode to name: empty, as before any mode is set.
                }
            }
        } else if (name == QLatin1String("@CURWEBPAGE") || name == QLatin1String("@KEYVALUE") ||
                   name == QLatin1String("@NUMSEARCH") || name == QLatin1String("@SEARCHPHRASE")) {
            value = QStringLiteral("0");
        }
        // The format is applied to an empty constant as well, whereas ExpandMarkerPair leaves an
        // empty field value unformatted.
        if (!format.isEmpty())
            value = vb::Format(QVariant(value), format);
        return value;
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error processing constant: ") + inner + QLatin1Char('\r') + e.description(),
                   ui::vbExclamation);
        return QString();
    }
}

void ParseFieldReference(const QString& preceding, QString& inner, QString& typeWord, QString& defaultValue,
                         bool& dateMarking, QString& format, MarkerSource source, const ExpansionSources& sources) {
    dateMarking = false;
    format.clear();
    QString typeLetter;
    if (inner.contains(QLatin1Char(','))) {
        // The parts are name, type, default and format. "Total,N,0,#,##0" splits into five pieces,
        // and the pieces from the fourth on are joined again to "#,##0". A default therefore
        // cannot contain a comma, but a format can.
        const QStringList parts = inner.split(QLatin1Char(','));
        inner = vb::Trim(parts[0]);
        typeLetter = vb::Trim(parts[1]).left(1).toUpper();
        if (typeLetter.isEmpty())
            typeLetter = QStringLiteral("N");
        // With just a type given, the default follows from the letter. Date marking is set in this
        // case and after a "#", not when the marker names its own default.
        if (parts.size() == 2) {
            if (typeLetter == QLatin1String("D")) {
                defaultValue = zeroDateText();
                dateMarking = true;
            } else if (typeLetter == QLatin1String("S")) {
                defaultValue.clear();
            } else {
                defaultValue = QStringLiteral("0");
            }
        } else {
            defaultValue = vb::Trim(parts[2]);
            const auto isQuote = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
            // Quotes around the default are taken off, and the two need not be of the same kind. A
            // lone quote leaves an empty default, and the length is tested again before looking at
            // the last character for that reason.
            if (!defaultValue.isEmpty() && isQuote(defaultValue.front())) {
                defaultValue.remove(0, 1);
                if (!defaultValue.isEmpty() && isQuote(defaultValue.back()))
                    defaultValue.chop(1);
            }
            format = parts.mid(3).join(QLatin1Char(','));
        }
    } else {
        // The type is guessed from the character before the marker. ExpandMarkerPair passes just
        // the text since the previous marker, so for two markers side by side the second sees an
        // empty text and is typed from its control or field definition instead.
        const QChar last = preceding.isEmpty() ? QChar() : preceding.back();
        if (last == QLatin1Char('\'') || last == QLatin1Char('"')) {
            typeLetter = QStringLiteral("S");
            defaultValue.clear();
        } else if (last == QLatin1Char('#')) {
            typeLetter = QStringLiteral("D");
            defaultValue = zeroDateText();
            dateMarking = true;
        } else {
            // A number with default "0" is the starting point; it stays when no form or field
            // definition can tell the kind.
            typeLetter = QStringLiteral("N");
            defaultValue = QStringLiteral("0");
            if (source == MarkerSource::CallingScreen && sources.callingScreen) {
                setTypeFromKind(controlKind(sources.callingScreen, inner), typeLetter, defaultValue);
            } else if (source == MarkerSource::OwnForm && sources.form) {
                setTypeFromKind(controlKind(sources.form, inner), typeLetter, defaultValue);
            } else if (source == MarkerSource::GridRow && sources.gridColumns && sources.env) {
                QString dataType, formatName;
                if (sources.env->fieldType(inner, dataType, formatName))
                    setTypeFromKind(GetFieldKind(dataType, formatName), typeLetter, defaultValue);
            }
        }
    }
    typeWord = typeWordOf(typeLetter);
}

QString ExpandMarkerPair(const QString& opener, const QString& closer, MarkerSource source, bool display,
                         const ExpansionSources& sources, const QString& text, QString& typeWord, bool* closed) {
    if (closed)
        *closed = true;
    QString output;
    try {
        QString rest = text;
        for (;;) {
            const qsizetype open = rest.indexOf(opener);
            if (open < 0) {
                output += rest;
                return output;
            }
            const QString preceding = rest.left(open);
            rest = rest.mid(open + opener.size());
            const qsizetype close = rest.indexOf(closer);
            if (close < 0) {
                // The text gathered so far is returned, but the cleared flag makes
                // ExpandPlaceholders discard it and skip its remaining passes.
                ui::MsgBox(vb::WithDetails(QStringLiteral("Could not find trailing ") + closer +
                                               QStringLiteral(" symbols in sql statement."),
                                           QStringLiteral("SQL: ") + text),
                           ui::vbCritical);
                if (closed)
                    *closed = false;
                return output;
            }
            QString inner = rest.left(close);
            rest = rest.mid(close + closer.size());
            QString value;
            bool dateValue = false;
            // A constant is resolved in whichever pass meets it first, whatever that pass's
            // source, and has no default or type. It leaves typeWord as the previous field set it.
            if (inner.startsWith(QLatin1Char('@'))) {
                value = ResolveConstant(inner, sources.formInstance, sources.beginTime, sources.form, sources.mode);
            } else {
                QString defaultValue, format;
                bool dateMarking = false;
                ParseFieldReference(preceding, inner, typeWord, defaultValue, dateMarking, format, source, sources);
                value = sourceValue(source, display, sources, inner, typeWord);
                // Between "#" signs a date text is needed, while the sources deliver serial
                // numbers.
                if (dateMarking && vb::IsNumeric(QVariant(value)) && !value.isEmpty())
                    value = vb::CStr(QVariant(vb::SerialToDate(vb::CDbl(QVariant(value)))));
                // Forms report a blank date as serial 0, so "0" counts as no value and gives way
                // to the default. After a "#" the line above has already made a date text of it,
                // so this test does not apply there.
                if (typeWord == QLatin1String("Date") && value == QLatin1String("0"))
                    value.clear();
                if (value.isEmpty()) {
                    // The flag is only ever raised here, so one Null among many markers is enough;
                    // resetting it is up to the owner of the sources.
                    if (sources.sawNull && source == MarkerSource::GridRow && gridRowValueIsNull(inner, sources))
                        *sources.sawNull = true;
                    value = defaultValue;
                }
                // The default goes through the format too. Once formatted, a date is a finished
                // text and must not be rewritten as an ISO date, hence the test for an empty
                // format below.
                if (!format.isEmpty() && !value.isEmpty())
                    value = vb::Format(QVariant(value), format);
                dateValue = typeWord == QLatin1String("Date") && format.isEmpty();
            }
            if (sources.mode == ExpandMode::Sql)
                value = sqlSafeValue(value, placeAtEnd(output + preceding, sources.target), dateValue);
            // An inserted value is never read for placeholders again.
            if (sources.shieldValues || sources.mode == ExpandMode::Sql)
                value = shield(value);
            output += preceding + value;
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(sqlFailure(e, text), ui::vbExclamation);
        if (closed)
            *closed = false;
        return QString();
    }
}

QString ExpandPlaceholders(const ado::Recordset* rs, catalog::RecordForm* frmCallingScreen, catalog::RecordForm* frm,
                           catalog::GridView* grid, const QString& strSQL, const QString& strFormInstance,
                           bool bFromForm, double nBeginTime, const catalog::CatalogFields* oEnv, ExpandMode mode,
                           bool* complete, std::optional<ado::SqlTarget> target) {
    if (complete)
        *complete = true;
    try {
        ExpansionSources s;
        s.recordset = rs;
        s.form = frm;
        s.env = oEnv;
        s.formInstance = strFormInstance;
        s.beginTime = nBeginTime;
        s.mode = mode;
        s.target = target;
        s.shieldValues = true;
        catalog::GridRowValues row;
        QString text = strSQL, typeWord;
        bool closed = true;
        // Every marker opens with { or «: a text without either is left as it is.
        const bool marked = text.contains(QLatin1Char('{')) || text.contains(QChar(0x00AB));
        const auto pass = [&](const char* opener, const char* closer, MarkerSource source, bool display) {
            if (closed && marked)
                text = ExpandMarkerPair(QString::fromUtf8(opener), QString::fromUtf8(closer), source, display, s, text,
                                        typeWord, &closed);
        };
        // The grid's current row, read again for each pass that needs it.
        const auto fetchGridRow = [&] {
            // Cleared first, so that a grid without a current data row gives empty values instead
            // of those of an earlier fetch. The row itself lives outside the lambda because the
            // sources keep a pointer to it.
            s.gridRow = nullptr;
            s.gridColumns = nullptr;
            if (grid && grid->currentRowData(row)) {
                s.gridRow = &row;
                s.gridColumns = grid->columns();
            }
        };
        // Longer brackets have to go first: a search for "{{" or "{" would also hit the start of
        // "{{{" and cut the marker in the wrong place.
        if (text.contains(QLatin1String("{{{")))
            pass("{{{", "}}}", MarkerSource::Recordset, false);
        s.callingScreen = frmCallingScreen;
        // Double brackets read the near source and single ones the far source. From a form, {{x}}
        // is the form's own control and {x} the calling screen's; otherwise {{x}} is the grid row
        // and {x} the own form. The « » passes follow the same rule but ask for the shown text.
        const MarkerSource near = bFromForm ? MarkerSource::OwnForm : MarkerSource::GridRow;
        const MarkerSource far = bFromForm ? MarkerSource::CallingScreen : MarkerSource::OwnForm;
        if (text.contains(QLatin1String("{{"))) {
            if (!bFromForm)
                fetchGridRow();
            pass("{{", "}}", near, false);
        }
        pass("{", "}", far, false);
        if (text.contains(QStringLiteral("\u00AB\u00AB"))) {
            if (!bFromForm)
                fetchGridRow();
            pass("\u00AB\u00AB", "\u00BB\u00BB", near, true);
        }
        pass("\u00AB", "\u00BB", far, true);
        if (!closed) {
            // A shortened statement would do more than was written: run nothing.
            if (complete)
                *complete = false;
            return QString();
        }
        // Real brackets may return only now, after the last pass, or a value such as "{x}" would
        // be expanded as a marker.
        text = unshield(text);
        // "SELECT 1;" becomes "SELECT 1". Just one semicolon goes, and only if the text starts
        // with SELECT without a blank before it.
        if (text.size() > 7 && text.endsWith(QLatin1Char(';')) && text.left(6).toUpper() == QLatin1String("SELECT"))
            text.chop(1);
        return text;
    } catch (const vb::Error& e) {
        ui::MsgBox(sqlFailure(e, strSQL), ui::vbExclamation);
        if (complete)
            *complete = false;
        return QString();
    }
}

std::optional<ado::Recordset> OpenExpandedRecordset(const ado::Recordset* rs, catalog::RecordForm* frmCallingScreen,
                                                    catalog::RecordForm* frm, catalog::GridView* grid,
                                                    const QString& strSQL, const ado::Connection& conn,
                                                    const QString& strFormInstance, double nBeginTime, bool bFromForm,
                                                    int lockType, const catalog::CatalogFields* oEnv) {
    // Declared outside the try block so that the error box can show the statement as it was sent;
    // it is still empty if the expansion itself threw.
    QString sql;
    try {
        bool complete = true;
        // A connection that is not open names no engine, and placeAtEnd then demands that both
        // readings agree.
        sql = ExpandPlaceholders(rs, frmCallingScreen, frm, grid, MakeSelectStatement(strSQL), strFormInstance,
                                 bFromForm, nBeginTime, oEnv, ExpandMode::Sql, &complete,
                                 conn.State() == ado::adStateOpen ? std::optional(conn.Target()) : std::nullopt);
        // The expansion has already told the user why it stopped, so no second box follows.
        if (!complete)
            return std::nullopt;
        ado::Recordset result;
        if (session().glngCursorLocation > 0) // 0: not chosen at log-on, the engine's default
            result.setCursorLocation(session().glngCursorLocation);
        result.Open(sql, conn, ado::adOpenKeyset, lockType, ado::adCmdUnspecified);
        return result;
    } catch (const vb::Error& e) {
        // The statement is for whoever supports the user: under the box's details.
        ui::MsgBox(vb::WithDetails(QStringLiteral("Error getting recordset.\r\r") + e.description(), sql),
                   ui::vbCritical, ui::applicationTitle());
        return std::nullopt;
    }
}

} // namespace modMain
