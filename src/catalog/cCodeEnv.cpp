/*
 * Turns one zipped, line-based catalog record into typed tables and answers lookups on them.
 * InitCatConfig fetches the row and hands its bytes to parseCached, which copies the tables from a
 * process-wide cache or has CatConfigCopyToArray parse them. The parser sends each line by its
 * leading code to a loader and, once the field definitions are in, derives the rule tables from
 * them. Pick lists and the control index come from callers instead; loading empties the pick
 * lists, so they have to be added afterwards. Values that could not be converted are kept as
 * invalid variants, which the getters answer as "", 0 or false.
 */
#include "catalog/cCodeEnv.h"

#include "catalog/CodeEnvScripts.h"
#include "catalog/CompiledValues.h"
#include "catalog/ConfigReaders.h"
#include "core/CZipTool.h"
#include "core/FieldKinds.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QMutex>

#include <cmath>

using namespace catalog::compiled;

namespace {

enum SlotType { tText, tLong, tBool, tDate };

// Text that cannot be read as the wanted type gives an invalid variant, not an error, so one bad
// value does not stop a load. Any type other than the three cases passes the text through
// unchanged.
QVariant convert(const QString& text, int type) {
    switch (type) {
        case tLong:
            if (const auto n = toLong(text))
                return *n;
            return QVariant();
        case tBool:
            if (const auto b = toBool(text))
                return *b;
            return QVariant();
        case tDate:
            if (const auto d = toDate(text))
                return *d;
            return QVariant();
        default: return text;
    }
}

// Types of the 19 catalog values, slot by slot.
constexpr int kCatalogTypes[19] = {tLong, tText, tText, tText, tText, tText, tText, tLong, tBool, tLong,
                                   tLong, tText, tText, tLong, tLong, tLong, tBool, tLong, tText};

// The general-line positions kept, with their types.
int generalType(int position) {
    // Positions count the comma-separated columns with the line code at 0, and m_general is
    // indexed by the same number. A position missing here is dropped while loading, so a new
    // getter in the header needs its position listed here with the matching type.
    switch (position) {
        case 24:
        case 25:
        case 26:
        case 35:
        case 39:
        case 42:
        case 54:
        case 57:
        case 60:
        case 63:
        case 66: return tBool;
        case 40:
        case 41:
        case 43:
        case 58:
        case 59:
        case 61:
        case 62:
        case 64:
        case 67: return tLong;
        case 44:
        case 55:
        case 56:
        case 65: return tText;
        default: return -1;
    }
}

// Toolbar column k from its XB position: 4+k (0-12), 5+k (13-14), 6+k (15-37).
int toolbarSlotOf(int position) {
    // Positions 17 and 20 belong to no column, hence the growing offset: 16 gives 12, 18 gives 13,
    // 19 gives 14, 21 gives 15 and 43 gives 37. LoadSlotRecord skips a position answered with -1.
    if (position >= 4 && position <= 16)
        return position - 4;
    if (position == 18 || position == 19)
        return position - 5;
    if (position >= 21 && position <= 43)
        return position - 6;
    return -1;
}

// Takes the column that toolbarSlotOf returns, not the line position: position 18 is column 13 and
// so a number.
int toolbarTypeOf(int column) {
    switch (column) {
        case 0:
        case 5:
        case 8:
        case 11:
        case 12:
        case 13:
        case 14:
        case 19:
        case 20:
        case 24:
        case 25:
        case 31: return tLong;
        case 4:
        case 6:
        case 10:
        case 26: return tBool;
        default: return tText;
    }
}

// Schedule slot types: 0 text, 1 date, 2 flag, 3-7 text, 8 number, 9 text, 10 number, 11-17 text.
int scheduleTypeOf(int slot) {
    switch (slot) {
        case 1: return tDate;
        case 2: return tBool;
        case 8:
        case 10: return tLong;
        default: return tText;
    }
}

// Flags are spelled out here because QVariant's own text for them is lower case, "true" and
// "false".
QString slotText(const QVariant& v) {
    if (!v.isValid())
        return QString();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return valueText(v);
}

} // namespace

cCodeEnv::cCodeEnv() = default;

