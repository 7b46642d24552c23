/*
 * Holds a grid's columns, groups, sort keys, format styles and options, and carries them to and
 * from JSON and stored bytes. Groups and sort keys name a column by its 1-based index in
 * m_columns, while the order on screen comes from m_position, which displayOrder() turns into a
 * list of indexes. Methods that change a layout report it through touch(), whose flag marks a
 * structural change. Loading builds a separate layout first and assigns it at the end, so a
 * refused text leaves the present one as it was.
 */
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/zip/Archive.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace widgets {

// ---- GridColumn ----

void GridColumn::touch(bool structural) {
    // A column that belongs to no layout has nobody to tell, so its setters work without an owner.
    if (m_owner)
        m_owner->touch(structural);
}

GridControl* GridColumn::dropDown() const { return m_dropDown; }

void GridColumn::setDropDown(GridControl* g, bool sortByStoredValue) {
    // Worked out before the members are overwritten, since it compares the old list and flag with
    // the new ones. The change is structural only if the column is grouped or sorted by; otherwise
    // no row can move.
    const bool reorder = isOrdered() && (m_dropDown != g || m_sortByStoredValue != sortByStoredValue);
    m_dropDown = g;
    m_sortByStoredValue = sortByStoredValue;
    // The rows follow the texts the new list gives.
    touch(reorder);
}

// The shown text can order the rows only if the list replaces the stored value by one of its
// columns, which a replaceColumnIndex above 0 says.
bool GridColumn::sortsByShownValue() const {
    return m_dropDown && !m_sortByStoredValue && m_dropDown->replaceColumnIndex() > 0;
}

// True if the column takes part in grouping or in sorting; isGrouped() asks about the groups
// alone. Without an owner there are no keys to look in.
bool GridColumn::isOrdered() const {
    if (!m_owner)
        return false;
    const int me = index();
    const auto mine = [me](const GridSortKey& k) { return k.column == me; };
    return std::any_of(m_owner->groups.begin(), m_owner->groups.end(), mine) ||
        std::any_of(m_owner->sortKeys.begin(), m_owner->sortKeys.end(), mine);
}

// Searched for on each call, not stored, because removing an earlier column changes it. It is 0
// for a column without a layout, which no key with a valid column matches.
int GridColumn::index() const { return m_owner ? m_owner->columnIndexOf(this) : 0; }

// Within a layout this is the rank in the display order, not the raw m_position, which may have
// gaps: raw positions 2, 5 and 9 are reported as 1, 2 and 3.
int GridColumn::position() const {
    if (!m_owner)
        return m_position;
    const auto order = m_owner->displayOrder();
    const int me = index();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == me)
            return int(i) + 1;
    return 0;
}

void GridColumn::setPosition(int pos) {
    // In a layout the neighbours have to make room, so the layout renumbers them all; a free
    // column just remembers the number.
    if (m_owner)
        m_owner->moveColumn(index(), pos);
    else
        m_position = pos;
}

bool GridColumn::isGrouped() const {
    if (!m_owner)
        return false;
    const int me = index();
    return std::any_of(m_owner->groups.begin(), m_owner->groups.end(),
                       [me](const GridSortKey& g) { return g.column == me; });
}

// ---- GridLayout ----

GridLayout& GridLayout::operator=(const GridLayout& other) {
    // Without this check, clearing m_columns would destroy the very columns about to be copied.
    if (this == &other)
        return *this;
    m_columns.clear();
    for (const auto& c : other.m_columns) {
        // Columns are copied one by one and given this layout as owner; a copy still pointing at
        // the other layout would report its changes there. Pointers to the former columns are dead
        // after an assignment. The observer is not taken over from `other`.
        auto copy = std::make_unique<GridColumn>(*c);
        copy->m_owner = this;
        m_columns.push_back(std::move(copy));
    }
    formatStyles = other.formatStyles;
    groups = other.groups;
    sortKeys = other.sortKeys;
    options = other.options;
    touch(true);
    return *this;
}

GridColumn* GridLayout::column(int index) {
    // An index outside 1 to columnCount() gives null, and other methods here use that as their
    // range check.
    return index >= 1 && index <= columnCount() ? m_columns[size_t(index - 1)].get() : nullptr;
}

