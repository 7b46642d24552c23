#pragma once
// The event-script interpreter of one catalog: its event table (which scripts run on which
// numbered event and qualifier), its variable table shared by every script of the catalog,
// and the statement loop, commands, expressions and conditions of the script language.
// The catalog's configuration object owns one and passes itself as the ScriptEnvironment:
//   engine.EventsStart();                       // once, after the command records are loaded
//   engine.qzEvents(EventHooks::On_SelectView, "0", ctx, true, bSet, vValue);
// Script faults are reported in message boxes and never reach the caller.

#include "catalog/ScriptEnvironment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <deque>
#include <optional>

// One slot of the variable table.
struct ScriptVariable {
    bool bDefined = false;
    QString strName;
    QString strValue; // STRING value; an OBJECT's text file path
    QString strType; // the type word as written in DEFINE
    std::optional<ado::Recordset> rsValue; // none: no recordset at all
    double dblValue = 0; // NUMBER value; a DATE's serial
    int nFieldLast = -1; // last index of the pending field list
    QVariantList vFieldNames;
    QVariantList vFieldValues;
    QString strBoxResult;
    QString strFileDrive;
    QString strFileFolder;
    QString strFileFullName;
    QString strFileBaseName;
    QString strFileExtension;
};

struct HookScript {
    QString strQualifier;
    QString strScript;
};

struct EventHook {
    bool bUsed = false;
    int nEvent = 0;
    QList<HookScript> aScripts; // nScriptLast is aScripts.size() - 1
};

// One statement collected by the statement loop.
struct ScriptStatement {
    QString strOperation;
    QString strType;
    QString strVariable;
    QString strData;
    QString strFunction;
    QString strField;
    // The recordset the expression named (a recordset variable alone or its CLONE); an
    // assignment to a recordset variable takes it.
    std::optional<ado::Recordset> rsData;
};

// One piece of an IF or WHILE condition. Only pieces written unquoted in the script and
// not replaced by a variable or placeholder value act as AND, OR, comparison operators or
// parentheses; every other piece is a value, whatever its text.
struct ConditionPiece {
    QString text;
    bool literal = false;
};

class ScriptEngine {
public:
    explicit ScriptEngine(ScriptEnvironment& host);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Creates the 51 free variable slots and the event table from the host's command
    // records. An unknown event name ("Error - Unknown event: ") stops the registration there.
    void EventsStart();

    // Runs every script bound to the event with exactly this qualifier, in record order.
    // bSetReturnValue becomes true when a script returned a value (the last one wins); it is
    // never set false here.
    void qzEvents(int tokEvent, const QString& strQualifier, ScriptContext& ctx, bool bGetReturnValue,
                  bool& bSetReturnValue, QVariant& vReturnValue);

    // Runs one script. RETURN hands back a NUMBER as a double, a STRING as text and a DATE
    // as a date-time when bGetReturnValue is set. Transactions the script began and left
    // open are rolled back when it ends.
    void RunScript(const QString& strScript, ScriptContext& ctx, bool bGetReturnValue, bool& bSetReturnValue,
                   QVariant& vReturnValue);

    // Carries out one collected statement: DEFINE, SET or KEYSET (a command).
    void ExecuteStatement(ScriptStatement& st, ScriptContext& ctx);

    // The event table and the variable table, as they stand.
    int nHookLast() const { return int(m_hooks.size()) - 1; }
    const EventHook& hook(int index) const { return m_hooks.at(index); }
    int nVarLast() const { return int(m_vars.size()) - 1; }
    const ScriptVariable& variable(int index) const { return m_vars.at(index); }

    // The defined slot of that exact name, or -1.
    int FindVariable(const QString& strVariable) const;

    // Splits rs!field, rs!table.field, name.property and name into its three parts.
    static void ParseFieldToken(const QString& strToken, QString& strVariable, QString& strFunction, QString& strField);
    // The value of one expression term as text; rsResult gets the recordset a recordset
    // variable (alone or with CLONE) names; bIsString is set for text values. True when the
    // term named a variable (its text is then a value, never script syntax).
    bool EvaluateExpression(const QString& strTerm, QString& strResult, std::optional<ado::Recordset>& rsResult,
                            bool& bIsString);

    // A condition built of pieces; bStringMode compares every side as text.
    bool SolveBooleanExpression(const QList<ConditionPiece>& pieces, bool bStringMode,
                                const QString& strExpr = QString());
    // A condition written as text: quoted tokens are values, the rest may be syntax.
    bool SolveBooleanExpression(const QString& strExpr, bool bStringMode);
    void SolveComparison(const QString& strLeft, const QString& strRight, const QString& strOperator, bool& bResult,
                         bool bStringMode);
    static bool SolveConditionChain(bool bComparison, bool bRunning, const QString& strJoin);

    static bool IsBlockKeyword(const QString& strToken);
    bool IsVariableCommand(const QString& strToken) const;
    static QString AppendToken(const QString& strSoFar, const QString& strPiece, bool bStringMode);
    // Removes one pair of enclosing quotes (' or ", not necessarily the same).
    static void RemoveQuotes(QString& strText);
    // A value made ready for a field of that ADO type; Null when it cannot be converted.
    QVariant ConvertToFieldType(int nAdoType, const QVariant& vValue, ScriptRecordForm* frmCur);
    // Fills the five file-name fields of the slot from the path.
    void StatFile(int nSlot, const QString& strPath);
    // A variable named SCREEN_<field> shows its value in that field of the record form.
    static void MirrorScreenVariable(const QString& strName, const QVariant& vValue, ScriptRecordForm* frmCur);
    void PrepareRecordsetField(int nSlot, const QString& strField, const QVariant& vValue);

private:
    struct Run;
    enum class Step;
    // The steps of the statement loop, one per state it can be in.
    Step StartStatement(Run& run, ScriptContext& ctx, bool bGetReturnValue, bool& bSetReturnValue,
                        QVariant& vReturnValue);
    Step StartVariableStatement(Run& run);
    void ReturnVariable(const Run& run, bool bGetReturnValue, bool& bSetReturnValue, QVariant& vReturnValue) const;
    Step ReadVariableType(Run& run);
    void CollectExpressionPiece(Run& run, ScriptContext& ctx);
    Step TestCondition(Run& run);
    void BuildEventTable();
    void Define(const QString& strType, const QString& strVariable);
    void Set(ScriptStatement& st, ScriptContext& ctx);
    void RunCommand(int nSlot, ScriptStatement& st, ScriptContext& ctx, const QString& strTitle, bool& bPendingChange);
    void PerformLink(int nSlot, const QString& strLinkText, ScriptContext& ctx);
    void ResetFieldList(ScriptVariable& v);
    void ReportVariableError(const ScriptStatement& st, const QString& description);

    ScriptEnvironment& m_host;
    QList<EventHook> m_hooks;
    // A deque: growing it keeps every slot in place, so a statement that waits on a dialog
    // or a link while nested scripts define more variables still holds a valid slot.
    std::deque<ScriptVariable> m_vars;
    mutable int m_lastFound = -1; // the slot FindVariable gave last; forgotten when slots change
    mutable QHash<QString, int> m_slotOf; // first defined slot of each name; rebuilt when slots change
    mutable bool m_slotsIndexed = false;
};
