#pragma once
// VB's keyed Collection: items in insertion order, 1-based, with optional text keys that
// ignore case. A taken key throws error 457, a missing key 5, a bad index 9.
//   vb::Collection<> c; c.Add(42, "Answer"); c.Item("answer"); c.Item(1);
// Items are QVariants unless another type is given (vb::Collection<Widget*>).

#include "platform/vb/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace vb {

template <typename T = QVariant> class Collection {
public:
    // An empty key adds the item without one.
    void Add(const T& item, const QString& key = QString()) {
        const QString k = fold(key);
        if (!k.isEmpty() && m_index.contains(k))
            throw Error::keyAlreadyAssociated();
        m_items.append(item);
        m_keys.append(k);
        if (!k.isEmpty())
            m_index.insert(k, m_items.size() - 1);
    }

    qsizetype Count() const { return m_items.size(); }
    bool Contains(const QString& key) const { return m_index.contains(fold(key)); }

    const T& Item(qsizetype index) const { return m_items[position(index)]; }
    T& Item(qsizetype index) { return m_items[position(index)]; }
    const T& Item(const QString& key) const { return m_items[position(key)]; }
    T& Item(const QString& key) { return m_items[position(key)]; }

    void Remove(qsizetype index) { removeAt(position(index)); }
    void Remove(const QString& key) { removeAt(position(key)); }
    void Clear() {
        m_items.clear();
        m_keys.clear();
        m_index.clear();
    }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }

    qsizetype position(qsizetype index) const {
        if (index < 1 || index > m_items.size())
            throw Error::subscriptOutOfRange();
        return index - 1;
    }
    qsizetype position(const QString& key) const {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            throw Error::invalidProcedureCall();
        return *it;
    }
    void removeAt(qsizetype i) {
        m_items.removeAt(i);
        m_keys.removeAt(i);
        m_index.clear();
        for (qsizetype j = 0; j < m_keys.size(); ++j)
            if (!m_keys[j].isEmpty())
                m_index.insert(m_keys[j], j);
    }

    QList<T> m_items;
    QList<QString> m_keys; // folded; empty for items without a key
    QHash<QString, qsizetype> m_index;
};

} // namespace vb
