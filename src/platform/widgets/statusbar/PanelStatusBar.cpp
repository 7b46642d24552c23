/*
 * Lays out a row of labels from an ordered list of key, label and stored width. Public methods
 * look a panel up by key through slot or find, and whatever changes the order, a width, the
 * visibility or the spring ends in relayout, which places the shown labels anew. Text, tooltip and
 * visibility live in the labels themselves, while the spring is remembered by key. Clicks are
 * caught by an event filter on the labels and reported by object name, which addPanel sets to the
 * key.
 */
#include "platform/widgets/statusbar/PanelStatusBar.h"

#include "platform/widgets/common/KeyedErrors.h"
#include "platform/win/Twips.h"

#include <QEvent>
#include <QLabel>

namespace widgets {

namespace {
constexpr int Gap = 2; // pixels between panels
}

PanelStatusBar::PanelStatusBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int PanelStatusBar::slot(const QString& key) const {
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The reference points into the vector, so it holds only until a panel is added or removed.
PanelStatusBar::Panel& PanelStatusBar::find(const QString& key) {
    const int i = slot(key);
    if (i < 0)
        throw keyMissing(key);
    return m_panels[size_t(i)];
}

const PanelStatusBar::Panel& PanelStatusBar::find(const QString& key) const {
    return const_cast<PanelStatusBar*>(this)->find(key);
}

void PanelStatusBar::addPanel(const QString& key, int widthTwips, const QString& text, int position) {
    if (key.isEmpty() || widthTwips < 0 || position < 0 || position > count() + 1)
        throw vb::Error::invalidProcedureCall();
    // Checked before the label is created, so a refused key leaves the bar unchanged.
    if (slot(key) >= 0)
        throw keyTaken(key);
    auto* label = new QLabel(text, this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(2, 0, 2, 0);
    label->setObjectName(key);
    label->installEventFilter(this);
    // A new child widget counts as hidden until shown, and relayout skips hidden labels.
    label->show();
    // With 3 panels, position 2 gives index 1, while 0 and 4 both give 3, the end.
    const int at = position == 0 ? count() : position - 1;
    m_panels.insert(m_panels.begin() + at, Panel{key, label, widthTwips});
    relayout();
}

void PanelStatusBar::removePanel(const QString& key) {
    const int i = slot(key);
    if (i < 0)
        throw keyMissing(key);
    delete m_panels[size_t(i)].label;
    // Without this a panel added later under the same key would become the spring unasked.
    if (m_spring.compare(key, Qt::CaseInsensitive) == 0)
        m_spring.clear();
    m_panels.erase(m_panels.begin() + i);
    relayout();
}

bool PanelStatusBar::hasPanel(const QString& key) const { return slot(key) >= 0; }

QStringList PanelStatusBar::keys() const {
    QStringList out;
    for (const auto& p : m_panels)
        out << p.key;
    return out;
}

QString PanelStatusBar::text(const QString& key) const { return find(key).label->text(); }
void PanelStatusBar::setText(const QString& key, const QString& text) { find(key).label->setText(text); }
QString PanelStatusBar::toolTip(const QString& key) const { return find(key).label->toolTip(); }
void PanelStatusBar::setToolTip(const QString& key, const QString& tip) { find(key).label->setToolTip(tip); }
// isHidden reflects the panel's own setting, so a panel counts as visible even while the whole bar
// is not on screen.
bool PanelStatusBar::isPanelVisible(const QString& key) const { return !find(key).label->isHidden(); }

void PanelStatusBar::setPanelVisible(const QString& key, bool visible) {
    find(key).label->setVisible(visible);
    relayout();
}

int PanelStatusBar::widthTwips(const QString& key) const {
    const Panel& p = find(key);
    // The spring reports its current width on screen; other panels return the stored value, free
    // of pixel rounding.
    return m_spring.compare(key, Qt::CaseInsensitive) == 0 ? win::PixelsToTwips(p.label->width()) : p.widthTwips;
}

void PanelStatusBar::setWidthTwips(const QString& key, int twips) {
    if (twips < 0)
        throw vb::Error::invalidProcedureCall();
    find(key).widthTwips = twips;
    relayout();
}

void PanelStatusBar::setSpring(const QString& key) {
    // Called only for its error: an unknown key is refused before m_spring changes.
    if (!key.isEmpty())
        find(key);
    m_spring = key;
    relayout();
}

QString PanelStatusBar::spring() const { return m_spring; }
int PanelStatusBar::leftTwips(const QString& key) const { return win::PixelsToTwips(find(key).label->x()); }
QRect PanelStatusBar::rectTwips(const QString& key) const { return win::PixelsToTwips(find(key).label->geometry()); }
QLabel* PanelStatusBar::panelLabel(const QString& key) const { return find(key).label; }

QSize PanelStatusBar::sizeHint() const {
    int w = 0;
    // Hidden panels are counted too, and the spring enters with its stored width, not its
    // stretched one.
    for (const auto& p : m_panels)
        w += win::TwipsToPixels(p.widthTwips) + Gap;
    return {w, fontMetrics().height() + 8};
}

// The first pass sums the fixed widths of the shown panels, the second places them from the left.
// In a bar 400 pixels wide with panels of 100, spring and 50, the spring gets 400 - 150 - 4 = 246
// and the left edges are 0, 102 and 350.
void PanelStatusBar::relayout() {
    int fixed = 0;
    int shown = 0;
    for (const auto& p : m_panels)
        if (!p.label->isHidden()) {
            ++shown;
            if (p.key.compare(m_spring, Qt::CaseInsensitive) != 0)
                fixed += win::TwipsToPixels(p.widthTwips);
        }
    const int free = qMax(0, width() - fixed - Gap * qMax(0, shown - 1));
    int x = 0;
    for (const auto& p : m_panels) {
        if (p.label->isHidden())
            continue;
        const bool isSpring = p.key.compare(m_spring, Qt::CaseInsensitive) == 0;
        // The spring's stored width is its minimum; when room runs out, the panels after it run
        // past the right edge.
        const int w = isSpring ? qMax(free, win::TwipsToPixels(p.widthTwips)) : win::TwipsToPixels(p.widthTwips);
        p.label->setGeometry(x, 1, w, height() - 2);
        x += w + Gap;
    }
}

void PanelStatusBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

// The filter sits on the labels, so the object name is the panel's key; renaming a label obtained
// from panelLabel would change what is reported. Any mouse button counts, and the event still goes
// on to the label.
bool PanelStatusBar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
        emit panelClick(o->objectName());
    return QWidget::eventFilter(o, e);
}

} // namespace widgets

#include "moc_PanelStatusBar.cpp"
