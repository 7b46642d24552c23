// Variables and conditions of the script language: finding variables, reading a term as
// text, DEFINE and the assignments, the pending field list of a recordset variable, the
// conditions of IF and WHILE, and the small value helpers of the statement executor.
#include "catalog/ScriptEngine.h"
#include "catalog/ScriptValues.h"

#include "catalog/ScriptTokens.h"
#include "core/FileHelpers.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace scriptvalues;

namespace {

// ADO numbers the variable-length text types consecutively, so one range test covers them; adChar
// and adWChar lie outside that range and are tested by name.
bool isTextField(int type) {
    return type == ado::adChar || type == ado::adWChar || (type >= ado::adVarChar && type <= ado::adLongVarWChar);
}

// A field of the current row as a term reads it: dates as their day number, Null as empty
// text or "0".
QString fieldText(const ado::Field& f, bool& bIsString) {
    const int type = f.Type();
    const QVariant v = f.Value();
    // Set before the Null test, because the field's type decides whether Null reads as empty text
    // or as "0".
    bIsString = isTextField(type);
    if (vb::IsNull(v))
        return bIsString ? QString() : QStringLiteral("0");
    // Gives dates the same form as a DATE variable, so both can be compared as numbers: 1 January
    // 2000 reads as "36526".
    if (isDateField(type))
        return vb::CStr(vb::CDbl(v));
    return vb::CStr(v);
}

} // namespace

// Looks a name up in two stages: the slot found last, then a hash of the defined names. Names must
// match exactly, including case. Code that renames, defines or frees a slot must reset both
// caches, as Define does, or a stale slot would be returned.
int ScriptEngine::FindVariable(const QString& strVariable) const {
    // Statements name the same variable again and again; no earlier slot can hold the name
    // while the remembered one stands, as only Define changes names.
    if (m_lastFound >= 0 && m_lastFound < int(m_vars.size()) && m_vars.at(m_lastFound).bDefined &&
        m_vars.at(m_lastFound).strName == strVariable)
        return m_lastFound;
    // Most names a statement looks up are no variable (numbers, operators, fields).
    if (!m_slotsIndexed) {
        m_slotOf.clear();
        // Where two defined slots share a name, the lower index wins, since a name already in the
        // hash is not inserted again.
        for (int i = 0; i < int(m_vars.size()); ++i)
            if (m_vars.at(i).bDefined && !m_slotOf.contains(m_vars.at(i).strName))
                m_slotOf.insert(m_vars.at(i).strName, i);
        m_slotsIndexed = true;
    }
    const auto found = m_slotOf.constFind(strVariable);
    // A miss leaves m_lastFound alone, so looking up a number or operator between two uses of a
    // variable does not lose the shortcut.
    return found == m_slotOf.cend() ? -1 : (m_lastFound = *found);
}

// A "!" takes precedence over a ".". "rs!orders.total" gives variable rs, function Field and field
// total, the table name being dropped; "rs.EOF" gives rs, EOF and no field; a plain "x" gives only
// the variable.
void ScriptEngine::ParseFieldToken(const QString& strToken, QString& strVariable, QString& strFunction,
                                   QString& strField) {
    strVariable = strToken;
    strFunction.clear();
    strField.clear();
    const qsizetype bang = strToken.indexOf(QLatin1Char('!'));
    const qsizetype dot = strToken.indexOf(QLatin1Char('.'));
    if (bang >= 0) {
        strVariable = strToken.left(bang);
        strField = strToken.mid(bang + 1);
        strFunction = QStringLiteral("Field");
        if (dot >= 0)
            strField = strToken.mid(dot + 1);
    } else if (dot >= 0) {
        strVariable = strToken.left(dot);
        strFunction = strToken.mid(dot + 1);
    }
}

