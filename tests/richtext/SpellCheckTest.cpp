// Spelling and thesaurus over the system's American English lists: the full check with
// its count, words the user adds, the synonym choice, missing dictionaries, and the
// screenshots of both dialogs.
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/SpellCheck.h"
#include "richtext/SpellDialogs.h"
#include "richtext/SpellDictionaries.h"
#include "richtext/SpellHighlighter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Points the user's data folder to a temporary one for each test, so that words added here do not
// reach the real user's dictionary and no test sees the words of another.
class Spelling : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // The dictionaries stay loaded for the whole process, so they must be read again after the
        // folder has changed, and once more when it is restored.
        richtext::ReloadDictionaries();
        if (!richtext::Speller().isLoaded())
            GTEST_SKIP() << "the en_US hunspell dictionary is not installed";
    }
    // GoogleTest runs this also when SetUp skipped the test, so the environment is restored in
    // that case too.
    void TearDown() override {
        if (hadData)
            qputenv("XDG_DATA_HOME", oldData);
        else
            qunsetenv("XDG_DATA_HOME");
        richtext::ReloadDictionaries();
    }
    // The answer is queued before the check starts, and each queued answer serves one opening of
    // the dialog.
    void answerSpelling(const QStringList& answer) { qztest::dialogs().expect(QStringLiteral("SpellCheck"), answer); }

    QTemporaryDir data;
    // Read while the fixture is built, before SetUp overwrites the variable. The flag beside it is
    // needed because qgetenv returns an empty value both for an unset and for an empty variable.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    RichTextEdit tx;
};

TEST_F(Spelling, ChangeReplacesTheWordAndTheCountIsReported) {
    tx.setPlainText(QStringLiteral("Teh cat"));
    answerSpelling({QStringLiteral("Change"), QStringLiteral("The")});
    qztest::dialogs().expectMsgBox();
    modMain::SpellCheckControl(&tx);
    const auto& calls = qztest::dialogs().calls();
    // Two calls are recorded in order: the spelling dialog for the one wrong word, then the
    // closing message.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].text, QStringLiteral("Teh"));
    EXPECT_EQ(calls[0].extra.value(0), QStringLiteral("Teh cat"));
    // The first extra entry is the sentence around the word, so the suggestions start at the
    // second.
    EXPECT_TRUE(calls[0].extra.mid(1).contains(QStringLiteral("The")));
    EXPECT_EQ(tx.Text(), QStringLiteral("The cat"));
    EXPECT_EQ(calls[1].text, QStringLiteral("Spell Check finished with 1 suggested change."));
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoTyping);
}

TEST_F(Spelling, CleanTextCompletesAndCancelStops) {
    tx.setPlainText(QStringLiteral("The cat sat on the mat."));
    qztest::dialogs().expectMsgBox();
    modMain::SpellCheckControl(&tx);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Spell Check Complete.")});

    qztest::dialogs().clear();
    tx.setPlainText(QStringLiteral("Teh qwertzy dgo"));
    // The answers are used in order: Ignore for the first word, Cancel for the second. The third
    // word gets no dialog, because Cancel ends the check.
    answerSpelling({QStringLiteral("Ignore")});
    answerSpelling({QStringLiteral("Cancel")});
    qztest::dialogs().expectMsgBox();
    modMain::SpellCheckControl(&tx);
    EXPECT_EQ(tx.Text(), QStringLiteral("Teh qwertzy dgo"));
    // The number counts the words that were questioned, not the replacements: it is 2 although the
    // text has not changed.
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Spell Check finished with 2 suggested changes."));
}

TEST_F(Spelling, AnAddedWordIsNotFlaggedAgainAlsoInANewRun) {
    tx.setPlainText(QStringLiteral("Quillarkish words"));
    answerSpelling({QStringLiteral("Add")});
    qztest::dialogs().expectMsgBox();
    modMain::SpellCheckControl(&tx);
    EXPECT_TRUE(richtext::Speller().isCorrect(QStringLiteral("Quillarkish")));
    // The word must be on disk as well as in memory, since the reload below can only get it back
    // from there.
    EXPECT_TRUE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("Quillark/CustomDictionary.dct"))));

    richtext::ReloadDictionaries(); // as the next run of the program
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    // The text still holds the same word, and no spelling answer is queued; the only dialog
    // expected is the closing message.
    modMain::SpellCheckControl(&tx);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Spell Check Complete.")});
}

TEST_F(Spelling, BindingUnderlinesUnknownWordsOfChangedParagraphs) {
    tx.setPlainText(QStringLiteral("good wrds"));
    modMain::SetupSpellChecker(&tx);
    modMain::SetupSpellChecker(&tx); // twice binds once
    // The highlighter is a child of the document, which is how a second binding can be noticed.
    EXPECT_EQ(tx.document()->findChildren<richtext::SpellHighlighter*>().size(), 1);
    // Qt's highlighter puts off its first pass to the event loop, so there are no marks to read
    // before this.
    QApplication::processEvents();
    const QList<QTextLayout::FormatRange> marks = tx.document()->begin().layout()->formats();
    ASSERT_EQ(marks.size(), 1);
    // good and the space take positions 0 to 4, so the mark starts at 5 and covers the 4 letters
    // of wrds.
    EXPECT_EQ(marks[0].start, 5);
    EXPECT_EQ(marks[0].length, 4);
}

