/*
 * Builds the spelling and thesaurus dialogs and turns clicks into a result that the caller reads
 * after exec(). The caller fills a dialog with showWord before running it. Picking a list entry
 * copies it into the edit line, and the line is what gets returned, so picked and typed words are
 * treated alike. In the spelling dialog the buttons and the double click end in finish; in the
 * thesaurus dialog the button box handlers set or clear the chosen word.
 */
#include "richtext/SpellDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace richtext {

frmSpellCheck::frmSpellCheck(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Spell Check"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Not in dictionary:")), 0, 0);
    m_context = new QTextBrowser;
    m_context->setFixedHeight(64);
    m_context->setOpenLinks(false);
    grid->addWidget(m_context, 1, 0);
    auto* changeLabel = new QLabel(tr("Change &to:"));
    grid->addWidget(changeLabel, 2, 0);
    m_changeTo = new QLineEdit;
    changeLabel->setBuddy(m_changeTo);
    grid->addWidget(m_changeTo, 3, 0);
    auto* suggestLabel = new QLabel(tr("&Suggestions:"));
    grid->addWidget(suggestLabel, 4, 0);
    m_suggestions = new QListWidget;
    suggestLabel->setBuddy(m_suggestions);
    grid->addWidget(m_suggestions, 5, 0);
    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, Choice> actions[] = {
        {"&Change", Change}, {"&Ignore", Ignore}, {"&Add", Add}, {"Cancel", Cancel}};
    for (const auto& [caption, c] : actions) {
        auto* b = new QPushButton(tr(caption));
        // The object name is the caption without its '&', so "&Change" is found as "Change" even
        // when tr() shows another text.
        b->setObjectName(QString::fromLatin1(caption).remove(QLatin1Char('&')));
        buttons->addWidget(b);
        // C++17 does not let a lambda capture a structured binding, hence the plain copy.
        const Choice choice = c;
        connect(b, &QPushButton::clicked, this, [this, choice] { finish(choice); });
    }
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1, 5, 1);
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this] { finish(Change); });
    resize(420, 300);
}

void frmSpellCheck::showWord(const QString& context, int start, int length, const QStringList& suggestions) {
    m_context->setHtml(context.left(start).toHtmlEscaped() + QStringLiteral("<b><font color=red>") +
                       context.mid(start, length).toHtmlEscaped() + QStringLiteral("</font></b>") +
                       context.mid(start + length).toHtmlEscaped());
    m_suggestions->clear();
    m_suggestions->addItems(suggestions);
    // Set after the list is refilled, since clearing a list with a current row sends an empty text
    // to this line. Without suggestions the line offers the word itself for editing.
    m_changeTo->setText(suggestions.value(0, context.mid(start, length)));
    if (!suggestions.isEmpty())
        m_suggestions->setCurrentRow(0);
    // Closing the window without a button must read as Cancel, also when the dialog is filled a
    // second time.
    m_choice = Cancel;
}

QString frmSpellCheck::replacement() const { return m_changeTo->text(); }

void frmSpellCheck::finish(Choice c) {
    // Stored before accept or reject ends exec(), so the caller finds it there.
    m_choice = c;
    c == Cancel ? reject() : accept();
}

frmThesaurus::frmThesaurus(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Thesaurus"));
    auto* grid = new QGridLayout(this);
    m_word = new QLabel;
    grid->addWidget(m_word, 0, 0, 1, 2);
    auto* meaningsLabel = new QLabel(tr("&Meanings:"));
    auto* synonymsLabel = new QLabel(tr("&Synonyms:"));
    grid->addWidget(meaningsLabel, 1, 0);
    grid->addWidget(synonymsLabel, 1, 1);
    m_meanings = new QListWidget;
    m_synonyms = new QListWidget;
    meaningsLabel->setBuddy(m_meanings);
    synonymsLabel->setBuddy(m_synonyms);
    grid->addWidget(m_meanings, 2, 0);
    grid->addWidget(m_synonyms, 2, 1);
    auto* replaceLabel = new QLabel(tr("&Replace with:"));
    grid->addWidget(replaceLabel, 3, 0, 1, 2);
    m_replaceWith = new QLineEdit;
    replaceLabel->setBuddy(m_replaceWith);
    grid->addWidget(m_replaceWith, 4, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton* replace = box->addButton(tr("Re&place"), QDialogButtonBox::AcceptRole);
    replace->setDefault(true);
    grid->addWidget(box, 5, 0, 1, 2);
    connect(m_meanings, &QListWidget::currentRowChanged, this, &frmThesaurus::showMeaning);
    connect(m_synonyms, &QListWidget::currentTextChanged, m_replaceWith, &QLineEdit::setText);
    // A double click presses Replace and so takes the same path as the button, trimming included.
    connect(m_synonyms, &QListWidget::itemDoubleClicked, replace, &QPushButton::click);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // A line left blank gives an empty word, which ThesaurusLookup treats like Cancel.
        m_chosen = m_replaceWith->text().trimmed();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, [this] {
        m_chosen.clear();
        reject();
    });
    resize(460, 300);
}

void frmThesaurus::showWord(const QString& word, const QList<Meaning>& meanings) {
    // Must be stored before a row is selected: setCurrentRow below triggers showMeaning, which
    // reads m_list.
    m_list = meanings;
    m_chosen.clear();
    m_word->setText(meanings.isEmpty() ? tr("No synonyms found for \"%1\".").arg(word) : tr("Looked up: %1").arg(word));
    m_meanings->clear();
    for (const Meaning& m : meanings)
        m_meanings->addItem(m.text);
    // The line starts with the looked-up word, so there is something to edit even when no meaning
    // was found.
    m_replaceWith->setText(word);
    if (!meanings.isEmpty())
        m_meanings->setCurrentRow(0);
}

void frmThesaurus::showMeaning(int row) {
    m_synonyms->clear();
    // The row is -1 when the meanings are cleared; then the synonyms just stay empty.
    if (row >= 0 && row < m_list.size())
        m_synonyms->addItems(m_list.at(row).synonyms);
}

} // namespace richtext

#include "moc_SpellDialogs.cpp"
