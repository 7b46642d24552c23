// Event table, dispatch and the statement loop of the script language.
#include "catalog/ScriptEngine.h"

#include "catalog/EventHooks.h"
#include "catalog/ScriptTokens.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EscapeStop.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace {

constexpr int kFirstVarLast = 50;

void showMessage(const QString& text, int flags) { ui::MsgBox(text, flags); }

// Levels of the connection's transaction that a run began and left open are rolled back
// when the run ends: an open transaction on the shared connection would hold every later
// write of the catalog's grid and forms hostage.
class RunTransactions {
public:
    explicit RunTransactions(const ado::Connection& conn) : m_conn(conn) {
        m_level = m_conn.State() == ado::adStateOpen ? m_conn.TransactionLevel() : 0;
    }
    ~RunTransactions() {
        try {
            while (m_conn.State() == ado::adStateOpen && m_conn.TransactionLevel() > m_level)
                m_conn.RollbackTrans();
        } catch (...) {
            // The script's own error is reported by the run; an open transaction ends with the connection.
        }
    }
    RunTransactions(const RunTransactions&) = delete;
    RunTransactions& operator=(const RunTransactions&) = delete;

private:
    ado::Connection m_conn;
    int m_level = 0;
};

enum class State { ExpectStatement, ExpectName, ExpectType, CollectExpression, SkipOne, TestCondition };

struct LoopLevel {
    int nWhile = 0;
    int nDone = 0;
};

bool isTypeWord(const QString& upper) {
    return upper == QLatin1String("NUMBER") || upper == QLatin1String("DATE") || upper == QLatin1String("STRING") ||
        upper == QLatin1String("RECORDSET") || upper == QLatin1String("OBJECT");
}

// True when `token`, upper-cased as `toUpperAscii` says, spells the ASCII word `w`; read in
// place, as these checks run for every token of every statement.
bool spells(const QString& token, const char* w, bool toUpperAscii) {
    qsizetype i = 0;
    for (; w[i]; ++i) {
        if (i >= token.size())
            return false;
        char16_t c = token[i].unicode();
        if (toUpperAscii && c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(uchar(w[i])))
            return false;
    }
    return i == token.size();
}

bool isOneOf(const QString& upper, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (spells(upper, w, false))
            return true;
    return false;
}

// isOneOf(token.toUpper(), words) without making the upper-case copy for ASCII tokens.
bool upperIsOneOf(const QString& token, std::initializer_list<const char*> words) {
    for (const QChar c : token)
        if (c.unicode() >= 0x80)
            return isOneOf(token.toUpper(), words);
    for (const char* w : words)
        if (spells(token, w, true))
            return true;
    return false;
}

} // namespace

// The tokens of one run, with their upper-cased texts; quoted tokens never count as
// keywords, so data cannot act as script syntax.
struct ScriptEngine::Run {
    int nLast = -1;
    QStringList tokens;
    QStringList quotes;
    QStringList upper;

    bool keywordAt(int i, const char* word) const {
        return quotes.at(i).isEmpty() && upper.at(i) == QLatin1String(word);
    }

    // The DONE that closes the WHILE before `from`, or -1.
    int matchingDone(int from) const {
        int level = 0;
        for (int j = from; j <= nLast; ++j) {
            if (keywordAt(j, "WHILE"))
                ++level;
            else if (keywordAt(j, "DONE") && level-- == 0)
                return j;
        }
        return -1;
    }

    // The first ENDIF (or ELSE when withElse) at the nesting level where the scan starts.
    int skipBranch(int from, bool withElse) const {
        int level = 0;
        for (int j = from; j <= nLast; ++j) {
            if (keywordAt(j, "IF"))
                ++level;
            else if (keywordAt(j, "ENDIF")) {
                if (level-- == 0)
                    return j;
            } else if (withElse && level == 0 && keywordAt(j, "ELSE"))
                return j;
        }
        return -1;
    }
};

ScriptEngine::ScriptEngine(ScriptEnvironment& host) : m_host(host) {}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::EventsStart() {
    try {
        m_vars.clear();
        m_vars.resize(kFirstVarLast + 1);
        m_lastFound = -1;
        m_slotsIndexed = false;
        BuildEventTable();
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Error starting.\r") + QString::fromUtf8(e.what()), ui::vbExclamation);
    }
}

