/*
 * Stores appointments as compact records in insertion order and turns them into CScheduleEl
 * objects on request. An added row passes through dayOf, lookOf and append, which fill the
 * records, the shared looks, the Id lookup and the day index; elementAt later finds or makes the
 * object for a position. Objects sit in m_kept until Clear, or in m_live until letGo finds them
 * unchanged, unheld and off show. List positions are looked up as appointments are added, so the
 * lists have to be filled first. Day queries begin with followMoves, which brings the day index in
 * line with changed start dates.
 */
#include "controls/schedule/CScheduleCol.h"

#include "controls/schedule/Globals.h"
#include "platform/vb/Error.h"
#include "platform/win/FreeAside.h"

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
    // Slots count from 0 while callers get positions from 1: slot 2 answers 3, and a miss answers
    // -1 + 1 = 0.
    const auto it = index.constFind(name);
    return (it != index.constEnd() ? *it : index.value(name.toUpper(), -1)) + 1;
}

void addKey(QHash<QString, int>& index, const QString& name, int slot) {
    const QString key = name.toUpper();
    // The first entry of a name wins; a later one, even in other capitals, has a slot in its list
    // but no key. With "Lab" in slot 0 and "LAB" in slot 1, both spellings find slot 0.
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
    // Points into the list itself, so it holds only until the list next changes; the callers copy
    // what they need at once.
    return &list[lngIndex - 1];
}

int colourAt(const auto& list, int lngIndex, const char* member) {
    // Answered before at() is asked, so an appointment whose category or provider is not listed
    // (index 0) raises no error report.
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
    // The slot is the list's size before the append; taken afterwards, it would point one past the
    // entry.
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

qint32 CScheduleCol::dayOf(double date) {
    const double day = std::floor(Globals::GetDate(date));
    // Clamped before the cast, since converting a double outside the range of qint32 is undefined
    // behaviour.
    return static_cast<qint32>(std::clamp(day, double(std::numeric_limits<qint32>::min()),
                                          double(std::numeric_limits<qint32>::max())));
}

int CScheduleCol::positionOf(int Id) const {
    const auto byId = [this](qint32 p, int id) { return m_recs[size_t(p)].id < id; };
    // While Ids ascend, record order is also Id order, so the records themselves are searched and
    // no separate Id index is needed.
    if (m_idsAscend) {
        const auto it = std::lower_bound(m_recs.begin(), m_recs.end(), Id,
                                         [](const Rec& r, int id) { return r.id < id; });
        return it != m_recs.end() && it->id == Id ? int(it - m_recs.begin()) : -1;
    }
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), Id, byId);
    if (it != m_byId.end() && m_recs[size_t(*it)].id == Id)
        return *it;
    // An Id missing from the sorted list may still be among those added since its last merge.
    return m_idTail.value(Id, -1);
}

bool CScheduleCol::append(int Id, qint32 day, quint32 look) {
    const int position = Count();
    // While Ids ascend, one above the last is above all the others and needs no search; only an Id
    // at or below the last can be a duplicate.
    if (m_idsAscend && !m_recs.empty() && Id <= m_recs.back().id) {
        if (positionOf(Id) >= 0)
            return false;
        // Out of order from here on: an Id is then sought in a sorted list and the few since.
        m_idsAscend = false;
        // The records were sorted by Id until now, so positions 0, 1, 2 and so on already form the
        // sorted list. With Ids 5 and 9 held and 7 arriving, m_byId becomes {0, 1} and 7 goes into
        // the tail with position 2.
        m_byId.resize(m_recs.size());
        for (size_t p = 0; p < m_byId.size(); ++p)
            m_byId[p] = qint32(p);
    } else if (!m_idsAscend && positionOf(Id) >= 0) {
        return false;
    }
    if (!m_idsAscend) {
        m_idTail.insert(Id, position);
        // Placing each Id into the sorted vector would shift its contents every time. The tail
        // gathers 65536 Ids instead, which are sorted by themselves and merged in one pass. This
        // branch appends the record itself and returns, so that it is not added twice.
        if (m_idTail.size() >= 65536) {
            const size_t mid = m_byId.size();
            for (auto it = m_idTail.cbegin(); it != m_idTail.cend(); ++it)
                m_byId.push_back(it.value());
            const auto byId = [this](qint32 a, qint32 b) { return m_recs[size_t(a)].id < m_recs[size_t(b)].id; };
            m_recs.push_back({Id, day, look}); // the comparison reads the new record too
            std::sort(m_byId.begin() + qsizetype(mid), m_byId.end(), byId);
            std::inplace_merge(m_byId.begin(), m_byId.begin() + qsizetype(mid), m_byId.end(), byId);
            m_idTail.clear();
            m_dayIndex[day].push_back(position);
            return true;
        }
    }
    m_recs.push_back({Id, day, look});
    // New positions are higher than all before them, so adding at the back keeps the day's list
    // ascending, as moveInDayIndex and ItemsOnDays need it.
    m_dayIndex[day].push_back(position);
    return true;
}

