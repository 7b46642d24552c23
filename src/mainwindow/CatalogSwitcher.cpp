/*
 * Turns a click or a direct request into a change of the catalog on show and announces each step
 * by signal. openNode() and openButton() read an id from the node or key and pass it to activate()
 * when it differs from the one on show. activate() asks the leave guard, fetches the configuration
 * and emits the phases in order, so listeners run inside the call. Errors end in a message box
 * here instead of reaching the caller.
 */
#include "mainwindow/CatalogSwitcher.h"

#include "catalog/cCodeEnv.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QTreeWidgetItem>

namespace mainwindow {

CatalogSwitcher::CatalogSwitcher(QObject* parent) : QObject(parent) { m_started.start(); }

CatalogSwitcher::~CatalogSwitcher() = default;

void CatalogSwitcher::startSession(const QString& formInstance) {
    m_formInstance = formInstance;
    // With -1 here even the start page, id 0, counts as a change, so a first click on its node is
    // let through.
    m_id = -1;
}

void CatalogSwitcher::add(long id, QTreeWidgetItem* node, const QString& button, int group) {
    m_entries.insert(id, Entry{node, button, group});
}

// The pointer leads into the hash, so it must not be kept across add() or clearRegistry().
const CatalogSwitcher::Entry* CatalogSwitcher::entry(long id) const {
    const auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : &*it;
}

long CatalogSwitcher::idOfKey(const QString& key) {
    if (!key.startsWith(QLatin1Char('K'), Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const long id = key.mid(1).toLong(&ok);
    // "K12" gives 12, while "K" alone or "K12x" fails to convert and gives -1.
    return ok ? id : -1;
}

long CatalogSwitcher::idOf(const QTreeWidgetItem* node) {
    return node ? idOfKey(node->data(0, Qt::UserRole).toString()) : -1;
}

void CatalogSwitcher::activate(long id) {
    // From the start page too: a catalog it cannot read while the server is away would only
    // wait for it step after step.
    if ((m_id > 0 || (m_id == 0 && id > 0)) && m_leaveGuard && !m_leaveGuard()) {
        emit kept(m_id);
        return;
    }
    // Restarted only once the guard has agreed, so a refused switch leaves the time of the last
    // one alone.
    m_started.start();
    ui::WaitCursor hourglass;
    try {
        emit aboutToChange(m_id, id);
        m_id = id;
        if (id != 0) {
            std::shared_ptr<cCodeEnv> env = m_envSource ? m_envSource(id) : nullptr;
            if (env)
                m_env = std::move(env);
            else
                m_id = 0; // the source has told the user; nothing may use a missing object
        }
        // Both signals carry m_id, not id: when no configuration came, listeners are told 0 and
        // show the start page.
        emit changed(m_id);
        emit shown(m_id);
        m_findPreset = FindPreset{};
    } catch (const vb::Error& e) {
        emit failed();
        ui::MsgBox(QStringLiteral("Error setting new catalog.\r") + e.description(), ui::vbCritical);
    }
}

void CatalogSwitcher::openNode(QTreeWidgetItem* selected) {
    try {
        if (m_guard && !m_guard(Origin::Tree))
            return;
        if (!selected)
            return;
        const long id = idOf(selected);
        if (id < 0 || id == m_id)
            return;
        activate(id);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Treeview Error.\r") + e.description(), ui::vbCritical);
        emit failed();
    }
}

void CatalogSwitcher::openButton(const QString& key) {
    try {
        if (m_guard && !m_guard(Origin::Bar))
            return;
        const long id = idOfKey(key);
        const Entry* e = entry(id);
        if (!e)
            return;
        // A button must pass the guard twice, as Bar and then as Tree; a key without an entry
        // stops after the first.
        if (m_guard && !m_guard(Origin::Tree))
            return;
        if (id == m_id)
            return;
        activate(id);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Button bar click error.\r") + QString::fromUtf8(e.what()));
    }
}

} // namespace mainwindow

#include "moc_CatalogSwitcher.cpp"
