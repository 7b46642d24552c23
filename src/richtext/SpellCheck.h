#pragma once
// Spelling and thesaurus for every text editor of the program: as-you-type underlining
// once an editor is bound, the full check with its suggestions dialog, and the synonym
// dialog for the selected word. Missing dictionaries give no message.
//
// Tests stand in for the user through the dialog seam (ui::Answerer): a "SpellCheck" call
// (text: the word; extra: the context, then the suggestions) is answered with a
// QStringList {"Change", replacement}, {"Ignore"}, {"Add"} or {"Cancel"}; a "Thesaurus"
// call (text: the word; extra: "meaning: synonym, synonym" lines) with the chosen word,
// or an empty text for Cancel.

#include <QString>

class QTextEdit;

namespace modMain {

// Binds the spell checker to the editor: misspelt words of the changed paragraphs are
// underlined as the user types. Binding an editor twice changes nothing.
void SetupSpellChecker(QTextEdit* tx);
// Checks the whole text word by word, asks at each unknown word and reports the count.
void SpellCheckControl(QTextEdit* tx);
// Replaces the selected word by the synonym the user picks.
void ThesaurusLookup(QTextEdit* tx);

// "Spell Check Complete." for 0, else "Spell Check finished with <n> suggested change."
// (" changes." for any n but 1).
QString SpellCheckMessage(int n);

} // namespace modMain