TEST_F(Spelling, AnSqlTextGetsNoMarksUntilItTurnsIntoProse) {
    tx.setPlainText(QStringLiteral("SELECT qzDisplayName, qzCatalogId\nFROM qzUserConfigCatalog"));
    modMain::SetupSpellChecker(&tx);
    QApplication::processEvents();
    for (QTextBlock b = tx.document()->begin(); b.isValid(); b = b.next())
        EXPECT_TRUE(b.layout()->formats().isEmpty()) << b.text().toStdString();

    // The first line rewritten as a sentence: the unknown words are marked again.
    QTextCursor c(tx.document()->begin());
    c.select(QTextCursor::LineUnderCursor);
    // Inserting replaces the selected line and leaves the second paragraph alone.
    c.insertText(QStringLiteral("Notes on wrds"));
    QApplication::processEvents();
    const QList<QTextLayout::FormatRange> marks = tx.document()->begin().layout()->formats();
    ASSERT_EQ(marks.size(), 1);
    // Counted in the new sentence, wrds starts at 9, after Notes, on and two spaces.
    EXPECT_EQ(marks[0].start, 9);
    ASSERT_GE(tx.document()->blockCount(), 2);
    // The second paragraph was not edited but must be marked now too: whether the text is SQL is
    // decided for the whole text, so a change in one paragraph can affect the others.
    EXPECT_FALSE(tx.document()->begin().next().layout()->formats().isEmpty()) << "qzUserConfigCatalog unmarked";
}

TEST_F(Spelling, ThesaurusReplacesTheSelectionWithTheChoice) {
    if (!richtext::ThesaurusBook().isLoaded())
        GTEST_SKIP() << "the en_US mythes thesaurus is not installed";
    tx.setPlainText(QStringLiteral("a happy day"));
    qztest::dialogs().expectMsgBox();
    // Without a selection the lookup shows a message and opens no thesaurus dialog.
    modMain::ThesaurusLookup(&tx);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Please select a word before searching for a synonym.")});

    qztest::dialogs().clear();
    // Start 2 and length 5 select exactly the word happy.
    tx.setSelStart(2);
    tx.setSelLength(5);
    // A null string as the answer plays a dialog closed without a choice, and the text must stay
    // as it is.
    qztest::dialogs().expect(QStringLiteral("Thesaurus"), QString());
    modMain::ThesaurusLookup(&tx);
    EXPECT_EQ(tx.Text(), QStringLiteral("a happy day")); // Cancel

    qztest::dialogs().expect(QStringLiteral("Thesaurus"), QStringLiteral("glad"));
    modMain::ThesaurusLookup(&tx);
    // Both openings of the dialog are recorded, first the cancelled one and then the one with a
    // choice.
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_TRUE(qztest::dialogs().calls()[1].extra.join(QLatin1Char('\n')).contains(QStringLiteral("glad")));
    EXPECT_EQ(tx.Text(), QStringLiteral("a glad day"));
}

TEST(SpellingWithoutDictionaries, NothingIsFlaggedAndNoMessageAppears) {
    QTemporaryDir empty;
    // An empty folder stands for a system without dictionaries. The setting applies to the whole
    // process, so it is reset at the end and later tests do not look in a folder that is gone.
    richtext::setDictionaryFolders({empty.path()});
    RichTextEdit tx;
    tx.setPlainText(QStringLiteral("Teh wrds"));
    modMain::SetupSpellChecker(&tx);
    qztest::dialogs().expectMsgBox();
    // The wrong words raise no dialog: with no word list to compare with, every word passes and
    // the check ends as complete.
    modMain::SpellCheckControl(&tx);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Spell Check Complete.")});
    EXPECT_TRUE(richtext::ThesaurusBook().lookup(QStringLiteral("happy")).isEmpty());
    richtext::setDictionaryFolders({});
}

TEST(SpellDialogs, Screenshots) {
    richtext::frmSpellCheck spell;
    // 0 and 3 mark the word Teh within the sentence.
    spell.showWord(QStringLiteral("Teh cat sat on the mat."), 0, 3,
                   {QStringLiteral("The"), QStringLiteral("Tea"), QStringLiteral("Ten")});
    spell.show();
    // Pending show and layout events must run first, so that the picture has the finished window.
    QApplication::processEvents();
    // Saving an image does not create missing folders, so the target folder is made first.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    EXPECT_TRUE(spell.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmSpellCheck.png")));
    richtext::frmThesaurus thes;
    // Each entry pairs a meaning, with its word class in front, with the synonyms offered for it.
    thes.showWord(QStringLiteral("happy"),
                  {{QStringLiteral("(adj)|glad"), {QStringLiteral("glad"), QStringLiteral("willing")}},
                   {QStringLiteral("(adj)|felicitous"), {QStringLiteral("felicitous"), QStringLiteral("fortunate")}}});
    thes.show();
    QApplication::processEvents();
    EXPECT_TRUE(thes.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmThesaurus.png")));
}

} // namespace
