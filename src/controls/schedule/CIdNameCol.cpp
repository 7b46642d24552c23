/*
 * Keeps elements in a plain list and searches it from the front, so the cost grows with the count.
 * Item and Remove both resolve their argument through slotOf, which reports a miss itself; they
 * then just return null or do nothing.
 */
#include "controls/schedule/CIdNameCol.h"

#include "controls/schedule/Globals.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace {
const QString kCIdNameColModule = QStringLiteral("CIdNameCol");

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isNumber(const QVariant& v) { return vb::IsNumberType(v.metaType().id()); }
} // namespace

CIdNameCol::ElPtr CIdNameCol::Add(const QString& sName, int lId, const QString& sValue) {
    // Elements without a name skip the duplicate test, so several can be held.
    if (!sName.isEmpty()) {
        for (const Entry& e : std::as_const(m_elements)) {
            if (sameText(e.key, sName)) {
                Globals::ReportError(vb::Error::keyAlreadyAssociated(), kCIdNameColModule, QStringLiteral("Add"));
                return nullptr;
            }
        }
    }
    auto el = std::make_shared<CIdNameEl>();
    el->setName(sName);
    el->setId(lId);
    el->setValue(sValue);
    // The key is a copy of the name. A later setName on the element changes what Exists finds, but
    // Item and Remove still go by the old key.
    m_elements.append({el, sName});
    m_newIndex = Count();
    return el;
}

void CIdNameCol::Clear() {
    const int n = Count();
    // The int 1 is taken as a position, so the first element goes each time and the rest move up.
    for (int i = 0; i < n; ++i)
        Remove(1);
    m_elements.clear();
}

bool CIdNameCol::Exists(const QString& sName, bool bUseValue) const {
    for (const Entry& e : m_elements) {
        if (sameText(bUseValue ? e.element->Value() : e.element->Name(), sName))
            return true;
    }
    return false;
}

int CIdNameCol::slotOf(const QVariant& Key, const char* procedure) const {
    // The type of the argument decides: the number 2 means slot 1, while the text "2" is looked up
    // as a key.
    if (isNumber(Key)) {
        const int position = Key.toInt();
        if (position >= 1 && position <= Count())
            return position - 1;
        Globals::ReportError(vb::Error::subscriptOutOfRange(), kCIdNameColModule, QString::fromLatin1(procedure));
        return -1;
    }
    const QString key = Key.toString();
    if (!key.isEmpty()) {
        for (int i = 0; i < m_elements.size(); ++i) {
            if (sameText(m_elements[i].key, key))
                return i;
        }
    }
    Globals::ReportError(vb::Error::invalidProcedureCall(), kCIdNameColModule, QString::fromLatin1(procedure));
    return -1;
}

QList<CIdNameCol::ElPtr> CIdNameCol::NewEnum() const {
    QList<ElPtr> out;
    out.reserve(m_elements.size());
    for (const Entry& e : m_elements)
        out.append(e.element);
    return out;
}

CIdNameCol::ElPtr CIdNameCol::Item(const QVariant& Key) const {
    const int slot = slotOf(Key, "Item");
    return slot < 0 ? nullptr : m_elements[slot].element;
}

void CIdNameCol::Remove(const QVariant& Key) {
    const int slot = slotOf(Key, "Remove");
    if (slot < 0)
        return;
    m_elements.removeAt(slot);
    // Later elements have moved down by one, so a remembered position could be wrong.
    m_newIndex = 0;
}