const GridColumn* GridLayout::column(int index) const { return const_cast<GridLayout*>(this)->column(index); }

GridColumn* GridLayout::column(const QString& key) {
    // Keys match without regard to case, and the first match wins if two columns share a key,
    // since addColumn does not refuse duplicates.
    for (auto& c : m_columns)
        if (c->m_key.compare(key, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

const GridColumn* GridLayout::column(const QString& key) const { return const_cast<GridLayout*>(this)->column(key); }

int GridLayout::columnIndexOf(const GridColumn* c) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].get() == c)
            return int(i) + 1;
    return 0;
}

// Positions count hidden columns too, because displayOrder() does not look at visibility.
GridColumn* GridLayout::columnAtPosition(int position) {
    const auto order = displayOrder();
    return position >= 1 && position <= int(order.size()) ? column(order[size_t(position - 1)]) : nullptr;
}

// The key also serves as data field, and as caption when the caption is null; an empty caption
// that is not null stays empty. The returned pointer stays good while further columns are added,
// since each column is allocated on its own, but ends with the column's removal.
GridColumn* GridLayout::addColumn(const QString& key, const QString& caption) {
    auto c = std::make_unique<GridColumn>();
    c->m_owner = this;
    c->m_key = key;
    c->m_dataField = key;
    c->m_caption = caption.isNull() ? key : caption;
    c->m_markerText = c->m_caption;
    int top = 0;
    for (const auto& o : m_columns)
        top = std::max(top, o->m_position);
    // One past the highest position in use puts the column last even when positions have gaps:
    // after 1, 2 and 7 it gets 8.
    c->m_position = top + 1;
    m_columns.push_back(std::move(c));
    touch(true);
    return m_columns.back().get();
}

void GridLayout::removeColumn(int index) {
    if (!column(index))
        return;
    m_columns.erase(m_columns.begin() + (index - 1));
    // Groups and sort keys refer to columns by index: drop the removed one, shift the rest.
    for (auto* keys : {&groups, &sortKeys}) {
        // The removed column's keys must go before the shift, or a key of the next column would
        // take the same number and be dropped as well. Removing column 2 turns keys on 1, 2 and 3
        // into keys on 1 and 2.
        std::erase_if(*keys, [index](const GridSortKey& k) { return k.column == index; });
        for (auto& k : *keys)
            if (k.column > index)
                --k.column;
    }
    normalisePositions();
    touch(true);
}

void GridLayout::clearColumns() {
    m_columns.clear();
    // The keys go with the columns, as an index left in them would name a column that no longer
    // exists or a different one added later.
    groups.clear();
    sortKeys.clear();
    touch(true);
}

// Gives the column indexes from first to last on screen. The sort is stable, so columns with equal
// positions keep the order of their indexes and the result is the same each time.
std::vector<int> GridLayout::displayOrder() const {
    std::vector<int> order(m_columns.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i) + 1;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_columns[size_t(a - 1)]->m_position < m_columns[size_t(b - 1)]->m_position;
    });
    return order;
}

// Closes gaps and parts duplicates: positions 3, 3 and 7 become 1, 2 and 3. It does not call
// touch(), which is left to the caller.
void GridLayout::normalisePositions() {
    const auto order = displayOrder();
    for (size_t i = 0; i < order.size(); ++i)
        m_columns[size_t(order[i] - 1)]->m_position = int(i) + 1;
}

void GridLayout::moveColumn(int index, int newPosition) {
    if (!column(index))
        return;
    auto order = displayOrder();
    // The column(index) check above ensures that find succeeds; erasing the end iterator would be
    // undefined.
    order.erase(std::find(order.begin(), order.end(), index));
    // The limit is taken after the column has left the list, so size + 1 is the last place. Moving
    // column 1 to 3 in the order 1, 2, 3, 4 leaves 2, 3, 4 and then gives 2, 3, 1, 4.
    newPosition = std::clamp(newPosition, 1, int(order.size()) + 1);
    order.insert(order.begin() + (newPosition - 1), index);
    for (size_t i = 0; i < order.size(); ++i)
        m_columns[size_t(order[i] - 1)]->m_position = int(i) + 1;
    touch(false);
}

