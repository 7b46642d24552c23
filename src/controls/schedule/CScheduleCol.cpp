#include "controls/schedule/CScheduleCol.h"

#include "controls/schedule/Globals.h"
#include "platform/vb/Error.h"

#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString kModule = QStringLiteral("CScheduleCol");

// Names are keyed in capitals, and as listed too: appointments mostly carry a name as
// listed, found then without making its capitals. Empty names are never listed.
int indexOf(const QHash<QString, int>& index, const QString& name) {
    if (name.isEmpty())
        return 0;
    const auto it = index.constFind(name);
    return (it != index.constEnd() ? *it : index.value(name.toUpper(), -1)) + 1;
}

void addKey(QHash<QString, int>& index, const QString& name, int slot) {
    const QString key = name.toUpper();
    if (index.contains(key))
        return;
    index.insert(key, slot);
    index.insert(name, slot);
}

// The entry at a 1-based position, or a subscript report naming the member.
template <typename List> const typename List::value_type* at(const List& list, int lngIndex, const char* member) {
    if (lngIndex < 1 || lngIndex > list.size()) {
        Globals::ReportError(vb::Error::subscriptOutOfRange(), kModule, QString::fromLatin1(member));
        return nullptr;
    }
    return &list[lngIndex - 1];
}

int colourAt(const auto& list, int lngIndex, const char* member) {
    if (lngIndex < 1)
        return -1;
    const auto* entry = at(list, lngIndex, member);
    return entry ? entry->colour : 0;
}
} // namespace

QString CScheduleCol::SpecialRoomName(int lngIndex) const {
    const QString* name = at(m_rooms, lngIndex, "SpecialRoomName");
    return name ? *name : QString();
}

QString CScheduleCol::SpecialCategoryName(int lngIndex) const {
    const auto* entry = at(m_categories, lngIndex, "SpecialCategoryName");
    return entry ? entry->name : QString();
}

QString CScheduleCol::SpecialProviderName(int lngIndex) const {
    const auto* entry = at(m_providers, lngIndex, "SpecialProviderName");
    return entry ? entry->name : QString();
}

int CScheduleCol::SpecialRoomIndex(const QString& strName) const { return indexOf(m_roomIndex, strName); }
int CScheduleCol::SpecialCategoryIndex(const QString& strName) const { return indexOf(m_categoryIndex, strName); }
int CScheduleCol::SpecialProviderIndex(const QString& strName) const { return indexOf(m_providerIndex, strName); }

int CScheduleCol::SpecialCategoryColor(int lngIndex) const {
    return colourAt(m_categories, lngIndex, "SpecialCategoryColor");
}
int CScheduleCol::SpecialProviderColor(int lngIndex) const {
    return colourAt(m_providers, lngIndex, "SpecialProviderColor");
}

bool CScheduleCol::SpecialRoomExists(const QString& strName) const { return m_roomIndex.contains(strName.toUpper()); }
bool CScheduleCol::SpecialCategoryExists(const QString& strName) const {
    return m_categoryIndex.contains(strName.toUpper());
}
bool CScheduleCol::SpecialProviderExists(const QString& strName) const {
    return m_providerIndex.contains(strName.toUpper());
}

void CScheduleCol::AddSpecialRoom(const QString& strName) {
    addKey(m_roomIndex, strName, static_cast<int>(m_rooms.size()));
    m_rooms.append(strName);
}

void CScheduleCol::AddSpecialCategory(const QString& strName, int lngClr) {
    addKey(m_categoryIndex, strName, static_cast<int>(m_categories.size()));
    m_categories.append({strName, lngClr});
}

void CScheduleCol::AddSpecialProvider(const QString& strName, int lngClr) {
    addKey(m_providerIndex, strName, static_cast<int>(m_providers.size()));
    m_providers.append({strName, lngClr});
}

CScheduleCol::ElPtr CScheduleCol::create(int Id, const QString& sName, double dtStartDate, const QString& sRoom,
                                         double dtStartTime, int lLength, const QString& sDisplayText,
                                         const QString& sCategory) const {
    auto el = std::make_shared<CScheduleEl>();
    el->setName(sName);
    el->setStartDate(Globals::GetDate(dtStartDate));
    el->setStartTime(Globals::GetTime(dtStartTime));
    el->setLength(lLength);
    el->setDisplayText(sDisplayText);
    el->setId(Id);
    el->setCategory(sCategory);
    el->setCategoryIndex(SpecialCategoryIndex(sCategory));
    el->setRoom(sRoom);
    el->setRoomIndex(SpecialRoomIndex(sRoom));
    return el;
}

bool CScheduleCol::store(const ElPtr& el, unsigned long long dates) {
    if (m_items.contains(el->Id()))
        return false;
    el->setContainerPosition(Count() + 1);
    m_items.insert(el->Id(), el);
    m_positions.append(el->Id());
    // Kept up to date as appointments come, so that a large schedule's first paint does
    // not index all of them at once.
    if (!m_dayIndexDirty && m_dayIndexGeneration == dates) {
        m_dayIndex[static_cast<qint64>(std::floor(Globals::GetDate(el->StartDate())))].append(Count() - 1);
        m_dayIndexGeneration = CScheduleEl::StartDateGeneration();
    } else {
        m_dayIndexDirty = true;
    }
    return true;
}

