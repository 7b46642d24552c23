// The script language without a database: tokens, statements, blocks, return values,
// conditions, variables and the object commands.
#include "ScriptTestHost.h"

#include "catalog/EventHooks.h"
#include "catalog/ScriptTokens.h"
#include "support/TestSupport.h"

#include "platform/ui/EscapeStop.h"
#include "platform/vb/DateTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using qztest::dialogs;
using qztest::EngineFixture;

namespace {

// Tokens as "text" or quote+text, joined by "|".
QString tokenize(const QString& text, bool appendReturn) {
    // Starts at a value the tokenizer does not produce for any text here, so leaving it unset
    // cannot pass for the -1 that an empty script gives.
    int nLast = -2;
    QStringList tokens, quotes;
    modMain::TokenizeScript(text, nLast, appendReturn, tokens, quotes);
    EXPECT_EQ(nLast, tokens.size() - 1);
    QStringList out;
    // The two lists run in parallel: quotes holds the opening quote character of the token at the
    // same index, or an empty text for a bare word. Later stages use it to tell the value 'then'
    // from the keyword.
    for (int i = 0; i < tokens.size(); ++i)
        out << quotes.at(i) + tokens.at(i);
    return out.join(QLatin1Char('|'));
}

// Return is appended only when the last token is not already a bare Return. A quoted 'RETURN' is a
// value and does not count, nor does a RETURN earlier in the text, and a script without tokens
// gets nothing appended.
TEST(ScriptTokens, SplitsQuotesAndAppendsReturn) {
    struct Case {
        const char* text;
        bool appendReturn;
        const char* expected;
    } cases[] = {
        {"", true, ""},
        {"  \t\r\n ", true, ""},
        {"a  b\tc\r\nd\x0b"
         "e",
         false, "a|b|c|d|e"},
        {"x.MSGBOX 'two words' \"it's\"", false, "x.MSGBOX|'two words|\"it's"},
        {"'' x", false, "'|x"}, // a quoted empty token stays
        {"'a''b'", false, "'a''b"}, // no escape: closes and reopens
        {"abc'd e'", false, "'bc'd e"}, // outer characters dropped, whatever they are
        {"x = 1", true, "x|=|1|Return"},
        {"RETURN n x = 1", true, "RETURN|n|x|=|1|Return"},
        {"x = 1 return", true, "x|=|1|return"}, // already ends with its Return
        {"x = 'RETURN'", true, "x|=|'RETURN|Return"},
        {"a\0b c", false, "a"},
    };
    // The explicit length 5 is needed for the case with an embedded null character, because a
    // length of -1 would cut the text there before the tokenizer saw it. With all five characters
    // passed, the result shows that the tokenizer itself stops at the null.
    for (const Case& c : cases)
        EXPECT_EQ(tokenize(QString::fromUtf8(c.text, c.text == std::string_view("a\0b c") ? 5 : -1), c.appendReturn),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(ScriptTokens, KeepsAtMost10002Tokens) {
    const QString text = QStringLiteral("a ").repeated(20000);
    int nLast = 0;
    QStringList tokens, quotes;
    modMain::TokenizeScript(text, nLast, true, tokens, quotes);
    // nLast is an index, not a count. The words fill 0 to 10001, which makes 10002 tokens, and the
    // appended Return takes index 10002, so a cut script still ends with its Return.
    EXPECT_EQ(nLast, 10002);
    EXPECT_EQ(tokens.last(), QStringLiteral("Return"));
}

TEST(ScriptTokens, UnclosedQuoteIsReportedAndRunsNothing) {
    dialogs().expectMsgBox();
    EngineFixture f;
    f.exec(QStringLiteral("DEFINE NUMBER n n = 1 DEFINE STRING s s = 'open end n = 2"));
    // The definition of n stands before the faulty quote and would be valid, yet n does not exist.
    // The whole script is split into tokens before its first statement runs, so a quoting error
    // leaves no half-done work.
    EXPECT_EQ(f.engine.FindVariable(QStringLiteral("n")), -1);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(
        dialogs().messages().first().startsWith(QStringLiteral("Tokenizing Error.\rUnclosed quote: 'open end")));
}

// Numbers come back as doubles and dates as date values, so the expected side must be written as
// 3.0 and not 3.
struct ReturnCase {
    const char* script;
    QVariant expected; // Empty: no value comes back
};

TEST(ScriptStatements, ReturnValues) {
    // In a text assignment the first term decides what a plus does. After the number 5 it is kept,
    // giving 5 + items, while after a text it is dropped and the parts join, giving Total: 5. In
    // the nested loops t grows by 2 in each of the 3 outer passes, which makes 6; a BREAK that
    // left both loops would give 2.
    const ReturnCase cases[] = {
        {"DEFINE NUMBER n n = 0 WHILE n < 3 DO n = n + 1 DONE RETURN n", 3.0},
        {"DEFINE NUMBER x DEFINE NUMBER y x = 1 y = 2 x = x + y RETURN x", 3.0},
        // Very small and very large values read as text in exponent form; they still compute.
        {"DEFINE NUMBER n n = 0.00001 n = n * 2 RETURN n", 0.00002},
        {"DEFINE NUMBER n n = 1000000000000000 n = n * 4 RETURN n", 4e15},
        {"DEFINE STRING s s = 'abc' RETURN s", QStringLiteral("abc")},
        {"DEFINE NUMBER n n = 5 DEFINE STRING s s = n + ' items' RETURN s", QStringLiteral("5 + items")},
        {"DEFINE NUMBER n n = 5 DEFINE STRING s s = 'Total: ' + n RETURN s", QStringLiteral("Total: 5")},
        {"DEFINE STRING s s = 'a' 'b' + 'c' RETURN s", QStringLiteral("abc")},
        {"DEFINE DATE d d = 36526.5 RETURN d", vb::SerialToDate(36526.5)},
        {"DEFINE RECORDSET rs RETURN rs", QVariant()},
        {"DEFINE NUMBER n n = 1 IF n = 1 THEN n = 2 ELSE n = 3 ENDIF RETURN n", 2.0},
        {"DEFINE NUMBER n n = 0 IF n = 1 THEN n = 2 ELSE n = 3 End If RETURN n", 3.0},
        // Keywords in any letter case: "End If" too, also across a line break.
        {"define number n n = 0 if n = 0 then n = 4 END IF return n", 4.0},
        {"DEFINE NUMBER n n = 0 IF n = 1 THEN n = 2 else n = 3 end\nif RETURN n", 3.0},
        {"DEFINE NUMBER n n = 1 IF n = 1 THEN IF n = 2 THEN n = 5 END IF n = 6 eNd iF RETURN n", 6.0},
        // A quoted "End If" is a text and stays one.
        {"DEFINE STRING s s = 'End If' RETURN s", QStringLiteral("End If")},
        {"DEFINE NUMBER n n = 0 IF n = 1 THEN n = 2 ENDIF RETURN n", 0.0},
        {"DEFINE NUMBER n n = 1 IF n = 1 THEN IF n = 2 THEN n = 5 ELSE n = 6 ENDIF ELSE n = 7 ENDIF RETURN n", 6.0},
        // Nested loops: BREAK leaves the inner one only.
        {"DEFINE NUMBER i DEFINE NUMBER j DEFINE NUMBER t i = 0 t = 0 WHILE i < 3 DO j = 0 "
         "WHILE j < 10 DO IF j = 2 THEN BREAK ENDIF t = t + 1 j = j + 1 DONE i = i + 1 DONE RETURN t",
         6.0},
        // The quoted then is a value, not the end of the condition.
        {"DEFINE STRING s s = 'then' DEFINE NUMBER n n = 0 IF s = 'then' THEN n = 1 ENDIF RETURN n", 1.0},
        // A quoted endif in a skipped branch is not the end of the branch.
        {"DEFINE NUMBER n n = 0 IF n = 1 THEN DEFINE STRING s s = 'endif' n = 5 ENDIF RETURN n", 0.0},
        // RETURN followed by a keyword is a bare RETURN.
        {"DEFINE NUMBER n n = 4 IF n = 4 THEN RETURN ENDIF n = 9", QVariant()},
        {"RETURN", QVariant()},
        {"", QVariant()},
    };
    for (const ReturnCase& c : cases) {
        // A new engine for each case, because variables outlive a run and an n left by one script
        // would hide a fault in the next.
        EngineFixture f;
        EXPECT_EQ(f.run(QString::fromUtf8(c.script)), c.expected) << c.script;
        EXPECT_TRUE(dialogs().messages().isEmpty())
            << c.script << ": " << dialogs().messages().join(u'|').toStdString();
        // The dialog recorder is shared by the whole program, so it is emptied even though no
        // message is expected.
        dialogs().clear();
    }
}

TEST(ScriptStatements, LastStatementRunsEvenWithReturnInTheScript) {
    EngineFixture f;
    // The condition is false, so the RETURN in the branch is skipped and the run must go on to the
    // assignment after ENDIF, which is the last statement of the text.
    f.run(QStringLiteral("DEFINE NUMBER n n = 1 IF n = 2 THEN RETURN n ENDIF n = 7"));
    EXPECT_EQ(f.number(QStringLiteral("n")), 7);
    // Without a value asked, RETURN ends the run at once.
    f.exec(QStringLiteral("n = 1 RETURN n n = 8"));
    EXPECT_EQ(f.number(QStringLiteral("n")), 1);
}

TEST(ScriptStatements, VariablesLiveAcrossRunsAndTheTableGrows) {
    EngineFixture f;
    // The table starts with 50 as its last index. Together with n, the 51 definitions below make
    // 52 variables, which is just enough to force one growth step to 100. Fewer definitions might
    // not reach the growth code.
    EXPECT_EQ(f.engine.nVarLast(), 50);
    f.exec(QStringLiteral("DEFINE NUMBER n n = 41"));
    // Uses n without defining it again: 41 from the run before plus 1 gives 42.
    EXPECT_EQ(f.run(QStringLiteral("n = n + 1 RETURN n")), 42.0);
    QString script;
    for (int i = 0; i < 51; ++i)
        script += QStringLiteral("DEFINE NUMBER v%1 ").arg(i);
    f.exec(script);
    EXPECT_EQ(f.engine.nVarLast(), 100);
    f.exec(QStringLiteral("DEFINE NUMBER n")); // redefining resets in place
    EXPECT_EQ(f.number(QStringLiteral("n")), 0);
    // Variable names are compared with their letter case, unlike the keywords of the language.
    EXPECT_EQ(f.engine.FindVariable(QStringLiteral("N")), -1);
}

// The message repeats the script text so that its author can find the spot. A quoted word is not
// taken as a variable, even when a variable of that name exists, and END counts only as part of
// End If. BREAK outside a loop has no message of its own and is reported through the general run
// error.
TEST(ScriptStatements, ErrorsEndTheRunWithTheirMessages) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"foo = 1", "Error - Unknown Keyword Or Variable: foo\rfoo = 1"},
        {"DEFINE NUMBR n", "Error - Expecting Variable Type, Got: NUMBR\rDEFINE NUMBR n"},
        {"DEFINE NUMBER n RETURN m",
         "Error - Unknown return variable: m\rCan only return alpha, numeric, or date variables."},
        {"DEFINE NUMBER n END", "Error - Unknown Keyword Or Variable: END\rDEFINE NUMBER n END"},
        {"BREAK", "Error processing event command BREAK\rSubscript out of range"},
        {"DEFINE OBJECT x x.FROB", "Error - Unknown Keyword Or Variable: x.FROB\rDEFINE OBJECT x x.FROB"},
        {"DEFINE NUMBER n 'n' = 1", "Error - Unknown Keyword Or Variable: n\rDEFINE NUMBER n 'n' = 1"},
    };
    for (const Case& c : cases) {
        dialogs().expectMsgBox();
        EngineFixture f;
        f.run(QString::fromUtf8(c.script));
        // The whole list is compared, so a second message from a run that carried on after its
        // first error would fail the case.
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.message)}) << c.script;
        // value(0) yields a default entry when the list is empty, so a case without a box fails in
        // the comparison above instead of reading past the end.
        EXPECT_EQ(dialogs().calls().value(0).title, QString()) << c.script;
        dialogs().clear();
    }
}

