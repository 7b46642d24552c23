#pragma once
// One column of a recordset's current row. Field is a small handle on its recordset, got
// from Recordset::Fields(position or name); it reads the row the recordset stands on.

#include "platform/ado/AdoTypes.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

namespace ado {

namespace detail {
struct RecordsetData;
// What Field handles hold of their recordset's state: it lives on while any handle on it
// does, after the recordset itself is gone. A walk makes and drops a handle for every value
// it reads, so the counts are plain ones (a recordset and its fields belong to one thread),
// and handles made and handles dropped are counted apart: neither waits on the other.
struct FieldAnchor {
    quint64 handlesMade = 0;
    quint64 handlesDropped = 0;
    bool orphaned = false; // no recordset holds it any more: the last handle deletes it
    bool handlesLive() const { return handlesMade != handlesDropped; }
};
void releaseOrphan(FieldAnchor* anchor);
} // namespace detail

class Field {
public:
    QString Name() const;
    int Type() const; // DataTypeEnum
    qint64 DefinedSize() const; // characters of a text column, bytes of others
    qint64 ActualSize() const; // of the current value; error 3021 without a current row
    int Precision() const;
    int NumericScale() const;
    long Attributes() const; // FieldAttributeEnum flags

    // The current value: Null (vb::Null) for the database null, bytes as QByteArray.
    // Error 3021 "Either BOF or EOF is True ..." without a current row.
    QVariant Value() const;
    // Sets the value in the edit buffer (starting an edit); Update writes it.
    void setValue(const QVariant& value);
    QVariant OriginalValue() const; // as read (or as last written)
    QVariant UnderlyingValue() const; // as the database holds it now (reads it)

    // "BASETABLENAME", "BASECOLUMNNAME" (Null for an expression), "KEYCOLUMN",
    // "ISAUTOINCREMENT" (Booleans); error 3265 for any other name.
    QVariant Properties(const QString& name) const;

    int Index() const { return m_index; }

    Field(const Field& other) noexcept : a(other.a), m_index(other.m_index) { ++a->handlesMade; }
    Field& operator=(const Field& other) noexcept {
        Field copy(other);
        std::swap(a, copy.a);
        m_index = other.m_index;
        return *this;
    }
    ~Field() {
        ++a->handlesDropped;
        if (a->orphaned && !a->handlesLive()) [[unlikely]]
            detail::releaseOrphan(a);
    }

private:
    friend class Recordset;
    friend class Fields;
    Field(detail::FieldAnchor* anchor, int index) noexcept : a(anchor), m_index(index) { ++a->handlesMade; }
    detail::RecordsetData* data() const;
    detail::FieldAnchor* a;
    int m_index = 0;
};

// The field collection of a recordset.
class Fields {
public:
    int Count() const;
    Field Item(int index) const; // error 3265 when out of range
    Field Item(const QString& name) const; // case-insensitive; error 3265 when unknown
    Field operator[](int index) const { return Item(index); }
    Field operator[](const QString& name) const { return Item(name); }
    // Position of a field name (case-insensitive), -1 when there is none.
    int IndexOf(const QString& name) const;

private:
    friend class Recordset;
    explicit Fields(std::shared_ptr<detail::RecordsetData> d) : d(std::move(d)) {}
    std::shared_ptr<detail::RecordsetData> d;
};

} // namespace ado
