#pragma once
// The appointments of one schedule control with the three named lists the host declares
// first: rooms, categories (with colours) and providers (with colours), each with a heading.
// Appointments are kept by Id and in insertion order; there is no single removal, only Clear.
// Shared pointers: an appointment handed out stays valid after Clear.
// An appointment added with its texts (Add, AddSpecial) is kept whole. One added for a row
// (AddRow) is kept as a small record (Id, day, and its time, length and list names shared
// with the others alike); its appointment is made when asked for, its text read from the
// row then, and let go again once its days are no longer asked for, unless it was changed
// or someone still holds it. A schedule of millions of rows holds the days on show.

#include "controls/schedule/CScheduleEl.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CScheduleCol {
public:
    using ElPtr = std::shared_ptr<CScheduleEl>;

    static constexpr const char* InterfaceId = "{31D1DECF-FA5B-4A54-9459-AEA10329FD29}";
    static constexpr const char* ClassId = "{F164C332-C162-4FFC-BC0F-7285F7C936B1}";

    // Members in the host's binding order. List positions count from 1.

    // The name as added; "" (reported as out of range) outside 1..count.
    QString SpecialRoomName(int lngIndex) const;
    QString SpecialCategoryName(int lngIndex) const;
    QString SpecialProviderName(int lngIndex) const;
    // Position of the first entry of that name, case ignored; 0 when unknown.
    int SpecialRoomIndex(const QString& strName) const;
    int SpecialCategoryIndex(const QString& strName) const;
    int SpecialProviderIndex(const QString& strName) const;
    // Entries, duplicates included.
    int SpecialRoomCount() const { return static_cast<int>(m_rooms.size()); }
    int SpecialCategoryCount() const { return static_cast<int>(m_categories.size()); }
    int SpecialProviderCount() const { return static_cast<int>(m_providers.size()); }
    // -1 below 1 (the views then take the appointment's own colour); 0 (reported) past the end.
    int SpecialCategoryColor(int lngIndex) const;
    int SpecialProviderColor(int lngIndex) const;
    bool SpecialRoomExists(const QString& strName) const;
    bool SpecialCategoryExists(const QString& strName) const;
    bool SpecialProviderExists(const QString& strName) const;
    // A name added twice takes two slots; its lookup keeps answering the first.
    void AddSpecialRoom(const QString& strName);
    void AddSpecialCategory(const QString& strName, int lngClr);
    void AddSpecialProvider(const QString& strName, int lngClr);
    QString SpecialRoomHeaderName() const { return m_roomHeader; }
    void setSpecialRoomHeaderName(const QString& v) { m_roomHeader = v; }
    QString SpecialCategoryHeaderName() const { return m_categoryHeader; }
    void setSpecialCategoryHeaderName(const QString& v) { m_categoryHeader = v; }
    QString SpecialProviderHeaderName() const { return m_providerHeader; }
    void setSpecialProviderHeaderName(const QString& v) { m_providerHeader = v; }

    // The host's way of adding: an event when lngColStartTime is -1, with a tooltip built
    // from the headings. An Id already held leaves the stored appointment as it is (false).
    bool AddSpecial(int Id, double dtStartDate, const QString& sRoom, double dtStartTime, int lLength,
                    const QString& sDisplayText, const QString& sCategory, const QString& sProvider,
                    int lngColStartTime);
    // The same for a row: the appointment is made when shown, its display text then read
    // by the row source from `row`, the number it knows the row by (rows added one after
    // another under numbers one after another cost nothing more). The date's day is kept
    // (its time part is not).
    bool AddRow(int Id, double dtStartDate, const QString& sRoom, double dtStartTime, int lLength,
                const QString& sCategory, const QString& sProvider, int lngColStartTime, qint64 row);
    // Reads the display text of a row given to AddRow; set again after every Clear.
    using RowSource = std::function<QString(qint64 row)>;
    void setRowSource(RowSource source) { m_rowSource = std::move(source); }
    // The longest length in minutes an appointment was given (by a move too).
    int LongestLength() const { return m_longest; }
    // The appointments held as such now (kept, made for the days shown, held elsewhere).
    int HeldCount() const { return static_cast<int>(m_kept.size() + m_live.size()); }
    // Returns the stored appointment, or null when the Id was already held.
    ElPtr Add(int Id, const QString& sName, double dtStartDate, const QString& sRoom, double dtStartTime, int lLength,
              const QString& sDisplayText, const QString& sCategory = QString());
    // Empties the appointments; also the three lists unless bSaveLists. Headings stay.
    void Clear(bool bSaveLists = false);
    int Count() const { return static_cast<int>(m_recs.size()); }
    bool Exists(int Id) const { return positionOf(Id) >= 0; }
    // 1-based position; 0 when the Id is not held.
    int ItemContainerPosition(int Id) const;
    // Null (reported, with an "Id: " line) when the Id is not held.
    ElPtr Item(int Id) const;
    // Null, without a report, outside 1..Count(). A walk over every appointment does not
    // keep them all: those not on show are let go again as the walk goes on.
    ElPtr ItemByCount(int Index) const;
    // The appointments held as such now, in collection order: those drawn are among them.
    QList<ElPtr> HeldItems() const;
    // The same in no particular order, without a list of them made and sorted.
    template <class Visit>
    void ForEachHeld(Visit&& visit) const {
        for (const ElPtr& el : m_kept)
            visit(el);
        for (const ElPtr& el : m_live)
            visit(el);
    }
    // The appointments whose day (StartDate's date part) lies in first..last, in
    // collection order, from a day index rather than a walk over every appointment.
    QList<ElPtr> ItemsOnDays(double first, double last) const;
    // The same, keeping no more than the first `perDay` of each day; `dayCounts`, when
    // given, gets every day's whole count, first's day at 0. A month view draws a few
    // lines a day whatever the day holds.
    QList<ElPtr> ItemsOnDays(double first, double last, int perDay, QList<int>* dayCounts) const;

