#include "platform/widgets/richtext/RichTextButtonBar.h"

#include "platform/widgets/richtext/RichTextEdit.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QTextList>

RichTextButtonBar::RichTextButtonBar(QWidget* parent) : QToolBar(parent) {
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_font = new QFontComboBox(this);
    m_font->setMaximumWidth(130);
    m_font->setFocusPolicy(Qt::ClickFocus);
    addWidget(m_font);
    m_size = new QComboBox(this);
    m_size->setEditable(true);
    m_size->setFocusPolicy(Qt::ClickFocus);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
        m_size->addItem(QString::number(s));
    m_size->setMaximumWidth(56);
    addWidget(m_size);
    addSeparator();
    m_bold = toggle(QStringLiteral("Bold"), tr("Bold"), QStringLiteral("B"));
    m_italic = toggle(QStringLiteral("Italic"), tr("Italic"), QStringLiteral("I"));
    m_underline = toggle(QStringLiteral("Underline"), tr("Underline"), QStringLiteral("U"));
    QFont f = font();
    f.setBold(true);
    widgetForAction(m_bold)->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    widgetForAction(m_italic)->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    widgetForAction(m_underline)->setFont(f);
    addSeparator();
    auto* group = new QActionGroup(this);
    const char* keys[] = {"AlignLeft", "AlignCenter", "AlignRight", "AlignJustify"};
    const char* tips[] = {"Align Left", "Center", "Align Right", "Justify"};
    const char* marks[] = {"\u2261L", "\u2261C", "\u2261R", "\u2261J"};
    const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                    Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};
    for (int i = 0; i < 4; ++i) {
        m_align[i] = toggle(QString::fromLatin1(keys[i]), tr(tips[i]), QString::fromUtf8(marks[i]));
        group->addAction(m_align[i]);
        const Qt::Alignment a = aligns[i];
        connect(m_align[i], &QAction::triggered, this, [this, a] {
            if (m_editor)
                m_editor->ApplyAlignment(a);
        });
    }
    addSeparator();
    m_bullets = toggle(QStringLiteral("Bullets"), tr("Bullets"), QStringLiteral("\u2022"));
    m_numbers = toggle(QStringLiteral("Numbering"), tr("Numbering"), QStringLiteral("1."));

    auto charFormat = [this](auto set) {
        if (!m_editor)
            return;
        QTextCharFormat f;
        set(f);
        m_editor->ApplyCharFormat(f);
        m_editor->setFocus();
    };
    connect(m_bold, &QAction::triggered, this,
            [=](bool on) { charFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }); });
    connect(m_italic, &QAction::triggered, this,
            [=](bool on) { charFormat([on](QTextCharFormat& f) { f.setFontItalic(on); }); });
    connect(m_underline, &QAction::triggered, this,
            [=](bool on) { charFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); }); });
    connect(m_font, &QFontComboBox::textActivated, this, [=](const QString& family) {
        charFormat([&](QTextCharFormat& f) { f.setFontFamilies({family}); });
    });
    connect(m_size, &QComboBox::textActivated, this, [=](const QString& text) {
        const double size = text.toDouble();
        if (size > 0 && size <= 1638)
            charFormat([&](QTextCharFormat& f) { f.setFontPointSize(size); });
    });
    connect(m_bullets, &QAction::triggered, this, [this](bool on) {
        if (m_editor)
            m_editor->ApplyList(on ? QTextListFormat::ListDisc : 0);
    });
    connect(m_numbers, &QAction::triggered, this, [this](bool on) {
        if (m_editor)
            m_editor->ApplyList(on ? QTextListFormat::ListDecimal : 0);
    });
    setEnabled(false);
}

QAction* RichTextButtonBar::toggle(const QString& key, const QString& tip, const QString& text) {
    QAction* a = addAction(text);
    a->setObjectName(key);
    a->setToolTip(tip);
    a->setCheckable(true);
    return a;
}

void RichTextButtonBar::setEditor(RichTextEdit* editor) {
    disconnect(m_formatWatch);
    disconnect(m_cursorWatch);
    m_editor = editor;
    setEnabled(editor != nullptr);
    if (!editor)
        return;
    m_formatWatch = connect(editor, &QTextEdit::currentCharFormatChanged, this, &RichTextButtonBar::showFormat);
    m_cursorWatch = connect(editor, &QTextEdit::cursorPositionChanged, this, &RichTextButtonBar::showFormat);
    showFormat();
}

void RichTextButtonBar::showFormat() {
    if (!m_editor)
        return;
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QSignalBlocker b1(m_font), b2(m_size);
    m_font->setCurrentFont(f.font());
    m_size->setEditText(QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->font().pointSizeF()));
    m_bold->setChecked(f.fontWeight() >= QFont::Bold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    const Qt::Alignment a = m_editor->alignment();
    m_align[1]->setChecked(a & Qt::AlignHCenter);
    m_align[2]->setChecked(a & Qt::AlignRight);
    m_align[3]->setChecked(a & Qt::AlignJustify);
    m_align[0]->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    const QTextList* list = m_editor->textCursor().currentList();
    m_bullets->setChecked(list && list->format().style() == QTextListFormat::ListDisc);
    m_numbers->setChecked(list && list->format().style() == QTextListFormat::ListDecimal);
}