// The reset gives up this object's share only; the host ends here if nobody else holds the pointer
// handed out by scriptHost().
cCodeEnv::~cCodeEnv() {
    // The script host goes first: it may still look at the tables while it ends.
    m_scriptHost.reset();
}

// ---- Loading ----

bool cCodeEnv::InitCatConfig(long nCat, const ado::Connection& conCur, bool bSystemMode) {
    // Must be set before parseCached runs, since the flag is part of the cache key.
    m_bSystemMode = bSystemMode;
    m_conn = conCur;
    bool result = false;
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(nCat, conCur, bSystemMode, ado::adLockReadOnly);
    if (!rs)
        return false;
    try {
        const QVariant config = rs->Fields(QStringLiteral("qzConfig")).Value();
        // A null record returns before any table is touched, so the object keeps what it held.
        if (vb::IsNull(config))
            return false;
        // The result is stored before the layout is read: if reading qzLD throws, a parsed record
        // still counts as accepted and m_defaultLayout keeps its former value.
        result = parseCached(nCat, config.toByteArray());
        const QVariant layout = rs->Fields(QStringLiteral("qzLD")).Value();
        m_defaultLayout = vb::IsNull(layout) ? QByteArray() : layout.toByteArray();
    } catch (const std::exception&) {
        // No row, or a column that cannot be read: the result reached so far stands.
    }
    return result;
}

namespace {

// Tuple of values from a tuple of references.
template <class T> struct Values;
// parsedTables() yields a tuple of references into one object. Dropping the references gives the
// cache a tuple that owns its copies; keeping them would tie an entry to the object that did the
// parse.
template <class... A> struct Values<std::tuple<A&...>> { using type = std::tuple<A...>; };

} // namespace

// Opening a catalog parses its compiled record each time a window makes its object, and
// the parse is most of that time. The last parse of each catalog and set is kept with
// the bytes it came from: a rebuilt catalog (here or by another session) has other
// bytes and is parsed again, so nothing stale is ever handed out.
bool cCodeEnv::parseCached(long nCat, const QByteArray& zipped) {
    using Tables = Values<decltype(parsedTables())>::type;
    // Held as const through a shared pointer, so a thread can go on copying from an entry while
    // another replaces it in the cache.
    struct Parsed {
        QByteArray zipped;
        Tables tables;
    };
    // Both statics are shared by all cCodeEnv objects. Catalog 12 has the key "12-1" in system
    // mode and "12-0" otherwise, and each key holds one entry, which a newer parse replaces.
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const Parsed>> cache;
    const QString key = QStringLiteral("%1-%2").arg(nCat).arg(m_bSystemMode ? 1 : 0);
    std::shared_ptr<const Parsed> hit;
    {
        // The lock covers only the lookup. The shared pointer keeps the entry alive, so the byte
        // comparison and the copying of the tables do not hold up other threads.
        const QMutexLocker locked(&lock);
        hit = cache.value(key);
    }
    if (hit && hit->zipped == zipped) {
        // Pick lists are not part of parsedTables(), so a hit has to empty them itself to leave
        // the same state as a fresh parse.
        m_picks.clear();
        // Assigning to the tuple of references writes through to the members. A table that the
        // parser fills but parsedTables() does not name would keep its old content on a hit.
        parsedTables() = hit->tables;
        return true;
    }
    // The parser empties the array it is given, while the original bytes are still needed for the
    // cache entry.
    QByteArray bytes = zipped;
    // A failed parse is not cached, so the next attempt parses again. The tables have usually been
    // cleared by then, not restored.
    if (!CatConfigCopyToArray(bytes))
        return false;
    // Two threads that miss at the same time both parse; the later insert simply replaces the
    // earlier one.
    auto parsed = std::make_shared<Parsed>(Parsed{zipped, parsedTables()});
    const QMutexLocker locked(&lock);
    cache.insert(key, std::move(parsed));
    return true;
}

