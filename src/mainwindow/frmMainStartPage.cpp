// What a start-page link button does, and the home button back to the start page; the
// start page itself is its own pane (StartPagePane).
#include "mainwindow/frmMain.h"

#include "commands/Links.h"
#include "core/BrandingInfo.h"
#include "core/SessionState.h"
#include "mainwindow/Quietly.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using mainwindow::quietly;

namespace {

// Reads a link button's tag, a text of fields parted by "^" and counted from zero, and turns it
// into an action. Field 8 chooses the kind, and the others supply the catalog, row, filter parts
// or external link. A field past the end reads as empty, so a short tag yields an action with
// nothing set.
QString tagField(const QString& tag, int n) {
    const QStringList fields = tag.split(QLatin1Char('^'));
    return n >= 0 && n < fields.size() ? fields.at(n) : QString();
}

bool isNumber(const QString& text) { return !text.trimmed().isEmpty() && vb::IsNumeric(text); }

} // namespace

namespace mainwindow {

StartPageLinkAction StartPageLink(const QString& tag) {
    StartPageLinkAction a;
    const QString type = tagField(tag, 8);
    // A blank or non-numeric type counts as 3, the external link.
    const int t = isNumber(type) ? int(vb::CLng(type)) : 3;
    const QString catalog = tagField(tag, 10);
    switch (t) {
        case 0:
            if (isNumber(catalog))
                a.link = QStringLiteral("ADD,") + QString::number(vb::CLng(catalog));
            break;
        case 1:
            if (isNumber(catalog)) {
                const QString row = tagField(tag, 9);
                // Field 9 "42" with catalog "7" gives "EDIT,7,42"; without a numeric row it gives
                // "EDIT,7,0".
                a.link = QStringLiteral("EDIT,%1,%2").arg(vb::CLng(catalog)).arg(isNumber(row) ? vb::CLng(row) : 0);
            }
            break;
        case 2:
            if (isNumber(catalog)) {
                a.filter = true;
                a.catalog = vb::CLng(catalog);
                a.field = tagField(tag, 11);
                a.op = tagField(tag, 12);
                a.value = tagField(tag, 13);
            }
            break;
        case 3: {
            const QString external = tagField(tag, 14);
            // A text without a comma is dropped and the link stays empty.
            if (external.contains(QLatin1Char(',')))
                a.link = external;
            break;
        }
        default: break;
    }
    return a;
}

} // namespace mainwindow

void frmMain::btnHome_Click() {
    // With catalog 0 already current there is nothing to go back from, and the system user stays
    // where he is.
    if (m_bSystemUser || m_catalogs->id() == 0)
        return;
    SelectCatalogNode(0, false);
}