private:
    struct SpecialListEntry {
        QString name;
        int colour = 0;
    };
    // What appointments share: the time, length and the list names with their positions.
    struct Look {
        double time = 0;
        int length = 0;
        bool event = false;
        QString category, room, provider;
        int categoryIndex = 0, roomIndex = 0, providerIndex = 0;
        bool operator==(const Look& o) const {
            return time == o.time && length == o.length && event == o.event && category == o.category &&
                room == o.room && provider == o.provider;
        }
        friend size_t qHash(const Look& l, size_t seed = 0) {
            return qHashMulti(seed, l.time, l.length, l.event, l.category, l.room, l.provider);
        }
    };
    // One appointment: 12 bytes however long its texts.
    struct Rec {
        qint32 id;
        qint32 day;
        quint32 look;
    };
    // Records from `position` on stand for rows from `row` on, one each (a run of AddRow).
    struct RowRun {
        int position;
        qint64 row;
    };

    // The position (from 0) of the Id's record; -1 when none.
    int positionOf(int Id) const;
    quint32 lookOf(double time, int length, bool event, const QString& category, const QString& room,
                   const QString& provider);
    // Appends the record; false when the Id is held.
    bool append(int Id, qint32 day, quint32 look);
    // The appointment at a position: the kept or held one, or one made; `shown` marks it as
    // one of the days asked for last.
    ElPtr elementAt(int position, bool shown) const;
    ElPtr make(int position) const;
    QString tipOf(const QString& text, const QString& category, const QString& room, const QString& provider) const;
    // Appointments moved to another day since the last look move in the day index.
    void followMoves() const;
    void moveInDayIndex(int position, qint32 day) const;
    // Lets the made appointments go that are not of the days asked for last and held by
    // nobody else; a changed one is kept.
    void letGo() const;
    static qint32 dayOf(double date);

    // By position. In blocks, never moved as it grows: a schedule filled as its rows arrive
    // touches its fresh memory a little at a time, not a doubled copy at once.
    std::deque<Rec> m_recs;
    bool m_idsAscend = true;
    // Once Ids came out of order: positions sorted by Id, and those added since.
    std::vector<qint32> m_byId;
    QHash<qint32, qint32> m_idTail;
    std::vector<Look> m_looks;
    QHash<Look, quint32> m_lookIndex;
    std::vector<RowRun> m_runs;
    mutable int m_longest = 0;
    RowSource m_rowSource;
    QHash<int, ElPtr> m_kept; // added whole, or changed since made
    mutable QHash<int, ElPtr> m_live; // made for the days shown
    mutable qint64 m_shownFrom = 1, m_shownTo = 0; // the days asked for last
    mutable quint32 m_shownStamp = 1; // marks the appointments made or found for them
    mutable int m_liveLimit = 4096;
    // Day number to positions, ascending; in blocks like the records, since every day's list
    // grows as the rows come and, with the days evenly filled, all would double at once.
    using DayPositions = std::deque<int>;
    mutable QMap<qint64, DayPositions> m_dayIndex;
    mutable unsigned long long m_dayIndexGeneration = 0;
    QString m_roomHeader;
    QString m_categoryHeader;
    QString m_providerHeader;
    QHash<QString, int> m_categoryIndex;
    QHash<QString, int> m_providerIndex;
    QHash<QString, int> m_roomIndex;
    QList<SpecialListEntry> m_categories;
    QList<SpecialListEntry> m_providers;
    QStringList m_rooms;
};