// Splits the term with ParseFieldToken, finds the slot and then reads it according to the type
// word stored by DEFINE. Type and property words are matched without regard to case, variable
// names with it.
bool ScriptEngine::EvaluateExpression(const QString& strTerm, QString& strResult,
                                      std::optional<ado::Recordset>& rsResult, bool& bIsString) {
    bIsString = false;
    rsResult.reset();
    QString var, fn, field;
    ParseFieldToken(strTerm, var, fn, field);
    const int slot = FindVariable(var);
    // Numbers, operators and plain words end here: the text comes back unchanged, and false tells
    // the caller that it may still be script syntax.
    if (slot < 0) {
        strResult = strTerm;
        return false;
    }
    try {
        ScriptVariable& v = m_vars[slot];
        const QString type = v.strType.toUpper();
        const QString prop = fn.toUpper();
        if (type == QLatin1String("NUMBER") || type == QLatin1String("DATE")) {
            strResult = vb::CStr(v.dblValue);
        } else if (type == QLatin1String("STRING")) {
            bIsString = true;
            // Text holding a double quote is wrapped in apostrophes, and its own apostrophes are
            // dropped so that they cannot end the wrapping early: say "it's" becomes 'say "its"'.
            // RemoveQuotes takes the outer pair off again.
            strResult = v.strValue.contains(QLatin1Char('"'))
                ? QLatin1Char('\'') + QString(v.strValue).remove(QLatin1Char('\'')) + QLatin1Char('\'')
                : v.strValue;
        } else if (type == QLatin1String("RECORDSET")) {
            const bool open = v.rsValue && v.rsValue->State() != ado::adStateClosed;
            if (prop == QLatin1String("FIELD")) {
                strResult = fieldText(recordsetOf(v).Fields(field), bIsString);
            } else if (prop == QLatin1String("BOF")) {
                strResult = recordsetOf(v).IsBOF() ? QStringLiteral("True") : QStringLiteral("False");
            } else if (prop == QLatin1String("EOF")) {
                // A missing or closed recordset counts as being at its end, so a loop that runs
                // until EOF stops instead of failing.
                strResult = !open || v.rsValue->IsEOF() ? QStringLiteral("True") : QStringLiteral("False");
            } else if (prop == QLatin1String("RECORDCOUNT")) {
                strResult = open ? QString::number(v.rsValue->RecordCount()) : QStringLiteral("0");
            } else if (prop == QLatin1String("BOOKMARK")) {
                strResult = vb::CStr(recordsetOf(v).Bookmark());
            } else {
                strResult = strTerm;
                // The bare name hands over the variable's own recordset, or none if it has none,
                // and CLONE a clone of it. Any other property yields just the term as text, with
                // no recordset.
                if (prop.isEmpty())
                    rsResult = v.rsValue;
                else if (prop == QLatin1String("CLONE"))
                    rsResult = recordsetOf(v).Clone(ado::adLockUnspecified);
            }
        } else if (type == QLatin1String("OBJECT")) {
            bIsString = true;
            if (prop == QLatin1String("TEXTFILE_READ"))
                strResult = modMain::FileExists(v.strValue) ? modMain::ReadTextFile(v.strValue) : QString();
            else if (prop == QLatin1String("BOX_RESULT"))
                strResult = v.strBoxResult.trimmed();
            else if (prop == QLatin1String("FILE_DRIVE"))
                strResult = v.strFileDrive;
            else if (prop == QLatin1String("FILE_FOLDER"))
                strResult = v.strFileFolder;
            else if (prop == QLatin1String("FILE_FULLNAME"))
                strResult = v.strFileFullName;
            else if (prop == QLatin1String("FILE_BASENAME"))
                strResult = v.strFileBaseName;
            else if (prop == QLatin1String("FILE_EXTENSION"))
                strResult = v.strFileExtension;
            else
                strResult = strTerm;
        } else {
            strResult = strTerm;
        }
    } catch (const std::exception& e) {
        // The error ends here with a message. The term did name a variable, so true is still
        // returned; strResult then holds whatever it held when the exception came.
        ui::MsgBox(QStringLiteral("Error parsing expression: ") + strTerm + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbCritical);
    }
    return true;
}

// Empties the pending list. nFieldLast is what tells how many entries count: both lists keep one
// Null entry even when empty, which the first prepared field overwrites.
void ScriptEngine::ResetFieldList(ScriptVariable& v) {
    v.nFieldLast = -1;
    v.vFieldNames = QVariantList{vb::Null()};
    v.vFieldValues = QVariantList{vb::Null()};
}

