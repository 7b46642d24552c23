/*
 * Fills a ButtonStrip from one static table, row by row, after clearing it and handing it the
 * images. A row's key decides whether it becomes a keyed button or a bare separator, and the
 * remaining columns then set tooltip and width through that key. A vb::Error on the way ends in a
 * message box and leaves the strip with whatever had been added by then.
 */
#include "commands/SingleToolbar.h"

#include "core/CLang.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

namespace modMain {

using widgets::StripStyle;

void ClearButtons(widgets::ButtonStrip& toolbar) {
    try {
        toolbar.clear();
    } catch (const vb::Error&) {
        // Buttons left over are replaced by the next load.
    }
}

void BuildSingleToolbar(const QString& style, widgets::ButtonStrip& toolbar, const QList<QPixmap>& images) {
    const bool threeD = style.toUpper() == QLatin1String("3D");
    struct Button {
        const char* key;
        StripStyle style;
        int image;
        int text; // interface text of the tooltip, 0 none
        const char* suffix;
        int widthTwips;
        bool separatorAfter; // in the 3D style
    };
    // Row order is the order on the strip. Image numbers start at 1; 0 goes with the separators
    // and placeholders, which show no picture.
    static const Button buttons[] = {
        {"NEW", StripStyle::Plain, 1, 24, "", 0, false},
        {"EDIT", StripStyle::Plain, 2, 25, "", 0, true},
        {"PRINT", StripStyle::Plain, 3, 26, "", 0, false},
        {"PRINTPREVIEW", StripStyle::Plain, 4, 5, "", 0, true},
        {"SUMMARY", StripStyle::Plain, 5, 19, "...", 0, false},
        {"SORT", StripStyle::Plain, 6, 13, "...", 0, true},
        {"SCHED", StripStyle::Check, 7, 27, "", 0, true},
        {"SHOWGROUPBYBOX", StripStyle::Check, 8, 22, "", 0, false},
        {"", StripStyle::Separator, 0, 0, "", 0, false},
        {"CBOSTYLE", StripStyle::Placeholder, 0, 0, "", 2000, false},
        {"FINDBUTTON", StripStyle::Check, 9, 28, "", 0, false},
        {"FINDSEPERATE", StripStyle::Separator, 0, 0, "", 0, false},
        {"FINDFIELD", StripStyle::Placeholder, 0, 102, "", 1400, false},
        {"FINDOPERATOR", StripStyle::Placeholder, 0, 103, "", 600, false},
        {"FINDVALUE", StripStyle::Placeholder, 0, 104, "", 1500, false},
        {"FINDNEXT", StripStyle::Plain, 10, 30, "", 0, false},
    };
    try {
        ClearButtons(toolbar);
        toolbar.setImages(images);
        auto separator = [&toolbar] { toolbar.addButton(QString(), StripStyle::Separator); };
        // The leading one of the five extra separators; the other four follow EDIT, PRINTPREVIEW,
        // SORT and SCHED.
        if (threeD)
            separator();
        for (const Button& b : buttons) {
            const QString key = QString::fromLatin1(b.key);
            if (key.isEmpty())
                separator();
            else
                toolbar.addButton(key, b.style, QString(), b.image);
            // Text 0 leaves CBOSTYLE without a tooltip, while SUMMARY and SORT get theirs with
            // "..." appended.
            if (!key.isEmpty() && b.text)
                toolbar.setToolTip(key, Lang().GetLang(b.text) + QLatin1String(b.suffix));
            if (b.widthTwips)
                toolbar.setWidthTwips(key, b.widthTwips);
            if (threeD && b.separatorAfter)
                separator();
        }
        // Added like the others and then hidden, so it has its place at the end of the strip and
        // can be shown later through its key.
        toolbar.setButtonVisible(QStringLiteral("FINDNEXT"), false);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error building the toolbar.\r") + e.description(), ui::vbExclamation,
                   Session().gstrAppTitle);
    }
}

} // namespace modMain
