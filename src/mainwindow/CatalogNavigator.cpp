// The catalog tree and the button bar: made here, filled at start-up and following the
// catalog switch.
#include "mainwindow/CatalogNavigator.h"

#include "mainwindow/frmMain.h"

#include "core/SessionState.h"
#include "mainwindow/TitlePane.h"
#include "commands/MainTools.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/win/OleColor.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace mainwindow {

CatalogNavigator::CatalogNavigator(frmMain& window, CatalogSwitcher& catalogs)
    : QObject(&window), m_window(window), m_catalogs(catalogs) {
    m_bar = new widgets::ButtonBar(&window);
    connect(m_bar, &widgets::ButtonBar::buttonClick, this, [this](const QString& key) {
        mark(m_catalogs.id()); // the button clicked is pressed once its catalog is shown
        m_catalogs.openButton(key);
    });

    m_tree = new QTreeWidget(&window);
    m_tree->setHeaderHidden(true);
    // A name wider than the pane is scrolled to, never cut short.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(m_tree, &QTreeWidget::itemClicked, this, &CatalogNavigator::nodeClick);

    // After the window's tools, schedule and panes, before the title.
    connect(&catalogs, &CatalogSwitcher::shown, this, &CatalogNavigator::follow);
    // A click that could not leave the catalog on show: its node and button again.
    connect(&catalogs, &CatalogSwitcher::kept, this, &CatalogNavigator::follow);
}

CatalogNavigator::~CatalogNavigator() = default;

void CatalogNavigator::nodeClick(QTreeWidgetItem* node) {
    mark(m_catalogs.id()); // the node clicked is selected once its catalog is shown
    openNode(node);
}

void CatalogNavigator::openNode(QTreeWidgetItem* node) { m_catalogs.openNode(node); }

QString CatalogNavigator::mark(long id) {
    const auto* e = m_catalogs.entry(std::max(id, 0L));
    if (e && e->node && m_tree->currentItem() != e->node)
        m_tree->setCurrentItem(e->node);
    if (id <= 0) {
        m_bar->clearPressed();
        return QString();
    }
    QString found;
    if (e && e->group >= 1 && e->group <= m_bar->groupCount())
        for (const QString& button : m_bar->buttonKeys(e->group))
            if (button.compare(e->button, Qt::CaseInsensitive) == 0)
                found = button;
    if (!found.isEmpty())
        m_bar->setPressed(found);
    return found;
}

// The node selected; the catalog's button pressed and its large icon in the title, the
// program's icon for the start page.
void CatalogNavigator::follow(long id) {
    const QString found = mark(id);
    keysToGrid();
    if (id == 0) {
        m_window.titlePane().showProgramIcon();
        return;
    }
    if (!m_catalogs.entry(id))
        return;
    if (found.isEmpty()) {
        ui::MsgBox(QStringLiteral("Application responded inappropriately.  Please restart."), ui::vbCritical);
        return;
    }
    const int image = m_bar->buttonLargeImage(found);
    if (image >= 1 && image <= m_icons.large().size())
        m_window.titlePane().setCatalogImage(m_icons.large().at(image - 1));
}

// A bar button holds the keys only as the way to a catalog (the start gives them to the first
// one, the grid emptied by a switch passes them on to it; a click takes none): once a
// catalog's grid shows, the grid has them, and the button's focus frame does not stay on a
// catalog that is not the one shown.
void CatalogNavigator::keysToGrid() {
    const QWidget* focus = m_window.focusWidget();
    if ((focus && !m_bar->isAncestorOf(focus)) || !m_window.panes().gridWanted())
        return;
    QWidget* rows = m_window.jsgxMain()->tableView();
    if (rows && rows->isVisible() && rows->isEnabled())
        rows->setFocus(Qt::OtherFocusReason);
}

void CatalogNavigator::initButtonBar() {
    while (m_bar->groupCount() > 0)
        m_bar->removeGroup(m_bar->groupCount());
    m_bar->setSmallImages({});
    m_bar->setLargeImages(m_icons.large());
    m_bar->setBackColor(win::vbButtonFace);
    m_bar->setForeColor(win::vbButtonText);
}

bool CatalogNavigator::fill(const CatalogList& list, bool bSystemUser) {
    SessionState& s = Session();
    const QList<QPixmap>& small = m_icons.small();
    m_tree->clear();
    m_catalogs.clearRegistry();
    auto* root = new QTreeWidgetItem(m_tree, {s.gstrAppTitle});
    m_catalogs.add(0, root, QStringLiteral("K0"), 0);
    root->setData(0, Qt::UserRole, QStringLiteral("K0"));
    root->setData(0, Qt::UserRole + 1, 0);
    const int mainIcon =
        s.gdicSmallIcons.Contains(QStringLiteral("MAINICON")) ? s.gdicSmallIcons.Item(QStringLiteral("MAINICON")) : 1;
    root->setIcon(0, QIcon(small.value(mainIcon - 1)));
    root->setExpanded(true);
    // Made current while it is alone: the header sizes its column to every item shown
    // when the current item changes, and with the catalogs in that is hundreds of texts.
    m_tree->setCurrentItem(root);

    // The design-time group stands first until real groups exist.
    while (m_bar->groupCount() > 0)
        m_bar->removeGroup(m_bar->groupCount());
    m_bar->addGroup(s.gstrAppTitle);
    int groupCounter = 1;
    long lastGroup = 0, lastCatalog = 0;
    bool groupSmall = false;
    QList<QPixmap> barSmall;
    const QString prefix = bSystemUser ? QStringLiteral("S") : QStringLiteral("K");
    for (const CatalogEntry& e : list.entries()) {
        if (!s.gdicUserViews.Contains(prefix + QString::number(e.id)))
            continue;
        if (bSystemUser && !s.gbSystemMode && e.id != 6 && e.id != 30)
            continue;
        if (e.group != lastGroup || groupCounter == 1) {
            ++groupCounter;
            groupSmall = e.smallIcons;
            m_bar->addGroup(e.description, e.description, groupSmall);
            lastGroup = e.group;
        }
        if (e.id == lastCatalog)
            continue;
        const int smallPos = modMain::GetSmallIconIndex(int(e.icon), bSystemUser);
        const int largePos = modMain::GetLargeIconIndex(int(e.icon), bSystemUser);
        const QString key = QStringLiteral("K") + QString::number(e.id);
        auto* node = new QTreeWidgetItem(root, {e.name});
        node->setData(0, Qt::UserRole, key);
        node->setData(0, Qt::UserRole + 1, groupCounter - 1);
        node->setIcon(0, QIcon(small.value(smallPos - 1)));
        int smallImage = 1;
        if (groupSmall) {
            barSmall << small.value(smallPos - 1);
            smallImage = int(barSmall.size());
        }
        m_bar->addButton(groupCounter, key, e.name, largePos, smallImage,
                         e.description + QStringLiteral(": ") + e.name);
        // The design-time group 1 goes below, so the button's group is one less.
        m_catalogs.add(e.id, node, key, groupCounter - 1);
        lastCatalog = e.id;
    }
    m_bar->setSmallImages(barSmall);
    if (groupCounter == 1) {
        m_tree->setCurrentItem(nullptr);
        return false;
    }
    m_bar->removeGroup(1);
    return true;
}

void CatalogNavigator::clear() {
    m_bar->setLargeImages({});
    m_bar->setSmallImages({});
    m_catalogs.clearRegistry();
    m_tree->clear();
    m_icons.clear();
}

} // namespace mainwindow
