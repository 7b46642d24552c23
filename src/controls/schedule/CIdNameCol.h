#pragma once
// A small ordered list of (Id, Name, Value) elements keyed by Name without regard to case:
// the remembered search texts of a control, the words of one search, the find dialog's
// advanced fields. An element with an empty name has no key and is reached by position.
// Elements are shared: one handed out stays valid after its removal.

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class CIdNameEl {
public:
    int Id() const { return m_id; }
    void setId(int v) { m_id = v; }
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString Value() const { return m_value; }
    void setValue(const QString& v) { m_value = v; }

private:
    int m_id = 0;
    QString m_name;
    QString m_value;
};

class CIdNameCol {
public:
    using ElPtr = std::shared_ptr<CIdNameEl>;

    CIdNameCol() = default;
    CIdNameCol(const CIdNameCol&) = delete;
    CIdNameCol& operator=(const CIdNameCol&) = delete;

    // Appends; a name that already is a key is reported (457) and nothing is stored (null).
    ElPtr Add(const QString& sName, int lId, const QString& sValue);
    // Removes every element; NewIndex ends at 0 when there were any.
    void Clear();
    int Count() const { return static_cast<int>(m_elements.size()); }
    // True at the first element whose Value (bUseValue) or Name equals sName, case ignored.
    bool Exists(const QString& sName, bool bUseValue) const;
    // A number is a 1-based position, a text a key; null (reported) when there is none.
    ElPtr Item(const QVariant& Key) const;
    // The elements in order, as a snapshot that stays valid while the list changes.
    QList<ElPtr> NewEnum() const;
    // Removes by position or key (reported when there is none); NewIndex := 0.
    void Remove(const QVariant& Key);
    // Position of the element last added; 0 at creation and after a removal.
    int NewIndex() const { return m_newIndex; }

private:
    // 0-based slot of Key, or -1 after reporting for `procedure`.
    int slotOf(const QVariant& Key, const char* procedure) const;

    struct Entry {
        ElPtr element;
        QString key; // the name at adding; empty for no key
    };
    QList<Entry> m_elements;
    int m_newIndex = 0;
};
