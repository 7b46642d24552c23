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

// An index, not a count: EventsStart makes room for slots 0 to 50.
constexpr int kFirstVarLast = 50;

void showMessage(const QString& text, int flags) { ui::MsgBox(text, flags); }

// Levels of the connection's transaction that a run began and left open are rolled back
// when the run ends: an open transaction on the shared connection would hold every later
// write of the catalog's grid and forms hostage.
class RunTransactions {
public:
    // Remembers the level found at the start, so that a nested run undoes its own levels and
    // leaves those of the run around it open. A connection that is not open counts as level 0.
    explicit RunTransactions(const ado::Connection& conn) : m_conn(conn) {
        m_level = m_conn.State() == ado::adStateOpen ? m_conn.TransactionLevel() : 0;
    }
    // With a start level of 1 and a level of 3 at the end, two rollbacks run. Nothing may escape
    // from here, because an exception leaving a destructor ends the program.
    ~RunTransactions() {
        try {
            while (m_conn.State() == ado::adStateOpen && m_conn.TransactionLevel() > m_level)
                m_conn.RollbackTrans();
        } catch (...) {
            // The script's own error is reported by the run; an open transaction ends with the connection.
        }
    }
    // A copy would have a destructor of its own and could roll back levels while the run is still
    // using them.
    RunTransactions(const RunTransactions&) = delete;
    RunTransactions& operator=(const RunTransactions&) = delete;

private:
    ado::Connection m_conn;
    int m_level = 0;
};

// What the statement loop makes of the next token. DEFINE goes through ExpectType and ExpectName;
// an assignment goes through SkipOne to CollectExpression; IF and WHILE collect until THEN or DO
// brings TestCondition. All of them come back to ExpectStatement.
enum class State { ExpectStatement, ExpectName, ExpectType, CollectExpression, SkipOne, TestCondition };

// Token positions of an open loop's WHILE and of the DONE that closes it, so that both ways out of
// a pass are plain jumps.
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
    // The short form of upper-casing covers only a to z; callers with other letters must
    // upper-case the token beforehand.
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
    // The token must end with the word, or "DONE" would also match a word that merely starts like
    // it.
    return i == token.size();
}

// Expects an already upper-cased text; a lower-case one matches nothing.
bool isOneOf(const QString& upper, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (spells(upper, w, false))
            return true;
    return false;
}