// Works straight on the members in three passes: read the counts from the closing line, compare
// them with the lines present, then load line by line. The old tables go first, so a rejected
// record leaves them empty instead of showing the previous catalog.
bool cCodeEnv::CatConfigCopyToArray(QByteArray& bytConfig) {
    const QString text = CZipTool().UnZipData(bytConfig);
    bytConfig.clear();
    CatDet = CCatDet();
    clearTables();

    const auto notCorrect = [] {
        ui::MsgBox(QStringLiteral("Catalog information is not correct.  Please rebuild."), ui::vbExclamation,
                   QStringLiteral("Catalog Error"));
        return false;
    };
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // XA has to open the very last piece of the split. A line break after it would add an empty
    // last piece and the record would be refused.
    if (text.isEmpty() || lines.last().split(QLatin1Char(',')).first() != QLatin1String("XA"))
        return notCorrect();

    const QStringList counts = lines.last().split(QLatin1Char(','));
    // The index is the column in the XA line and also the index into codes. "XA,12,3,2,0,9,1,4"
    // announces 12 XD, 3 XF, 2 XL, 9 XB, 1 XR and 4 XT lines. Column 4 has no code but must still
    // be a number.
    long count[8] = {};
    for (int i = 1; i <= 7; ++i) {
        bool ok = false;
        // A missing column leaves ok false, so a short XA line fails just like one with unreadable
        // text. This exit shows no message box.
        count[i] = i < counts.size() ? counts[i].trimmed().toLong(&ok) : 0;
        if (!ok)
            return false;
    }
    // The counts size the tables, but stored data is not trusted with memory: a count may
    // pad with empty records only so far beyond the lines actually present.
    constexpr long kCountSlack = 1000;
    static const char* const codes[8] = {nullptr, "XD", "XF", "XL", nullptr, "XB", "XR", "XT"};
    long present[8] = {};
    for (const QString& line : lines) {
        // On a line without a comma indexOf gives -1, and left(-1) returns the whole line, so a
        // bare code is counted too.
        const QStringView code = QStringView(line).left(line.indexOf(QLatin1Char(',')));
        for (int i = 1; i <= 7; ++i)
            if (codes[i] && code == QLatin1String(codes[i]))
                ++present[i];
    }
    // With 5 lines present a count of 1005 passes and 1006 is refused. Negative counts pass this
    // test; LoadSlotRecord treats them as 0.
    for (int i = 1; i <= 7; ++i)
        if (codes[i] && count[i] > present[i] + kCountSlack)
            return notCorrect();

    // Lines are split before their columns are decoded, so a comma produced by decodeText cannot
    // shift the positions. Codes not tested below, XA among them, are skipped.
    for (const QString& line : lines) {
        const QStringList cols = line.split(QLatin1Char(','));
        const QString& code = cols.first();
        if (code == QLatin1String("XD"))
            CatDet.DbAddCatDetRow(cols, count[1]);
        else if (code == QLatin1String("XG"))
            LoadGeneralRecord(cols);
        else if (code == QLatin1String("XF"))
            LoadSlotRecord(
                m_filters, m_filterLast, cols, count[2], 2, [](int p) { return p == 4 || p == 5 ? p - 4 : -1; },
                [](int) { return tText; });
        else if (code == QLatin1String("XL"))
            LoadSlotRecord(
                m_commands, m_commandLast, cols, count[3], 4, [](int p) { return p >= 5 && p <= 8 ? p - 5 : -1; },
                [](int) { return tText; });
        else if (code == QLatin1String("XS"))
            LoadScheduleRecord(cols);
        else if (code == QLatin1String("XB"))
            LoadSlotRecord(m_toolbars, m_toolbarLast, cols, count[5], 38, toolbarSlotOf, toolbarTypeOf);
        else if (code == QLatin1String("XR"))
            catalog::LoadFormRowRecord(m_formRows, cols, count[6]);
        else if (code == QLatin1String("XT"))
            LoadSlotRecord(
                m_tabs, m_tabLast, cols, count[7], 5, [](int p) { return p >= 3 && p <= 7 ? p - 3 : -1; },
                [](int s) { return s == 0 || s == 2 ? tLong : tText; });
        else if (code == QLatin1String("XC"))
            LoadCatalogRecord(cols);
    }

    // Has to wait until the loop is over, because the rules are derived from all the XD rows in
    // CatDet.
    BuildFieldRules();
    return true;
}

// Position p fills slot p - 2 and takes its type from the same slot: position 9 is slot 7, a
// number, which nIcon reads. Filling with empty variants first means a short line leaves its
// missing slots unset.
void cCodeEnv::LoadCatalogRecord(const QStringList& cols) {
    m_catalog.fill(QVariant());
    for (int p = 2; p < cols.size() && p <= 20; ++p)
        m_catalog[size_t(p - 2)] = convert(decodeText(cols[p]), kCatalogTypes[p - 2]);
}