TEST(ScriptStatements, WhileWithoutDoneEndsTheScript) {
    EngineFixture f;
    f.exec(QStringLiteral("DEFINE NUMBER n n = 1 WHILE n < 3 DO n = 5"));
    // The condition holds at the start, yet n stays 1 and does not become 5: without its DONE the
    // body is not run even once.
    EXPECT_EQ(f.number(QStringLiteral("n")), 1);
}

TEST(ScriptStatements, EscapeStopsAnEndlessScript) {
    EngineFixture f;
    // The loop has an empty body and a condition that stays true, so nothing in the script ends
    // it. The timer can fire only if the engine handles events while it runs; without that this
    // test would hang and not just fail.
    QTimer::singleShot(300, QCoreApplication::instance(), [] {
        QCoreApplication::postEvent(QCoreApplication::instance(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    dialogs().expectMsgBox();
    const QString endless = QStringLiteral("DEFINE NUMBER n n = 1 WHILE n < 3 DO DONE");
    f.exec(endless);
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Error processing event command ") + endless +
                          QStringLiteral("\rUser interrupt occurred")});
    dialogs().clear();
    // The engine carries on.
    f.exec(QStringLiteral("n = 7"));
    // The assignment needs no new DEFINE, so the variable of the interrupted run is still there
    // and the stop has not been left pending for the next run.
    EXPECT_EQ(f.number(QStringLiteral("n")), 7);
}

// Runs without anyone to press Escape (the fuzz targets) stop such a script through the same stop.
TEST(ScriptStatements, APollLimitStopsAnEndlessScriptAsEscapeDoes) {
    EngineFixture f;
    // The limit is set on the class and not on this engine, so it applies to later tests too. It
    // has to go back to 0 right after the run, before any check.
    ui::EscapeStop::setPollLimit(1000);
    dialogs().expectMsgBox();
    const QString endless = QStringLiteral("DEFINE NUMBER n n = 1 WHILE n < 3 DO DONE");
    f.exec(endless);
    ui::EscapeStop::setPollLimit(0);
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Error processing event command ") + endless +
                          QStringLiteral("\rUser interrupt occurred")});
    dialogs().clear();
}