void ScriptEngine::Define(const QString& strType, const QString& strVariable) {
    // Both lookup caches are dropped before any slot changes, so the next FindVariable builds its
    // index from the new table.
    m_lastFound = -1;
    m_slotsIndexed = false;
    int slot = -1;
    // Takes the first slot that has this name or is free. A second DEFINE of a name that sits
    // before the free slots reuses its slot, and the old value is cleared below.
    for (int i = 0; i < int(m_vars.size()) && slot < 0; ++i)
        if (m_vars.at(i).strName == strVariable || !m_vars.at(i).bDefined)
            slot = i;
    if (slot < 0) {
        // The table doubles its upper index: 51, 101, 201 ... slots.
        slot = int(m_vars.size());
        // With 51 slots the last index is 50, so the new size is 2 * 50 + 1 = 101. The table must
        // already hold at least one slot, because the size is unsigned and 0 - 1 would wrap
        // around.
        m_vars.resize(2 * (m_vars.size() - 1) + 1);
    }
    ScriptVariable& v = m_vars[slot];
    ResetFieldList(v);
    v.bDefined = true;
    v.rsValue.reset();
    v.dblValue = 0;
    v.strValue.clear();
    v.strBoxResult.clear();
    v.strFileDrive.clear();
    v.strFileFolder.clear();
    v.strFileFullName.clear();
    v.strFileBaseName.clear();
    v.strFileExtension.clear();
    const QString upper = strType.toUpper();
    if (upper == QLatin1String("NUMBER") || upper == QLatin1String("STRING") || upper == QLatin1String("DATE") ||
        upper == QLatin1String("RECORDSET") || upper == QLatin1String("OBJECT")) {
        v.strType = strType;
        v.strName = strVariable;
    } else {
        ui::MsgBox(QStringLiteral("Error - Unknown variable type: ") + strType, ui::vbCritical);
    }
}

// Assigns the collected expression to a variable. The branch is chosen by the type word in the
// statement, not by the one in the slot, so the caller must fill st.strType to match. Exceptions
// from formulas or the recordset are not caught here and reach the caller.
void ScriptEngine::Set(ScriptStatement& st, ScriptContext& ctx) {
    RemoveQuotes(st.strData);
    const int slot = FindVariable(st.strVariable);
    if (slot < 0) {
        ui::MsgBox(QStringLiteral("Error - Unknown set variable: ") + st.strVariable, ui::vbCritical);
        return;
    }
    ScriptVariable& v = m_vars[slot];
    const QString type = st.strType.toUpper();
    const QString prop = st.strFunction.toUpper();
    if (type == QLatin1String("NUMBER")) {
        v.dblValue = vb::CDbl(m_host.SolveFormula(st.strData, QStringLiteral("N"), ctx.frmCur));
        MirrorScreenVariable(st.strVariable, v.dblValue, ctx.frmCur);
    } else if (type == QLatin1String("STRING")) {
        v.strValue = vb::CStr(m_host.SolveFormula(st.strData, QStringLiteral("S"), nullptr));
        MirrorScreenVariable(st.strVariable, v.strValue, ctx.frmCur);
    } else if (type == QLatin1String("DATE")) {
        // Text that already is a number or a date is converted directly; only other text is solved
        // as a formula. "36526" thus becomes 1 January 2000 and is stored as the serial 36526.
        if (vb::IsNumeric(st.strData) || vb::IsDate(st.strData))
            v.dblValue = vb::DateToSerial(vb::CDate(st.strData));
        else
            v.dblValue = vb::CDbl(m_host.SolveFormula(st.strData, QStringLiteral("D"), ctx.frmCur));
        // The slot keeps a serial number, but the form is given a real date to show.
        MirrorScreenVariable(st.strVariable, vb::SerialToDate(v.dblValue), ctx.frmCur);
    } else if (type == QLatin1String("RECORDSET")) {
        if (prop == QLatin1String("FIELD")) {
            ado::Field f = recordsetOf(v).Fields(st.strField);
            // The text is fitted to the field's ADO type first; text that cannot be converted
            // arrives as Null, and Null is then what gets written.
            const QVariant value = ConvertToFieldType(f.Type(), st.strData, ctx.frmCur);
            f.setValue(value);
            // Queued only after the field accepted the value: if setValue throws, the pending list
            // stays as it was.
            PrepareRecordsetField(slot, st.strField, value);
        } else if (prop == QLatin1String("BOOKMARK")) {
            recordsetOf(v).setBookmark(m_host.SolveFormula(st.strData, QStringLiteral("N"), nullptr));
        } else if (prop == QLatin1String("MAXRECORDS")) {
            recordsetOf(v).setMaxRecords(vb::CLng(m_host.SolveFormula(st.strData, QStringLiteral("N"), nullptr)));
        } else if (prop.isEmpty()) {
            // rs = other or rs = other.CLONE: the variable takes the recordset the
            // expression named; anything else leaves it without one.
            v.rsValue = st.rsData;
            // The pending fields belonged to the recordset the variable held before, so they must
            // not carry over to the new one.
            ResetFieldList(v);
        } else {
            ui::MsgBox(QStringLiteral("Property is not supported: ") + st.strFunction, ui::vbCritical);
        }
    } else if (type == QLatin1String("OBJECT")) {
        ui::MsgBox(QStringLiteral("Property is read only: ") + st.strFunction, ui::vbCritical);
    } else {
        ui::MsgBox(QStringLiteral("Error - Unknown variable type: ") + st.strType +
                       QStringLiteral("\rRValue expression: ") + st.strData,
                   ui::vbCritical);
    }
}