// Unlike the catalog line, values stay under their own position, up to 67. A value that does not
// convert is not stored, so the slot keeps what it had, which is empty after clearTables.
void cCodeEnv::LoadGeneralRecord(const QStringList& cols) {
    for (int p = 2; p < cols.size() && p < int(m_general.size()); ++p) {
        const int type = generalType(p);
        if (type < 0)
            continue;
        const QVariant v = convert(decodeText(cols[p]), type);
        if (v.isValid())
            m_general[size_t(p)] = v;
    }
}

// Appends one line to a table; last serves both as the position of the newest record and, at -1,
// as the sign that the table still needs its size. With a count of 3 the first line creates three
// empty records and fills record 0, and a fourth line adds an empty record 3. clearTables must
// therefore reset table and counter together.
void cCodeEnv::LoadSlotRecord(std::vector<SlotRecord>& table, int& last, const QStringList& cols, long count,
                              int columns, const std::function<int(int)>& slotOf,
                              const std::function<int(int)>& typeOf) {
    if (last == -1)
        table.assign(size_t(std::max(0L, count)), SlotRecord(size_t(columns)));
    ++last;
    // A line beyond the announced count keeps an empty record, so every position up to
    // the counter reads as "", 0 or false.
    if (last >= int(table.size())) {
        table.resize(size_t(last) + 1, SlotRecord(size_t(columns)));
        return;
    }
    SlotRecord& rec = table[size_t(last)];
    for (int p = 2; p < cols.size(); ++p) {
        // slotOf maps a line position to a slot, while typeOf is asked about the slot, not the
        // position. Positions without a slot are ignored.
        const int slot = slotOf(p);
        if (slot >= 0 && slot < columns)
            rec[size_t(slot)] = convert(decodeText(cols[p]), typeOf(slot));
    }
}

// There is a single schedule record, so a later XS line replaces an earlier one and the last
// position is 0. Values start at position 3: position 4 is slot 1, the date.
void cCodeEnv::LoadScheduleRecord(const QStringList& cols) {
    m_schedule.assign(18, QVariant());
    m_scheduleLast = 0;
    for (int p = 3; p < cols.size() && p <= 20; ++p)
        m_schedule[size_t(p - 3)] = convert(decodeText(cols[p]), scheduleTypeOf(p - 3));
}

// CatDet is not reset here; the parser does that beside its call. The control index, icon,
// watermarks and default layout are not tables of the compiled record and stay.
void cCodeEnv::clearTables() {
    m_catalog.fill(QVariant());
    m_general.fill(QVariant());
    m_picks.clear();
    m_customCells.clear();
    m_mustInput.clear();
    m_setRules.clear();
    m_toolbars.clear();
    m_commands.clear();
    m_tabs.clear();
    m_filters.clear();
    m_schedule.clear();
    m_toolbarLast = m_commandLast = m_tabLast = m_filterLast = m_scheduleLast = -1;
    m_formRows.clear();
}

// ---- Catalog and general values ----

QVariant cCodeEnv::catalogValue(int slot) const {
    return slot >= 0 && slot < int(m_catalog.size()) ? m_catalog[size_t(slot)] : QVariant();
}

// These getters use fixed slots inside the 19-slot array, so they need no range check. An unset
// slot reads as 0, false or "".
long cCodeEnv::nCatalog() const { return m_catalog[0].toInt(); }
QString cCodeEnv::strCatalogType() const { return m_catalog[1].toString(); }
QString cCodeEnv::strDataSource() const { return m_catalog[2].toString(); }
QString cCodeEnv::strToolbarName() const { return m_catalog[3].toString(); }
QString cCodeEnv::strCollection() const { return m_catalog[4].toString(); }
QString cCodeEnv::strSchedule() const { return m_catalog[6].toString(); }
long cCodeEnv::nIcon() const { return m_catalog[7].toInt(); }
bool cCodeEnv::bObjectFlag() const { return m_catalog[8].toBool(); }
long cCodeEnv::lngDescColumn() const { return m_catalog[10].toInt(); }
QString cCodeEnv::strScreenName() const { return m_catalog[12].toString(); }
QString cCodeEnv::strRowFormat() const { return m_catalog[18].toString(); }

