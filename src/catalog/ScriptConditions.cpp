// Conditions of IF and WHILE, and the small value helpers of the statement executor.
#include "catalog/ScriptEngine.h"
#include "catalog/ScriptValues.h"

#include "catalog/ScriptTokens.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace scriptvalues;

namespace {

bool isComparison(const QString& t) {
    return t == QLatin1String("=") || t == QLatin1String("<=") || t == QLatin1String(">=") ||
        t == QLatin1String("<>") || t == QLatin1String("<") || t == QLatin1String(">");
}

// The six operators on an ordering: negative, zero or positive.
bool compareBy(int order, const QString& op) {
    // The operator is matched as exact text, with no trimming.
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
    // Any other text ends here as ">=", so callers must check the operator with isComparison
    // first.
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

// Solves a condition from left to right, without precedence between AND and OR: 1=1 OR 2=2 AND 3=4
// is taken as (1=1 OR 2=2) AND 3=4, which is false. Each comparison is solved even when the
// outcome is already settled, so an error in a later part is still reported. A parenthesis or an
// exception makes the whole condition false.
bool ScriptEngine::SolveBooleanExpression(const QList<ConditionPiece>& pieces, bool bStringMode,
                                          const QString& strExpr) {
    try {
        bool bRunning = false;
        bool bResult = false;
        QString join, left, current, op;
        for (const ConditionPiece& p : pieces) {
            // Only pieces that are not literal can be parentheses, joiners or operators; a value
            // that happens to read "AND" or "=" stays an operand.
            if (!p.literal) {
                const QString upper = p.text.toUpper();
                if (upper == QLatin1String("(") || upper == QLatin1String(")")) {
                    ui::MsgBox(QStringLiteral("Parentheses are not allowed in boolean expressions: ") + strExpr,
                               ui::vbExclamation);
                    return false;
                }
                if (upper == QLatin1String("AND") || upper == QLatin1String("OR")) {
                    // A joiner closes the comparison before it. That result is merged using the
                    // previous joiner, and only then is the new one remembered for the comparison
                    // that follows.
                    SolveComparison(left, current, op, bResult, bStringMode);
                    bRunning = SolveConditionChain(bResult, bRunning, join);
                    join = p.text;
                    left.clear();
                    current.clear();
                    op.clear();
                    bResult = false;
                    continue;
                }
                if (isComparison(p.text)) {
                    // What was gathered so far is the left side; the pieces after the operator
                    // build the right side.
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
        // No joiner follows the last comparison, so it is solved and merged here.
        SolveComparison(left, current, op, bResult, bStringMode);
        return SolveConditionChain(bResult, bRunning, join);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error solving boolean expression ") + strExpr + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation);
        return false;
    }
}

// Splits a plain text into pieces first. The two lists run in parallel, and a non-empty quote
// entry marks its token as literal. A last index of -1 gives no pieces.
bool ScriptEngine::SolveBooleanExpression(const QString& strExpr, bool bStringMode) {
    int nLast = -1;
    QStringList tokens, quotes;
    modMain::TokenizeScript(strExpr, nLast, false, tokens, quotes);
    QList<ConditionPiece> pieces;
    pieces.reserve(tokens.size());
    for (int i = 0; i <= nLast; ++i)
        pieces.append(ConditionPiece{tokens.at(i), !quotes.at(i).isEmpty()});
    return SolveBooleanExpression(pieces, bStringMode, strExpr);
}

// Writes bResult only when the comparison could be solved. Callers pass it in as false, so an
// unknown operator or a failing formula shows a message and counts as not holding.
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
            // Texts are ordered character by character and case counts: "10" is less than "9", and
            // "a" does not equal "A".
            bResult = compareBy(QString::compare(left, right, Qt::CaseSensitive), strOperator);
            return;
        }
        // Both sides are solved as formulas before the operator is checked, so a formula error is
        // reported ahead of an unknown operator.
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

// The first comparison has no joiner before it, so its own result becomes the running one.
bool ScriptEngine::SolveConditionChain(bool bComparison, bool bRunning, const QString& strJoin) {
    const QString join = strJoin.toUpper();
    if (join == QLatin1String("AND"))
        return bComparison && bRunning;
    if (join == QLatin1String("OR"))
        return bComparison || bRunning;
    return bComparison;
}

// Takes off one outer pair only: a text in double quotes with single quotes inside keeps the inner
// ones. Texts shorter than two characters are left alone, so a lone quote mark survives.
void ScriptEngine::RemoveQuotes(QString& strText) {
    if (strText.size() < 2)
        return;
    auto isQuote = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
    if (isQuote(strText.front()) && isQuote(strText.back()))
        strText = strText.mid(1, strText.size() - 2);
}

// Fits a value to the type of the field it will be written to. Number fields solve it as a
// formula, other types that are not dates pass it unchanged, and a standard exception gives Null
// instead of reaching the caller.
QVariant ScriptEngine::ConvertToFieldType(int nAdoType, const QVariant& vValue, ScriptRecordForm* frmCur) {
    try {
        if (isNumberField(nAdoType))
            return m_host.SolveFormula(vValue, QStringLiteral("N"), frmCur);
        if (isDateField(nAdoType)) {
            // Plain numbers and date texts convert directly; only other values are solved as a
            // date formula.
            if (vb::IsNumeric(vValue) || vb::IsDate(vValue))
                return vb::CDate(vValue);
            return m_host.SolveFormula(vValue, QStringLiteral("D"), frmCur);
        }
        return vValue;
    } catch (const std::exception&) {
        return vb::Null();
    }
}

// Splits a path into its parts by text alone, so the file need not exist. "C:\data\list.txt" gives
// drive "C:", folder "C:/data", full name "list.txt", base name "list" and extension "txt". The
// old parts are cleared first, so an empty path leaves none of an earlier call.
void ScriptEngine::StatFile(int nSlot, const QString& strPath) {
    ScriptVariable& v = m_vars[nSlot];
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
        // A path without a slash after the drive gets one: "C:list.txt" becomes "C:/list.txt".
        v.strFileDrive = path.left(2);
        if (path.size() == 2 || path.at(2) != QLatin1Char('/'))
            path.insert(2, QLatin1Char('/'));
    } else {
        // Without a drive letter the path is resolved against the current directory, and "." and
        // ".." are folded away.
        path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    }
    QString folder = path;
    // Trailing slashes go, so "C:/data/" yields the name "data"; a lone "/" is kept.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    const QString name = folder.mid(cut + 1);
    // A cut at 0 means the parent is the root, which keeps its slash: "/a.txt" has the folder "/".
    v.strFileFolder = cut <= 0 ? folder.left(cut + 1) : folder.left(cut);
    // "C:/list.txt" is cut to "C:", which would mean the drive's current directory; the slash
    // makes it the root again.
    if (v.strFileFolder.size() == 2 && !v.strFileDrive.isEmpty())
        v.strFileFolder += QLatin1Char('/');
    v.strFileFullName = name;
    // The last dot counts: "a.tar.gz" has base name "a.tar" and extension "gz", and ".profile" has
    // an empty base name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    v.strFileBaseName = dot < 0 ? name : name.left(dot);
    v.strFileExtension = dot < 0 ? QString() : name.mid(dot + 1);
}

// Shows a changed variable on the form: "SCREEN_Total" reloads the field "Total". The prefix has 7
// characters and must be in capitals; a name that is the bare prefix has no field and is passed
// over.
void ScriptEngine::MirrorScreenVariable(const QString& strName, const QVariant& vValue, ScriptRecordForm* frmCur) {
    if (!frmCur || strName.size() <= 7 || !strName.startsWith(QLatin1String("SCREEN_")))
        return;
    try {
        frmCur->ReLoadField(strName.mid(7), vValue);
    } catch (...) {
        // The variable keeps its value; only the form's mirror of it is not refreshed.
    }
}