TEST(ScriptConditions, TextConditions) {
    // The mode chooses how the two sides compare: 10 < 9 is false for numbers and true for texts.
    // AND and OR have equal rank and are taken from left to right, so 1 = 2 OR 2 = 2 AND 3 = 4
    // first gives true and then, with the last part, false.
    struct Case {
        const char* expr;
        bool stringMode;
        bool expected;
    } cases[] = {
        {"3 + 1 > 5", false, false},
        {"3 + 1 >= 4", false, true},
        {"10 < 9", false, false},
        {"10 < 9", true, true}, // as text, 10 sorts before 9
        {"1 = 1 AND 2 = 3", false, false},
        {"1 = 1 OR 2 = 3", false, true},
        {"1 = 2 OR 2 = 2 AND 3 = 4", false, false}, // (A OR B) AND C
        {"1 = 1 OR 2 = 2 AND 3 = 3", false, true},
        {"a <> b", true, true},
        {"abc <= abd", true, true},
        {"'x y' = \"x y\"", true, true},
        {"a + b = ab", true, true},
        {"'=' = '='", true, true}, // quoted operators are values
        {"'or' = or", true, false}, // an unquoted or still joins
    };
    for (const Case& c : cases) {
        EngineFixture f;
        // Only this expression is expected to raise a box, so the answer is queued for it alone.
        // The bare or splits the text and leaves 'or' = as a comparison of its own.
        if (QByteArray(c.expr) == "'or' = or")
            dialogs().expectMsgBox(); // the comparison before "or" has no right side
        EXPECT_EQ(f.engine.SolveBooleanExpression(QString::fromUtf8(c.expr), c.stringMode), c.expected) << c.expr;
        dialogs().clear();
    }
}