quint32 CScheduleCol::lookOf(double time, int length, bool event, const QString& category, const QString& room,
                             const QString& provider) {
    // Equality and hash leave out the three list positions, so a candidate can be compared before
    // those are looked up. They are found once, for a new look, and later rows alike share them.
    Look l;
    l.time = time;
    l.length = length;
    l.event = event;
    l.category = category;
    l.room = room;
    l.provider = provider;
    // Rows alike follow one another often.
    if (!m_looks.empty() && m_looks.back() == l)
        return quint32(m_looks.size() - 1);
    const auto it = m_lookIndex.constFind(l);
    if (it != m_lookIndex.constEnd())
        return *it;
    // Only a new look can raise this, as the length is part of what makes two looks equal.
    m_longest = std::max(m_longest, length);
    l.categoryIndex = SpecialCategoryIndex(category);
    l.roomIndex = SpecialRoomIndex(room);
    l.providerIndex = SpecialProviderIndex(provider);
    m_looks.push_back(l);
    m_lookIndex.insert(l, quint32(m_looks.size() - 1));
    return quint32(m_looks.size() - 1);
}

QString CScheduleCol::tipOf(const QString& text, const QString& category, const QString& room,
                            const QString& provider) const {
    // Provider, room and category lines over an empty line and the text; the text alone
    // when none of them has a value.
    if (category.isEmpty() && room.isEmpty() && provider.isEmpty())
        return text;
    const QChar cr(13);
    const QLatin1String colon(": ");
    QString tip;
    // The 10 covers three separators with their line ends (3 x 3) and the end of the empty line
    // (1).
    tip.reserve(text.size() + category.size() + room.size() + provider.size() + m_categoryHeader.size() +
                m_roomHeader.size() + m_providerHeader.size() + 10);
    const auto line = [&](const QString& heading, const QString& value) {
        if (!value.isEmpty())
            tip.append(heading).append(colon).append(value).append(cr);
    };
    line(m_providerHeader, provider);
    line(m_roomHeader, room);
    line(m_categoryHeader, category);
    // Each heading line already ends in a carriage return, so this second one makes the empty
    // line.
    tip.append(cr).append(text);
    return tip;
}

// Writes the fields directly: the setters would mark the appointment changed, and letGo would then
// move it to m_kept instead of letting it go.
CScheduleCol::ElPtr CScheduleCol::make(int position) const {
    const Rec& r = m_recs[size_t(position)];
    const Look& l = m_looks[r.look];
    QString text;
    if (m_rowSource && !m_runs.empty()) {
        // The search stops at the first run starting after the position, so the run before it is
        // the one that covers it. With runs {0, 100} and {5, 300}, position 7 falls in the second
        // and reads row 300 + (7 - 5) = 302.
        auto run = std::upper_bound(m_runs.begin(), m_runs.end(), position,
                                    [](int p, const RowRun& x) { return p < x.position; });
        if (run != m_runs.begin()) {
            --run;
            text = m_rowSource(run->row + (position - run->position));
        }
    }
    auto el = std::make_shared<CScheduleEl>();
    el->m_startDate = r.day;
    el->m_startTime = Globals::GetTime(l.time);
    el->m_length = l.length < 1 ? 1 : l.length;
    el->m_displayText = text;
    el->m_id = r.id;
    el->m_category = l.category;
    el->m_categoryIndex = l.categoryIndex;
    el->m_room = l.room;
    el->m_roomIndex = l.roomIndex;
    el->m_isEvent = l.event;
    el->m_provider = l.provider;
    el->m_providerIndex = l.providerIndex;
    el->m_toolTipText = tipOf(text, l.category, l.room, l.provider);
    el->m_containerPosition = position + 1;
    return el;
}

