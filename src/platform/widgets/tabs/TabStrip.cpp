/*
 * Wraps a tab bar and turns its change of current tab into one that can be refused. The bar moves
 * first and then calls changed, which asks through beforeChange and either accepts the new index
 * into m_current or puts the bar back. Adding and removing tabs sets m_internal so that the bar's
 * own signals are ignored, then copies the bar's index to m_current and lays the bar out again.
 * Numbers start at 1 outside and at 0 in the bar and m_current.
 */
#include "platform/widgets/tabs/TabStrip.h"

#include "platform/widgets/common/KeyedErrors.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/win/Twips.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace widgets {

// A tab bar whose tabs may all have one fixed size, and whose selected tab may be drawn
// in a look of its own (the second text colour and font).
class TabStripBar : public QTabBar {
public:
    using QTabBar::QTabBar;
    // Empty means that tabs are measured from their captions.
    QSize fixedSize;
    bool selectedLook = false;
    QColor selectedColor; // invalid: the strip's text colour
    bool selectedBold = false;

    QFont selectedFont() const {
        QFont f = font();
        f.setBold(selectedBold);
        return f;
    }

protected:
    QSize tabSizeHint(int index) const override {
        if (!fixedSize.isEmpty())
            return fixedSize;
        // A caption 40 pixels wide in the normal font and 44 in bold adds 4 to its tab, so tabs do
        // not shift as the selection moves.
        QSize hint = QTabBar::tabSizeHint(index);
        // Room for the caption in the selected look, whichever tab is selected.
        if (selectedLook && selectedBold)
            hint.rwidth() += QFontMetrics(selectedFont()).horizontalAdvance(tabText(index)) -
                fontMetrics().horizontalAdvance(tabText(index));
        return hint;
    }
    // The fixed size is also the minimum, so the bar does not squeeze tabs below it when short of
    // room.
    QSize minimumTabSizeHint(int index) const override {
        return fixedSize.isEmpty() ? QTabBar::minimumTabSizeHint(index) : fixedSize;
    }
    void paintEvent(QPaintEvent* e) override {
        QTabBar::paintEvent(e);
        const int current = currentIndex();
        if (!selectedLook || current < 0 || (!selectedBold && !selectedColor.isValid()))
            return;
        // The selected tab drawn again over itself, its caption in the second colour and font.
        QStylePainter p(this);
        QStyleOptionTab tab;
        initStyleOption(&tab, current);
        // The shape goes first to cover the caption that the base class has already painted;
        // otherwise both captions would show.
        p.drawControl(QStyle::CE_TabBarTabShape, tab);
        if (selectedColor.isValid()) {
            tab.palette.setColor(QPalette::WindowText, selectedColor);
            tab.palette.setColor(QPalette::ButtonText, selectedColor);
        }
        p.setFont(selectedFont());
        // The style measures the caption with the option's metrics, so they must match the
        // painter's font.
        tab.fontMetrics = QFontMetrics(selectedFont());
        p.drawControl(QStyle::CE_TabBarTabLabel, tab);
    }
};

// The bar is a child placed by hand in layoutBar, without a layout, which leaves the area below it
// free.
TabStrip::TabStrip(QWidget* parent) : QWidget(parent), m_bar(new TabStripBar(this)) {
    m_bar->setDrawBase(true);
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    connect(m_bar, &QTabBar::currentChanged, this, &TabStrip::changed);
    layoutBar();
}

QTabBar* TabStrip::tabBar() const { return m_bar; }
int TabStrip::count() const { return m_bar->count(); }

void TabStrip::checkNumber(int number) const {
    if (number < 1 || number > count())
        throw keyMissing(QString::number(number));
}

int TabStrip::addTab(const QString& caption, const QString& key, int position) {
    if (position < 0 || position > count() + 1)
        throw vb::Error::invalidProcedureCall();
    if (!key.isEmpty()) {
        // Only keys that are not empty must be unique; many tabs may have none.
        for (int i = 0; i < count(); ++i)
            if (m_bar->tabData(i).toString().compare(key, Qt::CaseInsensitive) == 0)
                throw keyTaken(key);
    }
    const int at = position == 0 ? count() : position - 1;
    {
        // The first tab inserted becomes current and makes the bar signal a change; the guard
        // keeps that from being announced. It restores the flag on leaving the block, even by an
        // exception.
        const QScopedValueRollback guard(m_internal, true);
        m_bar->insertTab(at, captionWithStrayAmpersands(caption));
        m_bar->setTabData(at, key);
    }
    // Inserting before the current tab shifts its index: with index 1 selected, a new tab at
    // position 1 makes it 2, though the same tab stays selected.
    m_current = m_bar->currentIndex();
    layoutBar();
    return at + 1;
}

void TabStrip::removeTab(int number) {
    checkNumber(number);
    {
        // If the selected tab goes, the bar picks another one without beforeChange or click.
        const QScopedValueRollback guard(m_internal, true);
        m_bar->removeTab(number - 1);
    }
    // After the last tab is removed this is -1, so selected returns 0.
    m_current = m_bar->currentIndex();
    layoutBar();
}

void TabStrip::clear() {
    while (count() > 0)
        removeTab(count());
}