void CScheduleCol::buildDayIndex() const {
    m_dayIndex.clear();
    for (int i = 0; i < m_positions.size(); ++i) {
        const ElPtr& el = m_items[m_positions[i]];
        m_dayIndex[static_cast<qint64>(std::floor(Globals::GetDate(el->StartDate())))].append(i);
    }
    m_dayIndexDirty = false;
    m_dayIndexGeneration = CScheduleEl::StartDateGeneration();
}

QList<CScheduleCol::ElPtr> CScheduleCol::ItemsOnDays(double first, double last) const {
    return ItemsOnDays(first, last, std::numeric_limits<int>::max(), nullptr);
}

QList<CScheduleCol::ElPtr> CScheduleCol::ItemsOnDays(double first, double last, int perDay,
                                                     QList<int>* dayCounts) const {
    if (m_dayIndexDirty || m_dayIndexGeneration != CScheduleEl::StartDateGeneration())
        buildDayIndex();
    const qint64 from = static_cast<qint64>(std::floor(first)), to = static_cast<qint64>(std::floor(last));
    if (dayCounts)
        dayCounts->fill(0, to >= from ? to - from + 1 : 0);
    QList<int> positions;
    const auto end = m_dayIndex.upperBound(to);
    for (auto it = m_dayIndex.lowerBound(from); it != end; ++it) {
        // A day's positions are ascending: its first ones come first in the collection too.
        const QList<int>& day = it.value();
        positions.append(day.constBegin(), day.constBegin() + std::clamp<qsizetype>(perDay, 0, day.size()));
        if (dayCounts)
            (*dayCounts)[it.key() - from] = static_cast<int>(day.size());
    }
    std::sort(positions.begin(), positions.end());
    QList<ElPtr> out;
    out.reserve(positions.size());
    for (int p : positions)
        out.append(m_items[m_positions[p]]);
    return out;
}

bool CScheduleCol::AddSpecial(int Id, double dtStartDate, const QString& sRoom, double dtStartTime, int lLength,
                              const QString& sDisplayText, const QString& sCategory, const QString& sProvider,
                              int lngColStartTime) {
    const unsigned long long dates = CScheduleEl::StartDateGeneration();
    ElPtr el = create(Id, QString(), dtStartDate, sRoom, dtStartTime, lLength, sDisplayText, sCategory);
    el->setIsEvent(lngColStartTime == -1);
    el->setProvider(sProvider);
    el->setProviderIndex(SpecialProviderIndex(sProvider));

    // Provider, room and category lines over an empty line and the text; the text alone
    // when none of them has a value. Built in one piece: a load adds many.
    if (sCategory.isEmpty() && sRoom.isEmpty() && sProvider.isEmpty()) {
        el->setToolTipText(sDisplayText);
    } else {
        const QChar cr(13);
        const QLatin1String colon(": ");
        QString tip;
        tip.reserve(sDisplayText.size() + sCategory.size() + sRoom.size() + sProvider.size() + m_categoryHeader.size() +
                    m_roomHeader.size() + m_providerHeader.size() + 10);
        const auto line = [&](const QString& heading, const QString& value) {
            if (!value.isEmpty())
                tip.append(heading).append(colon).append(value).append(cr);
        };
        line(m_providerHeader, sProvider);
        line(m_roomHeader, sRoom);
        line(m_categoryHeader, sCategory);
        tip.append(cr).append(sDisplayText);
        el->setToolTipText(tip);
    }
    return store(el, dates);
}

CScheduleCol::ElPtr CScheduleCol::Add(int Id, const QString& sName, double dtStartDate, const QString& sRoom,
                                      double dtStartTime, int lLength, const QString& sDisplayText,
                                      const QString& sCategory) {
    const unsigned long long dates = CScheduleEl::StartDateGeneration();
    ElPtr el = create(Id, sName, dtStartDate, sRoom, dtStartTime, lLength, sDisplayText, sCategory);
    return store(el, dates) ? el : nullptr;
}

void CScheduleCol::reserve(int count) {
    m_items.reserve(count);
    m_positions.reserve(count);
}

void CScheduleCol::Clear(bool bSaveLists) {
    if (m_items.size() > 50000) {
        // A million appointments take the better part of a second to free: a worker frees
        // them (plain values only), and the window goes on.
        auto old = std::make_shared<std::pair<QHash<int, ElPtr>, QList<int>>>(std::move(m_items), std::move(m_positions));
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
    }
    m_items.clear();
    m_positions.clear();
    m_dayIndex.clear();
    m_dayIndexDirty = false;
    m_dayIndexGeneration = CScheduleEl::StartDateGeneration();
    if (bSaveLists)
        return;
    m_categoryIndex.clear();
    m_providerIndex.clear();
    m_roomIndex.clear();
    m_categories.clear();
    m_providers.clear();
    m_rooms.clear();
}

int CScheduleCol::ItemContainerPosition(int Id) const {
    const ElPtr el = m_items.value(Id);
    return el ? el->ContainerPosition() : 0;
}

CScheduleCol::ElPtr CScheduleCol::Item(int Id) const {
    const ElPtr el = m_items.value(Id);
    if (!el) {
        const vb::Error e = vb::Error::invalidProcedureCall();
        Globals::ReportError(e.number(), e.description() + QStringLiteral("\r\nId: ") + QString::number(Id), kModule,
                             QStringLiteral("Item"));
    }
    return el;
}

CScheduleCol::ElPtr CScheduleCol::ItemByCount(int Index) const {
    if (Index < 1 || Index > Count())
        return nullptr;
    return m_items.value(m_positions[Index - 1]);
}
