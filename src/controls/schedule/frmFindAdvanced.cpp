// The find dialog's third page: criteria of the form field, condition, value.
#include "controls/schedule/frmFind.h"

#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleDates.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/DateTime.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <optional>

namespace {

// The number is the item data of each entry in the field combo. It picks the condition codes
// through kConditions and decides which value editor is shown.
enum FieldKind { KindText = 1, KindNumber = 2, KindDate = 4, KindTime = 5 };

// Data roles of a criteria row: the condition code on the first column, the criterion
// as tested (text, date serial or number text) on the third.
constexpr int CodeRole = Qt::UserRole;
constexpr int CriterionRole = Qt::UserRole + 1;

// Both ends belong to the range, so first and last are themselves codes that get offered.
struct ConditionRange {
    int kind;
    int first;
    int last;
};
// The codes run from 1 to 28 without gaps or overlaps. The same numbers index the words in
// GetAdvancedConditionString and choose the branches in CheckAdvancedField and
// UpdateAdvancedValue, so renumbering a range means changing all of them together.
constexpr ConditionRange kConditions[] = {
    {KindText, 1, 5}, {KindNumber, 23, 28}, {KindDate, 6, 19}, {KindTime, 20, 22}};

// A criterion or value as a 32-bit whole number by the runtime's rules; none when it is not one.
std::optional<int> toLong(const QVariant& v) {
    // CLng reports text it cannot convert by throwing. Turning that into an empty result lets
    // callers treat a bad number as an ordinary failed test.
    try {
        return vb::CLng(v);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

// Inclusive at both ends, so a week is passed as its Sunday and the Sunday plus 6.
bool inSpan(const QDate& d, const QDate& first, const QDate& last) { return d >= first && d <= last; }

} // namespace

// Code n is word n - 1. The wording alone does not identify a condition: 17 and 20 both read "on",
// one for dates and one for times. That is why rows and combo entries carry the code beside the
// text.
QString frmFind::GetAdvancedConditionString(int code) {
    static const char* const words[] = {"contains",
                                        "is (exactly)",
                                        "doesn't contain",
                                        "is empty",
                                        "is not empty",
                                        "yesterday",
                                        "today",
                                        "tomorrow",
                                        "in last 7 days",
                                        "in next 7 days",
                                        "last week",
                                        "this week",
                                        "next week",
                                        "last month",
                                        "this month",
                                        "next month",
                                        "on",
                                        "on or after",
                                        "on or before",
                                        "on",
                                        "on or after",
                                        "on or before",
                                        "=",
                                        "<>",
                                        ">",
                                        "<",
                                        ">=",
                                        "<="};
    if (code < 1 || code > 28)
        return QString();
    return QString::fromLatin1(words[code - 1]);
}

// Tests one field value against one criterion, using nothing but its arguments. The code's range
// decides how both are read: as text, as a day relative to today, as date or time serials, or as
// whole numbers. A value that cannot be read that way, or an unknown code, gives false.
bool frmFind::CheckAdvancedField(const QVariant& value, int code, const QVariant& criterion, double today) {
    using Globals::DateMatch;
    if (code >= 1 && code <= 5) {
        const QString v = value.toString();
        const QString c = criterion.toString();
        switch (code) {
            // An empty criterion is contained in every text, so "contains" then accepts all values
            // and "doesn't contain" accepts none.
            case 1: return v.contains(c, Qt::CaseInsensitive);
            case 2: return v.compare(c, Qt::CaseInsensitive) == 0;
            case 3: return !v.contains(c, Qt::CaseInsensitive);
            case 4: return v.isEmpty();
            default: return !v.isEmpty();
        }
    }
    if (code >= 6 && code <= 16) {
        const auto day = ScheduleDates::toDate(value.toDouble());
        const auto now = ScheduleDates::toDate(today);
        if (!day || !now)
            return false;
        const QDateTime from(*day, QTime(0, 0)), to(*now, QTime(0, 0));
        // Counted from the appointment's day to today, so the past is positive: yesterday gives 1,
        // today 0 and tomorrow -1.
        const qint64 days = vb::DateDiff(QStringLiteral("d"), from, to);
        // Counts calendar months crossed, not lengths of thirty days: from 31 January to 1
        // February is 1.
        const qint64 months = vb::DateDiff(QStringLiteral("m"), from, to);
        // Weekday gives 1 for Sunday up to 7 for Saturday. On a Wednesday it is 4, and 1 - 4 = -3
        // days leads back to the Sunday that starts the current week.
        const QDate sunday = now->addDays(1 - vb::Weekday(to, vb::vbSunday));
        switch (code) {
            case 6: return days == 1;
            case 7: return days == 0;
            case 8: return days == -1;
            // Today is one of the seven days, so the span is 0 to 6 here and -6 to 0 for the next
            // seven.
            case 9: return days >= 0 && days <= 6;
            case 10: return days >= -6 && days <= 0;
            case 11: return inSpan(*day, sunday.addDays(-7), sunday.addDays(-1));
            case 12: return inSpan(*day, sunday, sunday.addDays(6));
            case 13: return inSpan(*day, sunday.addDays(7), sunday.addDays(13));
            case 14: return months == 1;
            case 15: return months == 0;
            default: return months == -1;
        }
    }
    if (code >= 17 && code <= 22) {
        bool okValue = false, okCriterion = false;
        const double v = value.toDouble(&okValue);
        const double c = criterion.toDouble(&okCriterion);
        if (!okValue || !okCriterion)
            return false;
        const bool dates = code <= 19;
        // Both sides pass through the same conversion, GetDate for dates and hourMinute for times,
        // so that like is compared with like.
        const double a = dates ? Globals::GetDate(v) : ScheduleDates::hourMinute(v);
        const double b = dates ? Globals::GetDate(c) : ScheduleDates::hourMinute(c);
        // Subtracting 3 folds the time codes onto the date codes: 20 becomes 17, 21 becomes 18 and
        // 22 becomes 19, and one set of cases serves both.
        switch (dates ? code : code - 3) {
            case 17: return DateMatch(a, b, 0);
            case 18: return DateMatch(a, b, 2);
            // "On or before" is "on or after" with the sides exchanged: a <= b is the same as b >=
            // a.
            default: return DateMatch(b, a, 2);
        }
    }
    if (code >= 23 && code <= 28) {
        const auto v = toLong(value);
        const auto c = toLong(criterion);
        // A side that is no whole number fails every comparison, "<>" included; it does not count
        // as different.
        if (!v || !c)
            return false;
        switch (code) {
            case 23: return *v == *c;
            case 24: return *v != *c;
            case 25: return *v > *c;
            case 26: return *v < *c;
            case 27: return *v >= *c;
            default: return *v <= *c;
        }
    }
    return false;
}

// Each caption goes into the combo and into m_advancedFieldList, where CheckAdvanced later looks
// it up. CheckAdvanced compares with the headings as they are at that time, so they must be set
// before this runs and stay the same afterwards.
void frmFind::LoadAdvanced() {
    const QList<QPair<QString, int>> fields = {
        {QStringLiteral("Text"), KindText}, {m_catHeading, KindText},
        {m_providerHeading, KindText},      {QStringLiteral("Date"), KindDate},
        {QStringLiteral("Time"), KindTime}, {QStringLiteral("Duration"), KindNumber},
        {m_roomsHeading, KindText}};
    {
        // Clearing and filling would otherwise signal index changes while the list is half built.
        // The block ends with this scope.
        const QSignalBlocker block(cboAdvancedField);
        cboAdvancedField->clear();
        for (const auto& [caption, kind] : fields) {
            cboAdvancedField->addItem(caption, kind);
            m_advancedFieldList->Add(caption, 0, QString());
        }
        // A combo selects the first entry added to an empty list by itself; this takes that
        // selection back.
        cboAdvancedField->setCurrentIndex(-1);
    }
    dtpAdvancedValue->setDate(QDate::currentDate());
}

void frmFind::cboAdvancedField_Click() {
    // The conditions are rebuilt first, so UpdateControls finds the list that belongs to the new
    // field.
    LoadAdvancedCondition();
    UpdateControls();
}

// Offers the conditions of the chosen field's kind and shows the matching editor. Without a field
// it returns early and leaves the old list in place. "Duration", for example, is KindNumber and
// gets the six codes 23 to 28.
void frmFind::LoadAdvancedCondition() {
    if (cboAdvancedField->currentIndex() < 0)
        return;
    const int kind = cboAdvancedField->currentData().toInt();
    {
        const QSignalBlocker block(cboAdvancedCondition);
        cboAdvancedCondition->clear();
        for (const ConditionRange& range : kConditions)
            if (range.kind == kind)
                for (int code = range.first; code <= range.last; ++code)
                    cboAdvancedCondition->addItem(GetAdvancedConditionString(code), code);
        // The user has to choose a condition; none is preset by the filling above.
        cboAdvancedCondition->setCurrentIndex(-1);
    }
    if (kind == KindText || kind == KindNumber) {
        txtAdvancedValue->show();
        dtpAdvancedValue->hide();
    } else {
        // No condition is selected at this point, so the code is 0 and both editors and the Add
        // button are disabled until one is chosen.
        UpdateAdvancedValue();
        txtAdvancedValue->hide();
        // One picker serves dates and times; just its display format tells them apart.
        dtpAdvancedValue->setDisplayFormat(kind == KindDate ? ScheduleDates::shortDatePattern()
                                                            : ScheduleDates::timePickerPattern(m_timeFormat));
        dtpAdvancedValue->show();
    }
}

// Enables the editor that the condition needs. Codes 6 to 16 need none: with 7, "today", both
// editors are disabled but the row can still be added.
void frmFind::UpdateAdvancedValue() {
    const int code = cboAdvancedCondition->currentIndex() < 0 ? 0 : cboAdvancedCondition->currentData().toInt();
    const bool text = (code >= 1 && code <= 5) || (code >= 23 && code <= 28);
    const bool picker = code >= 17 && code <= 22;
    txtAdvancedValue->setEnabled(text);
    dtpAdvancedValue->setEnabled(picker);
    // Only a complete criterion can be added: a row without a field or condition would
    // fail for every appointment of every search.
    cmdAdvancedAdd->setEnabled(code != 0 && cboAdvancedField->currentIndex() >= 0);
}

// The condition needs its own reset, because LoadAdvancedCondition does not touch it once the
// field is gone. The picker keeps its last value.
void frmFind::ClearAdvancedEditArea() {
    cboAdvancedField->setCurrentIndex(-1);
    cboAdvancedCondition->setCurrentIndex(-1);
    txtAdvancedValue->clear();
}

// Turns the edit area into a criteria row. Whether an editor is enabled decides if its value is
// taken: for "today" the picker is disabled, so the row gets an empty third column and an invalid
// criterion.
void frmFind::cmdAdvancedAdd_Click() {
    if (cboAdvancedField->currentIndex() < 0 || cboAdvancedCondition->currentIndex() < 0)
        return;
    const int kind = cboAdvancedField->currentData().toInt();
    const int code = cboAdvancedCondition->currentData().toInt();
    QString shown;
    QVariant criterion;
    if (kind == KindText || kind == KindNumber) {
        if (txtAdvancedValue->isEnabled()) {
            shown = txtAdvancedValue->text();
            criterion = shown;
        }
        // Checked here, once, rather than failing for each appointment of each search.
        if (kind == KindNumber && !toLong(shown)) {
            ui::MsgBox(QStringLiteral("The value for ") + cboAdvancedField->currentText() +
                           QStringLiteral(" must be a whole number."),
                       ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Find"));
            // Returning before the edit area is cleared keeps the typed text for correction.
            txtAdvancedValue->setFocus();
            return;
        }
    } else if (dtpAdvancedValue->isEnabled()) {
        if (kind == KindDate) {
            // The serial is what gets tested; the formatted text is for display and need not be
            // parsed back.
            const double day = ScheduleDates::fromDate(dtpAdvancedValue->date());
            shown = ScheduleDates::formatShortDate(day);
            criterion = day;
        } else {
            const QTime t = dtpAdvancedValue->time();
            // Time as a fraction of a day: 13:30 is 810 minutes, and 810 / 1440 = 0.5625. Seconds
            // are dropped.
            const double time = (t.hour() * 60 + t.minute()) / 1440.0;
            shown = ScheduleDates::formatTime(time, m_timeFormat);
            criterion = time;
        }
    }
    auto* row =
        new QTreeWidgetItem(QStringList{cboAdvancedField->currentText(), cboAdvancedCondition->currentText(), shown});
    row->setData(0, CodeRole, code);
    row->setData(2, CriterionRole, criterion);
    // The tree owns the row from here on.
    lvwAdvanced->addTopLevelItem(row);
    ClearAdvancedEditArea();
}

// Deletes the first selected row and moves the selection to the one that takes its place, or to
// the new last row. Removing index 2 of three leaves a count of 2, so index 1 is selected.
void frmFind::cmdAdvancedRemove_Click() {
    const QList<QTreeWidgetItem*> selected = lvwAdvanced->selectedItems();
    if (selected.isEmpty())
        return;
    const int p = lvwAdvanced->indexOfTopLevelItem(selected.first());
    // Taking an item out of the tree hands its ownership back, so it has to be deleted here.
    delete lvwAdvanced->takeTopLevelItem(p);
    const int count = lvwAdvanced->topLevelItemCount();
    lvwAdvanced->clearSelection();
    if (p < count)
        lvwAdvanced->setCurrentItem(lvwAdvanced->topLevelItem(p));
    else if (count > 0)
        lvwAdvanced->setCurrentItem(lvwAdvanced->topLevelItem(count - 1));
}

// Moves a row back into the edit area for changing. The row leaves the list, so it counts again
// after it has been added anew.
void frmFind::lvwAdvanced_DblClick() {
    const QList<QTreeWidgetItem*> selected = lvwAdvanced->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.first();
    const QString caption = row->text(0);
    const int code = row->data(0, CodeRole).toInt();
    const QString shown = row->text(2);
    const QVariant criterion = row->data(2, CriterionRole);

    // Clearing first makes the selection below a real change, which the combo signals even when
    // the same field was chosen before.
    ClearAdvancedEditArea();
    // The field comes before the condition, because the list searched next depends on the field's
    // kind.
    for (int i = 0; i < cboAdvancedField->count(); ++i)
        if (cboAdvancedField->itemText(i) == caption)
            cboAdvancedField->setCurrentIndex(i);
    // Matched by code, since the texts repeat.
    for (int i = 0; i < cboAdvancedCondition->count(); ++i)
        if (cboAdvancedCondition->itemData(i).toInt() == code)
            cboAdvancedCondition->setCurrentIndex(i);
    // isHidden looks at the widget's own state, while isVisible would also be false on a page that
    // is not showing. Conditions without a value stored an invalid criterion and leave the picker
    // alone.
    if (!txtAdvancedValue->isHidden())
        txtAdvancedValue->setText(shown);
    else if (!dtpAdvancedValue->isHidden() && criterion.isValid())
        if (const auto value = ScheduleDates::toDateTime(criterion.toDouble()))
            dtpAdvancedValue->setDateTime(*value);
    // Comes last, as the row pointer is needed until here.
    delete lvwAdvanced->takeTopLevelItem(lvwAdvanced->indexOfTopLevelItem(row));
}

// Copies the rows into plain values, so CheckAdvanced can run without touching the tree. The
// displayed value is left out because the test uses the stored criterion.
QList<frmFind::AdvancedRow> frmFind::advancedRows() const {
    QList<AdvancedRow> rows;
    for (int i = 0; i < lvwAdvanced->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwAdvanced->topLevelItem(i);
        rows.append({row->text(0), row->data(0, CodeRole).toInt(), row->data(2, CriterionRole)});
    }
    return rows;
}

// Criteria are joined by "and": passes are counted and compared with the number of rows. No rows
// means no restriction.
bool frmFind::CheckAdvanced(const CScheduleEl& el, const QList<AdvancedRow>& rows) const {
    if (rows.isEmpty())
        return true;
    const QString captions[] = {QStringLiteral("Text"), m_catHeading,           m_providerHeading,
                                QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Duration"),
                                m_roomsHeading};
    // Runs parallel to captions: the same index must mean the same field in both arrays, and the
    // loop bound 7 is their length.
    const QVariant values[] = {el.DisplayText(), el.Category(), el.Provider(), el.StartDate(),
                               el.StartTime(),   el.Length(),   el.Room()};
    const double today = ScheduleDates::today();
    int count = 0;
    for (const AdvancedRow& row : rows) {
        const CIdNameCol::ElPtr field = m_advancedFieldList ? m_advancedFieldList->Item(row.caption) : nullptr;
        // A row whose caption is unknown adds no pass.
        if (!field)
            continue;
        // A caption shared by two fields tests both; each success counts.
        for (int k = 0; k < 7; ++k)
            if (field->Name().compare(captions[k], Qt::CaseInsensitive) == 0 &&
                CheckAdvancedField(values[k], row.code, row.criterion, today))
                ++count;
    }
    // With distinct captions a row adds at most 1, so two passes out of three rows give 2 against
    // 3 and the result is false.
    return count == rows.size();
}
