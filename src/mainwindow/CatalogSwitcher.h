#pragma once
// The catalog on show. One object owns which catalog the main window shows (0 the start
// page, -1 before the first switch), its configuration object, the view loaded, the find
// bar a start-page link asked for, the window's form instance and begin time, and the
// registry of the catalogs the user may open with their tree node and bar button.
//
// activate() is the switch: aboutToChange before anything moves (the view left is still
// on show), changed once the new catalog's configuration is in place, shown once the
// catalog's content has followed. The window follows aboutToChange (busy state, start
// page's tabs) and shown (start page, tools, schedule, panes); the title pane follows both
// (the caption); the catalog grid pane follows aboutToChange (it saves the view left) and
// changed (filter tabs and view); the tree and bar follow shown. A part that follows one
// phase may count on every part of the phase before having followed it.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTreeWidgetItem;
class cCodeEnv;

namespace mainwindow {

// A start-page filter link's find bar, for the next switch only.
struct FindPreset {
    bool pending = false;
    bool bFilterOn = false;
    QString strField, strOperator, strValue;
};

class CatalogSwitcher : public QObject {
    Q_OBJECT
public:
    // Where a click asking for a catalog comes from.
    enum class Origin { Tree, Bar };
    // A catalog the user may open: its tree node and its bar button in its group.
    struct Entry {
        QTreeWidgetItem* node = nullptr;
        QString button;
        int group = 0;
    };
    using EnvSource = std::function<std::shared_ptr<cCodeEnv>(long id)>;
    using OpenGuard = std::function<bool(Origin)>;
    using LeaveGuard = std::function<bool()>;

    explicit CatalogSwitcher(QObject* parent = nullptr);
    ~CatalogSwitcher() override;

    long id() const { return m_id; }
    const std::shared_ptr<cCodeEnv>& env() const { return m_env; }
    // A catalog (not the start page) with its configuration is on show.
    bool showsCatalog() const { return m_id > 0 && m_env; }
    long view() const { return m_view; }
    void setView(long view) { m_view = view; }
    const FindPreset& findPreset() const { return m_findPreset; }
    void setFindPreset(const FindPreset& preset) { m_findPreset = preset; }
    const QString& formInstance() const { return m_formInstance; }
    double beginTime() const { return m_beginTime; }
    // A new session: no catalog yet, and a new form instance for the window.
    void startSession(const QString& formInstance);
    // The configuration rebuilt in place (a refresh); the catalog stays.
    void replaceEnv(std::shared_ptr<cCodeEnv> env) { m_env = std::move(env); }
    // The window unloads: the configuration object is let go.
    void releaseEnv() { m_env.reset(); }

    // ---- registry: "K" + id keys the tree nodes and bar buttons ----
    void clearRegistry() { m_entries.clear(); }
    void add(long id, QTreeWidgetItem* node, const QString& button, int group);
    const Entry* entry(long id) const;
    static QString keyOf(long id) { return QStringLiteral("K") + QString::number(id); }
    // The catalog of a "K" key or a node's key; -1 for none.
    static long idOfKey(const QString& key);
    static long idOf(const QTreeWidgetItem* node);

    // Where the configuration object of a catalog comes from (the session's collection by
    // default, as the window sets it); nullptr after the source has told the user.
    void setEnvSource(EnvSource source) { m_envSource = std::move(source); }
    // What a tree or bar click must pass first (a switch under way, a busy report).
    void setOpenGuard(OpenGuard guard) { m_guard = std::move(guard); }
    // What the catalog on show must finish before any switch leaves it (a grid row's change
    // written, the server reached), and the start page before it opens a catalog; false
    // keeps what is on show (`kept`), the user told why by the guard.
    void setLeaveGuard(LeaveGuard guard) { m_leaveGuard = std::move(guard); }

    // The switch to catalog `id` (0 the start page). A catalog whose configuration cannot
    // be made shows the start page. Nothing changes when the leave guard refuses.
    void activate(long id);
    // The tree's selected node, then the bar's button: the catalog they stand for, when it
    // is not the one on show.
    void openNode(QTreeWidgetItem* selected);
    void openButton(const QString& key);
    // Seconds since the last switch began (the developer run shows them).
    double switchSeconds() const { return double(m_started.elapsed()) / 1000.0; }

signals:
    void aboutToChange(long oldId, long newId);
    void changed(long id);
    // After changed: the catalog's content is in place; the window around it follows.
    void shown(long id);
    // The switch stopped at an error; the window takes its busy state back.
    void failed();
    // A switch asked for did not leave the catalog on show (the leave guard refused): the
    // tree and bar show that catalog again.
    void kept(long id);

private:
    long m_id = -1;
    std::shared_ptr<cCodeEnv> m_env;
    long m_view = 0;
    FindPreset m_findPreset;
    QString m_formInstance;
    double m_beginTime = 0;
    QHash<long, Entry> m_entries;
    EnvSource m_envSource;
    OpenGuard m_guard;
    LeaveGuard m_leaveGuard;
    QElapsedTimer m_started;
};

} // namespace mainwindow
