/*
 * Shows the text format at an editor's cursor in a toolbar and passes the user's choices on to
 * that editor. The controls are built and wired once, and their handlers go through the current
 * editor pointer, so one bar can serve several editors in turn. Attaching an editor adds two
 * connections that refresh the controls when its format or cursor changes. The handlers listen to
 * `triggered` and `textActivated`, which setting a value from code does not emit, so a refresh
 * does not apply formats back to the text.
 */
#include "platform/widgets/richtext/RichTextButtonBar.h"

#include "platform/widgets/richtext/RichTextEdit.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QPainter>
#include <QTextList>

namespace {

// Lines of a paragraph set left, centred, right or justified.
QIcon alignmentIcon(int alignment) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    const int widths[] = {14, 9, 12, 7};
    for (int line = 0; line < 4; ++line) {
        // The second line, 9 wide, starts at 1 when left, (16 - 9) / 2 = 3 when centred and 15 - 9
        // = 6 when right; justified lines are all 14 wide.
        const int w = alignment == 3 ? 14 : widths[line];
        const int left = alignment == 1 ? (16 - w) / 2 : alignment == 2 ? 15 - w : 1;
        p.drawLine(left, 3 + line * 3, left + w, 3 + line * 3);
    }
    return QIcon(pm);
}

} // namespace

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
    // One font copy serves three buttons, so each style is switched off before the next; otherwise
    // the italic button would be bold too.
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

    // The keys, tips, icons and `m_align` share this order, and `showFormat` relies on it.
    // AlignAbsolute keeps left and right from swapping in right-to-left text.
    const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                    Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};
    for (int i = 0; i < 4; ++i) {
        m_align[i] = toggle(QString::fromLatin1(keys[i]), tr(tips[i]), QString());
        m_align[i]->setIcon(alignmentIcon(i));
        // The bar as a whole shows text only, and these actions have none, so their buttons are
        // switched to icons singly.
        widgetForAction(m_align[i])->setProperty("toolButtonStyle", int(Qt::ToolButtonIconOnly));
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

    // `set` fills a blank format, so the editor is handed only the property that changed. Focus
    // then returns to the text so typing can go on.
    auto charFormat = [this](auto set) {
        if (!m_editor)
            return;
        QTextCharFormat f;
        set(f);
        m_editor->ApplyCharFormat(f);
        m_editor->setFocus();
    };
    connect(m_bold, &QAction::triggered, this, [=](bool on) {
        charFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(m_italic, &QAction::triggered, this,
            [=](bool on) { charFormat([on](QTextCharFormat& f) { f.setFontItalic(on); }); });
    connect(m_underline, &QAction::triggered, this,
            [=](bool on) { charFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); }); });
    connect(m_font, &QFontComboBox::textActivated, this,
            [=](const QString& family) { charFormat([&](QTextCharFormat& f) { f.setFontFamilies({family}); }); });
    connect(m_size, &QComboBox::textActivated, this, [=](const QString& text) {
        // Text that is no number converts to 0 and is ignored: 10.5 and 1638 are applied, "abc"
        // and 1639 are not.
        const double size = text.toDouble();
        if (size > 0 && size <= 1638)
            charFormat([&](QTextCharFormat& f) { f.setFontPointSize(size); });
    });
    connect(m_bullets, &QAction::triggered, this, [this](bool on) {
        // Switching off passes 0, which is no drawn list style; those such as ListDisc are
        // negative.
        if (m_editor)
            m_editor->ApplyList(on ? QTextListFormat::ListDisc : 0);
    });
    connect(m_numbers, &QAction::triggered, this, [this](bool on) {
        if (m_editor)
            m_editor->ApplyList(on ? QTextListFormat::ListDecimal : 0);
    });
    setEnabled(false);
}

// Adding the action to the bar also creates its button, which is why the constructor can call
// `widgetForAction` on the result.
QAction* RichTextButtonBar::toggle(const QString& key, const QString& tip, const QString& text) {
    QAction* a = addAction(text);
    a->setObjectName(key);
    a->setToolTip(tip);
    a->setCheckable(true);
    return a;
}

void RichTextButtonBar::setEditor(RichTextEdit* editor) {
    // Without this the previous editor would go on refreshing the bar, and setting the same editor
    // twice would connect it twice.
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
    // A format with no point size of its own reports 0; the editor's font size is shown instead.
    m_size->setEditText(QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->font().pointSizeF()));
    m_bold->setChecked(f.fontWeight() >= QFont::Bold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    const Qt::Alignment a = m_editor->alignment();
    m_align[1]->setChecked(a & Qt::AlignHCenter);
    m_align[2]->setChecked(a & Qt::AlignRight);
    m_align[3]->setChecked(a & Qt::AlignJustify);
    // Left stands for whatever is none of the other three, including an alignment with no
    // horizontal flag.
    m_align[0]->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    const QTextList* list = m_editor->textCursor().currentList();
    // Outside a list the pointer is null and both buttons are off; a list of another style, such
    // as circles, also checks neither.
    m_bullets->setChecked(list && list->format().style() == QTextListFormat::ListDisc);
    m_numbers->setChecked(list && list->format().style() == QTextListFormat::ListDecimal);
}

#include "moc_RichTextButtonBar.cpp"