// The position is not checked and must lie within 0..67. One that generalType does not list reads
// as false, 0 or "" because nothing is stored there.
bool cCodeEnv::generalBool(int position) const { return m_general[size_t(position)].toBool(); }
long cCodeEnv::generalLong(int position) const { return m_general[size_t(position)].toInt(); }
QString cCodeEnv::generalText(int position) const { return m_general[size_t(position)].toString(); }

// Top() is the last row position, hence the inclusive loop.
int cCodeEnv::CatDetFindName(const QString& strFieldName) const {
    for (int n = 0; n <= CatDet.Top(); ++n)
        if (CatDet.row(n).qzFieldName == strFieldName)
            return n;
    return -1;
}

// ---- Field rule tables ----

void cCodeEnv::BuildFieldRules() {
    m_customCells.clear();
    m_mustInput.clear();
    m_setRules.clear();
    m_picks.clear();
    for (int n = 0; n <= CatDet.Top(); ++n) {
        const CatDetRow& f = CatDet.row(n);
        // Only fields that are shown in the grid, have a data type and are not amend-only get a
        // must-input entry; the flag alone is not enough.
        if (f.qzMustInput && f.qzVisibleInGrid && !f.qzFieldDataType.isEmpty() && !f.qzFieldAmendOnly) {
            QString prompt = f.qzFieldPrompt;
            // Only the first '&' is taken out: "&Name" becomes "Name", and "A&B&C" becomes "AB&C".
            const int amp = prompt.indexOf(QLatin1Char('&'));
            if (amp >= 0)
                prompt.remove(amp, 1);
            m_mustInput.push_back({f.qzFieldName, prompt.trimmed(), f.qzMustInputErrorMsg});
        }
        const int kind = modMain::GetFieldKind(f.qzFieldDataType, f.qzFormatName);
        switch (kind) {
            case modMain::kindOle:
            case modMain::kindPassword:
            case modMain::kindColor:
            case modMain::kindHtml:
            case modMain::kindImage:
            case modMain::kindBlob: m_customCells.push_back({f.qzFieldName, kind}); break;
            default: break;
        }
        // A field may have both lists; its enable rules then come before its disable rules in the
        // SF table.
        AddFieldSetRules(f.qzFieldName, f.qzEnableIfFieldSet, true);
        AddFieldSetRules(f.qzFieldName, f.qzDisableIfFieldSet, false);
    }
}

// Makes one rule per comma-separated item, split at its first '='. "Status=Open, Owner" gives a
// rule on Status with condition "Open" and one on Owner with an empty condition; "A=B=C" gives
// condition "B=C". A condition cannot contain a comma, as that would start another item.
void cCodeEnv::AddFieldSetRules(const QString& actOnField, const QString& ruleText, bool bEnableIfSet) {
    if (ruleText.trimmed().isEmpty())
        return;
    for (const QString& item : ruleText.split(QLatin1Char(','))) {
        SetRule r;
        r.actOnField = actOnField;
        r.enable = bEnableIfSet;
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            r.controlField = item.left(eq).trimmed();
            r.condition = item.mid(eq + 1).trimmed();
        } else {
            r.controlField = item.trimmed();
        }
        m_setRules.push_back(r);
    }
}