TEST(ScriptConditions, MessagesForParenthesesAndMissingOperators) {
    {
        dialogs().expectMsgBox();
        EngineFixture f;
        // A refused condition counts as false and does not end the script: r keeps its 1 and
        // RETURN still runs. The message shows the condition after a has been replaced by its
        // value, hence ( 1 = 1 ).
        EXPECT_EQ(
            f.run(QStringLiteral("DEFINE NUMBER a a = 1 DEFINE NUMBER r r = 1 IF ( a = 1 ) THEN r = 2 ENDIF RETURN r")),
            1.0);
        EXPECT_EQ(dialogs().messages(),
                  QStringList{QStringLiteral("Parentheses are not allowed in boolean expressions: ( 1 = 1 )")});
        EXPECT_EQ(dialogs().calls().first().flags, int(ui::vbExclamation));
    }
    dialogs().clear();
    {
        dialogs().expectMsgBox();
        EngineFixture f;
        EXPECT_FALSE(f.engine.SolveBooleanExpression(QStringLiteral("5"), false));
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Error Unknown Numeric Expression Operator:   5")});
    }
    dialogs().clear();
    {
        dialogs().expectMsgBox();
        EngineFixture f;
        EXPECT_FALSE(f.engine.SolveBooleanExpression(QStringLiteral("'a'"), true));
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Error Unknown String Expression Operator:   a")});
    }
    dialogs().clear();
    // Only a parenthesis that stands alone as a token is refused. Here both sides are the text (a,
    // so they are equal.
    EngineFixture f; // glued to a word, a parenthesis is part of the word
    EXPECT_TRUE(f.engine.SolveBooleanExpression(QStringLiteral("(a = (a"), true));
}

TEST(ScriptConditions, DataNeverActsAsSyntax) {
    // Values from variables and placeholders stay values, whatever their text.
    const char* values[] = {"=", "or", "AND", "(", "then"};
    for (const char* v : values) {
        EngineFixture f;
        // The placeholder and the variable hold the same text, so the first IF must be true and
        // the second false. If the text were read as syntax, the comparison would be split at the
        // wrong place or raise a message; a wrong second IF would show as 5.
        f.host.placeholders.insert(QStringLiteral("{Code}"), QString::fromUtf8(v));
        f.exec(QStringLiteral("DEFINE STRING s s = '%1'").arg(QString::fromUtf8(v)));
        const QVariant r = f.run(QStringLiteral("DEFINE NUMBER r r = 0 IF s = {Code} THEN r = 1 ENDIF "
                                                "IF {Code} <> s THEN r = 5 ENDIF RETURN r"));
        EXPECT_EQ(r, 1.0) << v;
        EXPECT_TRUE(dialogs().messages().isEmpty()) << v << ": " << dialogs().messages().join(u'|').toStdString();
        dialogs().clear();
    }
}

TEST(ScriptConditions, ValueHelpers) {
    struct Quotes {
        const char* in;
        // Quotes go only when there is one at both ends, and the two need not be of the same kind.
        // A single quote character is left alone, since its first and last character are the same
        // one.
        const char* out;
    } quotes[] = {{"'", "'"}, {"'abc\"", "abc"}, {"''", ""}, {"abc", "abc"}, {"'a", "'a"}};
    for (const Quotes& q : quotes) {
        QString s = QString::fromUtf8(q.in);
        ScriptEngine::RemoveQuotes(s);
        EXPECT_EQ(s, QString::fromUtf8(q.out)) << q.in;
    }
    // Outside text mode a token is added after a blank, so the plus stays for the later
    // calculation. In text mode the plus itself vanishes, which is how 'a' + 'b' joins. An empty
    // token adds nothing, not even the blank.
    EXPECT_EQ(ScriptEngine::AppendToken(QStringLiteral("3"), QStringLiteral("+"), false), QStringLiteral("3 +"));
    EXPECT_EQ(ScriptEngine::AppendToken(QStringLiteral("a"), QStringLiteral("+"), true), QStringLiteral("a"));
    EXPECT_EQ(ScriptEngine::AppendToken(QStringLiteral("a"), QString(), false), QStringLiteral("a"));

    // An exclamation mark means a recordset field, and a table name before the field is dropped,
    // so rs!Orders.Total asks for Total. Without the mark the word splits at its first dot only,
    // and the rest stays whole as y.z.
    struct Parse {
        const char* word;
        const char* parts;
    } parses[] = {{"rs!Orders.Total", "rs|Field|Total"},
                  {"rs!Amount", "rs|Field|Amount"},
                  {"x.y.z", "x|y.z|"},
                  {"name", "name||"}};
    for (const Parse& p : parses) {
        QString v, fn, field;
        ScriptEngine::ParseFieldToken(QString::fromUtf8(p.word), v, fn, field);
        EXPECT_EQ(QStringList({v, fn, field}).join(u'|'), QString::fromUtf8(p.parts)) << p.word;
    }

    EngineFixture f;
    // The type of the target field decides whether a text is calculated. For a number field 2 * 3
    // becomes 6, while the same characters meant for a text field must arrive unchanged.
    EXPECT_EQ(f.engine.ConvertToFieldType(ado::adInteger, QStringLiteral("2 * 3"), nullptr), 6.0);
    EXPECT_EQ(f.engine.ConvertToFieldType(ado::adDate, QStringLiteral("1/2/2000"), nullptr),
              QVariant(vb::CDate(QStringLiteral("1/2/2000"))));
    EXPECT_EQ(f.engine.ConvertToFieldType(ado::adVarWChar, QStringLiteral("2 * 3"), nullptr), QStringLiteral("2 * 3"));
}

