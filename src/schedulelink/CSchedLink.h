#pragma once
// The schedule link: shows the records of the catalog on show as appointments in the
// schedule, keeps grid and schedule in step, and builds and serves the scheduling toolbar.
// A catalog takes part when its configuration names a row of qzZSystemMasterSettings; that
// row maps record fields to appointment fields and lays out the time axis.

#include "schedulelink/ScheduleLink.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class cCodeEnv;
class CScheduleEl;
class Schedule;
namespace ado {
class Connection;
}

class CSchedLink : public ScheduleLink {
public:
    // The settings row, read as a whole on every catalog switch.
    struct Settings {
        QString strFldKey, strSettingDescription, strFldDescription, strFldStartDate, strFldStartTime,
            strFldDurationHours, strFldCategory, strFldProvider, strFldPivot;
        QString strValCategoryHeading, strValProviderHeading, strValPivotHeading, strDateHeading, strDateFormat;
        double datDailyStartTime = 0;
        bool bln24HourClock = false;
        qint32 lngDayLengthInHours = 0;
        qint32 lngTimeIncrementMinutes = 0;
    };
    // name=value per setting, in the class's order (dates and times as the probe prints them
    // are the caller's business: the start time comes as hh:nn).
    static QStringList SettingLines(const Settings& s);
    // The empty schedule's settings.
    static Settings DefaultSettings();

    CSchedLink();
    ~CSchedLink() override;

    Settings& settings() { return m_s; }
    const Settings& settings() const { return m_s; }

    // Replaces the settings with row `strSettingId` of `conn` (defaults when the id is empty
    // or has no row). An id that is no whole number fails with "Error initializing the
    // schedule.".
    void LoadScheduleSettings(const QString& strSettingId, const ado::Connection& conn);

    // One scheduling toolbar entry.
    struct TlbEntry {
        QString key;
        int image = 0;
        int style = 0; // 0 plain, 2 group, 3 separator
        QString toolTip;
    };
    static const QList<TlbEntry>& ToolbarEntries();
    static QList<QPixmap> ToolbarPictures();
    // The view mode a key stands for (0 for none) and back (empty for none).
    static int ViewModeOfKey(const QString& key);
    static QString KeyOfViewMode(int mode);

    // The tool tip of an appointment from its category, room, provider and text.
    QString ItemToolTip(const QString& text, const QString& category, const QString& provider,
                        const QString& room) const;

    // ---- the window's calls ----
    void ReadPickListsAhead(bool fresh = true) override;
    void ForgetPickLists() override;
    void LoadMainSched(const ado::Recordset* rs) override;
    void RebuildSchedItems(widgets::GridControl& grid) override;
    void SchedAddItem(widgets::GridControl& grid) override;
    void SchedUpdateItem(widgets::GridControl& grid) override;
    qint32 GetSchedIndexFromGrid() override;
    void qzTlbSchedSetDefaults(bool bSchedOn, qint32 lngSchedType) override;
    bool SyncGridToSchedItem(qint32 id) override;
    void qzProcTlbSched(const QString& key) override;
    void qzApptTlbInit() override;
    void qzApptTlbClear() override;
    void SchedClear() override;
    void WhenDrawn(std::function<void()> then) override;

    // The same on a given catalog configuration (a host without a catalog switcher).
    void qzTlbSchedSetDefaults(bool bSchedOn, qint32 lngSchedType, cCodeEnv* env);
    void LoadMainSched(const ado::Recordset* rs, cCodeEnv* env);

    // A schedule of more rows than this is drawn a block of rows per turn of the event loop.
    static constexpr long kRowsDrawnAtOnce = 20000;
    bool isDrawing() const override { return bool(m_draw); }

private:
    enum class List { Category, Provider, Pivot };
    struct Draw;
    // Draws the rows of `rs` from its first; `then` runs once the last is drawn.
    void LoadMainSched(const ado::Recordset* rs, cCodeEnv* env, std::function<void()> then);
    // Up to `budgetMs` of drawing (all that is left when negative); true when no row is left.
    bool drawRows(Draw& d, qint64 budgetMs);
    void endDraw(std::unique_ptr<Draw> d);
    // Shows today when the schedule's dates hold it, else their first day; returns that day.
    static double showFirstDay(Schedule& sched);
    // A drawing in turns given up (another begins, the schedule is cleared) or ended at once.
    void stopDraw();
    void finishDraw();
    // A drawing whose pick lists wait for a turn of their own: started now.
    void startPending();
    void EnableSchedToolbarButtons(bool blnHasStartTime);
    void InitScheduleView(bool blnHasStartTime);
    void SelectSchedItemForGrid();
    // The key of `grid`'s current row as an appointment id; 0 for none.
    qint32 IndexFromGrid(widgets::GridControl& grid) const;
    void SetItemToolTip(CScheduleEl& el) const;
    void SetScheduleDateLimits(double date);
    // A pick list's entries as read: its names, keys and colours.
    struct PickEntry {
        QString name;
        QVariant key;
        int colour = 0;
    };
    struct PickList {
        std::vector<PickEntry> entries;
        bool keyed = false; // its keys stand for the names
    };
    // Reads a pick list; none (told) when it cannot be read.
    std::optional<PickList> ReadPickList(List which, cCodeEnv& env, const ado::Recordset* rs);
    void ApplyPickList(List which, const PickList& list);
    QVariant GetGridValue(widgets::GridControl& grid, int nWhich);
    QString Translate(List which, const QVariant& v) const;
    struct Names;
    // A list key's name: the list's name for it, a text key itself, "" for none.
    static QString nameOf(const Names& names, const QVariant& v);
    qint32 LengthOf(const QVariant& hours) const;
    cCodeEnv* env() const;

    // Pick-list keys to names: whole numbers of any width as one key, other keys by text.
    struct Names {
        QHash<qint64, QString> numbers;
        QHash<QString, QString> texts;
        void clear();
        const QString* find(const QVariant& key) const;
        void add(const QVariant& key, const QString& name);
    };

    Settings m_s;
    Names m_names[3];
    // The lists read before the rows, for the next fill of the same catalog.
    struct ListsAhead {
        const cCodeEnv* env = nullptr;
        std::optional<PickList> lists[3];
    };
    std::optional<ListsAhead> m_listsAhead;
    // The lists last read for the catalog on show, until it is left or refreshed.
    std::optional<ListsAhead> m_listsKept;
    std::unique_ptr<Draw> m_draw;
    bool m_listsNow = false; // a pending drawing starts: its lists are read at once
};