// Records a field assignment in the two parallel lists, which share one index. After a = 1, b = 2,
// a = 3 the names are a, b, the values 3, 2, and nFieldLast is 1.
void ScriptEngine::PrepareRecordsetField(int nSlot, const QString& strField, const QVariant& vValue) {
    try {
        ScriptVariable& v = m_vars[nSlot];
        // A field already listed gets its new value in place, so each name appears once and the
        // last assignment counts. Names are compared with case.
        for (int i = 0; i <= v.nFieldLast; ++i)
            if (v.vFieldNames.at(i).toString() == strField) {
                v.vFieldValues[i] = vValue;
                return;
            }
        ++v.nFieldLast;
        // Both lists are resized together to keep their indexes in step. For the first field this
        // means size 1, which reuses the Null entry left by ResetFieldList.
        v.vFieldNames.resize(v.nFieldLast + 1);
        v.vFieldValues.resize(v.nFieldLast + 1);
        v.vFieldNames[v.nFieldLast] = strField;
        v.vFieldValues[v.nFieldLast] = vValue;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error preparing record set field ") + strField + QStringLiteral(" with value: ") +
                       vValue.toString() + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   ui::vbCritical);
    }
}

// ---- Conditions of IF and WHILE ----

namespace {

bool isComparison(const QString& t) {
    return t == QLatin1String("=") || t == QLatin1String("<=") || t == QLatin1String(">=") ||
        t == QLatin1String("<>") || t == QLatin1String("<") || t == QLatin1String(">");
}

// The six operators on an ordering: negative, zero or positive.
bool compareBy(int order, const QString& op) {
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>"))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    // Only ">=" is left at this point, because SolveComparison rejects other operators with
    // isComparison before it calls.
    return order >= 0;
}

bool isNumberField(int type) {
    // The engine's whole-number types beyond the classic list: 17, 18 and 20 (bigint, which
    // PostgreSQL reports for int8) convert as numbers too.
    switch (type) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 14:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 131:
        case 139: return true;
        default: return false;
    }
}

} // namespace