void ScriptEngine::BuildEventTable() {
    m_hooks.clear();
    try {
        const QList<ScriptCommandRecord> records = m_host.commandRecords();
        for (const ScriptCommandRecord& r : records) {
            const int nEvent = EventHooks::EventNumber(r.strEventName);
            if (nEvent == 0) {
                showMessage(QStringLiteral("Error - Unknown event: ") + r.strEventName +
                                QStringLiteral("\r\nFor Command: ") + r.strCommandName,
                            ui::vbCritical);
                return;
            }
            EventHook* entry = nullptr;
            for (EventHook& h : m_hooks)
                if (h.bUsed && h.nEvent == nEvent) {
                    entry = &h;
                    break;
                }
            if (!entry) {
                m_hooks.append(EventHook{true, nEvent, {}});
                entry = &m_hooks.last();
            }
            entry->aScripts.append(HookScript{r.strQualifier, r.strScript});
        }
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Error initializing events.\r") + QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

void ScriptEngine::qzEvents(int tokEvent, const QString& strQualifier, ScriptContext& ctx, bool bGetReturnValue,
                            bool& bSetReturnValue, QVariant& vReturnValue) {
    try {
        for (int h = 0; h < m_hooks.size(); ++h) {
            if (m_hooks.at(h).nEvent != tokEvent)
                continue;
            // Copies: a script may run nested events, but the table never changes after start.
            const QList<HookScript> scripts = m_hooks.at(h).aScripts;
            // A picture-only button's qualifier is its blank-padded key, while a stored
            // qualifier has lost its trailing blanks: both are compared without them.
            const QString qualifier = vb::RTrim(strQualifier);
            for (const HookScript& s : scripts)
                if (vb::RTrim(s.strQualifier) == qualifier)
                    RunScript(s.strScript, ctx, bGetReturnValue, bSetReturnValue, vReturnValue);
            return;
        }
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Error calling events.\r") + QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

bool ScriptEngine::IsBlockKeyword(const QString& strToken) {
    return upperIsOneOf(strToken, {"IF", "WHILE", "DEFINE", "KEYSET", "BREAK", "ELSE", "ENDIF", "DONE", "RETURN"});
}

bool ScriptEngine::IsVariableCommand(const QString& strToken) const {
    QString var, fn, field;
    ParseFieldToken(strToken, var, fn, field);
    if (FindVariable(var) < 0)
        return false;
    return upperIsOneOf(fn,
                        {"OPEN",
                         "OPENREADONLY",
                         "OPENGRIDLINKCLONE",
                         "MOVEFIRST",
                         "MOVELAST",
                         "MOVENEXT",
                         "MOVEPREVIOUS",
                         "UPDATE",
                         "ADDNEW",
                         "DELETE",
                         "CLOSE",
                         "FIND",
                         "SEARCHNEWRECORDS",
                         "REBIND",
                         "RUN",
                         "TEXTFILE_WRITE",
                         "TEXTFILE_OPEN",
                         "TEXTFILE_CLOSE",
                         "TEXTFILE_DELETE",
                         "TRX_BEGIN",
                         "TRX_COMMIT",
                         "TRX_ROLLBACK",
                         "TAB_SHOW",
                         "TAB_HIDE",
                         "TAB_ENABLE",
                         "TAB_DISABLE",
                         "TAB_REQUERY",
                         "REFRESH_LINK_REPLACE_COLUMNS",
                         "NEWITEM",
                         "EDITITEM",
                         "MSGBOX",
                         "MSGBOX_WITH_CANCEL",
                         "INPUTBOX",
                         "FILE_STAT"});
}

QString ScriptEngine::AppendToken(const QString& strSoFar, const QString& strPiece, bool bStringMode) {
    if (strPiece.isEmpty())
        return strSoFar;
    if (bStringMode)
        return strPiece == QLatin1String("+") ? strSoFar : strSoFar + strPiece;
    return strSoFar.isEmpty() ? strPiece : strSoFar + QLatin1Char(' ') + strPiece;
}

void ScriptEngine::RunScript(const QString& strScript, ScriptContext& ctx, bool bGetReturnValue, bool& bSetReturnValue,
                             QVariant& vReturnValue) {
    RunTransactions transactions(m_host.conn());
    const bool bFromForm = ctx.grGrid == nullptr;
    Run run;
    modMain::TokenizeScript(QString(strScript).replace(QStringLiteral("End If"), QStringLiteral("EndIf")), run.nLast,
                            true, run.tokens, run.quotes);
    run.upper.reserve(run.tokens.size());
    for (const QString& t : run.tokens)
        run.upper.append(t.toUpper());

    auto unknownKeyword = [&](const QString& token) {
        showMessage(QStringLiteral("Error - Unknown Keyword Or Variable: ") + token + QLatin1Char('\r') + strScript,
                    ui::vbCritical);
    };

    try {
        State state = State::ExpectStatement;
        QString keyword;
        ScriptStatement st;
        bool bStringMode = false;
        QList<ConditionPiece> condition;
        QList<LoopLevel> loops;

        // A script that never ends is stopped with Escape and ends as a failed script does.
        ui::EscapeStop stop;
        int i = 0;
        while (i <= run.nLast) {
            if (stop.poll())
                throw vb::Error(18, QStringLiteral("User interrupt occurred"));
            const QString& T = run.tokens.at(i);
            const QString& U = run.upper.at(i);
            const bool quoted = !run.quotes.at(i).isEmpty();

            if (!quoted &&
                ((keyword == QLatin1String("IF") && U == QLatin1String("THEN")) ||
                 (keyword == QLatin1String("WHILE") && U == QLatin1String("DO")))) {
                state = State::TestCondition;
            } else if (state == State::CollectExpression && !quoted &&
                       (keyword == QLatin1String("SET") || keyword == QLatin1String("KEYSET"))) {
                const bool nextIsAssign =
                    i < run.nLast && run.quotes.at(i + 1).isEmpty() && run.tokens.at(i + 1) == QLatin1String("=");
                if (IsBlockKeyword(T) || IsVariableCommand(T) || nextIsAssign)
                    state = State::ExpectStatement;
            }

            switch (state) {
                case State::ExpectStatement: {
                    if (keyword == QLatin1String("DEFINE") || keyword == QLatin1String("SET") ||
                        keyword == QLatin1String("KEYSET"))
                        ExecuteStatement(st, ctx);
                    st = ScriptStatement();
                    bStringMode = false;
                    condition.clear();
                    st.strOperation = T;
                    keyword = quoted ? QString() : U;

                    if (keyword == QLatin1String("IF")) {
                        state = State::CollectExpression;
                    } else if (keyword == QLatin1String("WHILE")) {
                        const int nDone = run.matchingDone(i + 1);
                        if (nDone < 0)
                            return;
                        loops.append(LoopLevel{i, nDone});
                        state = State::CollectExpression;
                    } else if (keyword == QLatin1String("DEFINE")) {
                        state = State::ExpectType;
                    } else if (keyword == QLatin1String("KEYSET")) {
                        state = State::ExpectName;
                    } else if (keyword == QLatin1String("BREAK")) {
                        if (loops.isEmpty())
                            throw vb::Error::subscriptOutOfRange();
                        i = loops.takeLast().nDone + 1;
                        continue;
                    } else if (keyword == QLatin1String("ELSE")) {
                        const int nEnd = run.skipBranch(i + 1, false);
                        if (nEnd < 0)
                            return;
                        i = nEnd + 1;
                        continue;
                    } else if (keyword == QLatin1String("ENDIF")) {
                    } else if (keyword == QLatin1String("DONE")) {
                        if (loops.isEmpty())
                            throw vb::Error::subscriptOutOfRange();
                        i = loops.takeLast().nWhile;
                        continue;
                    } else if (keyword == QLatin1String("RETURN")) {
                        // A keyword after RETURN is the next statement, not a name: a bare RETURN.
                        if (!bGetReturnValue || i == run.nLast ||
                            (run.quotes.at(i + 1).isEmpty() && IsBlockKeyword(run.tokens.at(i + 1))))
                            return;
                        const QString& name = run.tokens.at(i + 1);
                        const int slot = FindVariable(name);
                        if (slot < 0) {
                            showMessage(QStringLiteral("Error - Unknown return variable: ") + name +
                                            QStringLiteral("\rCan only return alpha, numeric, or date variables."),
                                        ui::vbCritical);
                            return;
                        }
                        const ScriptVariable& v = m_vars.at(slot);
                        const QString type = v.strType.toUpper();
                        if (type == QLatin1String("NUMBER")) {
                            vReturnValue = v.dblValue;
                            bSetReturnValue = true;
                        } else if (type == QLatin1String("STRING")) {
                            vReturnValue = v.strValue;
                            bSetReturnValue = true;
                        } else if (type == QLatin1String("DATE")) {
                            vReturnValue = vb::SerialToDate(v.dblValue);
                            bSetReturnValue = true;
                        }
                        return;
                    } else {
                        // A variable statement: an assignment or a command.
                        ParseFieldToken(T, st.strVariable, st.strFunction, st.strField);
                        const int slot = quoted ? -1 : FindVariable(st.strVariable);
                        if (slot < 0) {
                            unknownKeyword(T);
                            return;
                        }
                        st.strType = m_vars.at(slot).strType;
                        const QString type = st.strType.toUpper();
                        const QString fn = st.strFunction.toUpper();
                        if (type == QLatin1String("NUMBER") || type == QLatin1String("DATE") ||
                            type == QLatin1String("STRING")) {
                            st.strOperation = keyword = QStringLiteral("SET");
                            state = State::SkipOne;
                        } else if (type == QLatin1String("RECORDSET")) {
                            st.strOperation = keyword = QStringLiteral("KEYSET");
                            if (isOneOf(fn, {"OPEN", "OPENREADONLY", "OPENGRIDLINKCLONE", "FIND"})) {
                                state = State::CollectExpression;
                            } else if (isOneOf(fn,
                                               {"MOVEFIRST", "MOVELAST", "MOVENEXT", "MOVEPREVIOUS", "UPDATE", "ADDNEW",
                                                "DELETE", "CLOSE", "SEARCHNEWRECORDS", "REBIND"})) {
                                state = State::ExpectStatement;
                            } else {
                                st.strOperation = keyword = QStringLiteral("SET");
                                state = State::SkipOne;
                            }
                        } else if (type == QLatin1String("OBJECT")) {
                            st.strOperation = keyword = QStringLiteral("KEYSET");
                            if (isOneOf(fn,
                                        {"RUN", "NEWITEM", "EDITITEM", "MSGBOX", "MSGBOX_WITH_CANCEL", "INPUTBOX",
                                         "TEXTFILE_OPEN", "TEXTFILE_WRITE", "TEXTFILE_DELETE", "FILE_STAT", "TAB_SHOW",
                                         "TAB_HIDE", "TAB_ENABLE", "TAB_DISABLE", "TAB_REQUERY"})) {
                                state = State::CollectExpression;
                            } else if (isOneOf(fn,
                                               {"TEXTFILE_CLOSE", "TRX_BEGIN", "TRX_COMMIT", "TRX_ROLLBACK",
                                                "REFRESH_LINK_REPLACE_COLUMNS"})) {
                                state = State::ExpectStatement;
                            } else {
                                unknownKeyword(T);
                                return;
                            }
                        } else {
                            unknownKeyword(T);
                            return;
                        }
                    }
                    break;
                }
                case State::ExpectType:
                    st.strType = T;
                    if (quoted || !isTypeWord(U)) {
                        showMessage(QStringLiteral("Error - Expecting Variable Type, Got: ") + T + QLatin1Char('\r') +
                                        strScript,
                                    ui::vbCritical);
                        return;
                    }
                    state = State::ExpectName;
                    break;
                case State::ExpectName:
                    st.strVariable = T;
                    state = State::ExpectStatement;
                    break;
                case State::SkipOne: state = State::CollectExpression; break;
                case State::CollectExpression: {
                    QString piece;
                    bool isString = true;
                    bool literal = true;
                    bool namedVariable = false;
                    if (!quoted) {
                        std::optional<ado::Recordset> rs;
                        namedVariable = literal = EvaluateExpression(T, piece, rs, isString);
                        if (rs)
                            st.rsData = rs;
                    } else {
                        piece = T;
                    }
                    // Values that land in an SQL text or a find criterion are made safe there.
                    // A variable's value is data: brackets in it are no placeholders.
                    const QString fn = st.strFunction.toUpper();
                    const bool forSql =
                        keyword == QLatin1String("KEYSET") && isOneOf(fn, {"OPEN", "OPENREADONLY", "FIND"});
                    const QString expanded =
                        namedVariable ? piece : m_host.ExpandPlaceholders(ctx, piece, bFromForm, forSql);
                    if (expanded != piece)
                        literal = true;
                    if (isString)
                        bStringMode = true;
                    if (keyword == QLatin1String("IF") || keyword == QLatin1String("WHILE")) {
                        condition.append(ConditionPiece{expanded, literal});
                        // The text as it is shown in messages: text values quoted, so that
                        // blanks inside them stay visible as part of one value.
                        QString shown = expanded;
                        if (bStringMode) {
                            if (expanded != QLatin1String("+"))
                                shown = QLatin1Char('"') + expanded + QLatin1Char('"');
                            if (!st.strData.isEmpty())
                                shown.prepend(QLatin1Char(' '));
                        }
                        st.strData = AppendToken(st.strData, shown, bStringMode);
                    } else {
                        st.strData = AppendToken(st.strData, expanded, bStringMode);
                    }
                    break;
                }
                case State::TestCondition: {
                    state = State::ExpectStatement;
                    const bool result = SolveBooleanExpression(condition, bStringMode, st.strData);
                    bStringMode = false;
                    if (keyword == QLatin1String("IF")) {
                        if (!result) {
                            const int next = run.skipBranch(i + 1, true);
                            if (next < 0)
                                return;
                            i = next + 1;
                            continue;
                        }
                    } else if (!result) {
                        if (loops.isEmpty())
                            throw vb::Error::subscriptOutOfRange();
                        i = loops.takeLast().nDone + 1;
                        continue;
                    }
                    break;
                }
            }
            ++i;
        }
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Error processing event command ") + strScript + QLatin1Char('\r') +
                        QString::fromUtf8(e.what()),
                    ui::vbExclamation);
    }
}