void cCodeEnv::DDAddNext(const QString& strFieldName, long nCatDD, long nLinkRep, long nLinkCol,
                         const QString& strSQLDD, bool bEnforce, const QString& strFormatRow, long nColorCol,
                         bool blnUnderSort, const QString& strPickData) {
    // The values are matched to the members of PickEntry by order alone, so a reordered or
    // inserted member must be followed here.
    PickEntry e{strFieldName, nCatDD,       nLinkRep,  nLinkCol,     strSQLDD,
                bEnforce,     strFormatRow, nColorCol, blnUnderSort, {}};
    const QStringList parts = strPickData.isEmpty() ? QStringList() : strPickData.split(QLatin1Char('^'));
    // Nine '^'-separated parts describe one pick column, and rounding absorbs a few too many or
    // too few. 19 parts make 2 columns, 14 also make 2, with the missing parts read as empty, and
    // 4 make none.
    const int nCols = int(std::lround(parts.size() / 9.0));
    for (int c = 0; c < nCols; ++c) {
        // p counts from 1, like the pc... constants: part 3 of the second column (c = 1) is
        // element 9 + 3 - 1 = 11.
        const auto part = [&](int p) {
            const int i = 9 * c + p - 1;
            return i < parts.size() ? parts[i] : QString();
        };
        PickColumn col;
        col.name = decodeText(part(1));
        col.shortPrompt = decodeText(part(2));
        col.dataType = part(3);
        col.formatName = decodeText(part(4));
        col.gridFormat = decodeText(part(5));
        col.width = toLong(part(6)).value_or(0);
        col.maxChars = toLong(part(7)).value_or(0);
        col.displayChars = toLong(part(8)).value_or(0);
        col.gridColWidth = toLong(part(9)).value_or(0);
        e.columns.push_back(col);
    }
    m_picks.push_back(std::move(e));
}

// DDCount() is the last position, not a size, so nIndex equal to it is still valid.
int cCodeEnv::DDPickColCount(int nIndex) const {
    if (nIndex < 0 || nIndex > DDCount())
        throw vb::Error::subscriptOutOfRange();
    return int(m_picks[size_t(nIndex)].columns.size()) - 1;
}

// nPickRow selects the pick column and the last argument the part of it. A bad index gives an
// empty variant here, where DDPickColCount throws.
QVariant cCodeEnv::DDGetPickColVal(int nIndex, int nPickRow, int enuPickCol) const {
    if (nIndex < 0 || nIndex > DDCount())
        return QVariant();
    const auto& cols = m_picks[size_t(nIndex)].columns;
    if (nPickRow < 0 || nPickRow >= int(cols.size()))
        return QVariant();
    const PickColumn& c = cols[size_t(nPickRow)];
    switch (enuPickCol) {
        case pcName: return c.name;
        case pcShortPrompt: return c.shortPrompt;
        case pcDataType: return c.dataType;
        case pcFormatName: return c.formatName;
        case pcGridFormat: return c.gridFormat;
        case pcWidth: return c.width;
        case pcMaxChars: return c.maxChars;
        case pcDisplayChars: return c.displayChars;
        case pcGridColWidth: return c.gridColWidth;
        default: return QVariant();
    }
}

void cCodeEnv::DDGet(int nIndex, QString& strFieldName, long& nCatDD, long& nLinkRep, long& nLinkCol, QString& strSQLDD,
                     bool& bEnforce, QString& strFormatRow, long& nColorCol, bool& blnUnderSort) const {
    if (nIndex < 0 || nIndex > DDCount())
        return;
    const PickEntry& e = m_picks[size_t(nIndex)];
    strFieldName = e.strFieldName;
    nCatDD = e.nCatDD;
    nLinkRep = e.nLinkRep;
    nLinkCol = e.nLinkCol;
    strSQLDD = e.strSQLDD;
    bEnforce = e.bEnforce;
    strFormatRow = e.strFormatRow;
    nColorCol = e.nColorCol;
    blnUnderSort = e.blnUnderSort;
}

// The comparison is case-sensitive and the first entry wins when a field was added twice.
int cCodeEnv::DDFindName(const QString& strFieldName) const {
    for (size_t i = 0; i < m_picks.size(); ++i)
        if (m_picks[i].strFieldName == strFieldName)
            return int(i);
    return -1;
}

// A negative index gives false, so the -1 of DDFindName can be passed straight in; an index past
// the end is an error.
bool cCodeEnv::DDGetEnforce(int nIndex) const {
    if (nIndex < 0)
        return false;
    if (nIndex > DDCount())
        throw vb::Error::subscriptOutOfRange();
    return m_picks[size_t(nIndex)].bEnforce;
}

// Evaluates i more than once, so pass it nothing with side effects.
#define QZ_IN(table, i) ((i) >= 0 && (i) < int(table.size()))