// Solves the condition strictly from left to right, with no precedence of AND over OR. 1 = 1 OR 1
// = 1 AND 1 = 2 runs as true, then true OR true, then true AND false, and ends false.
bool ScriptEngine::SolveBooleanExpression(const QList<ConditionPiece>& pieces, bool bStringMode,
                                          const QString& strExpr) {
    try {
        bool bRunning = false;
        bool bResult = false;
        QString join, left, current, op;
        for (const ConditionPiece& p : pieces) {
            if (!p.literal) {
                const QString upper = p.text.toUpper();
                // One unquoted parenthesis makes the whole condition false after the message,
                // whatever the parts before it gave.
                if (upper == QLatin1String("(") || upper == QLatin1String(")")) {
                    ui::MsgBox(QStringLiteral("Parentheses are not allowed in boolean expressions: ") + strExpr,
                               ui::vbExclamation);
                    return false;
                }
                if (upper == QLatin1String("AND") || upper == QLatin1String("OR")) {
                    // AND or OR closes the comparison collected so far. Its result is joined to
                    // the running one by the previous join word, and only then does the new word
                    // take its place.
                    SolveComparison(left, current, op, bResult, bStringMode);
                    bRunning = SolveConditionChain(bResult, bRunning, join);
                    join = p.text;
                    left.clear();
                    current.clear();
                    op.clear();
                    // SolveComparison leaves bResult untouched when it reports an error, so it has
                    // to start at false for each part.
                    bResult = false;
                    continue;
                }
                if (isComparison(p.text)) {
                    // What was collected up to the operator becomes the left side; the pieces
                    // after it build up the right side in current.
                    left = current;
                    current.clear();
                    op = p.text;
                    continue;
                }
                current = AppendToken(current, p.text, bStringMode);
            } else if (bStringMode) {
                current += p.text; // a "+" that is a value stays text
            } else {
                current = AppendToken(current, p.text, false);
            }
        }
        // The last comparison has no AND or OR behind it, so it is solved here. A part without an
        // operator also ends here or above: it shows a message and counts as false.
        SolveComparison(left, current, op, bResult, bStringMode);
        return SolveConditionChain(bResult, bRunning, join);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error solving boolean expression ") + strExpr + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation);
        return false;
    }
}

bool ScriptEngine::SolveBooleanExpression(const QString& strExpr, bool bStringMode) {
    int nLast = -1;
    QStringList tokens, quotes;
    modMain::TokenizeScript(strExpr, nLast, false, tokens, quotes);
    QList<ConditionPiece> pieces;
    pieces.reserve(tokens.size());
    // Bounded by nLast, the index of the last token, which starts at -1 so that a text without
    // tokens gives no pieces. A token that has a quote mark is a value: in 'AND' = 'AND' only the
    // "=" is syntax.
    for (int i = 0; i <= nLast; ++i)
        pieces.append(ConditionPiece{tokens.at(i), !quotes.at(i).isEmpty()});
    return SolveBooleanExpression(pieces, bStringMode, strExpr);
}

// Solves one comparison. bResult is written only on success; after an unknown operator or an
// exception it keeps the caller's value, so callers pass it in as false.
void ScriptEngine::SolveComparison(const QString& strLeft, const QString& strRight, const QString& strOperator,
                                   bool& bResult, bool bStringMode) {
    QString left = strLeft;
    QString right = strRight;
    try {
        if (bStringMode) {
            RemoveQuotes(left);
            RemoveQuotes(right);
            if (!isComparison(strOperator)) {
                ui::MsgBox(QStringLiteral("Error Unknown String Expression Operator: ") + left + QLatin1Char(' ') +
                               strOperator + QLatin1Char(' ') + right,
                           ui::vbCritical);
                return;
            }
            // Text order goes character by character and respects case: here "10" < "9" is true,
            // because "1" sorts before "9", while the numeric branch finds 10 greater than 9.
            bResult = compareBy(QString::compare(left, right, Qt::CaseSensitive), strOperator);
            return;
        }
        // Each side may be a whole formula, not just a number. Both are solved before the operator
        // is checked, so a side that fails is reported first.
        const double a = vb::CDbl(m_host.SolveFormula(left, QStringLiteral("N"), nullptr));
        const double b = vb::CDbl(m_host.SolveFormula(right, QStringLiteral("N"), nullptr));
        if (!isComparison(strOperator)) {
            ui::MsgBox(QStringLiteral("Error Unknown Numeric Expression Operator: ") + left + QLatin1Char(' ') +
                           strOperator + QLatin1Char(' ') + right,
                       ui::vbCritical);
            return;
        }
        bResult = compareBy(a < b ? -1 : (a > b ? 1 : 0), strOperator);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error Solving Expression Part: ") + left + QLatin1Char(' ') + strOperator +
                       QLatin1Char(' ') + right + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   ui::vbCritical);
    }
}

// With no join word, as for the first comparison of a condition, the comparison alone is the
// result. Both sides are already solved when they get here, so a false left side of AND does not
// spare the right side from being evaluated.
bool ScriptEngine::SolveConditionChain(bool bComparison, bool bRunning, const QString& strJoin) {
    const QString join = strJoin.toUpper();
    if (join == QLatin1String("AND"))
        return bComparison && bRunning;
    if (join == QLatin1String("OR"))
        return bComparison || bRunning;
    return bComparison;
}

