/*
 * Fills the window's small and large icon lists from the icon library and records each icon's
 * place in the session's dictionaries. A load empties both sides, opens the library, adds the
 * icons one by one and lets the library go again. A place is the picture's position in its list
 * counted from 1, so list and dictionary have to grow together; clearing the lists alone leaves
 * the dictionaries pointing at pictures that are gone.
 */
#include "mainwindow/CatalogIcons.h"

#include "core/SessionState.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QObject>

namespace mainwindow {

CatalogIcons::CatalogIcons() = default;
CatalogIcons::~CatalogIcons() = default;

// The counters start at 0 with the emptied lists: "App" takes place 1 and "AppRunning" place 2 if
// both pictures load.
void CatalogIcons::load(const QStringList& fields, bool bSystemMode) {
    SessionState& s = Session();
    s.gdicSmallIcons.Clear();
    s.gdicLargeIcons.Clear();
    clear();
    int smallCount = 0, largeCount = 0;
    try {
        m_library = CreateIconLibrary();
        s.gintIconMax = com::CallMethod(m_library.get(), QStringLiteral("GetPictureMax")).toInt();
        m_look = ReadImageListLook(m_library.get());
        add(1, QStringLiteral("App"), true, true, smallCount, largeCount);
        add(2, QStringLiteral("AppRunning"), true, true, smallCount, largeCount);
        // Field 2 is put before each number to form the key, so set "A" with field " 12 " gives
        // "A12". Text that is no number, numbers below 2 or above the library's maximum, and keys
        // already listed are skipped.
        const QString set = fields.value(2);
        for (qsizetype i = 4; i < fields.size(); ++i) {
            bool ok = false;
            const int icon = fields[i].trimmed().toInt(&ok);
            if (ok && icon > 1 && icon <= s.gintIconMax && !s.gdicSmallIcons.Contains(set + fields[i].trimmed()))
                add(icon, set + fields[i].trimmed(), true, true, smallCount, largeCount);
        }
        if (bSystemMode) {
            add(31, QStringLiteral("Build"), true, false, smallCount, largeCount);
            add(56, QStringLiteral("Test"), true, false, smallCount, largeCount);
            add(63, QStringLiteral("Query"), true, false, smallCount, largeCount);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading icons.\r") + e.description(), ui::vbCritical);
    }
    // Reached after an error too. From here on add() only reports error 91, until the next load
    // opens the library again.
    m_library.reset();
}

// Errors are caught per icon, so one that fails does not stop the rest of the load. The picture is
// fetched before the counter moves, so a failed fetch leaves no gap in the numbering.
void CatalogIcons::add(int icon, const QString& key, bool bSmall, bool bLarge, int& smallCount, int& largeCount) {
    SessionState& s = Session();
    try {
        if (!m_library)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        if (bSmall) {
            m_small << LibraryPicture(m_library.get(), icon, true, m_look);
            s.gdicSmallIcons.Add(++smallCount, key);
        }
        if (bLarge) {
            m_large << LibraryPicture(m_library.get(), icon, false, m_look);
            s.gdicLargeIcons.Add(++largeCount, key);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading icons from resource file.\r") + e.description(), ui::vbCritical);
    }
}

// The list's size after the append is the new icon's place, counted from 1 as in add().
void CatalogIcons::addMainIcon(const QPixmap& icon) {
    m_small << icon;
    Session().gdicSmallIcons.Add(int(m_small.size()), QStringLiteral("MAINICON"));
}

void CatalogIcons::clear() {
    m_small.clear();
    m_large.clear();
}

} // namespace mainwindow
