/*
 * Decides, from plain values alone, which pop-up menu a click opens and which message stops the
 * item editor. The checks run in a fixed order and end at the first failure, so the user sees one
 * message at a time.
 */
#include "tools/wizard/MenuDesignerRules.h"

#include "platform/vb/Convert.h"

namespace qzWizardDB {

BarMenu barMenuFor(int button, int hitTest, int currentStyle) {
    BarMenu m;
    if (button != 2)
        return m;
    if (hitTest == 1) {
        m.kind = BarMenuKind::Group;
    } else if (hitTest == 2 || hitTest == 3) {
        // The free area (3) opens the item menu too, but with Delete and Edit off, as no item lies
        // under the pointer.
        m.kind = BarMenuKind::Item;
        m.largeIconsChecked = currentStyle == 0;
        m.deleteEnabled = m.editEnabled = hitTest == 2;
    }
    return m;
}

qint16 iconNumber(const QString& text) { return vb::IsNumeric(text) ? vb::CInt(text) : qint16(1); }

QString firstFailingCheck(const ItemState& item) {
    if (item.displayName.trimmed().isEmpty())
        return QStringLiteral("Please enter a display name.");
    // With two icons, "2.5" rounds to 2 and passes, while "3.5" rounds to 4 and fails.
    const int icon = iconNumber(item.iconText);
    if (icon < 1 || icon > item.iconCount)
        return QStringLiteral("Please select a valid icon.");
    if (!item.generatorSelected)
        return QStringLiteral("Please select a generator.");
    if (!item.groupChecked)
        return QStringLiteral("Please make this item available to at least one group.");
    switch (item.source) {
        case ItemSource::None: return QStringLiteral("Please select a data source for the menu item.");
        case ItemSource::Table:
            if (item.value.isEmpty())
                return QStringLiteral("Please select a table or view.");
            break;
        case ItemSource::Catalog:
            if (item.value.isEmpty())
                return QStringLiteral("Please select a catalog.");
            break;
        // Only SQL text is trimmed: a statement of blanks fails.
        case ItemSource::Sql:
            if (item.value.trimmed().isEmpty())
                return QStringLiteral("Please specify an SQL statement.");
            break;
    }
    return QString();
}

} // namespace qzWizardDB