QString cCodeEnv::CellCustomGetFieldName(int i) const {
    return QZ_IN(m_customCells, i) ? m_customCells[size_t(i)].name : QString();
}
long cCodeEnv::CellCustomGetType(int i) const { return QZ_IN(m_customCells, i) ? m_customCells[size_t(i)].kind : 0; }
QString cCodeEnv::MIGetFieldName(int i) const {
    return QZ_IN(m_mustInput, i) ? m_mustInput[size_t(i)].name : QString();
}
QString cCodeEnv::MIGetFieldPrompt(int i) const {
    return QZ_IN(m_mustInput, i) ? m_mustInput[size_t(i)].prompt : QString();
}
QString cCodeEnv::MIGetErrorMsg(int i) const {
    return QZ_IN(m_mustInput, i) ? m_mustInput[size_t(i)].message : QString();
}
bool cCodeEnv::SFGetEnableIfSet(int i) const { return QZ_IN(m_setRules, i) && m_setRules[size_t(i)].enable; }
QString cCodeEnv::SFGetControlField(int i) const {
    return QZ_IN(m_setRules, i) ? m_setRules[size_t(i)].controlField : QString();
}
QString cCodeEnv::SFGetActOnField(int i) const {
    return QZ_IN(m_setRules, i) ? m_setRules[size_t(i)].actOnField : QString();
}
QString cCodeEnv::SFGetCondition(int i) const {
    return QZ_IN(m_setRules, i) ? m_setRules[size_t(i)].condition : QString();
}

// ---- Control index ----

int cCodeEnv::IXGroupOf(int tokDataType) {
    using namespace modMain;
    // Kinds in the same group share one run of control positions. The results 0 to 10 index the 11
    // vectors of m_ixGroups, so a further group needs a larger array.
    switch (tokDataType) {
        case kindAlpha:
        case kindFormattedAlpha:
        case kindPassword: return 0;
        case kindNumeric:
        case kindCurrency: return 1;
        case kindBoolean: return 2;
        case kindDate: return 3;
        case kindTime:
        case kindDateTime: return 4;
        case kindMemo:
        case kindHtml: return 5;
        case kindOle: return 6;
        case kindColor: return 7;
        case kindImage: return 8;
        case kindImageLink:
        case kindBlob: return 9;
        case kindFileName: return 10;
        default: return -1;
    }
}

void cCodeEnv::IXAddNext(int nControlIndex, int tokDataType, int nArrayIndex, const QString& strFldName,
                         int nCatDetIndex) {
    // After IXDone further adds are ignored. The object is shared by the catalog's windows, and a
    // second pass would append the same controls again behind the first.
    if (m_ixDone)
        return;
    const int group = IXGroupOf(tokDataType);
    if (group < 0)
        return;
    // The form adds each group's controls in index order, so the next position is the index.
    m_ixGroups[size_t(group)].emplace_back(nArrayIndex, nCatDetIndex);
    const QString key = strFldName.toCaseFolded();
    // The first control added for a field name keeps the entry; later ones reach only their group.
    if (!m_ixNames.contains(key))
        m_ixNames.insert(key, nArrayIndex);
}

int cCodeEnv::IXGetArrayIndex(int nControlIndex, int tokDataType) const {
    const int group = IXGroupOf(tokDataType);
    if (group < 0)
        throw vb::Error::subscriptOutOfRange();
    const auto& g = m_ixGroups[size_t(group)];
    // 0 can also be a stored value, so it does not by itself tell a position outside the group.
    return QZ_IN(g, nControlIndex) ? g[size_t(nControlIndex)].first : 0;
}

int cCodeEnv::IXGetCatDetIndex(int nControlIndex, int tokDataType) const {
    const int group = IXGroupOf(tokDataType);
    if (group < 0)
        throw vb::Error::subscriptOutOfRange();
    const auto& g = m_ixGroups[size_t(group)];
    return QZ_IN(g, nControlIndex) ? g[size_t(nControlIndex)].second : 0;
}

// Ignores case, unlike CatDetFindName.
int cCodeEnv::IXGetArrayIndexByRealFieldName(const QString& strFldName) const {
    return m_ixNames.value(strFldName.toCaseFolded(), -1);
}

// ---- Toolbar, command, schedule, tab and filter tables ----