// isOneOf(token.toUpper(), words) without making the upper-case copy for ASCII tokens.
bool upperIsOneOf(const QString& token, std::initializer_list<const char*> words) {
    // Such a token takes the full conversion, because a letter outside ASCII can have an ASCII
    // capital: the dotless "ı" becomes "I".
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
    // Index of the last token, -1 when there is none. The loops are bounded by it, and tokens,
    // quotes and upper share their positions, so an entry removed from one must go from the others
    // too.
    int nLast = -1;
    QStringList tokens;
    QStringList quotes;
    QStringList upper;
    QString script; // as written, for the messages
    bool bFromForm = false;

    // Where the statement loop stands.
    int i = 0;
    // Kept between steps, because a statement is read over several passes of the loop.
    State state = State::ExpectStatement;
    // Upper-cased keyword of the statement being read. For a statement on a variable it is
    // replaced by SET or KEYSET, and it decides how the next tokens are taken and whether a
    // statement is waiting to be executed.
    QString keyword;
    ScriptStatement st;
    // Set by the first text value in an expression and kept for the rest of it: pieces are then
    // joined as text rather than as a formula.
    bool bStringMode = false;
    // The pieces of an IF or WHILE condition, each marked as data or syntax.
    QList<ConditionPiece> condition;
    // Open loops, the innermost last. DONE takes its entry off and the WHILE it returns to adds a
    // new one.
    QList<LoopLevel> loops;

    // THEN and DO end a condition; a keyword, command or assignment ends an expression.
    void enterStateOfToken(const ScriptEngine& engine);
    // BREAK, or a WHILE whose condition failed: on after its DONE.
    Step leaveLoop();
    void unknownKeyword(const QString& token) const;

    // A quoted word is never a keyword, so the scans below pass over texts that contain "DONE" or
    // "ENDIF".
    bool keywordAt(int i, const char* word) const {
        return quotes.at(i).isEmpty() && upper.at(i) == QLatin1String(word);
    }

    // The DONE that closes the WHILE before `from`, or -1.
    int matchingDone(int from) const {
        // Counts inner loops still open. After the outer WHILE, an inner WHILE raises the level to
        // 1, its DONE lowers it to 0, and the next DONE, met at 0, is the one returned.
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
        // Works like the loop scan: an inner IF raises the level and its ENDIF lowers it, so an
        // ELSE that belongs to an inner IF is passed over.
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

namespace {
// "End If", written in any letter case and as two words, is ENDIF; a quoted text keeps
// its words as written.
void joinEndIf(QStringList& tokens, QStringList& quotes, int& nLast) {
    // The bound is read anew on each pass because joining shortens the list; staying below it
    // keeps j + 1 a valid position.
    for (int j = 0; j < nLast; ++j) {
        if (!quotes.at(j).isEmpty() || !quotes.at(j + 1).isEmpty() ||
            tokens.at(j).compare(QLatin1String("END"), Qt::CaseInsensitive) != 0 ||
            tokens.at(j + 1).compare(QLatin1String("IF"), Qt::CaseInsensitive) != 0)
            continue;
        tokens[j] = QStringLiteral("ENDIF");
        // Both lists lose the same entry, which keeps each quote mark beside its token.
        tokens.removeAt(j + 1);
        quotes.removeAt(j + 1);
        --nLast;
    }
}
} // namespace

ScriptEngine::ScriptEngine(ScriptEnvironment& host) : m_host(host) {}

ScriptEngine::~ScriptEngine() = default;

// Empties the variables and reads the event table anew. A failure is shown as a message and does
// not reach the caller.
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

// Groups the host's command records by event number, in the order they arrive; qzEvents later runs
// them in that order. An unknown event name ends the build: hooks made so far stay, and later
// records are not read.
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
                // Taken after the append, which may move the list's entries. The pointer is used
                // once below and not kept for the next record.
                entry = &m_hooks.last();
            }
            entry->aScripts.append(HookScript{r.strQualifier, r.strScript});
        }
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Error initializing events.\r") + QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

// Runs the scripts stored for one event whose qualifier matches. They share the return arguments,
// so with several matching scripts a value set by a later one replaces that of an earlier one.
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
            // The table holds one hook per event number, so no later entry can match.
            return;
        }
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Error calling events.\r") + QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

// Unquoted words that end the expression of an assignment or command because they start a
// statement. THEN and DO are absent, as enterStateOfToken handles them together with the keyword
// they belong to.
bool ScriptEngine::IsBlockKeyword(const QString& strToken) {
    return upperIsOneOf(strToken, {"IF", "WHILE", "DEFINE", "KEYSET", "BREAK", "ELSE", "ENDIF", "DONE", "RETURN"});
}