CScheduleCol::ElPtr CScheduleCol::elementAt(int position, bool shown) const {
    const int id = m_recs[size_t(position)].id;
    // What is in m_kept was added whole or changed, and could not be made again from its record,
    // so it goes before anything else.
    if (const auto it = m_kept.constFind(id); it != m_kept.constEnd())
        return *it;
    ElPtr el;
    if (const auto it = m_live.constFind(id); it != m_live.constEnd()) {
        el = *it;
    } else {
        el = make(position);
        m_live.insert(id, el);
        // The local el is a second owner at this point, so letGo cannot drop the appointment just
        // made.
        if (m_live.size() >= m_liveLimit)
            letGo();
    }
    if (shown)
        el->m_shown = m_shownStamp;
    return el;
}

void CScheduleCol::letGo() const {
    // m_kept is not mutable although this method is const, hence the cast. A changed appointment
    // moves there from m_live, because making it anew from its record would lose the change.
    auto* self = const_cast<CScheduleCol*>(this);
    for (auto it = m_live.begin(); it != m_live.end();) {
        const ElPtr& el = it.value();
        if (el->IsChanged()) {
            self->m_kept.insert(it.key(), el);
            it = m_live.erase(it);
        } else if (el->m_shown != m_shownStamp && el.use_count() == 1) {
            // A use count of 1 means that m_live is the only owner. An appointment held elsewhere
            // has to stay, or the next request would make a second object for the same Id.
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    // Doubling what is left spaces the sweeps out: if 3000 stay, the next comes at 6000; if 500
    // stay, at 4096. With a fixed limit and many appointments held, each one newly made would
    // start a full sweep.
    m_liveLimit = std::max<int>(4096, int(m_live.size()) * 2);
}

void CScheduleCol::moveInDayIndex(int position, qint32 day) const {
    Rec& r = const_cast<Rec&>(m_recs[size_t(position)]);
    if (r.day == day)
        return;
    // The record's day must name the list that holds its position, since the removal looks there;
    // that is why it is updated last, once the position is in its new list.
    const auto old = m_dayIndex.find(r.day);
    if (old != m_dayIndex.end()) {
        DayPositions& list = old.value();
        const auto it = std::lower_bound(list.begin(), list.end(), position);
        if (it != list.end() && *it == position)
            list.erase(it);
        if (list.empty())
            m_dayIndex.erase(old);
    }
    DayPositions& list = m_dayIndex[day];
    // Inserted in order rather than at the back, since a moved appointment may come before those
    // already on that day: position 3 moving to a day with {1, 8} gives {1, 3, 8}.
    list.insert(std::lower_bound(list.begin(), list.end(), position), position);
    r.day = day;
}

void CScheduleCol::followMoves() const {
    // The counter is shared by all appointments, so a date changed in another collection also
    // causes a pass here, which then finds nothing to move.
    const unsigned long long now = CScheduleEl::StartDateGeneration();
    if (m_dayIndexGeneration == now)
        return;
    // Only an appointment that exists as such can have moved: the kept and the made ones.
    for (const QHash<int, ElPtr>* held : std::initializer_list<const QHash<int, ElPtr>*>{&m_kept, &m_live})
        for (const ElPtr& el : *held) {
            const int position = el->ContainerPosition() - 1;
            m_longest = std::max(m_longest, el->Length());
            // Position and Id can both be set from outside, so they are checked against the record
            // before the index is touched.
            if (position >= 0 && position < Count() && m_recs[size_t(position)].id == el->Id())
                moveInDayIndex(position, dayOf(el->StartDate()));
        }
    m_dayIndexGeneration = now;
}

QList<CScheduleCol::ElPtr> CScheduleCol::ItemsOnDays(double first, double last) const {
    return ItemsOnDays(first, last, std::numeric_limits<int>::max(), nullptr);
}

QList<CScheduleCol::ElPtr> CScheduleCol::ItemsOnDays(double first, double last, int perDay,
                                                     QList<int>* dayCounts) const {
    followMoves();
    // Time parts are dropped at both ends, and both days are included: 45000.5 to 45002.25 covers
    // days 45000 to 45002, which makes three counts.
    const qint64 from = static_cast<qint64>(std::floor(first)), to = static_cast<qint64>(std::floor(last));
    if (dayCounts)
        dayCounts->fill(0, to >= from ? to - from + 1 : 0);
    if (to < from)
        return {};
    QList<int> positions;
    const auto end = m_dayIndex.upperBound(to);
    for (auto it = m_dayIndex.lowerBound(from); it != end; ++it) {
        // A day's positions are ascending: its first ones come first in the collection too.
        const DayPositions& day = it.value();
        // A perDay below 0 takes none and one above the day's size takes the whole day; the count
        // stored below is the full one either way.
        const auto shown = day.begin() + std::clamp<qsizetype>(perDay, 0, qsizetype(day.size()));
        for (auto p = day.begin(); p != shown; ++p)
            positions.append(*p);
        if (dayCounts)
            (*dayCounts)[it.key() - from] = static_cast<int>(day.size());
    }
    // The walk went day by day, so positions from different days have to be brought back into
    // collection order.
    std::sort(positions.begin(), positions.end());
    // Another span of days lets go what the last one made.
    if (from != m_shownFrom || to != m_shownTo) {
        m_shownFrom = from;
        m_shownTo = to;
        // Raising the stamp before the sweep makes all earlier marks stale. Unheld appointments go
        // even from days that both spans share, and are made again below; asking for the same span
        // again skips this and finds them in m_live.
        ++m_shownStamp;
        letGo();
    }
    QList<ElPtr> out;
    out.reserve(positions.size());
    for (int p : positions)
        out.append(elementAt(p, true));
    return out;
}

QList<CScheduleCol::ElPtr> CScheduleCol::HeldItems() const {
    // No Id is in both hashes: elementAt makes an appointment only when m_kept lacks it, and letGo
    // moves rather than copies. None is therefore listed twice.
    QList<ElPtr> out;
    out.reserve(m_kept.size() + m_live.size());
    for (const QHash<int, ElPtr>* held : std::initializer_list<const QHash<int, ElPtr>*>{&m_kept, &m_live})
        for (const ElPtr& el : *held)
            out.append(el);
    std::sort(out.begin(), out.end(),
              [](const ElPtr& a, const ElPtr& b) { return a->ContainerPosition() < b->ContainerPosition(); });
    return out;
}

bool CScheduleCol::AddSpecial(int Id, double dtStartDate, const QString& sRoom, double dtStartTime, int lLength,
                              const QString& sDisplayText, const QString& sCategory, const QString& sProvider,
                              int lngColStartTime) {
    ElPtr el = Add(Id, QString(), dtStartDate, sRoom, dtStartTime, lLength, sDisplayText, sCategory);
    if (!el)
        return false;
    // The event flag and provider are set on the object only. The shared look stays without them,
    // which is enough because an appointment in m_kept is not made from its record.
    el->m_isEvent = lngColStartTime == -1;
    el->m_provider = sProvider;
    el->m_providerIndex = SpecialProviderIndex(sProvider);
    el->m_toolTipText = tipOf(sDisplayText, sCategory, sRoom, sProvider);
    return true;
}

bool CScheduleCol::AddRow(int Id, double dtStartDate, const QString& sRoom, double dtStartTime, int lLength,
                          const QString& sCategory, const QString& sProvider, int lngColStartTime, qint64 row) {
    followMoves(); // an earlier appointment's move stays apart from this one's day
    const int position = Count();
    if (!append(Id, dayOf(dtStartDate),
                lookOf(Globals::GetTime(dtStartTime), lLength, lngColStartTime == -1, sCategory, sRoom, sProvider)))
        return false;
    // A run is opened only where the numbering breaks: after run {0, 10}, position 3 with row 13
    // continues it, while row 20 opens {3, 20}.
    if (m_runs.empty() || m_runs.back().row + (position - m_runs.back().position) != row)
        m_runs.push_back({position, row});
    return true;
}

CScheduleCol::ElPtr CScheduleCol::Add(int Id, const QString& sName, double dtStartDate, const QString& sRoom,
                                      double dtStartTime, int lLength, const QString& sDisplayText,
                                      const QString& sCategory) {
    followMoves();
    const int position = Count();
    const qint32 day = dayOf(dtStartDate);
    // An appointment added whole gets a record and a look as well, since Count, the Id lookup, the
    // day index and m_longest work from these.
    if (!append(Id, day, lookOf(Globals::GetTime(dtStartTime), lLength, false, sCategory, sRoom, QString())))
        return nullptr;
    auto el = std::make_shared<CScheduleEl>();
    el->m_name = sName;
    el->m_startDate = Globals::GetDate(dtStartDate);
    el->m_startTime = Globals::GetTime(dtStartTime);
    el->m_length = lLength < 1 ? 1 : lLength;
    el->m_displayText = sDisplayText;
    el->m_id = Id;
    el->m_category = sCategory;
    el->m_categoryIndex = SpecialCategoryIndex(sCategory);
    el->m_room = sRoom;
    el->m_roomIndex = SpecialRoomIndex(sRoom);
    el->m_containerPosition = position + 1;
    m_kept.insert(Id, el);
    return el;
}

void CScheduleCol::Clear(bool bSaveLists) {
    if (m_kept.size() > 50000) {
        // A million appointments take the better part of a second to free: a worker frees
        // them (plain values only), and the window goes on.
        auto old = std::make_shared<QHash<int, ElPtr>>(std::move(m_kept));
        // Moving the pointer into the lambda leaves the worker as the hash's only owner, so the
        // freeing happens there and not here.
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
    }
    m_kept.clear();
    m_live.clear();
    if (m_recs.size() > 200000) {
        // Millions of records and their day index (plain values only) are freed aside; with
        // no thread to be had, the lambda going frees them here.
        struct Records {
            std::deque<Rec> recs;
            std::vector<qint32> byId;
            QHash<qint32, qint32> idTail;
            std::vector<RowRun> runs;
            QMap<qint64, DayPositions> days;
        };
        auto old = std::make_unique<Records>(Records{std::move(m_recs), std::move(m_byId), std::move(m_idTail),
                                                     std::move(m_runs), std::move(m_dayIndex)});
        win::FreeAside([old = std::move(old)]() mutable { old.reset(); });
    }
    // Swapping with a fresh container gives up the memory, which clear() need not do, and puts a
    // container moved from above into a known empty state. The looks go along with the records,
    // whose look numbers index them.
    std::deque<Rec>().swap(m_recs);
    std::vector<qint32>().swap(m_byId);
    m_idTail.clear();
    m_idsAscend = true;
    std::vector<Look>().swap(m_looks);
    m_lookIndex.clear();
    std::vector<RowRun>().swap(m_runs);
    m_rowSource = nullptr;
    // A span from 1 to 0 matches no query, as ItemsOnDays returns early when the end lies before
    // the start, so the first query after Clear counts as a new span.
    m_shownFrom = 1;
    m_shownTo = 0;
    ++m_shownStamp;
    m_liveLimit = 4096;
    m_longest = 0;
    m_dayIndex.clear();
    // An empty index has no earlier moves to catch up with, so the next followMoves can skip them.
    m_dayIndexGeneration = CScheduleEl::StartDateGeneration();
    if (bSaveLists)
        return;
    // The name indexes hold slots in the lists, so both are emptied together; an index left behind
    // would answer positions that have no entry.
    m_categoryIndex.clear();
    m_providerIndex.clear();
    m_roomIndex.clear();
    m_categories.clear();
    m_providers.clear();
    m_rooms.clear();
}

int CScheduleCol::ItemContainerPosition(int Id) const { return positionOf(Id) + 1; }

CScheduleCol::ElPtr CScheduleCol::Item(int Id) const {
    const int position = positionOf(Id);
    if (position < 0) {
        const vb::Error e = vb::Error::invalidProcedureCall();
        Globals::ReportError(e.number(), e.description() + QStringLiteral("\r\nId: ") + QString::number(Id), kModule,
                             QStringLiteral("Item"));
        return nullptr;
    }
    followMoves();
    // Marked as shown even if its day is not on show, so sweeps leave it in m_live until the span
    // of days changes.
    return elementAt(position, true);
}

CScheduleCol::ElPtr CScheduleCol::ItemByCount(int Index) const {
    if (Index < 1 || Index > Count())
        return nullptr;
    // Left unmarked, so that a sweep during a long walk can let it go.
    return elementAt(Index - 1, false);
}
