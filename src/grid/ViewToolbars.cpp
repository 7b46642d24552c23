/*
 * Prepares and shows two kinds of view toolbar: a ToolbarManager with its own list and text tools,
 * and a ButtonStrip over whose placeholder buttons separate Qt widgets are laid. The two defaults
 * functions follow the same path: permissions, filling the lists, picking the saved field and
 * operator by text, then splitting the saved value into shown text and key. The lists must be
 * filled before a saved entry is picked, because filling replaces the entries. The key goes to the
 * session state for the main toolbar and to the find box itself for the strip. Errors end in a
 * message box, so the caller carries on with whatever was set up to that point.
 */
#include "grid/ViewToolbars.h"

#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/FilterBuilding.h"
#include "grid/FindValue.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QComboBox>
#include <QLineEdit>

namespace modMain {

namespace {

// ID_FINDBUTTON is left out on purpose of this list: it is the toggle that brings the bar back, so
// it has to stay visible while these four are hidden.
const QStringList kMainFindTools{QStringLiteral("ID_FINDNEXT"), QStringLiteral("ID_FINDFIELD"),
                                 QStringLiteral("ID_FINDOPERATOR"), QStringLiteral("ID_FINDVALUE")};
// The placeholder buttons under the laid-over controls, plus the find-next button and the
// separator. FINDBUTTON is absent for the same reason as ID_FINDBUTTON above.
const QStringList kSingleFindButtons{QStringLiteral("FINDNEXT"), QStringLiteral("FINDFIELD"),
                                     QStringLiteral("FINDOPERATOR"), QStringLiteral("FINDVALUE"),
                                     QStringLiteral("FINDSEPERATE")};

// Selects the entry of a tool's list whose text is exactly the text; none matching keeps the selection.
void selectToolEntry(widgets::Tool& list, const QString& text) {
    for (int i = 0; i < list.entryCount(); ++i)
        if (list.entryText(i) == text) {
            // Returning here makes the first of several equal texts the selected one.
            list.setSelectedIndex(i);
            return;
        }
}

void selectComboEntry(QComboBox& list, const QString& text) {
    // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) would blank
    // the box. The check therefore leaves the current entry standing when a saved field or
    // operator no longer exists.
    const int i = list.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        list.setCurrentIndex(i);
}

// The three controls are widgets of their own lying over the strip, so hiding a placeholder button
// does not hide the control above it. Both have to change together, or a control would float over
// an empty place.
void showSingleControls(widgets::ButtonStrip& tlbSingle, QComboBox& cboField, QComboBox& cboOperator,
                        QLineEdit& txtValue, bool bShow) {
    cboField.setVisible(bShow);
    cboOperator.setVisible(bShow);
    txtValue.setVisible(bShow);
    for (const QString& key : kSingleFindButtons)
        tlbSingle.setButtonVisible(key, bShow);
}

// Places a control over a strip button, keeping its own height unless one is given.
void placeOver(QWidget& control, const widgets::ButtonStrip& strip, const QString& key, int heightPx = -1) {
    try {
        // An empty rectangle means there is no place to take, so the control stays where it is
        // instead of shrinking to nothing.
        const QRect r = strip.rectTwips(key);
        if (r.isEmpty())
            return;
        // The strip reports twips, while Qt geometry is in pixels. The corner then goes through
        // global coordinates because the control's parent need not be the strip; a control without
        // a parent keeps the global position, which is what a top-level widget expects.
        const QPoint topLeft(win::TwipsToPixels(r.left()), win::TwipsToPixels(r.top()));
        QPoint at = strip.mapToGlobal(topLeft);
        if (control.parentWidget())
            at = control.parentWidget()->mapFromGlobal(at);
        // The default of -1 keeps the control's height; a given 0 counts as a height.
        control.setGeometry(at.x(), at.y(), win::TwipsToPixels(r.width()), heightPx >= 0 ? heightPx : control.height());
    } catch (const std::exception&) {
        // The control keeps its place; looks only.
    }
}

} // namespace

void LoadFilterFieldList(widgets::ToolbarManager& tlbMain, const cCodeEnv& oEnv) {
    try {
        widgets::Tool* list = tlbMain.tool(QStringLiteral("ID_FINDFIELD"));
        list->clearEntries();
        // Top() is the last index, not a count, hence <=. Each entry carries its field number n,
        // which differs from its place in the list once a field is skipped: if field 1 of 0 to 2
        // is not a find field, entries 0 and 1 carry 0 and 2.
        for (int n = 0; n <= oEnv.CatDet.Top(); ++n)
            if (IsFindField(oEnv, n))
                list->addEntry(oEnv.CatDet.qzShortPrompt(n), n);
        // A catalog without find fields leaves the list empty, and then there is no entry 0 to
        // select.
        if (list->entryCount() > 0)
            list->setSelectedIndex(0);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error loading filter field list.\r") + QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

void LoadOperatorList(widgets::ToolbarManager& tlbMain) {
    try {
        widgets::Tool* list = tlbMain.tool(QStringLiteral("ID_FINDOPERATOR"));
        list->clearEntries();
        // Entries carry their position plus one, so the first operator has number 1 although its
        // list index is 0.
        for (int i = 0; i < FindOperators().size(); ++i)
            list->addEntry(FindOperators().at(i), i + 1);
        list->setSelectedIndex(0);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error loading operators list.\r") + QString::fromUtf8(e.what()), ui::vbExclamation,
                   ui::applicationTitle());
    }
}

void SetViewToolbarDefaults(widgets::ToolbarManager& tlbMain, const cCodeEnv& oEnv, bool bFilterOn,
                            const QString& strField, const QString& strOperator, const QString& strValue) {
    try {
        tlbMain.tool(QStringLiteral("ID_NEW"))->setEnabled(oEnv.bAllowAdd());
        tlbMain.tool(QStringLiteral("ID_EDIT"))->setEnabled(oEnv.bAllowEdit());
        // Both loads select their first entry, which is what remains when the saved field or
        // operator text below matches nothing.
        LoadOperatorList(tlbMain);
        LoadFilterFieldList(tlbMain, oEnv);
        if (bFilterOn) {
            selectToolEntry(*tlbMain.tool(QStringLiteral("ID_FINDFIELD")), strField);
            selectToolEntry(*tlbMain.tool(QStringLiteral("ID_FINDOPERATOR")), strOperator);
            const FindValueParts parts = SplitFindValue(strValue);
            tlbMain.tool(QStringLiteral("ID_FINDVALUE"))->setText(parts.text);
            Session().gstrFindValuePrefix = parts.key;
            ShowMainFindBar(tlbMain, true);
        } else {
            // ShowMainFindBar clears the key too, but after its tool look-ups; clearing it here
            // first empties it even if one of those fails.
            Session().gstrFindValuePrefix.clear();
            ShowMainFindBar(tlbMain, false);
        }
        // A grey schedule button says why it is grey.
        widgets::Tool* sched = tlbMain.tool(QStringLiteral("ID_SHOWSCHED"));
        const bool schedule = !oEnv.strSchedule().isEmpty();
        // The tooltip is rebuilt from the caption on each call, so the added reason does not pile
        // up when catalogs change.
        const QString caption = widgets::withoutMnemonic(sched->caption());
        sched->setEnabled(schedule);
        sched->setToolTip(schedule ? caption : caption + QStringLiteral(" (this catalog has no schedule)"));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to set the view toolbar defaults.\r") + QString::fromUtf8(e.what()),
                   ui::vbOKOnly, ui::applicationTitle());
    }
}

void ShowMainFindBar(widgets::ToolbarManager& tlbMain, bool bShow) {
    try {
        for (const QString& id : kMainFindTools)
            tlbMain.tool(id)->setVisible(bShow);
        tlbMain.setBandVisible(QStringLiteral("TOOL_FILTER"), bShow);
        tlbMain.tool(QStringLiteral("ID_FINDBUTTON"))->setChecked(bShow ? 1 : 0);
        // Showing leaves value and key alone, because SetViewToolbarDefaults fills them just
        // before it calls here with true.
        if (!bShow) {
            tlbMain.tool(QStringLiteral("ID_FINDVALUE"))->setText(QString());
            Session().gstrFindValuePrefix.clear();
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error with find button.\r") + QString::fromUtf8(e.what()), ui::vbCritical,
                   ui::applicationTitle());
    }
}

void SetSingleViewToolbarDefaults(widgets::ButtonStrip& tlbSingle, QLineEdit& txtValue, QComboBox& cboOperator,
                                  QComboBox& cboField, const cCodeEnv& oEnv, bool bFilterOn, const QString& strField,
                                  const QString& strOperator, const QString& strValue, bool bAllowAdd,
                                  bool bAllowEdit) {
    try {
        // The permissions come as arguments here, not from oEnv as for the main toolbar, so the
        // caller decides them for the sub-grid.
        tlbSingle.setButtonEnabled(QStringLiteral("NEW"), bAllowAdd);
        tlbSingle.setButtonEnabled(QStringLiteral("EDIT"), bAllowEdit);
        InitOperatorList(cboOperator);
        InitFilterFieldList(cboField, oEnv);
        if (bFilterOn) {
            selectComboEntry(cboField, strField);
            selectComboEntry(cboOperator, strOperator);
            const FindValueParts parts = SplitFindValue(strValue);
            txtValue.setText(parts.text);
            // The key travels with this find box and not in the session state, which keeps it
            // apart from the main toolbar's key.
            SetFindBoxTag(txtValue, parts.key);
            tlbSingle.setValue(QStringLiteral("FINDBUTTON"), 1);
        } else {
            tlbSingle.setValue(QStringLiteral("FINDBUTTON"), 0);
            txtValue.clear();
            SetFindBoxTag(txtValue, QString());
        }
        // This sets visibility alone; the positions come from ArrangeSingleToolbar, which is not
        // called here.
        showSingleControls(tlbSingle, cboField, cboOperator, txtValue, bFilterOn);
        tlbSingle.setButtonEnabled(QStringLiteral("SCHED"), !oEnv.strSchedule().isEmpty());
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to set view toolbar defaults.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly,
                   ui::applicationTitle());
    }
}

