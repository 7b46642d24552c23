#pragma once
// The catalogs' icons as the window's lists hold them: the 16-pixel list (tree nodes, small
// bar buttons, tools with a catalog icon) and the 28-pixel one (large bar buttons, the
// title's catalog icon), filled from the icon library at start-up. Their keys go to the
// session's icon dictionaries, which give a catalog's icon its place in the lists.

#include "mainwindow/IconLibrary.h"

#include <QList>
#include <QPixmap>
#include <QStringList>

#include <memory>

namespace mainwindow {

class CatalogIcons {
public:
    CatalogIcons();
    ~CatalogIcons();

    // Both lists and dictionaries anew from an SI line's fields: the program's two icons,
    // the catalogs' icons of the line's set, and the designer's three for SYSTEM.
    void load(const QStringList& fields, bool bSystemMode);
    // One icon of the library into the lists asked for, under `key`.
    void add(int icon, const QString& key, bool bSmall, bool bLarge, int& smallCount, int& largeCount);
    // The program's own 16-pixel icon, under "MAINICON".
    void addMainIcon(const QPixmap& icon);
    void clear();

    const QList<QPixmap>& small() const { return m_small; }
    const QList<QPixmap>& large() const { return m_large; }
    const ImageListLook& look() const { return m_look; }

private:
    QList<QPixmap> m_small, m_large;
    ImageListLook m_look;
    std::unique_ptr<QObject> m_library; // while the lists load
};

} // namespace mainwindow
