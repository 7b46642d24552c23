// The structured search of one column. Type-ahead asks it once or three times per key on
// lists of tens of thousands of rows, so texts are folded once per column and compared as
// plain UTF-16 afterwards; numbers are read straight from the stored rows.

#include "platform/ado/Recordset.h"

#include "platform/ado/AdoInternal.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

#include <QLocale>
#include <QStringView>

namespace ado {

namespace {

bool isNumber(const QVariant& v) { return vb::IsNumberType(v.metaType().id()); }

// Most texts are ASCII: folded byte by byte without a temporary string.
void appendFolded(QString& out, const char* utf8, qsizetype n) {
    // Grows `out` by the byte count up front, which is exact only while each byte is one
    // character. The first non-ASCII byte drops what was written back to `at` and folds the whole
    // text through Unicode, so nothing is left half done.
    const qsizetype at = out.size();
    out.resize(at + n);
    QChar* p = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(utf8[i]);
        if (c >= 0x80) {
            out.resize(at);
            out += QString::fromUtf8(utf8, n).toCaseFolded();
            return;
        }
        p[i] = QChar(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
}

// Folded texts of one column, kept in the shared rows and rebuilt only when the change count
// differs from the one they were built at. They are indexed by row id, not view position, so a
// sort or filter does not invalidate them. Row `id` owns text[start[id]] up to start[id + 1]:
// "Ab", Null, "C" give "abc" with starts 0, 2, 2, 3.
const detail::FoldedColumn& foldedColumn(detail::SharedRows& shared, int column) {
    if (shared.folded.size() < shared.rows.columns().size())
        shared.folded.resize(shared.rows.columns().size());
    detail::FoldedColumn& f = shared.folded[size_t(column)];
    const detail::RowSet& rows = shared.rows;
    if (f.changes == rows.changes())
        return f;
    const ColumnInfo& info = rows.columns()[size_t(column)];
    const bool dates = detail::valueKind(info) == detail::ValueKind::Date; // stored as texts, read as dates
    const quint32 n = rows.idCount();
    f.text.clear();
    f.start.assign(size_t(n) + 1, 0);
    // Rows count as null until a text is stored, so deleted, Null and Blob rows stay apart from
    // empty texts, which an empty value must match.
    f.null.assign(size_t(n), true);
    for (quint32 id = 0; id < n; ++id) {
        // Set before the skips below, so a skipped row still gets a valid, zero-length slice.
        f.start[id] = quint32(f.text.size());
        if (rows.isDeleted(id))
            continue;
        const detail::RawValue raw = rows.value(id, column);
        if (raw.kind == detail::RawKind::Null || raw.kind == detail::RawKind::Blob)
            continue;
        f.null[id] = false;
        if (raw.kind == detail::RawKind::Text && !dates)
            appendFolded(f.text, raw.p, raw.n);
        else
            f.text += vb::CStr(detail::toVariant(raw, info)).toCaseFolded();
    }
    f.start[n] = quint32(f.text.size());
    f.changes = rows.changes();
    return f;
}

bool sameNumber(const detail::RawValue& raw, double v) {
    switch (raw.kind) {
        case detail::RawKind::Integer: return double(raw.i) == v;
        case detail::RawKind::Real: return raw.d == v;
        case detail::RawKind::Text: {
            bool ok = false;
            // Read in the C locale whatever the user's settings: " 12.50 " equals 12.5, while a
            // text that is no number matches nothing.
            const double x = QLocale::c().toDouble(QStringView(QString::fromUtf8(raw.p, raw.n)).trimmed(), &ok);
            return ok && x == v;
        }
        default: return false;
    }
}

} // namespace

bool Recordset::FindValue(const ColumnFind& find) {
    d->requireOpen();
    // A pending edit is written first, so the search sees its values.
    if (d->editMode != adEditNone)
        Update();
    if (find.column < 0 || size_t(find.column) >= d->shared->rows.columns().size())
        detail::raiseItemNotFound();
    d->sync();
    const qsizetype n = qsizetype(d->view.size());
    const int step = find.forward ? 1 : -1;
    // The starting row is itself a candidate; startRow 3 begins at index 2.
    qsizetype i = find.startRow > 0 ? qsizetype(find.startRow) - 1 : d->pos;
    // With index 4 deleted, pos 4 already holds the following row, so going backward starts at 3
    // and going forward at 4.
    if (find.startRow <= 0 && d->currentDeleted && step < 0)
        --i; // the deleted row stood just before pos
    d->currentDeleted = false;
    // From BOF a forward search begins at the first row, and from EOF a backward one at the last.
    if (step > 0 && i < 0)
        i = 0;
    if (step < 0 && i >= n)
        i = n - 1;
    const detail::RowSet& rows = d->shared->rows;
    // Each outcome sets the position here: n is EOF, -1 is BOF, and only a real row returns true.
    auto stop = [&](qsizetype at) {
        d->pos = at;
        return at >= 0 && at < n;
    };
    if (isNumber(find.value) && !find.prefix) {
        const double v = find.value.toDouble();
        for (; i >= 0 && i < n; i += step)
            if (sameNumber(rows.value(d->view[size_t(i)], find.column), v))
                return stop(i);
        return stop(step > 0 ? n : -1);
    }
    if (vb::IsNull(find.value) || vb::IsEmpty(find.value))
        return stop(step > 0 ? n : -1); // Null equals nothing
    const QString needle = vb::CStr(find.value).toCaseFolded();
    const detail::FoldedColumn& f = foldedColumn(*d->shared, find.column);
    const QChar* text = f.text.constData();
    const qsizetype length = needle.size();
    for (; i >= 0 && i < n; i += step) {
        const quint32 id = d->view[size_t(i)];
        if (f.null[id])
            continue;
        const qsizetype size = qsizetype(f.start[id + 1] - f.start[id]);
        // The length test also keeps the comparison below inside this row's slice.
        if (find.prefix ? size < length : size != length)
            continue;
        if (QStringView(text + f.start[id], length) == needle)
            return stop(i);
    }
    return stop(step > 0 ? n : -1);
}

} // namespace ado