void ShowSingleFindBar(widgets::ButtonStrip& tlbSingle, QComboBox& cboField, QComboBox& cboOperator,
                       QLineEdit& txtValue, QComboBox& cboView) {
    try {
        // The button's value is read, not changed: it must already hold the new state when this
        // runs.
        const bool bShow = tlbSingle.value(QStringLiteral("FINDBUTTON")) == 1;
        showSingleControls(tlbSingle, cboField, cboOperator, txtValue, bShow);
        // Arranging comes after the visibility change, so that the placeholder rectangles are read
        // from the strip in its new state.
        ArrangeSingleToolbar(cboField, cboOperator, txtValue, tlbSingle, cboView);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error with find button.\r") + QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

void ToggleSingleGroupByBox(widgets::ButtonStrip& tlbSingle, bool bEnabled, bool bPressed) {
    try {
        tlbSingle.setButtonEnabled(QStringLiteral("SHOWGROUPBYBOX"), bEnabled);
        tlbSingle.setValue(QStringLiteral("SHOWGROUPBYBOX"), bPressed ? 1 : 0);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error changing toolbar view.\r") + QString::fromUtf8(e.what()), ui::vbCritical,
                   ui::applicationTitle());
    }
}

void ArrangeSingleToolbar(QComboBox& cboField, QComboBox& cboOperator, QLineEdit& txtValue,
                          widgets::ButtonStrip& tlbSingle, QComboBox& cboView) {
    // A strip without buttons has no placeholders to measure.
    if (tlbSingle.count() == 0)
        return;
    placeOver(cboView, tlbSingle, QStringLiteral("CBOSTYLE"));
    placeOver(cboField, tlbSingle, QStringLiteral("FINDFIELD"));
    placeOver(cboOperator, tlbSingle, QStringLiteral("FINDOPERATOR"));
    // The find box takes the view list's height so that it lines up with the lists, which keep
    // their own.
    placeOver(txtValue, tlbSingle, QStringLiteral("FINDVALUE"), cboView.height());
}

} // namespace modMain
