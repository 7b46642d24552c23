#pragma once
// The appointments of one schedule control with the three named lists the host declares
// first: rooms, categories (with colours) and providers (with colours), each with a heading.
// Appointments are kept by Id and in insertion order; there is no single removal, only Clear.
// Shared pointers: an appointment handed out stays valid after Clear.

#include "controls/schedule/CScheduleEl.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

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
    // Returns the stored appointment, or null when the Id was already held.
    ElPtr Add(int Id, const QString& sName, double dtStartDate, const QString& sRoom, double dtStartTime, int lLength,
              const QString& sDisplayText, const QString& sCategory = QString());
    // Empties the appointments; also the three lists unless bSaveLists. Headings stay.
    void Clear(bool bSaveLists = false);
    // Room for `count` appointments in all: a large schedule is not rehashed while it fills.
    void reserve(int count);
    int Count() const { return static_cast<int>(m_positions.size()); }
    bool Exists(int Id) const { return m_items.contains(Id); }
    // 1-based position; 0 when the Id is not held.
    int ItemContainerPosition(int Id) const;
    // Null (reported, with an "Id: " line) when the Id is not held.
    ElPtr Item(int Id) const;
    // Null, without a report, outside 1..Count().
    ElPtr ItemByCount(int Index) const;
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
    ElPtr create(int Id, const QString& sName, double dtStartDate, const QString& sRoom, double dtStartTime,
                 int lLength, const QString& sDisplayText, const QString& sCategory) const;
    // `dates` is the day generation before `el` was made: an index that was up to date then
    // takes the new appointment in, rather than being built again over every appointment.
    bool store(const ElPtr& el, unsigned long long dates);

    void buildDayIndex() const;

    QHash<int, ElPtr> m_items;
    // Day number to positions - 1, rebuilt when appointments or their days changed.
    mutable QMap<qint64, QList<int>> m_dayIndex;
    mutable bool m_dayIndexDirty = true;
    mutable unsigned long long m_dayIndexGeneration = 0;
    QList<int> m_positions; // Ids by position - 1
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
