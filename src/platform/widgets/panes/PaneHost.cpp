/*
 * Keeps keyed panes as the leaves of a tree of QSplitters rooted at m_root. A pane is a plain
 * widget that carries its key and lock in dynamic properties, and lookups walk the tree afresh, so
 * there is no second list to keep in step. Adding a pane may turn, nest or wrap splitters;
 * removing one folds a nested splitter left with a single child. Calls on an existing pane resolve
 * it through pane(), which throws for an unknown key before anything is changed.
 */
#include "platform/widgets/panes/PaneHost.h"

#include "platform/widgets/common/KeyedErrors.h"
#include "platform/win/Twips.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace widgets {

namespace {
const char* const PaneKeyProperty = "qzPaneKey";
const char* const LockedProperty = "qzPaneLocked";
} // namespace

PaneHost::PaneHost(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_root = newSplitter(Qt::Horizontal);
    l->addWidget(m_root);
}

// The splitter has no parent yet: the caller must put it into a layout or another splitter, which
// then owns it. Linking each one to panesResized() lets a drag at any depth reach the host's
// listeners.
QSplitter* PaneHost::newSplitter(Qt::Orientation o) {
    auto* s = new QSplitter(o);
    s->setChildrenCollapsible(false);
    s->setHandleWidth(4);
    connect(s, &QSplitter::splitterMoved, this, &PaneHost::panesResized);
    return s;
}

void PaneHost::collectPanes(QWidget* w, QList<QWidget*>& out) const {
    if (auto* s = qobject_cast<QSplitter*>(w)) {
        for (int i = 0; i < s->count(); ++i)
            collectPanes(s->widget(i), out);
    } else if (w) {
        out << w;
    }
}

QList<QWidget*> PaneHost::panes() const {
    QList<QWidget*> out;
    collectPanes(m_root, out);
    return out;
}

