/*
 * Turns the command word of a clicked memo menu item into an action on the editor. The click
 * enters through qztlbHtmlWasClicked, and run then tries a fixed table, the table form and the
 * registered handlers in that order; a word none of them claims is inserted as a field. Handlers
 * and link dialogs live in process-wide state filled through SetHtmlCommand and SetLinkDialogs, so
 * they have to be registered before the click that needs them.
 */
#include "richtext/HtmlCommands.h"

#include "core/CHtml.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/OleColor.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/SpellCheck.h"
#include "richtext/frmTxTableDlg.h"

#include <QFont>
#include <QHash>
#include <QSet>
#include <exception>

namespace richtext {

namespace {

// Built on first use, so a registration made during static initialisation finds a usable map.
// There is no lock: registering and looking up belong on one thread.
QHash<QString, HtmlCommand>& handlers() {
    static QHash<QString, HtmlCommand> map;
    return map;
}

// This fixed list, not the map of handlers, decides what counts as a handler word. So LOAD without
// a handler is not mistaken for a field name, and a handler stored under a word missing here is
// never reached by run.
const QSet<QString>& handlerWords() {
    static const QSet<QString> words = {
        QStringLiteral("LOAD"),         QStringLiteral("SAVEAS"),       QStringLiteral("PRINT"),
        QStringLiteral("LIST"),         QStringLiteral("STYLE"),        QStringLiteral("PARAGRAPH"),
        QStringLiteral("ATTR"),         QStringLiteral("INSLINK"),      QStringLiteral("INSLINKBUTTON"),
        QStringLiteral("INSLINKDLBUT"), QStringLiteral("INSLINKEMAIL"), QStringLiteral("INSLINKIMGLNK")};
    return words;
}

void chooseColour(RichTextEdit* tx) {
    const QVariant chosen = ui::ChooseColor(int(win::ColorToOle(tx->textColor())));
    if (!chosen.isValid())
        return;
    QTextCharFormat f;
    f.setForeground(win::OleToColor(chosen.toLongLong()));
    tx->ApplyCharFormat(f);
}

void chooseFont(RichTextEdit* tx) {
    const QVariant chosen = ui::ChooseFont(tx->currentFont());
    if (!chosen.isValid())
        return;
    QTextCharFormat f;
    f.setFont(chosen.value<QFont>());
    tx->ApplyCharFormat(f);
}

// Words are compared exactly, case included: "UNDO" runs Undo, while "undo" matches nothing and
// ends as a field insertion.
void run(RichTextEdit* tx, QWidget* frmParent, const QString& key) {
    using Action = void (*)(RichTextEdit*);
    static const QHash<QString, Action> table = {
        {QStringLiteral("UNDO"), [](RichTextEdit* t) { t->Undo(); }},
        {QStringLiteral("REDO"), [](RichTextEdit* t) { t->Redo(); }},
        {QStringLiteral("CUT"), [](RichTextEdit* t) { t->Clip(1); }},
        {QStringLiteral("COPY"), [](RichTextEdit* t) { t->Clip(2); }},
        {QStringLiteral("PASTE"), [](RichTextEdit* t) { t->Clip(3); }},
        {QStringLiteral("DELETE"),
         [](RichTextEdit* t) {
             if (t->EditMode() == 0)
                 t->DeleteSelection();
         }},
        {QStringLiteral("SELECT"),
         [](RichTextEdit* t) {
             t->setSelStart(0);
             t->setSelLength(-1);
         }},
        {QStringLiteral("FIND"), [](RichTextEdit* t) { t->SearchDialog(1); }},
        {QStringLiteral("REPLACE"), [](RichTextEdit* t) { t->SearchDialog(2); }},
        {QStringLiteral("SPELLCHECK"), [](RichTextEdit* t) { modMain::SpellCheckControl(t); }},
        {QStringLiteral("THESAURUS"), [](RichTextEdit* t) { modMain::ThesaurusLookup(t); }},
        {QStringLiteral("FG"), chooseColour},
        {QStringLiteral("FONT"), chooseFont},
        {QStringLiteral("INSCOLA"), [](RichTextEdit* t) { t->TableInsertColumn(true); }},
        {QStringLiteral("INSCOLB"), [](RichTextEdit* t) { t->TableInsertColumn(false); }},
        {QStringLiteral("INSROWA"), [](RichTextEdit* t) { t->TableInsertRow(true); }},
        {QStringLiteral("INSROWB"), [](RichTextEdit* t) { t->TableInsertRow(false); }},
        {QStringLiteral("DELCOL"), [](RichTextEdit* t) { t->TableDeleteColumn(); }},
        {QStringLiteral("DELROW"), [](RichTextEdit* t) { t->TableDeleteRow(); }},
        {QStringLiteral("SELCOL"), [](RichTextEdit* t) { t->TableSelectCell(); }},
        {QStringLiteral("SELROW"), [](RichTextEdit* t) { t->TableSelectRow(); }},
        {QStringLiteral("SELTAB"), [](RichTextEdit* t) { t->TableSelectTable(); }},
    };
    if (const auto it = table.constFind(key); it != table.constEnd()) {
        (*it)(tx);
        return;
    }
    // Kept out of the table because it needs a parent window, which the table's actions do not
    // receive.
    if (key == QLatin1String("INSERT")) {
        frmTxTableDlg::ShowForm(tx, frmParent ? frmParent : tx->window());
        return;
    }
    if (IsHandlerWord(key)) {
        // value() hands back a copy, empty when nothing is registered, so a handler may replace or
        // remove its own entry while it runs.
        if (const HtmlCommand h = handlers().value(key))
            h(tx, frmParent);
        return;
    }
    // The word serves as both the markup and the shown text.
    CHtml().qzTxLinkInsertCurrent(tx, key, key, false);
}

} // namespace

namespace {
// Both are empty until SetLinkDialogs is called, and calling an empty std::function throws, hence
// the tests in the two Show functions.
LinkDialog g_linkDialog, g_imageDialog;
} // namespace

// Replaces both dialogs at once; an empty argument switches that one off.
void SetLinkDialogs(LinkDialog link, LinkDialog image) {
    g_linkDialog = std::move(link);
    g_imageDialog = std::move(image);
}

void ShowLinkDialog(RichTextEdit* tx, int field) {
    if (g_linkDialog && tx)
        g_linkDialog(tx, field);
}

void ShowImageLinkDialog(RichTextEdit* tx, int image) {
    if (g_imageDialog && tx)
        g_imageDialog(tx, image);
}

bool IsHandlerWord(const QString& word) { return handlerWords().contains(word); }

// A second registration of the same word replaces the first.
void SetHtmlCommand(const QString& word, HtmlCommand handler) {
    if (handler)
        handlers().insert(word, std::move(handler));
    else
        handlers().remove(word);
}

} // namespace richtext

// The point where failures stop: Qt does not support exceptions travelling through its event loop,
// so std::exception and its descendants must not leave this click handler.
void CHtml::qztlbHtmlWasClicked(RichTextEdit* tx, QWidget* frmParent, const QString& strMenuKey) const {
    if (!tx)
        return;
    try {
        richtext::run(tx, frmParent, strMenuKey);
    } catch (const std::exception&) {
        // A command that fails leaves the text as it was; the menus show nothing.
    }
}