// Names match without regard to case, which addStyle and fromJson rely on to keep them unique. The
// pointer leads into formatStyles and should not be held while styles are added or removed.
GridFormatStyle* GridLayout::findStyle(const QString& name) {
    for (auto& s : formatStyles)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const GridFormatStyle* GridLayout::findStyle(const QString& name) const {
    return const_cast<GridLayout*>(this)->findStyle(name);
}

// Null means that the name is empty or taken. The new style has only its name set; the caller
// fills in the rest through the pointer.
GridFormatStyle* GridLayout::addStyle(const QString& name) {
    if (name.isEmpty() || findStyle(name))
        return nullptr;
    GridFormatStyle style;
    style.name = name;
    formatStyles.push_back(style);
    touch(false);
    return &formatStyles.back();
}

bool GridLayout::removeStyle(const QString& name) {
    const auto n = std::erase_if(
        formatStyles, [&](const GridFormatStyle& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (n)
        touch(false);
    return n > 0;
}

// Case counts here, unlike in findStyle and removeStyle, so a prefix in other letters removes
// nothing.
int GridLayout::removeStylesWithPrefix(const QString& prefix) {
    const auto n = std::erase_if(
        formatStyles, [&](const GridFormatStyle& s) { return s.name.startsWith(prefix, Qt::CaseSensitive); });
    if (n)
        touch(false);
    return int(n);
}

bool GridLayout::operator==(const GridLayout& o) const {
    // The cheaper comparisons come first, and the JSON then settles the columns. What toJson
    // leaves out of a column, such as its drop-down grid, does not make two layouts differ.
    if (columnCount() != o.columnCount() || formatStyles != o.formatStyles || groups != o.groups ||
        sortKeys != o.sortKeys || !(options == o.options))
        return false;
    return toJson() == o.toJson();
}

// ---- JSON ----

namespace {

// No colour is written as JSON null and read back as none, which keeps it apart from the colour 0.
QJsonValue colourValue(const std::optional<int>& c) { return c ? QJsonValue(*c) : QJsonValue(); }
std::optional<int> colourOf(const QJsonValue& v) { return v.isDouble() ? std::optional<int>(v.toInt()) : std::nullopt; }

// Keeps apart what a plain conversion would blur: an invalid value becomes Undefined, which toJson
// leaves out, and a Null becomes JSON null. Dates are wrapped in an object, as a bare string would
// come back as text.
QJsonValue variantValue(const QVariant& v) {
    if (!v.isValid())
        return QJsonValue(QJsonValue::Undefined);
    if (v.metaType().id() == QMetaType::Nullptr)
        return QJsonValue(QJsonValue::Null);
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return QJsonObject{{"date", v.toDateTime().toString(Qt::ISODateWithMs)}};
    return QJsonValue::fromVariant(v);
}

QVariant variantOf(const QJsonValue& v) {
    if (v.isUndefined())
        return QVariant();
    if (v.isNull())
        return QVariant::fromValue(nullptr);
    // The "date" member marks a wrapped date. It comes back as a QDateTime even if a QDate was
    // stored.
    if (v.isObject() && v.toObject().contains("date"))
        return QDateTime::fromString(v.toObject().value("date").toString(), Qt::ISODateWithMs);
    return v.toVariant();
}

QJsonArray keysJson(const std::vector<GridSortKey>& keys) {
    QJsonArray a;
    for (const auto& k : keys)
        a.append(QJsonObject{{"column", k.column}, {"order", k.order}});
    return a;
}

std::vector<GridSortKey> keysOf(const QJsonValue& v) {
    std::vector<GridSortKey> keys;
    // The order is brought to -1 or 1: a missing one or 0 becomes 1, and -5 becomes -1. A missing
    // column becomes 0, which fromJson drops as out of range.
    for (const auto& e : v.toArray())
        keys.push_back({e.toObject().value("column").toInt(), e.toObject().value("order").toInt(1) < 0 ? -1 : 1});
    return keys;
}

// The options as a field table, so that save and load cannot drift apart.
template <class F> void eachOption(GridOptions& o, F&& f) {
    // These names are the keys in stored layouts. Renaming one makes the reader miss the stored
    // value and leave that option at its default; a new option needs a line here to be stored at
    // all.
    f("borderStyle", o.borderStyle);
    f("headerStyle", o.headerStyle);
    f("scrollToolTips", o.scrollToolTips);
    f("showToolTips", o.showToolTips);
    f("scrollToolTipColumn", o.scrollToolTipColumn);
    f("columnHeaders", o.columnHeaders);
    f("rowHeaders", o.rowHeaders);
    f("groupByBoxVisible", o.groupByBoxVisible);
    f("useEvenOddColor", o.useEvenOddColor);
    f("evenRowColor", o.evenRowColor);
    f("oddRowColor", o.oddRowColor);
    f("recordNavigator", o.recordNavigator);
    f("columnAutoResize", o.columnAutoResize);
    f("emptyRows", o.emptyRows);
    f("allowRowSizing", o.allowRowSizing);
    f("rowHeight", o.rowHeight);
    f("allowColumnDrag", o.allowColumnDrag);
    f("automaticSort", o.automaticSort);
    f("selectionStyle", o.selectionStyle);
    f("multiSelect", o.multiSelect);
    f("gridLines", o.gridLines);
    f("gridLineStyle", o.gridLineStyle);
    f("actAsDropDown", o.actAsDropDown);
    f("continuousScroll", o.continuousScroll);
    f("allowEdit", o.allowEdit);
    f("allowDelete", o.allowDelete);
    f("allowAddNew", o.allowAddNew);
    f("lockType", o.lockType);
    f("totalsRow", o.totalsRow);
    f("frozenColumns", o.frozenColumns);
    f("previewColumn", o.previewColumn);
    f("previewLines", o.previewLines);
    f("previewIndent", o.previewIndent);
    f("viewMode", o.viewMode);
    f("cardWidth", o.cardWidth);
    f("cardCaptionHeight", o.cardCaptionHeight);
    f("cardCaptionPrefix", o.cardCaptionPrefix);
    f("cardColumnHeaders", o.cardColumnHeaders);
    f("defaultGroupExpansion", o.defaultGroupExpansion);
    f("groupByBoxInfoText", o.groupByBoxInfoText);
    f("noneCaption", o.noneCaption);
    f("todayCaption", o.todayCaption);
    f("backColor", o.backColor);
    f("backColorBkg", o.backColorBkg);
    f("backColorTop", o.backColorTop);
    f("backColorHeader", o.backColorHeader);
    f("groupRowBackColor", o.groupRowBackColor);
    f("foreColor", o.foreColor);
    f("foreColorHeader", o.foreColorHeader);
    f("groupRowForeColor", o.groupRowForeColor);
    f("boundColumnIndex", o.boundColumnIndex);
    f("replaceColumnIndex", o.replaceColumnIndex);
    f("font", o.font);
    f("columnHeaderFont", o.columnHeaderFont);
    f("fontChosen", o.fontChosen);
    f("columnHeaderFontChosen", o.columnHeaderFontChosen);
}

struct OptionWriter {
    QJsonObject& out;
    void operator()(const char* k, int v) { out.insert(k, v); }
    void operator()(const char* k, bool v) { out.insert(k, v); }
    void operator()(const char* k, const QString& v) { out.insert(k, v); }
    // A font nobody chose (no family: a layout made without a display) is left out, so the
    // grid that loads the layout keeps its own.
    void operator()(const char* k, const QFont& v) {
        if (!v.family().isEmpty())
            out.insert(k, v.toString());
    }
};

struct OptionReader {
    const QJsonObject& in;
    void operator()(const char* k, int& v) {
        // A missing option, or one of another type, leaves the default in place, so a layout that
        // lacks an option still loads.
        if (in.value(k).isDouble())
            v = in.value(k).toInt();
    }
    void operator()(const char* k, bool& v) {
        if (in.value(k).isBool())
            v = in.value(k).toBool();
    }
    void operator()(const char* k, QString& v) {
        if (in.value(k).isString())
            v = in.value(k).toString();
    }
    // Layouts stored before fonts without a family were left out hold ",-1,-1,...": such a
    // description names no font and keeps the grid's own.
    void operator()(const char* k, QFont& v) {
        // The family is the part before the first comma. A missing or non-text entry gives an
        // empty description and so also leaves the font alone.
        const QString description = in.value(k).toString();
        if (!description.section(QLatin1Char(','), 0, 0).trimmed().isEmpty())
            v.fromString(description);
    }
};

} // namespace

QString GridLayout::toJson() const {
    QJsonObject root;
    root.insert("format", "quillark-grid-layout");
    root.insert("version", kVersion);
    QJsonArray cols;
    for (const auto& c : m_columns) {
        QJsonObject o{{"key", c->m_key},
                      {"dataField", c->m_dataField},
                      {"caption", c->m_caption},
                      {"markerText", c->m_markerText},
                      {"width", c->m_width},
                      {"visible", c->m_visible},
                      {"position", c->m_position},
                      {"columnType", c->m_columnType},
                      {"editType", c->m_editType},
                      {"sortType", c->m_sortType},
                      {"textAlignment", c->m_textAlignment},
                      {"headerAlignment", c->m_headerAlignment},
                      {"format", c->m_format},
                      {"maxLength", c->m_maxLength},
                      {"emptyValue", c->m_emptyValue},
                      {"valueKind", c->m_valueKind},
                      {"isText", c->m_isText},
                      {"lines", c->m_lines},
                      {"maxLines", c->m_maxLines},
                      {"calculated", c->m_calculated},
                      {"aggregate", c->m_aggregate},
                      {"totalFormat", c->m_totalFormat},
                      {"totalPrefix", c->m_totalPrefix}};
        // An invalid default is left out and loads as invalid again, while a Null default is
        // written and stays a Null.
        const QJsonValue dv = variantValue(c->m_defaultValue);
        if (!dv.isUndefined())
            o.insert("defaultValue", dv);
        cols.append(o);
    }
    root.insert("columns", cols);
    QJsonArray styles;
    for (const auto& s : formatStyles)
        styles.append(QJsonObject{{"name", s.name},
                                  {"backColor", colourValue(s.backColor)},
                                  {"foreColor", colourValue(s.foreColor)},
                                  {"bold", s.bold},
                                  {"italic", s.italic},
                                  {"strikeOut", s.strikeOut},
                                  {"underline", s.underline},
                                  {"predefined", s.predefined}});
    root.insert("formatStyles", styles);
    root.insert("groups", keysJson(groups));
    root.insert("sortKeys", keysJson(sortKeys));
    QJsonObject opts;
    // eachOption takes the options by non-const reference so that the reader can use the same
    // table. The writer only reads them, so the cast changes nothing in this const method.
    eachOption(const_cast<GridOptions&>(options), OptionWriter{opts});
    root.insert("options", opts);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

bool GridLayout::fromJson(const QString& text, QString* error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &pe);
    const QJsonObject root = doc.object();
    // Callers that do not need the reason may pass no error pointer.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("The layout is not readable: %1").arg(pe.errorString()));
    if (root.value("format").toString() != QLatin1String("quillark-grid-layout"))
        return fail(QStringLiteral("The text is not a grid layout."));
    // A missing version reads as 0 and is refused with the rest below 1; a version above kVersion
    // may hold things this code cannot read.
    if (root.value("version").toInt() > kVersion || root.value("version").toInt() < 1)
        return fail(QStringLiteral("Grid layout version %1 is not supported.").arg(root.value("version").toInt()));

    GridLayout next;
    for (const auto& e : root.value("columns").toArray()) {
        const QJsonObject o = e.toObject();
        GridColumn* c = next.addColumn(o.value("key").toString());
        // The fallbacks are what addColumn has just set: a column without a data field is bound to
        // its key, and one without a position stands after those read so far.
        c->m_dataField = o.value("dataField").toString(c->m_key);
        c->m_caption = o.value("caption").toString(c->m_caption);
        c->m_markerText = o.value("markerText").toString(c->m_markerText);
        // A negative width or length is raised to 0.
        c->m_width = std::max(0, o.value("width").toInt(c->m_width));
        c->m_visible = o.value("visible").toBool(true);
        c->m_position = o.value("position").toInt(c->m_position);
        c->m_columnType = o.value("columnType").toInt();
        c->m_editType = o.value("editType").toInt(EditTextBox);
        c->m_sortType = o.value("sortType").toInt(SortText);
        c->m_textAlignment = o.value("textAlignment").toInt();
        c->m_headerAlignment = o.value("headerAlignment").toInt();
        c->m_format = o.value("format").toString();
        c->m_maxLength = std::max(0, o.value("maxLength").toInt());
        c->m_emptyValue = o.value("emptyValue").toInt(1);
        c->m_valueKind = o.value("valueKind").toInt(1);
        c->m_isText = o.value("isText").toBool();
        c->m_lines = o.value("lines").toInt(1);
        c->m_maxLines = o.value("maxLines").toInt(1);
        c->m_calculated = o.value("calculated").toBool();
        c->m_aggregate = o.value("aggregate").toInt();
        c->m_totalFormat = o.value("totalFormat").toString();
        c->m_totalPrefix = o.value("totalPrefix").toString();
        c->m_defaultValue = variantOf(o.value("defaultValue"));
    }
    // Stored positions are taken as they come, so gaps and duplicates are evened out once all
    // columns are in.
    next.normalisePositions();
    for (const auto& e : root.value("formatStyles").toArray()) {
        const QJsonObject o = e.toObject();
        GridFormatStyle s;
        s.name = o.value("name").toString();
        s.backColor = colourOf(o.value("backColor"));
        s.foreColor = colourOf(o.value("foreColor"));
        s.bold = o.value("bold").toBool();
        s.italic = o.value("italic").toBool();
        s.strikeOut = o.value("strikeOut").toBool();
        s.underline = o.value("underline").toBool();
        s.predefined = o.value("predefined").toInt();
        // Of styles whose names differ only in case the first is kept, and nameless ones are
        // skipped, as findStyle could not tell them apart.
        if (!s.name.isEmpty() && !next.findStyle(s.name))
            next.formatStyles.push_back(s);
    }
    // Keys naming columns that are not there would break grouping: they are dropped.
    const int n = next.columnCount();
    // True for a key that has to go: with 4 columns, 0 and 5 are dropped and 1 to 4 stay.
    auto valid = [n](const GridSortKey& k) { return k.column < 1 || k.column > n; };
    next.groups = keysOf(root.value("groups"));
    std::erase_if(next.groups, valid);
    next.sortKeys = keysOf(root.value("sortKeys"));
    std::erase_if(next.sortKeys, valid);
    eachOption(next.options, OptionReader{root.value("options").toObject()});

    // The assignment calls touch() itself. With the observer detached meanwhile, it is back in
    // place only for the touch() that follows, when the whole layout has been replaced.
    GridLayoutObserver* keep = m_observer;
    m_observer = nullptr;
    *this = next;
    m_observer = keep;
    touch(true);
    return true;
}

// ---- container ----

namespace {

// Writes the low byte first whatever the machine's own byte order, so stored layouts can be read
// anywhere: the euro sign, 0x20AC, becomes AC 20.
QByteArray utf16le(const QString& s) {
    QByteArray out(s.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        out[2 * i] = char(u & 0xFF);
        out[2 * i + 1] = char(u >> 8);
    }
    return out;
}

QString fromUtf16le(const QByteArray& b) {
    QString s(b.size() / 2, Qt::Uninitialized);
    // An odd last byte is ignored, as 5 bytes make 2 characters. The uchar casts matter where char
    // is signed: 0xAC would widen to a negative number and overwrite the high byte with ones.
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(char16_t(uchar(b[2 * i]) | (uchar(b[2 * i + 1]) << 8)));
    return s;
}

} // namespace

QByteArray layoutToBytes(const QString& layoutText) { return zip::zipBytes(utf16le(layoutText)); }

// Accepts a zip archive or the bare UTF-16 text and gives back the text alone. Whether that is a
// layout is decided by fromJson.
std::optional<QString> layoutFromBytes(const QByteArray& bytes, QString* error) {
    // A single character already takes two bytes, so anything shorter holds no text.
    if (bytes.size() < 2) {
        if (error)
            *error = QStringLiteral("The stored layout is too short.");
        return std::nullopt;
    }
    QByteArray raw = bytes;
    // Bytes that do not look zipped are taken as the text itself. An archive that cannot be read
    // or has no entries is an error, not an empty layout.
    if (zip::looksZipped(bytes)) {
        const zip::ReadResult r = zip::readArchive(bytes);
        if (!r.ok || r.entries.isEmpty()) {
            if (error)
                *error = r.ok ? QStringLiteral("The stored layout archive is empty.") : r.error;
            return std::nullopt;
        }
        raw = r.entries.last().data;
    }
    return fromUtf16le(raw);
}

} // namespace widgets
