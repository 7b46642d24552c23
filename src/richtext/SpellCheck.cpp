/*
 * Walks an editor's text word by word, lets the user settle each unknown word, and swaps a
 * selected word for a synonym. Questions go through askWord and askSynonym, which hand them to a
 * ui::Answerer when one is set and otherwise run a dialog. Words are split by
 * SpellHighlighter::words and judged by the shared Speller(), so the check and the underlining
 * agree on what a word is. The highlighter hangs on the document itself, which is where later
 * calls find it again.
 */
#include "richtext/SpellCheck.h"

#include "platform/ui/Dialogs.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/SpellDialogs.h"
#include "richtext/SpellHighlighter.h"

#include <QTextBlock>
#include <QTextEdit>

namespace modMain {

namespace {

using richtext::frmSpellCheck;

// Replaces the editor's selection; a rich-text editor counts it as typing.
void replaceSelection(QTextEdit* tx, const QString& text) {
    if (auto* rich = qobject_cast<RichTextEdit*>(tx)) {
        rich->setSelText(text);
        return;
    }
    // textCursor() hands out a copy, so the cursor has to be set back on the editor after the
    // insert.
    QTextCursor c = tx->textCursor();
    c.insertText(text);
    tx->setTextCursor(c);
}

// QSyntaxHighlighter makes itself a child of its document, so a search of the direct children
// finds it. Null means the document is not bound yet.
richtext::SpellHighlighter* boundHighlighter(QTextEdit* tx) {
    return tx->document()->findChild<richtext::SpellHighlighter*>(QString(), Qt::FindDirectChildrenOnly);
}

// What the user does at one unknown word, with the replacement for Change.
std::pair<frmSpellCheck::Choice, QString> askWord(QTextEdit* tx, const QString& context, int start, int length,
                                                  const QStringList& suggestions) {
    const QString word = context.mid(start, length);
    if (ui::Answerer* a = ui::answerer()) {
        ui::DialogCall call{QStringLiteral("SpellCheck"), word, 0, QString(), QStringList{context} + suggestions};
        // value() gives an empty string past the end of the list: an empty answer falls through to
        // Cancel, and a Change without a second entry replaces the word by nothing.
        const QStringList answer = a->answer(call).toStringList();
        const QString action = answer.value(0);
        if (action == QLatin1String("Change"))
            return {frmSpellCheck::Change, answer.value(1)};
        if (action == QLatin1String("Ignore"))
            return {frmSpellCheck::Ignore, QString()};
        if (action == QLatin1String("Add"))
            return {frmSpellCheck::Add, QString()};
        return {frmSpellCheck::Cancel, QString()};
    }
    frmSpellCheck dlg(tx->window());
    dlg.showWord(context, start, length, suggestions);
    dlg.exec();
    // A window closed without a button still holds the Cancel that showWord set, so the whole
    // check ends.
    return {dlg.choice(), dlg.replacement()};
}

QString askSynonym(QTextEdit* tx, const QString& word, const QList<richtext::Meaning>& meanings) {
    if (ui::Answerer* a = ui::answerer()) {
        QStringList lines;
        for (const richtext::Meaning& m : meanings)
            lines << m.text + QStringLiteral(": ") + m.synonyms.join(QStringLiteral(", "));
        return a->answer(ui::DialogCall{QStringLiteral("Thesaurus"), word, 0, QString(), lines}).toString();
    }
    richtext::frmThesaurus dlg(tx->window());
    dlg.showWord(word, meanings);
    dlg.exec();
    return dlg.chosen();
}

} // namespace

QString SpellCheckMessage(int n) {
    if (n == 0)
        return QStringLiteral("Spell Check Complete.");
    return QStringLiteral("Spell Check finished with ") + QString::number(n) + QStringLiteral(" suggested") +
        (n == 1 ? QStringLiteral(" change.") : QStringLiteral(" changes."));
}

void SetupSpellChecker(QTextEdit* tx) {
    if (!tx || boundHighlighter(tx))
        return;
    // A document without dictionaries gets no highlighter: nothing would be flagged.
    if (!richtext::Speller().isLoaded())
        return;
    // The document owns the highlighter, so no pointer is kept here.
    new richtext::SpellHighlighter(tx->document());
}

void SpellCheckControl(QTextEdit* tx) {
    if (!tx)
        return;
    richtext::SpellDictionary& speller = richtext::Speller();
    int stops = 0;
    bool cancelled = false;
    for (QTextBlock b = tx->document()->begin(); b.isValid() && !cancelled; b = b.next()) {
        // Offset in the paragraph before which all words are settled. With "alot of", changing
        // "alot" to "a lot" sets it to 0 + 5, so the replacement is not checked itself and the
        // search goes on at "of", offset 6.
        int from = 0;
        while (!cancelled) {
            // Read again on each pass, because a Change alters the text and shifts the words
            // behind it.
            const QString text = b.text();
            int start = -1, length = 0;
            for (const auto& [s, l] : richtext::SpellHighlighter::words(text)) {
                if (s >= from && !speller.isCorrect(text.mid(s, l))) {
                    start = s, length = l;
                    break;
                }
            }
            if (start < 0)
                break;
            // Each stop counts whatever the answer, including the one at which the user cancels.
            ++stops;
            QTextCursor c = tx->textCursor();
            // Word offsets count from the start of the paragraph, so b.position() is added to get
            // document positions. The selection made here is what replaceSelection overwrites.
            c.setPosition(b.position() + start);
            c.setPosition(b.position() + start + length, QTextCursor::KeepAnchor);
            tx->setTextCursor(c);
            tx->ensureCursorVisible();
            const auto [choice, replacement] =
                askWord(tx, text, start, length, speller.suggestions(text.mid(start, length)));
            switch (choice) {
                case frmSpellCheck::Cancel: cancelled = true; break;
                case frmSpellCheck::Change:
                    replaceSelection(tx, replacement);
                    from = start + int(replacement.size());
                    break;
                case frmSpellCheck::Add:
                    // From here on isCorrect accepts the word, so its later occurrences cause no
                    // stop. The rehighlight takes away the underlines it already has in this
                    // document.
                    speller.addWord(text.mid(start, length));
                    if (auto* h = boundHighlighter(tx))
                        h->rehighlight();
                    from = start + length;
                    break;
                // Ignore passes this one occurrence; the same word further on is asked about
                // again.
                case frmSpellCheck::Ignore: from = start + length; break;
            }
        }
    }
    // Also shown after Cancel, with the stops made so far.
    ui::MsgBox(SpellCheckMessage(stops), ui::vbInformation);
    SetupSpellChecker(tx);
}

void ThesaurusLookup(QTextEdit* tx) {
    if (!tx)
        return;
    const QString word = tx->textCursor().selectedText().trimmed();
    if (word.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select a word before searching for a synonym."), ui::vbInformation);
        return;
    }
    // The dialog opens even when the lookup finds no meaning, and the user can still type a
    // replacement there.
    const QString chosen = askSynonym(tx, word, richtext::ThesaurusBook().lookup(word));
    if (!chosen.isEmpty())
        replaceSelection(tx, chosen);
}

} // namespace modMain