// True when the token names a known variable together with a command, which ends the expression
// before it. A new command must be listed here as well as in StartVariableStatement and
// RunCommand; left out here, it would be swallowed as one more piece of the preceding expression.
bool ScriptEngine::IsVariableCommand(const QString& strToken) const {
    QString var, fn, field;
    ParseFieldToken(strToken, var, fn, field);
    // The variable has to exist already, so a command word on an unknown name does not end an
    // expression.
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

// Joins a piece to the expression so far. As text, the "+" is dropped and the pieces touch: a, +
// and b give "ab". As a formula, they are parted by blanks: 1, + and 2 give "1 + 2".
QString ScriptEngine::AppendToken(const QString& strSoFar, const QString& strPiece, bool bStringMode) {
    if (strPiece.isEmpty())
        return strSoFar;
    if (bStringMode)
        return strPiece == QLatin1String("+") ? strSoFar : strSoFar + strPiece;
    return strSoFar.isEmpty() ? strPiece : strSoFar + QLatin1Char(' ') + strPiece;
}

// What the statement loop does after a step: go on with the next token, go on where the
// step moved the position to, or end the script.
enum class ScriptEngine::Step { Next, Jump, Stop };

// Splits the script into tokens and walks through them, one step for each. Errors of a single
// statement are mostly handled in ExecuteStatement; a standard exception that gets as far as this
// method is shown with the whole script and ends the run.
void ScriptEngine::RunScript(const QString& strScript, ScriptContext& ctx, bool bGetReturnValue, bool& bSetReturnValue,
                             QVariant& vReturnValue) {
    // Stands outside the try block, so the rollback happens on every way out of the method,
    // including an early stop and an error.
    RunTransactions transactions(m_host.conn());
    Run run;
    run.script = strScript;
    // A run without a grid counts as started from a form, which decides how placeholders are
    // expanded.
    run.bFromForm = ctx.grGrid == nullptr;
    modMain::TokenizeScript(strScript, run.nLast, true, run.tokens, run.quotes);
    // Has to come before the upper-cased list is filled, since it removes tokens and the lists
    // must stay parallel.
    joinEndIf(run.tokens, run.quotes, run.nLast);
    run.upper.reserve(run.tokens.size());
    for (const QString& t : run.tokens)
        run.upper.append(t.toUpper());

    try {
        // A script that never ends is stopped with Escape and ends as a failed script does.
        ui::EscapeStop stop;
        while (run.i <= run.nLast) {
            // Asked once per token, so a loop that never ends can be interrupted too.
            if (stop.poll())
                throw vb::Error(18, QStringLiteral("User interrupt occurred"));
            // Comes before the switch because the token that ends an expression is itself the
            // start of the next statement, or the THEN or DO, and must be handled as such in this
            // same pass.
            run.enterStateOfToken(*this);
            Step step = Step::Next;
            switch (run.state) {
                case State::ExpectStatement:
                    step = StartStatement(run, ctx, bGetReturnValue, bSetReturnValue, vReturnValue);
                    break;
                case State::ExpectType: step = ReadVariableType(run); break;
                case State::ExpectName:
                    run.st.strVariable = run.tokens.at(run.i);
                    run.state = State::ExpectStatement;
                    break;
                // Passes over the token after an assigned variable, normally its "=", so it does
                // not become part of the value.
                case State::SkipOne: run.state = State::CollectExpression; break;
                case State::CollectExpression: CollectExpressionPiece(run, ctx); break;
                case State::TestCondition: step = TestCondition(run); break;
            }
            if (step == Step::Stop)
                return;
            // After a jump the position already points at the token to read next; adding one would
            // lose it.
            if (step == Step::Next)
                ++run.i;
        }
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Error processing event command ") + strScript + QLatin1Char('\r') +
                        QString::fromUtf8(e.what()),
                    ui::vbExclamation);
    }
}

// Decides whether the current token ends what is being collected. In "a = 1 b = 2" the token b is
// followed by "=", so it starts a new statement. Conditions are left out of that test, because "="
// is a comparison there; only THEN or DO ends them.
void ScriptEngine::Run::enterStateOfToken(const ScriptEngine& engine) {
    const QString& T = tokens.at(i);
    const QString& U = upper.at(i);
    const bool quoted = !quotes.at(i).isEmpty();
    if (!quoted &&
        ((keyword == QLatin1String("IF") && U == QLatin1String("THEN")) ||
         (keyword == QLatin1String("WHILE") && U == QLatin1String("DO")))) {
        state = State::TestCondition;
    } else if (state == State::CollectExpression && !quoted &&
               (keyword == QLatin1String("SET") || keyword == QLatin1String("KEYSET"))) {
        // A quoted "=" is a text value and does not make the token before it the target of an
        // assignment.
        const bool nextIsAssign = i < nLast && quotes.at(i + 1).isEmpty() && tokens.at(i + 1) == QLatin1String("=");
        if (IsBlockKeyword(T) || engine.IsVariableCommand(T) || nextIsAssign)
            state = State::ExpectStatement;
    }
}

void ScriptEngine::Run::unknownKeyword(const QString& token) const {
    showMessage(QStringLiteral("Error - Unknown Keyword Or Variable: ") + token + QLatin1Char('\r') + script,
                ui::vbCritical);
}