QWidget* PaneHost::find(const QString& key) const {
    for (QWidget* p : panes())
        if (p->property(PaneKeyProperty).toString().compare(key, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

QWidget* PaneHost::pane(const QString& key) const {
    if (QWidget* p = find(key))
        return p;
    throw keyMissing(key);
}

void PaneHost::addPane(const QString& key, const QString& relativeTo, PaneSide side, bool spanning) {
    if (key.isEmpty())
        throw vb::Error::invalidProcedureCall();
    if (find(key))
        throw keyTaken(key);
    QWidget* anchor = nullptr;
    // An empty relativeTo matches no pane, since keys are never empty, so leaving it out once the
    // host has panes throws keyMissing; so does naming an anchor in an empty host.
    if (count() > 0 || !relativeTo.isEmpty())
        anchor = pane(relativeTo);
    auto* p = new QWidget;
    p->setProperty(PaneKeyProperty, key);
    p->setObjectName(key);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    if (!anchor) {
        m_root->addWidget(p);
        return;
    }
    const Qt::Orientation o = side == PaneSide::Left || side == PaneSide::Right ? Qt::Horizontal : Qt::Vertical;
    const bool after = side == PaneSide::Right || side == PaneSide::Below;
    auto* parent = static_cast<QSplitter*>(anchor->parentWidget());
    // With A and B in a horizontal root, adding C above A with spanning wraps that root in a new
    // vertical one; the old root becomes the anchor at index 0 and C is inserted before it, over
    // both panes.
    if (spanning && parent->orientation() != o && parent->count() > 1) {
        if (parent == m_root) {
            // The whole host becomes one side of a new root.
            auto* l = static_cast<QVBoxLayout*>(layout());
            QSplitter* root = newSplitter(o);
            delete l->replaceWidget(m_root, root); // the old root's layout item, now ours
            root->addWidget(m_root);
            m_root = root;
        }
        anchor = parent;
        parent = static_cast<QSplitter*>(anchor->parentWidget());
    }
    int at = parent->indexOf(anchor);
    if (parent->orientation() != o && parent->count() > 1) {
        // Split the anchor's place in two along the other direction.
        const QList<int> sizes = parent->sizes();
        QSplitter* s = newSplitter(o);
        parent->insertWidget(at, s);
        s->addWidget(anchor);
        parent->setSizes(sizes);
        parent = s;
        at = 0;
    }
    // This changes only a splitter with a single child, which shows no direction yet; a fuller one
    // already runs along o at this point.
    parent->setOrientation(o);
    parent->insertWidget(after ? at + 1 : at, p);
}

void PaneHost::removePane(const QString& key) {
    QWidget* p = pane(key);
    auto* parent = static_cast<QSplitter*>(p->parentWidget());
    delete p;
    // A nested splitter left with one child gives its place back to that child.
    if (parent != m_root && parent->count() == 1) {
        auto* grand = static_cast<QSplitter*>(parent->parentWidget());
        const QList<int> sizes = grand->sizes();
        const int at = grand->indexOf(parent);
        // The child must move out before its splitter is deleted, or it would be deleted too.
        // Afterwards the count is what it was, so the old sizes still fit.
        grand->insertWidget(at, parent->widget(0));
        delete parent;
        grand->setSizes(sizes);
    }
}

void PaneHost::rekey(const QString& key, const QString& newKey) {
    QWidget* p = pane(key);
    if (newKey.isEmpty())
        throw vb::Error::invalidProcedureCall();
    // Finding the pane itself is allowed, so a key can change in case alone, as from "main" to
    // "Main".
    if (QWidget* other = find(newKey); other && other != p)
        throw keyTaken(newKey);
    p->setProperty(PaneKeyProperty, newKey);
    p->setObjectName(newKey);
}

int PaneHost::count() const { return int(panes().size()); }
bool PaneHost::hasPane(const QString& key) const { return find(key) != nullptr; }

int PaneHost::indexOf(const QString& key) const { return int(panes().indexOf(pane(key))); }

QString PaneHost::keyAt(int index) const {
    const auto all = panes();
    if (index < 0 || index >= all.size())
        throw keyMissing(QString::number(index));
    return all.at(index)->property(PaneKeyProperty).toString();
}

QStringList PaneHost::keys() const {
    QStringList out;
    for (QWidget* p : panes())
        out << p->property(PaneKeyProperty).toString();
    return out;
}

void PaneHost::attach(const QString& key, QWidget* control) {
    QWidget* p = pane(key);
    detach(key);
    if (control) {
        p->layout()->addWidget(control);
        control->show();
    }
}

QWidget* PaneHost::detach(const QString& key) {
    QWidget* c = control(key);
    if (c) {
        pane(key)->layout()->removeWidget(c);
        c->hide();
        c->setParent(nullptr);
    }
    return c;
}

QWidget* PaneHost::control(const QString& key) const {
    QLayoutItem* item = pane(key)->layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

int PaneHost::widthTwips(const QString& key) const { return win::PixelsToTwips(pane(key)->width()); }
int PaneHost::heightTwips(const QString& key) const { return win::PixelsToTwips(pane(key)->height()); }
void PaneHost::setWidthTwips(const QString& key, int twips) { setExtent(key, Qt::Horizontal, twips); }
void PaneHost::setHeightTwips(const QString& key, int twips) { setExtent(key, Qt::Vertical, twips); }

void PaneHost::setExtent(const QString& key, Qt::Orientation o, int twips) {
    // The nearest splitter running that way sizes the branch holding the pane.
    QWidget* branch = pane(key);
    // A locked pane has equal minimum and maximum heights, which the splitter would obey over the
    // new size, so that limit moves first.
    if (o == Qt::Vertical && branch->property(LockedProperty).toBool())
        branch->setFixedHeight(win::TwipsToPixels(twips));
    auto* s = static_cast<QSplitter*>(branch->parentWidget());
    while (s->orientation() != o && s != m_root) {
        branch = s;
        s = static_cast<QSplitter*>(s->parentWidget());
    }
    if (s->orientation() != o || s->count() < 2)
        return;
    QList<int> sizes = s->sizes();
    const int i = s->indexOf(branch);
    const int want = qMax(0, win::TwipsToPixels(twips));
    const int j = i + 1 < sizes.size() ? i + 1 : i - 1; // the neighbour that gives or takes
    // With {200, 300, 100} and 250 wanted for the first, the neighbour drops to 250 and the third
    // stays. A neighbour stops at 0; if the list then adds up to too much, QSplitter fits it to
    // the room it has.
    sizes[j] = qMax(0, sizes[j] + sizes[i] - want);
    sizes[i] = want;
    s->setSizes(sizes);
}

void PaneHost::setHeightLocked(const QString& key, bool locked) {
    QWidget* p = pane(key);
    p->setProperty(LockedProperty, locked);
    if (locked)
        p->setFixedHeight(p->height());
    else
        p->setMinimumHeight(0), p->setMaximumHeight(QWIDGETSIZE_MAX);
    // Stretch factor 0 leaves a locked pane out when spare height is shared. It matters only where
    // the parent stacks its children; in a row the fixed height alone does the work.
    if (auto* s = qobject_cast<QSplitter*>(p->parentWidget()); s && s->orientation() == Qt::Vertical) {
        const int i = s->indexOf(p);
        s->setStretchFactor(i, locked ? 0 : 1);
    }
}

bool PaneHost::isHeightLocked(const QString& key) const { return pane(key)->property(LockedProperty).toBool(); }

} // namespace widgets

#include "moc_PaneHost.cpp"