TEST(ScriptExpressions, TermsReadAsText) {
    EngineFixture f;
    f.exec(QStringLiteral("DEFINE STRING q DEFINE STRING s DEFINE NUMBER n DEFINE DATE d DEFINE RECORDSET rs "
                          "s = 'abc' n = 2.5 d = 36526.5 DEFINE OBJECT x"));
    // The statement is built by hand because the value holds both kinds of quotes, and the script
    // language has no escape that could write it as one literal.
    ScriptStatement st;
    st.strOperation = QStringLiteral("SET");
    st.strType = QStringLiteral("STRING");
    st.strVariable = QStringLiteral("q");
    st.strData = QStringLiteral("it's \"x\"");
    f.engine.ExecuteStatement(st, f.ctx);
    // The value of q with both kinds of quotes comes back wrapped in single quotes and without its
    // own inner one, so that it reads as one token again. S is not the variable s and stays as
    // written. A recordset that was not opened still answers EOF with True and RECORDCOUNT with 0.
    struct Case {
        const char* term;
        const char* text;
        bool isString;
    } cases[] = {
        {"q", "'its \"x\"'", true}, {"s", "abc", true},
        {"n", "2.5", false},        {"n.whatever", "2.5", false},
        {"d", "36526.5", false},    {"S", "S", false},
        {"rs.EOF", "True", false},  {"rs.RECORDCOUNT", "0", false},
        {"x.BOX_RESULT", "", true}, {"x.TEXTFILE_READ", "", true},
        {"12", "12", false},
    };
    for (const Case& c : cases) {
        QString result;
        std::optional<ado::Recordset> rs;
        // Starts as the opposite of the expected answer, so a term for which the flag is never
        // written fails the check.
        bool isString = !c.isString;
        f.engine.EvaluateExpression(QString::fromUtf8(c.term), result, rs, isString);
        EXPECT_EQ(result, QString::fromUtf8(c.text)) << c.term;
        EXPECT_EQ(isString, c.isString) << c.term;
    }
    EXPECT_TRUE(dialogs().messages().isEmpty());

    dialogs().expectMsgBox();
    QString result;
    std::optional<ado::Recordset> rs;
    bool isString = false;
    // Unlike EOF and RECORDCOUNT above, BOF on the unopened recordset is an error. Only the start
    // of the message is compared; what follows the line break is not part of this check.
    f.engine.EvaluateExpression(QStringLiteral("rs.BOF"), result, rs, isString);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Error parsing expression: rs.BOF\r")));
}

TEST(ScriptExpressions, VariableValuesAreNotExpandedAgain) {
    // A value read from a record is data: brackets in it are no placeholders.
    const char* values[] = {"a { b", "{{Price}}", "x \u00AB y", "{@USER}"};
    for (const char* v : values) {
        EngineFixture f;
        // Switches the host to real expansion, because a table of fixed replacements would not
        // touch these texts and a second expansion would go unnoticed.
        f.host.realPlaceholders = true;
        f.exec(QStringLiteral("DEFINE STRING s DEFINE STRING t"));
        // The value is stored through a statement object and not written into the script, where
        // its brackets would count as placeholders of the script itself.
        ScriptStatement st;
        st.strOperation = QStringLiteral("SET");
        st.strType = QStringLiteral("STRING");
        st.strVariable = QStringLiteral("s");
        st.strData = QString::fromUtf8(v);
        f.engine.ExecuteStatement(st, f.ctx);
        EXPECT_EQ(f.run(QStringLiteral("t = s RETURN t")), QString::fromUtf8(v)) << v;
        EXPECT_TRUE(dialogs().messages().isEmpty()) << v << ": " << dialogs().messages().join(u'|').toStdString();
        dialogs().clear();
    }
}

TEST(ScriptCommands, BoxesUseTheFormCaptionAndKeepTheAnswer) {
    EngineFixture f;
    qztest::FakeForm form;
    f.ctx.frmCur = &form;
    // Answers are used up in the order the boxes appear: the plain box, then OK and Cancel for the
    // two with a choice, then the typed text. A box added to the script needs its answer at the
    // same place here.
    dialogs().expectMsgBox(ui::vbOK);
    dialogs().expectMsgBox(ui::vbOK);
    dialogs().expectMsgBox(ui::vbCancel);
    dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("typed"));
    // In C++ source \\n reaches the script as a backslash and the letter n, which the box shows as
    // a line break. The message words are unquoted and run on until the next command or
    // assignment.
    const QVariant r = f.run(
        QStringLiteral("DEFINE OBJECT x DEFINE STRING a DEFINE STRING b DEFINE STRING c x.MSGBOX Line one\\nLine two "
                       "x.MSGBOX_WITH_CANCEL Sure? a = x.BOX_RESULT x.MSGBOX_WITH_CANCEL Again? b = x.BOX_RESULT "
                       "x.INPUTBOX Name: c = x.BOX_RESULT RETURN a"));
    EXPECT_EQ(r, QStringLiteral("OK"));
    // Cancel leaves an empty BOX_RESULT, not the word Cancel. Each assignment must therefore
    // follow its own box directly, as the next box overwrites the answer.
    EXPECT_EQ(f.text(QStringLiteral("b")), QString());
    EXPECT_EQ(f.text(QStringLiteral("c")), QStringLiteral("typed"));
    ASSERT_EQ(dialogs().calls().size(), 4);
    EXPECT_EQ(dialogs().calls().at(0).text, QStringLiteral("Line one\rLine two"));
    EXPECT_EQ(dialogs().calls().at(0).flags, int(ui::vbInformation));
    EXPECT_EQ(dialogs().calls().at(0).title, QStringLiteral("Orders"));
    EXPECT_EQ(dialogs().calls().at(1).flags, int(ui::vbInformation | ui::vbOKCancel));
    EXPECT_EQ(dialogs().calls().at(3).text, QStringLiteral("Name:"));
}