// An empty key matches nothing, not even a tab without a key, and so raises the error.
int TabStrip::indexOf(const QString& key) const {
    for (int i = 0; i < count(); ++i)
        if (!key.isEmpty() && m_bar->tabData(i).toString().compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    throw keyMissing(key);
}

QString TabStrip::key(int number) const {
    checkNumber(number);
    return m_bar->tabData(number - 1).toString();
}
QString TabStrip::caption(int number) const {
    checkNumber(number);
    // The shown text doubles the ampersands that mark nothing; the caption has them single.
    static const QRegularExpression doubled(QStringLiteral("&&(?![\\p{L}\\p{N}])"));
    // A pair followed by a letter or digit is left alone: "Save && Exit" becomes "Save & Exit",
    // but "A&&B" stays as it is.
    return m_bar->tabText(number - 1).replace(doubled, QStringLiteral("&"));
}
void TabStrip::setCaption(int number, const QString& caption) {
    checkNumber(number);
    m_bar->setTabText(number - 1, captionWithStrayAmpersands(caption));
    layoutBar();
}
QString TabStrip::toolTip(int number) const {
    checkNumber(number);
    return m_bar->tabToolTip(number - 1);
}
void TabStrip::setToolTip(int number, const QString& tip) {
    checkNumber(number);
    m_bar->setTabToolTip(number - 1, tip);
}

int TabStrip::selected() const { return m_current + 1; }

bool TabStrip::setSelected(int number) {
    checkNumber(number);
    m_bar->setCurrentIndex(number - 1);
    // The bar calls changed before setCurrentIndex returns, so a cancelled change has already been
    // undone here. Selecting the current tab again announces nothing and returns true.
    return m_bar->currentIndex() == number - 1;
}

void TabStrip::changed(int index) {
    if (m_internal || index == m_current)
        return;
    bool cancel = false;
    // The handler writes to a local variable, so it must be connected directly; a queued one would
    // run too late. Going from tab 1 to 3, the bar is already at index 2 while m_current is 0 and
    // selected still returns 1.
    emit beforeChange(index + 1, &cancel);
    if (cancel) {
        const QScopedValueRollback guard(m_internal, true);
        m_bar->setCurrentIndex(m_current);
        return;
    }
    // Set before click is emitted, so its handlers see the new tab in selected.
    m_current = index;
    emit click();
}

int TabStrip::tabRowHeightTwips() const { return win::PixelsToTwips(m_bar->height()); }

void TabStrip::setFixedTabSize(int widthTwips, int heightTwips) {
    if (widthTwips < 0 || heightTwips < 0)
        throw vb::Error::invalidProcedureCall();
    // Only two zeros bring back automatic sizing; a single zero is replaced by 1200 twips for the
    // width or 300 for the height. Each side is at least one pixel, because an empty size would
    // read as automatic.
    m_bar->fixedSize = widthTwips == 0 && heightTwips == 0
        ? QSize()
        : QSize(qMax(1, win::TwipsToPixels(widthTwips ? widthTwips : 1200)),
                qMax(1, win::TwipsToPixels(heightTwips ? heightTwips : 300)));
    remeasure();
}

QRect TabStrip::clientRectTwips() const {
    // A strip 200 pixels high with a row of 24 gives a top of 24 and a height of 176; a strip
    // lower than its row gives height 0.
    return win::PixelsToTwips(QRect(0, m_bar->height(), width(), qMax(0, height() - m_bar->height())));
}

void TabStrip::layoutBar() {
    const int h = m_bar->fixedSize.isEmpty() ? m_bar->sizeHint().height() : m_bar->fixedSize.height();
    const QRect old = m_bar->geometry();
    m_bar->setGeometry(0, 0, width(), count() > 0 || !m_bar->fixedSize.isEmpty() ? h : m_bar->sizeHint().height());
    // Signalled only when the row's height changes, since that moves the top of the client area.
    if (old.height() != m_bar->height())
        emit clientAreaChanged();
}

void TabStrip::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutBar();
    // A new width or strip height changes the client area even if the row keeps its height. When
    // the row changes as well, the signal comes twice.
    emit clientAreaChanged();
}

void TabStrip::setBackColor(win::OleColor color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, win::OleToColor(color));
    pal.setColor(QPalette::Button, win::OleToColor(color));
    setPalette(pal);
    // A plain child widget does not fill its background with the palette colour unless told to.
    setAutoFillBackground(true);
}

void TabStrip::setForeColor(win::OleColor color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, win::OleToColor(color));
    pal.setColor(QPalette::ButtonText, win::OleToColor(color));
    setPalette(pal);
}

void TabStrip::setSelectedLook(bool on) {
    m_bar->selectedLook = on;
    remeasure();
}

void TabStrip::setSelectedForeColor(win::OleColor color) {
    m_bar->selectedColor = win::OleToColor(color);
    // A colour does not affect tab sizes, so a repaint is enough; the look and the bold setting
    // need remeasure.
    m_bar->update();
}

void TabStrip::setSelectedFontBold(bool bold) {
    m_bar->selectedBold = bold;
    remeasure();
}

bool TabStrip::selectedLook() const { return m_bar->selectedLook; }
QColor TabStrip::selectedForeColor() const { return m_bar->selectedColor; }
QFont TabStrip::selectedFont() const { return m_bar->selectedFont(); }

// It puts back the text as shown, not the result of caption, so doubled ampersands stay as they
// are.
void TabStrip::remeasure() {
    // The bar caches its tab sizes; a text change makes it measure them again.
    for (int i = 0; i < count(); ++i)
        m_bar->setTabText(i, m_bar->tabText(i));
    m_bar->updateGeometry();
    m_bar->update();
    // Comes last because it reads the size hint that the steps above have renewed.
    layoutBar();
}

} // namespace widgets

#include "moc_TabStrip.cpp"