// Executes the statement collected before this token, then sets up the new one. Statements
// therefore run when their successor begins, which is the point where their expression is known to
// be complete. IF and WHILE are absent from that first check, as TestCondition has already dealt
// with them.
ScriptEngine::Step ScriptEngine::StartStatement(Run& run, ScriptContext& ctx, bool bGetReturnValue,
                                                bool& bSetReturnValue, QVariant& vReturnValue) {
    const int i = run.i;
    const QString& T = run.tokens.at(i);
    const bool quoted = !run.quotes.at(i).isEmpty();
    QString& keyword = run.keyword;
    if (keyword == QLatin1String("DEFINE") || keyword == QLatin1String("SET") || keyword == QLatin1String("KEYSET"))
        ExecuteStatement(run.st, ctx);
    // Cleared only after the execution above, which still needs the collected data. Without the
    // reset, pieces of the old statement would be joined to the new one.
    run.st = ScriptStatement();
    run.bStringMode = false;
    run.condition.clear();
    run.st.strOperation = T;
    // A quoted token gets no keyword and so falls through to StartVariableStatement, which rejects
    // it.
    keyword = quoted ? QString() : run.upper.at(i);

    if (keyword == QLatin1String("IF")) {
        run.state = State::CollectExpression;
    } else if (keyword == QLatin1String("WHILE")) {
        // The end is looked up before the condition is read, so a false condition or a BREAK knows
        // where to go. A WHILE without its DONE ends the script here.
        const int nDone = run.matchingDone(i + 1);
        if (nDone < 0)
            return Step::Stop;
        run.loops.append(LoopLevel{i, nDone});
        run.state = State::CollectExpression;
    } else if (keyword == QLatin1String("DEFINE")) {
        run.state = State::ExpectType;
    } else if (keyword == QLatin1String("KEYSET")) {
        run.state = State::ExpectName;
    } else if (keyword == QLatin1String("BREAK")) {
        return run.leaveLoop();
    } else if (keyword == QLatin1String("ELSE")) {
        // An ELSE met in the normal course follows a THEN branch that has just run; a false
        // condition jumps behind it. So its own branch is skipped up to the ENDIF.
        const int nEnd = run.skipBranch(i + 1, false);
        if (nEnd < 0)
            return Step::Stop;
        run.i = nEnd + 1;
        return Step::Jump;
    } else if (keyword == QLatin1String("ENDIF")) {
    } else if (keyword == QLatin1String("DONE")) {
        if (run.loops.isEmpty())
            throw vb::Error::subscriptOutOfRange();
        // Goes back to the WHILE token itself, so the condition is collected and tested afresh.
        // That WHILE adds a loop entry again, so this one must be taken off or the list would grow
        // with each pass.
        run.i = run.loops.takeLast().nWhile;
        return Step::Jump;
    } else if (keyword == QLatin1String("RETURN")) {
        ReturnVariable(run, bGetReturnValue, bSetReturnValue, vReturnValue);
        return Step::Stop;
    } else {
        return StartVariableStatement(run);
    }
    // ENDIF also ends up here with nothing to do: the state is still ExpectStatement, and the next
    // token starts a statement.
    return Step::Next;
}

// Closes the innermost loop and moves behind its DONE. An IF keeps no entry of its own, so a BREAK
// inside one needs no more clearing up. Outside a loop it raises an error, which ends the script.
ScriptEngine::Step ScriptEngine::Run::leaveLoop() {
    if (loops.isEmpty())
        throw vb::Error::subscriptOutOfRange();
    i = loops.takeLast().nDone + 1;
    return Step::Jump;
}

