#pragma once
// The main window's ways to a catalog: the catalog tree and the button bar, filled from the
// start-up record's catalogs the user may see, with the catalogs' icon lists they show.
// A node or button clicked asks the catalog switcher to open its catalog; both keep marking
// the catalog on show until the new one is shown (a switch stopped, or still loading, is not
// marked), then follow it (the node selected, the button pressed, its large icon in the title).

#include "mainwindow/CatalogIcons.h"
#include "mainwindow/CatalogList.h"
#include "mainwindow/CatalogSwitcher.h"

#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;
class frmMain;
namespace widgets {
class ButtonBar;
}

namespace mainwindow {

class CatalogNavigator : public QObject {
    Q_OBJECT
public:
    // Tree and bar are made as children of the window.
    CatalogNavigator(frmMain& window, CatalogSwitcher& catalogs);
    ~CatalogNavigator() override;

    QTreeWidget* tree() const { return m_tree; }
    widgets::ButtonBar* bar() const { return m_bar; }
    CatalogIcons& icons() { return m_icons; }
    const CatalogIcons& icons() const { return m_icons; }

    // The bar without groups, with the large icons.
    void initButtonBar();
    // Tree nodes and bar groups for the catalogs the user may see, registered with the
    // switcher; false when there are none.
    bool fill(const CatalogList& list, bool bSystemUser);
    // Bar images, catalogs, nodes and icons let go (the window closes).
    void clear();

    // The tree's node click: opens its catalog; the node is selected once it is shown.
    void nodeClick(QTreeWidgetItem* node);
    void openNode(QTreeWidgetItem* node);

private:
    void follow(long id);
    // The node and the button of catalog `id` marked; the button's key, empty without one.
    QString mark(long id);
    void keysToGrid();

    frmMain& m_window;
    CatalogSwitcher& m_catalogs;
    QTreeWidget* m_tree = nullptr;
    widgets::ButtonBar* m_bar = nullptr;
    CatalogIcons m_icons;
};

} // namespace mainwindow