void ScriptEngine::RemoveQuotes(QString& strText) {
    // A single quote mark would otherwise count as both the opening and the closing one and
    // vanish; the check also keeps front() and back() off an empty string.
    if (strText.size() < 2)
        return;
    auto isQuote = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
    if (isQuote(strText.front()) && isQuote(strText.back()))
        strText = strText.mid(1, strText.size() - 2);
}

QVariant ScriptEngine::ConvertToFieldType(int nAdoType, const QVariant& vValue, ScriptRecordForm* frmCur) {
    try {
        if (isNumberField(nAdoType))
            return m_host.SolveFormula(vValue, QStringLiteral("N"), frmCur);
        if (isDateField(nAdoType)) {
            // Numbers and date texts skip the formula solver, as in Set; types that are neither
            // number nor date get the value back unchanged.
            if (vb::IsNumeric(vValue) || vb::IsDate(vValue))
                return vb::CDate(vValue);
            return m_host.SolveFormula(vValue, QStringLiteral("D"), frmCur);
        }
        return vValue;
    } catch (const std::exception&) {
        // No message is shown for a failed conversion: the Null is the only sign, and Set writes
        // it into the field.
        return vb::Null();
    }
}

// Works on the path text alone and does not check whether the file exists. "C:\data\report.txt"
// gives drive "C:", folder "C:/data", full name "report.txt", base name "report" and extension
// "txt".
void ScriptEngine::StatFile(int nSlot, const QString& strPath) {
    ScriptVariable& v = m_vars[nSlot];
    // Cleared before the empty-path return, so an empty path leaves five empty fields rather than
    // those of an earlier file.
    v.strFileDrive.clear();
    v.strFileFolder.clear();
    v.strFileFullName.clear();
    v.strFileBaseName.clear();
    v.strFileExtension.clear();
    if (strPath.isEmpty())
        return;
    // Stored paths may use "\"; a leading drive letter names the drive and makes the path absolute.
    QString path = QString(strPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(path).hasMatch()) {
        v.strFileDrive = path.left(2);
        // A path without a slash after the drive is taken from the drive's root: "C:report.txt"
        // becomes "C:/report.txt".
        if (path.size() == 2 || path.at(2) != QLatin1Char('/'))
            path.insert(2, QLatin1Char('/'));
    } else {
        // A path without a drive letter is completed from the current directory, and "." and ".."
        // steps are resolved; this is not done for paths with a drive.
        path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    }
    QString folder = path;
    // Trailing slashes go first, so "C:/data/" names the entry "data" instead of an empty one. The
    // size test keeps a lone "/" intact.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    const QString name = folder.mid(cut + 1);
    // For an entry directly below the root, such as "/a.txt", the cut is at 0 and the slash itself
    // is kept, giving the folder "/".
    v.strFileFolder = cut <= 0 ? folder.left(cut + 1) : folder.left(cut);
    // "C:/report.txt" leaves just "C:" as its folder; the slash is put back so that it names the
    // root of the drive.
    if (v.strFileFolder.size() == 2 && !v.strFileDrive.isEmpty())
        v.strFileFolder += QLatin1Char('/');
    v.strFileFullName = name;
    // Only the last dot separates the extension: "a.tar.gz" splits into "a.tar" and "gz", and
    // ".profile" into an empty base name and "profile".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    v.strFileBaseName = dot < 0 ? name : name.left(dot);
    v.strFileExtension = dot < 0 ? QString() : name.mid(dot + 1);
}

void ScriptEngine::MirrorScreenVariable(const QString& strName, const QVariant& vValue, ScriptRecordForm* frmCur) {
    // 7 is the length of "SCREEN_", so the bare prefix with no field name is skipped. SCREEN_Total
    // refreshes the field Total; the prefix must be in capitals.
    if (!frmCur || strName.size() <= 7 || !strName.startsWith(QLatin1String("SCREEN_")))
        return;
    try {
        frmCur->ReLoadField(strName.mid(7), vValue);
    } catch (...) {
        // The variable keeps its value; only the form's mirror of it is not refreshed.
    }
}