// Gives the caller the value of the variable named after RETURN, if a value was asked for.
// Recordset and object variables set nothing, so bSetReturnValue keeps what it had; the script
// stops in each case.
void ScriptEngine::ReturnVariable(const Run& run, bool bGetReturnValue, bool& bSetReturnValue,
                                  QVariant& vReturnValue) const {
    const int i = run.i;
    // A keyword after RETURN is the next statement, not a name: a bare RETURN.
    if (!bGetReturnValue || i == run.nLast || (run.quotes.at(i + 1).isEmpty() && IsBlockKeyword(run.tokens.at(i + 1))))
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
        // Dates are held as serial numbers in the same member as numbers and become a date only on
        // the way out.
        vReturnValue = vb::SerialToDate(v.dblValue);
        bSetReturnValue = true;
    }
}

// A variable statement: an assignment or a command, told by the variable's type and the
// function it names.
ScriptEngine::Step ScriptEngine::StartVariableStatement(Run& run) {
    // By now StartStatement has executed the statement before this one, so a variable defined
    // directly ahead of its first use is already in the table.
    const QString& T = run.tokens.at(run.i);
    const bool quoted = !run.quotes.at(run.i).isEmpty();
    ScriptStatement& st = run.st;
    ParseFieldToken(T, st.strVariable, st.strFunction, st.strField);
    // A quoted token is not looked up: a text cannot start a statement even if it spells a
    // variable's name.
    const int slot = quoted ? -1 : FindVariable(st.strVariable);
    if (slot < 0) {
        run.unknownKeyword(T);
        return Step::Stop;
    }
    st.strType = m_vars.at(slot).strType;
    const QString type = st.strType.toUpper();
    const QString fn = st.strFunction.toUpper();
    // Sets both names together, since ExecuteStatement reads the operation and the statement loop
    // reads the keyword; they have to agree.
    const auto becomes = [&](const QString& operation, State next) {
        st.strOperation = run.keyword = operation;
        run.state = next;
        return Step::Next;
    };
    const QString set = QStringLiteral("SET"), keyset = QStringLiteral("KEYSET");
    // For these types a statement is an assignment whatever function is named, so the next token
    // is skipped as its "=".
    if (type == QLatin1String("NUMBER") || type == QLatin1String("DATE") || type == QLatin1String("STRING"))
        return becomes(set, State::SkipOne);
    if (type == QLatin1String("RECORDSET")) {
        // These commands take a text, such as the SQL or the search criterion, which is collected
        // from the tokens that follow.
        if (isOneOf(fn, {"OPEN", "OPENREADONLY", "OPENGRIDLINKCLONE", "FIND"}))
            return becomes(keyset, State::CollectExpression);
        // These take no data: the very next token starts a new statement, and that executes this
        // one.
        if (isOneOf(fn,
                    {"MOVEFIRST", "MOVELAST", "MOVENEXT", "MOVEPREVIOUS", "UPDATE", "ADDNEW", "DELETE", "CLOSE",
                     "SEARCHNEWRECORDS", "REBIND"}))
            return becomes(keyset, State::ExpectStatement);
        // Anything else on a recordset is an assignment.
        return becomes(set, State::SkipOne);
    }
    if (type == QLatin1String("OBJECT")) {
        // Objects have commands only. A function in neither list falls through to the error below,
        // as an object cannot be assigned to.
        if (isOneOf(fn,
                    {"RUN", "NEWITEM", "EDITITEM", "MSGBOX", "MSGBOX_WITH_CANCEL", "INPUTBOX", "TEXTFILE_OPEN",
                     "TEXTFILE_WRITE", "TEXTFILE_DELETE", "FILE_STAT", "TAB_SHOW", "TAB_HIDE", "TAB_ENABLE",
                     "TAB_DISABLE", "TAB_REQUERY"}))
            return becomes(keyset, State::CollectExpression);
        if (isOneOf(fn, {"TEXTFILE_CLOSE", "TRX_BEGIN", "TRX_COMMIT", "TRX_ROLLBACK", "REFRESH_LINK_REPLACE_COLUMNS"}))
            return becomes(keyset, State::ExpectStatement);
    }
    run.unknownKeyword(T);
    return Step::Stop;
}