const QVariant* cCodeEnv::toolbarSlot(int column, int record) const {
    // The table is sized by the announced count, so it can be longer than the lines read: with 5
    // announced and 3 read, records 3 and 4 exist but give nullptr. The returned pointer leads
    // into m_toolbars and is good only until the tables are loaded again.
    if (column < 0 || column > 37 || !QZ_IN(m_toolbars, record) || record > m_toolbarLast)
        return nullptr;
    return &m_toolbars[size_t(record)][size_t(column)];
}

QString cCodeEnv::GetToolBarString(int column, int record) const {
    const QVariant* v = toolbarSlot(column, record);
    return v ? slotText(*v) : QString();
}

long cCodeEnv::GetToolBarLong(int column, int record) const {
    const QVariant* v = toolbarSlot(column, record);
    if (!v || !v->isValid())
        return 0;
    if (v->metaType().id() == QMetaType::QString)
        return toLong(v->toString()).value_or(0);
    // True counts as -1, the Visual Basic value, not 1.
    return v->metaType().id() == QMetaType::Bool ? (v->toBool() ? -1 : 0) : v->toInt();
}

// Answers for columns of any type: text goes through toBool, with unreadable text as false, and a
// number is true when it is not 0.
bool cCodeEnv::GetToolBarBool(int column, int record) const {
    const QVariant* v = toolbarSlot(column, record);
    if (!v || !v->isValid())
        return false;
    if (v->metaType().id() == QMetaType::QString)
        return toBool(v->toString()).value_or(false);
    return v->metaType().id() == QMetaType::Bool ? v->toBool() : v->toInt() != 0;
}

// Only the record is checked. The column must be 0 to 3, which the four inline getters in the
// header pass.
QString cCodeEnv::commandValue(int record, int column) const {
    return QZ_IN(m_commands, record) ? m_commands[size_t(record)][size_t(column)].toString() : QString();
}

// Without an XS line m_schedule has no elements at all, so every slot answers with an empty
// variant.
QVariant cCodeEnv::GetScheduleValue(int slot) const {
    return QZ_IN(m_schedule, slot) ? m_schedule[size_t(slot)] : QVariant();
}

QVariant cCodeEnv::GetTabValue(int column, int record) const {
    return QZ_IN(m_tabs, record) && column >= 0 && column < 5 ? m_tabs[size_t(record)][size_t(column)] : QVariant();
}

QString cCodeEnv::GetFilterName(int n) const {
    return QZ_IN(m_filters, n) ? m_filters[size_t(n)][0].toString() : QString();
}

QString cCodeEnv::GetFilter(int n) const {
    return QZ_IN(m_filters, n) ? m_filters[size_t(n)][1].toString() : QString();
}

#undef QZ_IN

QString cCodeEnv::FormRowsGetStyleName(
    const std::function<bool(const QString&, int, const QString&)>& conditionHolds) const {
    if (strRowFormat().isEmpty())
        return QString();
    // Wraps the caller's test so that an unknown operator is false without a call and an exception
    // makes that one condition false instead of ending the search.
    const auto holds = [&](const QString& f, int op, const QString& v) {
        if (op == catalog::opUnknown)
            return false;
        try {
            return conditionHolds(f, op, v);
        } catch (const std::exception&) {
            return false;
        }
    };
    // Rules are tried in stored order and the first match wins, so their order is their priority.
    // The second condition is evaluated only when the joiner needs it: after a true first one for
    // "and", after a false one for "or". With any other joiner it is ignored.
    for (int n = 0; n <= FormRowsCount(); ++n) {
        const catalog::RowFormatRule& r = m_formRows.rules[size_t(n)];
        bool ok = holds(r.strField1, r.nOperator1, r.strValue1);
        if (r.nJoiner == catalog::joinAnd)
            ok = ok && holds(r.strField2, r.nOperator2, r.strValue2);
        else if (r.nJoiner == catalog::joinOr)
            ok = ok || holds(r.strField2, r.nOperator2, r.strValue2);
        if (ok)
            return QStringLiteral("Style") + QString::number(n + 1);
    }
    return QStringLiteral("Default");
}

// The host is given this object by reference. Calling this again builds a new host and drops this
// object's hold on the former one.
void cCodeEnv::EventsStart() {
    if (const auto& factory = modMain::scriptHostFactory())
        m_scriptHost = factory(*this);
    else
        m_scriptHost = std::make_shared<CodeEnvScripts>(*this);
}