TEST(ScriptCommands, BoxesComeWithTheDefaultPointer) {
    EngineFixture f;
    qztest::FakeForm form;
    f.ctx.frmCur = &form;
    // Records for each box whether the hourglass was showing at that moment. It has to exist
    // before the first command runs.
    qztest::PointerAtDialogs pointer;
    for (const char* command : {"x.MSGBOX Finished", "x.MSGBOX_WITH_CANCEL Sure?", "x.INPUTBOX Name:"}) {
        // A script run from a long operation: two waits are in progress when the box comes.
        ui::WaitCursor outer;
        // A second wait inside the one held by outer. Lifting only one level would still leave the
        // hourglass over the box, which is the fault this nesting is there to catch.
        ui::BeginWait();
        if (QString::fromLatin1(command).contains(QLatin1String("INPUT")))
            dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("typed"));
        else
            dialogs().expectMsgBox();
        f.run(QStringLiteral("DEFINE OBJECT x ") + QString::fromLatin1(command));
        ui::EndWait();
        // outer is still in scope at this point, yet no override cursor is left. After a box the
        // waiting pointer is not put back, and ending the remaining waits must cope with that.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << command;
    }
    EXPECT_EQ(pointer.hourglass, (QList<bool>{false, false, false}));
}

TEST(ScriptCommands, TextFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // Declared after the directory and therefore destroyed before it, so the engine is gone when
    // the temporary folder is removed.
    EngineFixture f;
    // Two writes join without a separator, and only the written \\n produces a line end, which is
    // read back as a single carriage return. Reading straight after writing returns the text from
    // the start of the file. Deleting a file that does not exist is accepted in silence.
    f.exec(QStringLiteral("DEFINE OBJECT x DEFINE STRING s x.TEXTFILE_OPEN '%1' x.TEXTFILE_WRITE abc "
                          "x.TEXTFILE_WRITE def\\n s = x.TEXTFILE_READ x.TEXTFILE_DELETE '%2'")
               .arg(path, dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(f.text(QStringLiteral("s")), QStringLiteral("abcdef\r"));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    f.exec(QStringLiteral("x.TEXTFILE_DELETE '%1'").arg(path));
    EXPECT_FALSE(QFile::exists(path));

    dialogs().expectMsgBox();
    // Once the file is closed a write has no target and must be reported, not dropped. This script
    // relies on x from the first run, since variables stay with the engine.
    f.exec(QStringLiteral("x.TEXTFILE_CLOSE x.TEXTFILE_WRITE abc"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Error writing file")));
}

TEST(ScriptCommands, FileStat) {
    EngineFixture f;
    f.exec(QStringLiteral("DEFINE OBJECT x DEFINE STRING a DEFINE STRING b DEFINE STRING c DEFINE STRING d "
                          "DEFINE STRING e x.FILE_STAT '/data/in/report.final.pdf' a = x.FILE_DRIVE "
                          "b = x.FILE_FOLDER c = x.FILE_FULLNAME d = x.FILE_BASENAME e = x.FILE_EXTENSION"));
    // The name splits at its last dot, so report.final.pdf has the base name report.final and the
    // extension pdf. A path without a drive letter leaves the drive empty.
    EXPECT_EQ(QStringList({f.text("a"), f.text("b"), f.text("c"), f.text("d"), f.text("e")}).join(u'|'),
              QStringLiteral("|/data/in|report.final.pdf|report.final|pdf"));
    // Backslashes come back as forward slashes, and the folder still includes the drive. A bare
    // file name is resolved against the current directory, so its folder is not empty.
    f.exec(QStringLiteral("x.FILE_STAT 'C:\\docs\\a.txt' a = x.FILE_DRIVE b = x.FILE_FOLDER e = x.FILE_EXTENSION "
                          "x.FILE_STAT rel.txt c = x.FILE_FOLDER"));
    EXPECT_EQ(QStringList({f.text("a"), f.text("b"), f.text("e")}).join(u'|'), QStringLiteral("C:|C:/docs|txt"));
    EXPECT_EQ(f.text("c"), QDir::currentPath());
}

TEST(ScriptCommands, FormAndLinkCommands) {
    EngineFixture f;
    qztest::FakeForm form;
    QObject parent;
    f.ctx.frmCur = &form;
    f.ctx.frmParentShow = &parent;
    // Assigning to a variable whose name starts with SCREEN_ also reloads the form field named by
    // the rest. SCREEN_ alone names no field and the lower-case prefix does not count, so only
    // Amount appears in the log.
    f.exec(
        QStringLiteral("DEFINE OBJECT x x.TAB_HIDE 2 x.TAB_ENABLE 1 x.TAB_REQUERY 1 "
                       "x.REFRESH_LINK_REPLACE_COLUMNS x.NEWITEM 12 x.EDITITEM 12,3 x.EDITITEM 12 "
                       "x.RUN VIEW,,5 DEFINE NUMBER SCREEN_Amount SCREEN_Amount = 5 DEFINE NUMBER SCREEN_ SCREEN_ = 1 "
                       "DEFINE NUMBER screen_Total screen_Total = 2"));
    EXPECT_EQ(form.log,
              QStringList({"Tab 2 visible 0", "Tab 1 enabled 1", "RequeryMini 0", "GlobalRefreshLinkReplaceColumns",
                           "ReLoadField Amount=5"}));
    EXPECT_EQ(f.host.links, QStringList({"ADD,12", "EDIT,12,3", "<none>", "VIEW,,5"}));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(ScriptCommands, FailuresShowTheSevenLineMessage) {
    EngineFixture f;
    qztest::FakeForm form;
    // Four different causes go through one handler: a tab number that the form rejects, a word
    // where a number belongs, a recordset that was not opened, and a link command run without the
    // parent that the test before this one sets.
    const char* scripts[] = {"x.TAB_HIDE 9", "x.TAB_HIDE two", "rs.MOVENEXT", "x.RUN ADD,1"};
    f.exec(QStringLiteral("DEFINE OBJECT x DEFINE RECORDSET rs"));
    f.ctx.frmCur = &form;
    for (const char* s : scripts) {
        dialogs().expectMsgBox();
        f.exec(QString::fromUtf8(s));
        ASSERT_EQ(dialogs().messages().size(), 1) << s;
        const QStringList lines = dialogs().messages().first().split(u'\r');
        // The layout is fixed, so the checks below can go by position. KEYSET on the third line is
        // the internal name for the operation of a command such as x.TAB_HIDE, not a word from the
        // script.
        ASSERT_EQ(lines.size(), 7) << s;
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Error with variable  "))) << s;
        EXPECT_EQ(lines.at(2), QStringLiteral("Operation:      KEYSET")) << s;
        EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("System Message: "))) << s;
        EXPECT_EQ(dialogs().calls().first().flags, int(ui::vbExclamation));
        dialogs().clear();
    }
    // Without a current form a tab command has nothing to act on and must end in one message, not
    // in a crash.
    f.ctx.frmCur = nullptr;
    dialogs().expectMsgBox();
    f.exec(QStringLiteral("x.TAB_REQUERY 1"));
    EXPECT_EQ(dialogs().messages().size(), 1);
}

TEST(ScriptCommands, UnknownOperationsAndVariables) {
    EngineFixture f;
    dialogs().expectMsgBox();
    dialogs().expectMsgBox();
    // Statements are built by hand to reach the checks inside ExecuteStatement, which the parser
    // would not let such an operation or name get to.
    ScriptStatement bad;
    bad.strOperation = QStringLiteral("FROB");
    f.engine.ExecuteStatement(bad, f.ctx);
    ScriptStatement missing;
    missing.strOperation = QStringLiteral("KEYSET");
    missing.strVariable = QStringLiteral("nobody");
    f.engine.ExecuteStatement(missing, f.ctx);
    EXPECT_EQ(dialogs().messages(),
              QStringList({"Error - Unknown command: FROB", "Error - Unknown set variable: nobody"}));
    f.exec(QStringLiteral("DEFINE OBJECT x KEYSET x")); // a defined variable: nothing happens
    EXPECT_EQ(dialogs().messages().size(), 2);
}

class ScriptEventsTest : public ::testing::Test {
protected:
    EngineFixture f;
    // EventsStart builds the hook table from the host's records, so the records must be in place
    // first. A test may bind again to replace one set with another.
    void bind(std::initializer_list<ScriptCommandRecord> records) {
        f.host.records = records;
        f.engine.EventsStart();
    }
    // The value is preset to a marker, so the result tells whether an event wrote to it. An event
    // without a returning script has to leave both the marker and the flag as they were.
    QVariant raise(int event, const QString& qualifier, bool* set = nullptr) {
        bool bSet = false;
        QVariant value = QStringLiteral("untouched");
        f.engine.qzEvents(event, qualifier, f.ctx, true, bSet, value);
        if (set)
            *set = bSet;
        return value;
    }
};

TEST_F(ScriptEventsTest, QualifiersOrderAndTheLastReturnWins) {
    // Records of one event are gathered under a single hook in the order of first appearance, so
    // these six records give three hooks with indexes 0 to 2. Script d returns nothing and must
    // not wipe out the text that c returned.
    bind({{"On_SelectView", "0", "a", "DEFINE STRING s s = 'first' RETURN s"},
          {"On_FieldChange", "Amount", "b", "DEFINE NUMBER n n = 1 RETURN n"},
          {"On_SelectView", "0", "c", "DEFINE STRING t t = 'second' RETURN t"},
          {"On_SelectView", "0", "d", "DEFINE NUMBER quiet"},
          {"On_SelectView", "", "e", "DEFINE NUMBER k k = 9 RETURN k"},
          {"On_SelectKey", "", "f", "DEFINE NUMBER never"}});
    EXPECT_EQ(f.engine.nHookLast(), 2);
    EXPECT_EQ(f.engine.hook(0).nEvent, int(EventHooks::On_SelectView));
    EXPECT_EQ(f.engine.hook(0).aScripts.size(), 4);
    bool set = false;
    EXPECT_EQ(raise(EventHooks::On_SelectView, QStringLiteral("0"), &set), QStringLiteral("second"));
    EXPECT_TRUE(set);
    // An empty qualifier matches only the record whose qualifier is empty; it is no wildcard for
    // those bound to 0.
    EXPECT_EQ(raise(EventHooks::On_SelectView, QString()), 9.0);
    EXPECT_EQ(raise(EventHooks::On_FieldChange, QStringLiteral("amount"), &set), QStringLiteral("untouched"));
    EXPECT_FALSE(set);
    EXPECT_EQ(raise(EventHooks::On_ClickButtonOk, QString(), &set), QStringLiteral("untouched"));
    EXPECT_FALSE(set);
}

TEST_F(ScriptEventsTest, QualifiersMatchWithoutTrailingBlanksOnly) {
    // Keys can be padded to a fixed width with blanks inside them. Only blanks at the end are
    // ignored, on either side of the comparison, so the inner ones and any further part such as a
    // final 0 still tell two keys apart.
    bind({{"On_ToolClick", "K1         2", "a", "DEFINE STRING s s = 'pictured' RETURN s"},
          {"On_ToolClick", "Approve   ", "b", "DEFINE STRING s s = 'approved' RETURN s"}});
    const struct {
        const char* raised;
        const char* expected;
    } cases[] = {{"K1         2         0         ", "untouched"}, // another key
                 {"K1         2                   ", "pictured"},
                 {"K1         2", "pictured"},
                 {"Approve", "approved"},
                 {" Approve", "untouched"}, // leading blanks count
                 {"approve", "untouched"}};
    for (const auto& c : cases)
        EXPECT_EQ(raise(EventHooks::On_ToolClick, QString::fromLatin1(c.raised)), QString::fromLatin1(c.expected))
            << c.raised;
}

TEST_F(ScriptEventsTest, UnknownEventNameStopsTheRegistration) {
    dialogs().expectMsgBox();
    bind({{"On_BeginForm", "", "ok", "DEFINE NUMBER a"},
          {"on_beginform", "", "Bad Case", "DEFINE NUMBER b"},
          {"On_TerminateForm", "", "later", "DEFINE NUMBER c"}});
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Error - Unknown event: on_beginform\r\nFor Command: Bad Case")});
    EXPECT_EQ(dialogs().calls().first().flags, int(ui::vbCritical));
    // Registration stops at the bad name without undoing what came before: the first record keeps
    // its hook, and the third is not registered although its name is valid.
    EXPECT_EQ(f.engine.nHookLast(), 0);
    EXPECT_EQ(f.engine.hook(0).nEvent, int(EventHooks::On_BeginForm));
}

TEST_F(ScriptEventsTest, AFailingScriptDoesNotStopTheNextOne) {
    dialogs().expectMsgBox();
    bind({{"On_ValidateAdd", "", "a", "nonsense"},
          {"On_ValidateAdd", "", "b", "DEFINE STRING s s = 'No\\nway' RETURN s"}});
    // The returned text still holds a backslash and the letter n. Turning them into a line break
    // is left to RefusalText, as the next test shows.
    EXPECT_EQ(raise(EventHooks::On_ValidateAdd, QString()), QStringLiteral("No\\nway"));
    EXPECT_EQ(dialogs().messages().size(), 1);
}

TEST_F(ScriptEventsTest, ValuesThatVetoAFormOrRefuseAWrite) {
    struct Case {
        const char* script;
        // Any number but 0 cancels, negative ones included. A text counts by its numeric value, so
        // '1' cancels and 'abc' does not, and a script that returns nothing lets the form open.
        bool cancels;
    } opening[] = {{"DEFINE NUMBER n n = 0 RETURN n", false},     {"DEFINE NUMBER n n = -1 RETURN n", true},
                   {"DEFINE NUMBER n n = 5 RETURN n", true},      {"DEFINE STRING s s = '1' RETURN s", true},
                   {"DEFINE STRING s s = 'abc' RETURN s", false}, {"DEFINE NUMBER n", false}};
    for (const Case& c : opening) {
        bind({{"On_BeginForm", "", "veto", QString::fromUtf8(c.script)}});
        bool set = false;
        // Starts empty and not with the marker that raise uses, so the last case passes on what a
        // caller has when no script returned a value.
        QVariant value;
        f.engine.qzEvents(EventHooks::On_BeginForm, QString(), f.ctx, true, set, value);
        EXPECT_EQ(EventHooks::CancelsOpening(value), c.cancels) << c.script;
    }
    // A refusal is any text that is not empty. The second script returns a string that was never
    // assigned, which allows the write.
    bind({{"On_ValidateAdd", "", "refuse", "DEFINE STRING s s = 'Amount missing\\nPlease fill it' RETURN s"},
          {"On_ValidateChange", "", "allow", "DEFINE STRING e RETURN e"}});
    EXPECT_EQ(EventHooks::RefusalText(raise(EventHooks::On_ValidateAdd, QString())),
              QStringLiteral("Amount missing\r\nPlease fill it"));
    EXPECT_EQ(EventHooks::RefusalText(raise(EventHooks::On_ValidateChange, QString())), QString());
}

TEST(EventHooks, NamesAndNumbers) {
    EXPECT_EQ(EventHooks::EventNumber(QStringLiteral("On_BeginForm")), 1);
    EXPECT_EQ(EventHooks::EventNumber(QStringLiteral("On_FieldPicked")), 25);
    EXPECT_EQ(EventHooks::EventNumber(QStringLiteral("On_beginForm")), 0);
    // Numbers and names must map back to each other over the whole range of 1 to 25. Outside it, 0
    // stands for an unknown name and an empty text for an unknown number, so a new event needs
    // this bound raised.
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(EventHooks::EventNumber(EventHooks::EventName(n)), n);
    EXPECT_EQ(EventHooks::EventName(26), QString());
}

} // namespace