// Takes the type word after DEFINE; the name comes next. The keyword stays DEFINE, so the
// definition is carried out when the following statement begins.
ScriptEngine::Step ScriptEngine::ReadVariableType(Run& run) {
    const QString& T = run.tokens.at(run.i);
    run.st.strType = T;
    if (!run.quotes.at(run.i).isEmpty() || !isTypeWord(run.upper.at(run.i))) {
        showMessage(QStringLiteral("Error - Expecting Variable Type, Got: ") + T + QLatin1Char('\r') + run.script,
                    ui::vbCritical);
        return Step::Stop;
    }
    run.state = State::ExpectName;
    return Step::Next;
}

// Adds one token to the expression: it is evaluated, its placeholders are expanded, and the result
// joins the statement's data or, for IF and WHILE, also the list of condition pieces.
void ScriptEngine::CollectExpressionPiece(Run& run, ScriptContext& ctx) {
    const QString& T = run.tokens.at(run.i);
    ScriptStatement& st = run.st;
    QString piece;
    bool isString = true;
    bool literal = true;
    bool namedVariable = false;
    // Quoted tokens skip the evaluation: they are text and literal from the start, though
    // placeholders inside them are still expanded.
    if (run.quotes.at(run.i).isEmpty()) {
        std::optional<ado::Recordset> rs;
        namedVariable = literal = EvaluateExpression(T, piece, rs, isString);
        // A recordset is passed on beside the text, in a member of its own, for the assignment to
        // use.
        if (rs)
            st.rsData = rs;
    } else {
        piece = T;
    }
    // Values that land in an SQL text or a find criterion are made safe there.
    // A variable's value is data: brackets in it are no placeholders.
    const QString fn = st.strFunction.toUpper();
    const bool forSql = run.keyword == QLatin1String("KEYSET") && isOneOf(fn, {"OPEN", "OPENREADONLY", "FIND"});
    const QString expanded = namedVariable ? piece : m_host.ExpandPlaceholders(ctx, piece, run.bFromForm, forSql);
    // A text changed by expansion now holds a row's or form's data. Marked as literal, a value
    // such as "OR" cannot act as a joiner when the condition is solved.
    if (expanded != piece)
        literal = true;
    // One text piece makes the whole condition compare as text, including the comparisons on the
    // far side of an AND or OR.
    if (isString)
        run.bStringMode = true;
    if (run.keyword == QLatin1String("IF") || run.keyword == QLatin1String("WHILE")) {
        // The condition is solved from these pieces; the text built below serves only the
        // messages.
        run.condition.append(ConditionPiece{expanded, literal});
        // The text as it is shown in messages: text values quoted, so that
        // blanks inside them stay visible as part of one value.
        QString shown = expanded;
        if (run.bStringMode) {
            if (expanded != QLatin1String("+"))
                shown = QLatin1Char('"') + expanded + QLatin1Char('"');
            // Text mode joins pieces without a gap, so the blank is added here. It also keeps a
            // "+" visible, because AppendToken drops only a piece that is exactly "+".
            if (!st.strData.isEmpty())
                shown.prepend(QLatin1Char(' '));
        }
        st.strData = AppendToken(st.strData, shown, run.bStringMode);
    } else {
        st.strData = AppendToken(st.strData, expanded, run.bStringMode);
    }
}

// Runs at the THEN or DO. A true condition goes on with the token after it; a false WHILE leaves
// its loop, and a false IF moves to its ELSE branch or behind its ENDIF.
ScriptEngine::Step ScriptEngine::TestCondition(Run& run) {
    // Set before the outcome is known, since wherever the script goes on, the token there starts a
    // statement.
    run.state = State::ExpectStatement;
    const bool result = SolveBooleanExpression(run.condition, run.bStringMode, run.st.strData);
    run.bStringMode = false;
    if (result)
        return Step::Next;
    if (run.keyword != QLatin1String("IF"))
        return run.leaveLoop();
    // The scan starts behind THEN, so the IF being tested is not counted as a nested one. Without
    // an ELSE or ENDIF the script ends.
    const int next = run.skipBranch(run.i + 1, true);
    if (next < 0)
        return Step::Stop;
    // One past the ELSE: landing on the word itself would make StartStatement skip the very branch
    // that is to run.
    run.i = next + 1;
    return Step::Jump;
}
