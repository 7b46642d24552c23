#include "grid/FilterBuilding.h"

#include "platform/widgets/inputs/TypedValues.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/GridControlSources.h"
#include "catalog/Placeholders.h"
#include "catalog/cCodeEnv.h"
#include "core/ValueReaders.h"
#include "grid/FindValue.h"
#include "grid/GridRefresh.h"
#include "grid/frmFilterMultiple.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GiveWay.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <thread>

namespace modMain {

namespace {

bool g_settingFilter = false;

// Raised while a filter is handed over, whatever happens.
struct SettingFilter {
    SettingFilter() { g_settingFilter = true; }
    ~SettingFilter() { g_settingFilter = false; }
};

// The recordset's filter text; a list of rows (the empty one a failed filter leaves) never
// equals a built text, so the next build sets its filter again.
QString currentFilterText(const ado::Recordset& rs) {
    const QVariant f = rs.Filter();
    if (f.typeId() == QMetaType::QVariantList)
        return QStringLiteral("\u0001");
    return f.typeId() == QMetaType::QString ? f.toString() : QString();
}

void setFilterText(ado::Recordset& rs, const QString& text) {
    SettingFilter raised;
    rs.setFilter(text.isEmpty() ? QVariant(0) : QVariant(text));
}

// The grid shows the recordset's filtered rows and stands on the first one.
void rebindAtFirstRow(widgets::GridControl& grid, const ado::Recordset& rs) {
    BindGridRecordset(grid, rs);
    if (grid.rowCount() > 0) {
        grid.setRow(1);
        if (const widgets::GridColumn* first = grid.columnAtPosition(1))
            grid.setCol(first->index());
    }
}

// A filter over at least this many rows (or rows still arriving) is worked out on a thread.
long g_filterAsideRows = 200000;

// A filter worked out on a thread: a later one, or a cancel, stops it.
struct FilterAside {
    std::atomic<bool> stop{false};
    bool cancelled = false, superseded = false;
};
FilterAside* g_filterAside = nullptr;

// The filter set over many rows with the window answering: the rows still arriving are
// waited for, then a clone of the recordset works it out on a thread, its progress and Cancel
// over the grid after a moment. False when it was cancelled, or a later filter or another
// recordset took its place: the recordset keeps the filter it had.
bool setFilterAside(widgets::GridControl& grid, ado::Recordset& rs, const QString& text, ui::WaitCursor* wait,
                    std::optional<ado::Recordset>* before, bool* cancelled) {
    // The view shown until now, kept by a grid that goes back to it.
    const auto keepBefore = [&] {
        if (before)
            *before = rs.CloneView(ado::adLockReadOnly);
    };
    if (!rs.RowsArriving() && rs.RowsRead() < g_filterAsideRows) {
        keepBefore();
        setFilterText(rs, text);
        return true;
    }
    if (wait)
        wait->reset();
    // Its rows are taken in on a turn of their own (the schedule's drawing waits meanwhile).
    const ui::StepAwaited awaited;
    FilterAside aside;
    if (g_filterAside) {
        g_filterAside->superseded = true;
        g_filterAside->stop = true;
    }
    FilterAside* const outer = std::exchange(g_filterAside, &aside);
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(20);
    std::atomic<bool> done{false};
    QObject::connect(&watch, &QTimer::timeout, &loop, &QEventLoop::quit); // a look each turn
    grid.beginWork(QStringLiteral("Filtering..."), [&] {
        aside.cancelled = true;
        aside.stop = true;
    });
    watch.start();
    // The rows still arriving first: the filter looks at every row.
    while (!aside.stop && rs.RowsArriving()) {
        grid.setWorkProgress(-1);
        loop.exec();
    }
    std::exception_ptr error;
    ado::Recordset work;
    std::thread thread;
    // A row written meanwhile from anywhere (a record form, a script) stops the thread first,
    // and the filter is worked out again over the rows as they are then.
    bool rowsChanged = false;
    const auto stopForWrite = [&] {
        rowsChanged = true;
        aside.stop = true;
        if (thread.joinable())
            thread.join();
    };
    const QVariant filter = text.isEmpty() ? QVariant(0) : QVariant(text);
    while (!aside.stop) {
        try {
            work = rs.CloneView(ado::adLockReadOnly); // again: the rows may be gone since
        } catch (...) {
            error = std::current_exception();
            break;
        }
        done = false;
        const ado::RowsReading reading(work, stopForWrite);
        thread = std::thread([&] {
            try {
                work.setFilter(filter, aside.stop);
            } catch (const ado::ViewStopped&) {
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        });
        grid.setWorkProgress(-1);
        // What already waits (a Cancel given meanwhile) has its turn before the answer is
        // taken, however soon the answer came.
        QCoreApplication::processEvents();
        while (!aside.stop && !done)
            loop.exec();
        if (!aside.stop)
            grid.settleWork();
        aside.stop = true;
        if (thread.joinable())
            thread.join();
        if (!std::exchange(rowsChanged, false) || aside.cancelled || aside.superseded)
            break;
        aside.stop = false;
    }
    g_filterAside = outer;
    // Another recordset on the grid meanwhile (a catalog left) has its own filter.
    const std::optional<ado::Recordset> shown = grid.adoRecordset();
    const bool taken = done && !aside.cancelled && !aside.superseded && shown && *shown == rs;
    *cancelled = aside.cancelled && !aside.superseded && shown && *shown == rs;
    if (!aside.superseded)
        grid.endWork();
    if (error && !aside.superseded)
        std::rethrow_exception(error);
    if (!taken)
        return false;
    keepBefore();
    SettingFilter raised;
    rs.TakeView(work);
    return true;
}

// The filter set and the grid re-bound; bSettingFailed stays raised when the recordset refused
// it. Nothing changes when a filter over many rows was cancelled. `takenBack` follows a Cancel
// that leaves the grid showing the rows of before.
void applyFilter(widgets::GridControl& grid, ado::Recordset& rs, const QString& strFilter, bool& bSettingFailed,
                 ui::WaitCursor* wait, const std::function<void()>& takenBack) {
    bSettingFailed = true;
    // A grouped or sorted grid orders the filtered rows after: a Cancel of that order goes
    // back to the rows, filter and order shown before.
    std::optional<ado::Recordset> before;
    const bool ordered = grid.groupCount() > 0 || grid.sortKeyCount() > 0;
    bool cancelled = false;
    const bool set = setFilterAside(grid, rs, strFilter, wait, ordered ? &before : nullptr, &cancelled);
    bSettingFailed = false;
    if (!set) {
        if (cancelled && takenBack)
            takenBack();
        return;
    }
    if (before)
        grid.beginRowsStep();
    rebindAtFirstRow(grid, rs);
    if (before)
        grid.endRowsStep([g = &grid, rs, before = *std::move(before), takenBack]() mutable {
            // Another recordset on the grid meanwhile keeps its own filter.
            if (g->adoRecordset() != rs)
                return;
            {
                SettingFilter raised;
                rs.TakeView(before);
                BindGridRecordset(*g, rs);
            }
            if (takenBack)
                takenBack();
        });
}

void showTypeMessage(const QString& strMessage, ui::WaitCursor* wait) {
    if (wait)
        wait->reset();
    ui::MsgBox(strMessage, ui::vbExclamation);
}

QString joinFilter(const QString& strTab, const QString& strCriteria) {
    if (!strTab.isEmpty() && !strCriteria.isEmpty())
        return strTab + QStringLiteral(" AND ") + strCriteria;
    return strTab.isEmpty() ? strCriteria : strTab;
}

// "Filter Error With" when the recordset refused the filter, "Filtering Error." otherwise.
void reportFilterError(ui::WaitCursor& wait, bool bSettingFailed, const QString& strFilter, const std::exception& e) {
    wait.reset();
    ui::MsgBox((bSettingFailed ? QStringLiteral("Filter Error With ") + strFilter + QStringLiteral(".\r")
                               : QStringLiteral("Filtering Error.\r")) +
                   QString::fromUtf8(e.what()),
               ui::vbCritical, ui::applicationTitle());
}

widgets::GridColumn* firstColumn(widgets::GridControl& grid) {
    return grid.columnCount() > 0 ? grid.column(1) : nullptr;
}

} // namespace

bool IsSettingFilter() { return g_settingFilter; }

void SetFilterAsideRows(long rows) { g_filterAsideRows = rows; }

const QStringList& FindOperators() {
    static const QStringList ops{QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                 QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    return ops;
}

bool IsFindField(const cCodeEnv& oEnv, int nField) {
    return oEnv.CatDet.qzFilterable(nField) && oEnv.CatDet.qzVisibleInGrid(nField) && !oEnv.CatDet.qzCalculated(nField);
}

void BuildCriteriaText(const QString& strType, QString strOperator, const QString& strValue,
                       const QString& strFieldName, QString& strCriteria) {
    strCriteria.clear();
    QString literal;
    try {
        if (strType == QLatin1String("STRING")) {
            // The value as typed, its apostrophes doubled inside the quotes. "=" finds the
            // value anywhere in the text, or, with "*" or "?" in it, the texts the pattern
            // matches as a whole; the other operators compare with the value itself.
            QString quoted = strValue;
            quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
            if (strValue.isEmpty()) {
                literal = kNoMatchString;
                strOperator = QStringLiteral("=");
            } else if (strOperator == QLatin1String("=") || strOperator.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0) {
                // Only "*" and "?" are wildcards here: the filter's other pattern characters are meant literally.
                quoted.replace(QLatin1Char('['), QStringLiteral("[[]")).replace(QLatin1Char('%'), QStringLiteral("[%]"));
                const bool pattern = strValue.contains(QLatin1Char('*')) || strValue.contains(QLatin1Char('?'));
                literal = pattern ? QLatin1Char('\'') + quoted + QLatin1Char('\'')
                                  : QStringLiteral("'*") + quoted + QStringLiteral("*'");
                strOperator = QStringLiteral("LIKE");
            } else {
                literal = QLatin1Char('\'') + quoted + QLatin1Char('\'');
            }
        } else if (strType == QLatin1String("DATE")) {
            if (const auto date = IsBlank(strValue) ? std::nullopt : widgets::TypedDate(strValue)) {
                // The filter language's own form on every locale: m/d/yyyy, the time when there is one.
                literal = QLatin1Char('#') + vb::CStr(QVariant(*date)) + QLatin1Char('#');
            } else {
                literal = kNoMatchDate;
                strOperator = QStringLiteral("=");
            }
        } else if (strType == QLatin1String("NUMERIC")) {
            if (const auto number = IsBlank(strValue) ? std::nullopt : widgets::TypedNumber(strValue)) {
                // The number itself in the filter's form: "1,234", "$5" or "&H10" as typed would not parse.
                literal = vb::CStr(QVariant(*number));
            } else {
                literal = kNoMatchNumeric;
                strOperator = QStringLiteral("=");
            }
        } else {
            return;
        }
    } catch (const std::exception&) {
        literal = strType == QLatin1String("STRING") ? kNoMatchString
            : strType == QLatin1String("DATE")       ? kNoMatchDate
                                                     : kNoMatchNumeric;
        strOperator = QStringLiteral("=");
    }
    if (strOperator.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0 && strType != QLatin1String("STRING"))
        strOperator = QStringLiteral("=");
    strCriteria = QLatin1Char('[') + strFieldName + QStringLiteral("] ") + strOperator + QLatin1Char(' ') + literal;
}

void ValidateCriteria(const widgets::GridColumn* column, const QString& strValue, QString& strType, QString& strMessage,
                      const widgets::GridColumn* overrideColumn) {
    strType = QStringLiteral("STRING");
    strMessage.clear();
    const widgets::GridColumn* source = overrideColumn ? overrideColumn : column;
    if (!source)
        return;
    const bool blank = strValue.isEmpty();
    switch (source->sortType()) {
        case widgets::SortNumeric:
            strType = QStringLiteral("NUMERIC");
            // Read as every number field of the program reads it ("13,75" is no number).
            if (!blank && !widgets::TypedNumber(strValue))
                strMessage = QStringLiteral("Error - Numeric Value Required");
            break;
        case widgets::SortDate:
        case widgets::SortDateTime:
        case widgets::SortTime: {
            strType = QStringLiteral("DATE");
            static const QString messages[3] = {QStringLiteral("Error - Invalid Date"),
                                                QStringLiteral("Error - Invalid Date / Time"),
                                                QStringLiteral("Error - Invalid Time")};
            if (!blank && !widgets::TypedDate(strValue))
                strMessage = messages[source->sortType() - widgets::SortDate];
            break;
        }
        default: break;
    }
}

QString LookupFindValue(const QString& strValue, QString& strChosenKey, widgets::GridColumn* column,
                        widgets::GridControl& grid, const QString& strOperator, bool bAllowChooser, bool* pbRefused) {
    QString value = strValue;
    if (pbRefused)
        *pbRefused = false;
    const auto refuse = [&](const QString& message) {
        showTypeMessage(message, nullptr);
        value.clear();
        if (pbRefused)
            *pbRefused = true;
    };
    try {
        // Nothing typed is no criterion, also on Enter: emptying the find value and pressing
        // Enter shows the rows again.
        if (value.trimmed().isEmpty())
            return QString();
        widgets::GridControl* dd = column ? column->dropDown() : nullptr;
        std::optional<ado::Recordset> ddRs = dd ? dd->adoRecordset() : std::nullopt;
        QString type, message, criteria;
        if (!dd || !ddRs) {
            ValidateCriteria(column, value, type, message, nullptr);
            if (!message.isEmpty())
                refuse(message);
            BuildCriteriaText(type, strOperator, value, column ? column->dataField() : QString(), criteria);
            return criteria;
        }
        const int bound = dd->boundColumnIndex();
        const int display = dd->replaceColumnIndex();
        if (display > 0) {
            if (!strChosenKey.isEmpty()) {
                value = strChosenKey;
            } else {
                const widgets::GridColumn* displayColumn = dd->column(display);
                ValidateCriteria(displayColumn, value, type, message, nullptr);
                if (!message.isEmpty()) {
                    // Not a pick to look for: no pick, where any pick would be the first.
                    refuse(message);
                    return QString();
                }
                QString pickCriteria;
                if (!value.isEmpty())
                    BuildCriteriaText(type, QStringLiteral("="), value,
                                      displayColumn ? displayColumn->dataField() : QString(), pickCriteria);
                const QString typed = strValue;
                ado::Recordset clone = ddRs->Clone();
                if (clone.RecordCount() > 0) {
                    value.clear();
                    try {
                        clone.MoveFirst();
                        clone.setFilter(pickCriteria.isEmpty() ? QVariant(0) : QVariant(pickCriteria));
                        if (!clone.IsEOF()) {
                            value = vb::CStr(clone.Fields(bound - 1).Value());
                            strChosenKey = value;
                            if (clone.RecordCount() > 1 && bAllowChooser) {
                                frmFilterMultiple chooser(grid.window());
                                const QString key = chooser.ShowForm(typed, pickCriteria, column, clone, *dd, grid);
                                if (!key.isEmpty()) {
                                    value = key;
                                    strChosenKey = key;
                                }
                            }
                        }
                    } catch (const std::exception&) {
                        value.clear();
                    }
                }
            }
        }
        ValidateCriteria(column, value, type, message, dd->column(bound));
        if (!message.isEmpty()) {
            value.clear();
            strChosenKey.clear();
        }
        BuildCriteriaText(type, strOperator, value, column ? column->dataField() : QString(), criteria);
        return criteria;
    } catch (const std::exception&) {
        return QString();
    }
}

namespace {

// Without the bar (nullptr) the rows were read again: the find is the one in effect, and
// the grid stays on its record where the filter shows it. True when the filter was set anew.
bool filterMainGrid(widgets::GridControl& grid, widgets::ToolbarManager* bar, cCodeEnv& oEnv, int nTab,
                    bool bAllowChooser, const QString& strFormInstance, double nBeginTime,
                    const std::function<void()>& takenBack) {
    ui::WaitCursor wait;
    std::optional<ado::Recordset> rs = grid.adoRecordset();
    if (!rs)
        return false;
    QString strTab, strFilter;
    bool settingFailed = false;
    try {
        if (nTab - 1 >= 0 && nTab - 1 <= oEnv.FiltersCount()) {
            const catalog::CodeEnvFields fields(oEnv);
            catalog::GridControlView view(grid);
            strTab = ExpandPlaceholders(nullptr, nullptr, nullptr, &view, oEnv.GetFilter(nTab - 1).trimmed(),
                                        strFormInstance, false, nBeginTime, &fields);
        }
        if (!bar) {
            strFilter = joinFilter(strTab, Session().gstrFindCriteria);
            if (currentFilterText(*rs) == strFilter)
                return false;
            const GridRowKey key = CurrentRowKey(grid);
            applyFilter(grid, *rs, strFilter, settingFailed, &wait, takenBack);
            MoveToRowKey(grid, key);
            return true;
        }
        widgets::ToolbarManager& tlbMain = *bar;
        widgets::GridColumn* column = nullptr;
        QString op, value, key;
        const widgets::Tool* findButton = tlbMain.tool(QStringLiteral("ID_FINDBUTTON"));
        const bool findOn = findButton->checked() == 1;
        if (findOn) {
            const widgets::Tool* field = tlbMain.tool(QStringLiteral("ID_FINDFIELD"));
            if (field->selectedIndex() >= 0)
                column = grid.column(oEnv.CatDet.qzFieldName(field->entryData(field->selectedIndex()).toInt()));
            else
                column = firstColumn(grid);
            const widgets::Tool* opTool = tlbMain.tool(QStringLiteral("ID_FINDOPERATOR"));
            op = opTool->selectedIndex() >= 0 ? opTool->entryText(opTool->selectedIndex()) : QStringLiteral("LIKE");
            value = tlbMain.tool(QStringLiteral("ID_FINDVALUE"))->text();
            key = value.isEmpty() ? QString() : Session().gstrFindValuePrefix;
        }
        bool refused = false;
        const QString criteria =
            findOn ? LookupFindValue(value, key, column, grid, op, bAllowChooser, &refused) : QString();
        if (findOn)
            Session().gstrFindValuePrefix = key;
        // The refused value leaves the box, so that it is neither searched nor kept as last used;
        // the rows stay as they were, and what shows their filter (the tab) goes back with them.
        if (refused) {
            tlbMain.tool(QStringLiteral("ID_FINDVALUE"))->setText(QString());
            ShowFindInForce(tlbMain);
            if (takenBack)
                takenBack();
            return false;
        }
        strFilter = joinFilter(strTab, criteria);
        if (currentFilterText(*rs) != strFilter)
            applyFilter(grid, *rs, strFilter, settingFailed, &wait, takenBack);
        // In effect unless the filter was stopped and the rows of before kept.
        if (currentFilterText(*rs) == strFilter) {
            Session().gstrFindCriteria = criteria;
            Session().gstrFindValueInForce =
                criteria.isEmpty() ? QString() : tlbMain.tool(QStringLiteral("ID_FINDVALUE"))->text();
        }
        ShowFindInForce(tlbMain);
        return true;
    } catch (const std::exception& e) {
        reportFilterError(wait, settingFailed, strFilter, e);
        // The tab's expression alone, when there is one; else no rows at all. The records
        // stay with the grid, so that the next find can show them again.
        try {
            if (strTab.isEmpty())
                throw vb::Error(3001, QString());
            setFilterText(*rs, strTab);
            rebindAtFirstRow(grid, *rs);
        } catch (const std::exception&) {
            try {
                SettingFilter raised;
                rs->setFilter(QVariantList());
                BindGridRecordset(grid, *rs);
            } catch (const std::exception&) {
                grid.clearAdoRecordset();
            }
        }
        return true;
    }
}

} // namespace

void ShowFindInForce(widgets::ToolbarManager& tlbMain) {
    widgets::Tool* value = tlbMain.findTool(QStringLiteral("ID_FINDVALUE"));
    if (!value)
        return;
    const QString& inForce = Session().gstrFindValueInForce;
    const QString note = inForce.isEmpty()
        ? QStringLiteral("Not found yet: Enter finds it. The rows shown are not found by a value.")
        : QStringLiteral("Not found yet: Enter finds it. The rows shown are those found by \"%1\".").arg(inForce);
    value->setTextPending(value->text() != inForce, note);
}

void BuildFilterFromFindBar(widgets::GridControl& grid, widgets::ToolbarManager& tlbMain, cCodeEnv& oEnv, int nTab,
                            bool bAllowChooser, const QString& strFormInstance, double nBeginTime,
                            const std::function<void()>& takenBack) {
    filterMainGrid(grid, &tlbMain, oEnv, nTab, bAllowChooser, strFormInstance, nBeginTime, takenBack);
}

bool FilterMainGridAgain(widgets::GridControl& grid, cCodeEnv& oEnv, int nTab, const QString& strFormInstance,
                         double nBeginTime) {
    return filterMainGrid(grid, nullptr, oEnv, nTab, false, strFormInstance, nBeginTime, {});
}

void FilterSingleGrid(widgets::GridControl& grid, QComboBox& cboField, QComboBox& cboOperator, QLineEdit& txtValue,
                      cCodeEnv& oEnv, bool bAllowChooser) {
    ui::WaitCursor wait;
    std::optional<ado::Recordset> rs = grid.adoRecordset();
    if (!rs)
        return;
    QString strFilter;
    bool settingFailed = false;
    try {
        widgets::GridColumn* column = cboField.currentIndex() >= 0
            ? grid.column(oEnv.CatDet.qzFieldName(cboField.currentData().toInt()))
            : firstColumn(grid);
        const QString op = cboOperator.currentIndex() >= 0 ? cboOperator.currentText() : QStringLiteral("LIKE");
        const QString value = txtValue.text();
        QString key = value.isEmpty() ? QString() : FindBoxTag(txtValue);
        bool refused = false;
        strFilter = LookupFindValue(value, key, column, grid, op, bAllowChooser, &refused);
        SetFindBoxTag(txtValue, key);
        if (refused) { // the rows stay as they were
            txtValue.clear();
            return;
        }
        applyFilter(grid, *rs, strFilter, settingFailed, &wait, {});
    } catch (const std::exception& e) {
        reportFilterError(wait, settingFailed, strFilter, e);
    }
}

void InitFilterFieldList(QComboBox& list, const cCodeEnv& oEnv) {
    try {
        list.clear();
        for (int n = 0; n <= oEnv.CatDet.Top(); ++n)
            if (IsFindField(oEnv, n))
                list.addItem(oEnv.CatDet.qzShortPrompt(n), n);
        if (list.count() > 0)
            list.setCurrentIndex(0);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error initializing filter field list.\r") + QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

void InitOperatorList(QComboBox& list) {
    try {
        list.clear();
        for (int i = 0; i < FindOperators().size(); ++i)
            list.addItem(FindOperators().at(i), i + 1);
        list.setCurrentIndex(0);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error initializing operators list.\r") + QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

} // namespace modMain
