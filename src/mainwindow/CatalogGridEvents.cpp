// The catalog grid's events as its pane answers them: the checks before a cell is
// edited and before a row is written, the schedule's upkeep, the record form on a double
// click, the keys, the colour and password editors laid over a cell, the header and group
// clicks, row formats without message boxes while painting, the selection count, the page
// numbers of a print and rows dragged out as text.

#include "mainwindow/CatalogGridPane.h"
#include "mainwindow/frmMain.h"

#include "grid/frmZoom.h"

#include "catalog/GridControlSources.h"
#include "catalog/cCodeEnv.h"
#include "controls/colour/ColorCombo.h"
#include "controls/colour/frmDropdown.h"
#include "controls/schedule/Schedule.h"
#include "core/SessionState.h"
#include "grid/CellDisplay.h"
#include "grid/GridColumns.h"
#include "grid/PickLists.h"
#include "grid/RecordChecks.h"
#include "mainwindow/ArrivalStatus.h"
#include "mainwindow/ScheduleLink.h"
#include "mainwindow/SelectionStatus.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

namespace {

constexpr const char* kTag = "Tag"; // a custom editor's marker: "Y" while it edits the current cell

// Message boxes raised while a row is formatted for painting are kept, not shown: a modal
// box inside a paint would re-enter the grid. The first text is kept for the status bar.
class PaintTimeMessages : public ui::Answerer {
public:
    PaintTimeMessages() : m_previous(ui::answerer()) { ui::setAnswerer(this); }
    ~PaintTimeMessages() override { ui::setAnswerer(m_previous); }
    PaintTimeMessages(const PaintTimeMessages&) = delete;
    PaintTimeMessages& operator=(const PaintTimeMessages&) = delete;
    QVariant answer(const ui::DialogCall& call) override {
        if (call.kind == QLatin1String("MsgBox")) {
            if (first.isEmpty())
                first = call.text;
            return int(ui::vbOK);
        }
        return m_previous ? m_previous->answer(call) : QVariant();
    }
    QString first;

private:
    ui::Answerer* m_previous;
};

bool marked(const QWidget* editor) { return editor && editor->property(kTag).toString() == QLatin1String("Y"); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

namespace mainwindow {

void CatalogGridPane::connectGridEvents() {
    using G = widgets::GridControl;
    m_monotonic.start();
    connect(m_grid, &G::beforeColEdit, this, &CatalogGridPane::jsgxMain_BeforeColEdit);
    connect(m_grid, &G::dropDownOpening, this, &CatalogGridPane::jsgxMain_DropDownOpening);
    connect(m_grid, &G::notInList, this, &CatalogGridPane::jsgxMain_NotInList);
    connect(m_grid, &G::customEditorStart, this, &CatalogGridPane::jsgxMain_CustomEditorStart);
    connect(m_grid, &G::customEditorPlace, this, &CatalogGridPane::jsgxMain_CustomEditorPlace);
    connect(m_grid, &G::customEditorEnd, this,
            [this](int column, const QVariant&) { jsgxMain_CustomEditorEnd(column); });
    connect(m_grid, &G::beforeUpdate, this, &CatalogGridPane::jsgxMain_BeforeUpdate);
    connect(m_grid, &G::afterUpdate, this, &CatalogGridPane::jsgxMain_AfterUpdate);
    connect(m_grid, &G::afterDelete, this, &CatalogGridPane::jsgxMain_AfterDelete);
    connect(m_grid, &G::error, this, &CatalogGridPane::jsgxMain_Error);
    connect(m_grid, &G::currentCellChanged, this, &CatalogGridPane::jsgxMain_CurrentCellChanged);
    connect(m_grid, &G::click, this, &CatalogGridPane::jsgxMain_Click);
    connect(m_grid, &G::dblClick, this, &CatalogGridPane::jsgxMain_DblClick);
    connect(m_grid, &G::beforeKeyDown, this, &CatalogGridPane::jsgxMain_KeyDown);
    connect(m_grid, &G::columnHeaderClick, this, &CatalogGridPane::jsgxMain_ColumnHeaderClick);
    connect(m_grid, &G::groupHeaderClick, this, &CatalogGridPane::jsgxMain_GroupHeaderClick);
    connect(m_grid, &G::groupChange, this, &CatalogGridPane::jsgxMain_GroupChange);
    connect(m_grid, &G::layoutChanged, this, [this](int) { m_bLayoutChanged = true; });
    connect(m_grid, &G::rowFormat, this, &CatalogGridPane::jsgxMain_RowFormat);
    connect(m_grid, &G::selectionChange, this, &CatalogGridPane::jsgxMain_SelectionChange);
    // A large catalog shows its first page while the rest is read: the count is still growing.
    new mainwindow::ArrivalStatus(*m_grid, [this] { return m_window.StatusBarMain(); }, this);
    connect(m_grid, &G::beforePrintPage, this, &CatalogGridPane::jsgxMain_BeforePrintPage);
    connect(m_grid, &G::dragStart, this, &CatalogGridPane::jsgxMain_DragStart);
    connect(m_grid, &G::dragData, this, &CatalogGridPane::jsgxMain_DragData);

    // The two custom editors lie on the window, hidden until a cell needs them.
    m_cboColorPicker = new TnColorCombo::ColorCombo(&m_window);
    m_cboColorPicker->setObjectName(QStringLiteral("cboColorPicker"));
    m_cboColorPicker->setAmbientUserMode(true);
    m_cboColorPicker->hide();
    connect(m_cboColorPicker, &TnColorCombo::ColorCombo::AfterColorChanged, this, [this] { endCustomEditor(true); });
    m_fpTxtPassword = new QLineEdit(&m_window);
    m_fpTxtPassword->setObjectName(QStringLiteral("fpTxtPassword"));
    m_fpTxtPassword->setEchoMode(QLineEdit::Password);
    m_fpTxtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_fpTxtPassword->hide();
    connect(m_fpTxtPassword, &QLineEdit::editingFinished, this, [this] { endCustomEditor(true); });
}

bool CatalogGridPane::isTableView() const { return m_grid->viewMode() == widgets::ViewTable; }

// ---------------------------------------------------------------- editing a cell

void CatalogGridPane::jsgxMain_BeforeColEdit(int column, bool* cancel) {
    if (!m_catalogs.env())
        return;
    try {
        *cancel = modMain::CheckEditCancel(qint16(column), *m_grid, *m_catalogs.env());
    } catch (const std::exception& e) {
        // A check that failed has not vouched for the cell.
        ui::MsgBox(QStringLiteral("Edit Error\r") + errorText(e));
        *cancel = true;
    }
}

void CatalogGridPane::jsgxMain_DropDownOpening(int column) {
    if (!m_catalogs.env())
        return;
    try {
        const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
        modMain::RecalculateGridPickLists(*m_grid, *m_catalogs.env(), rs ? &*rs : nullptr, nullptr, nullptr,
                                          m_catalogs.formInstance(), m_catalogs.beginTime(), qint16(column));
    } catch (const std::exception&) {
        // The pick list keeps the rows it had; the cell is edited as before.
    }
}

void CatalogGridPane::jsgxMain_NotInList(int column, const QVariant& /*value*/, bool* refuse) {
    if (!m_catalogs.env())
        return;
    try {
        const widgets::GridColumn* col = m_grid->column(column);
        const int entry = col ? m_catalogs.env()->DDFindName(col->key()) : -1;
        *refuse = entry >= 0 && m_catalogs.env()->DDGetEnforce(entry);
    } catch (const std::exception&) {
        // Without its entry the value is not enforced, as for a column without a list.
    }
}

// ---------------------------------------------------------------- custom editors

void CatalogGridPane::jsgxMain_CustomEditorStart(int column, bool* /*cancel*/) {
    try {
        m_cboColorPicker->setProperty(kTag, QString());
        m_fpTxtPassword->setProperty(kTag, QString());
        if (!m_catalogs.env())
            return;
        const widgets::GridColumn* col = m_grid->column(column);
        const int field = col ? m_catalogs.env()->CatDetFindName(col->key()) : -1;
        if (field < 0)
            return;
        const QString letter = m_catalogs.env()->CatDet.qzFieldDataType(field).toUpper();
        const widgets::GridOptions& o = m_grid->options();
        const QVariant value = m_grid->rowData(m_grid->row()).value(column);
        const bool blank = vb::IsNull(value) || !value.isValid();
        if (letter == QLatin1String("R")) {
            m_cboColorPicker->setAllowAutomatic(false);
            m_cboColorPicker->setAllowMoreColors(true);
            m_cboColorPicker->setAutomaticText(QStringLiteral("Auto"));
            m_cboColorPicker->setAllowHotTracking(false);
            QFont f = m_cboColorPicker->Font();
            f.setFamily(o.font.family());
            m_cboColorPicker->setFontProperty(f);
            m_cboColorPicker->setBackColor(o.backColor);
            m_cboColorPicker->setForeColor(o.foreColor);
            m_cboColorPicker->setColor(blank ? 0 : vb::CLng(value));
            m_cboColorPicker->setProperty(kTag, QStringLiteral("Y"));
        } else if (letter == QLatin1String("P")) {
            QFont f = m_fpTxtPassword->font();
            f.setFamily(o.font.family());
            m_fpTxtPassword->setFont(f);
            QPalette pal = m_fpTxtPassword->palette();
            pal.setColor(QPalette::Base, widgets::gridColor(o.backColor));
            pal.setColor(QPalette::Text, widgets::gridColor(o.foreColor));
            m_fpTxtPassword->setPalette(pal);
            m_fpTxtPassword->setText(blank ? QString() : vb::CStr(value));
            m_fpTxtPassword->setProperty(kTag, QStringLiteral("Y"));
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Custom edit error.\r") + errorText(e), ui::vbExclamation);
    }
}

void CatalogGridPane::jsgxMain_CustomEditorPlace(int /*column*/, const QRect& cell, bool show) {
    try {
        QWidget* editor = marked(m_fpTxtPassword) ? static_cast<QWidget*>(m_fpTxtPassword)
            : marked(m_cboColorPicker)            ? static_cast<QWidget*>(m_cboColorPicker)
                                                  : nullptr;
        if (!editor)
            return;
        if (show) {
            // One pixel wider, as the cell's right border is the editor's too.
            editor->setGeometry(QRect(m_grid->mapTo(&m_window, cell.topLeft()), QSize(cell.width() + 1, cell.height())));
            editor->show();
            editor->raise();
            // The grid gives its cell the focus once this returns; the editor takes it then.
            QTimer::singleShot(0, editor, [editor] { editor->setFocus(); });
        } else {
            m_grid->setFocus();
            editor->hide();
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Show custom edit error.\r") + errorText(e), ui::vbExclamation);
    }
}

void CatalogGridPane::jsgxMain_CustomEditorEnd(int column) {
    try {
        if (marked(m_cboColorPicker))
            m_grid->setCurrentValue(column, m_cboColorPicker->Color());
        else if (marked(m_fpTxtPassword))
            m_grid->setCurrentValue(column, m_fpTxtPassword->text());
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("End custom edit error.\r") + errorText(e), ui::vbExclamation);
    }
}

void CatalogGridPane::endCustomEditor(bool commit) { m_grid->endCustomEdit(commit); }

// ---------------------------------------------------------------- writing a row

void CatalogGridPane::jsgxMain_BeforeUpdate(bool* cancel) {
    if (!m_catalogs.env())
        return;
    try {
        if (modMain::CheckGridMustInput(*m_grid, m_catalogs.formInstance(), *m_catalogs.env())) {
            *cancel = true;
            return;
        }
        if (modMain::CheckGridRangeValues(*m_grid, m_catalogs.formInstance(), *m_catalogs.env())) {
            *cancel = true;
            return;
        }
        const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
        catalog::RecordForm* none = nullptr;
        catalog::RecordForm* noScreen = nullptr;
        if (!modMain::ValidateWriteEvent(*m_catalogs.env(), m_catalogs.formInstance(), m_catalogs.beginTime(), none,
                                         rs ? &*rs : nullptr, noScreen, false, m_grid, m_window.windowTitle(), &m_window))
            *cancel = true;
    } catch (const std::exception& e) {
        // A check that failed has not vouched for the row: it is not written.
        ui::MsgBox(QStringLiteral("Before update error.\r") + errorText(e), ui::vbExclamation);
        *cancel = true;
    }
}

void CatalogGridPane::jsgxMain_AfterUpdate() {
    try {
        if (m_catalogs.env() && !m_catalogs.env()->strSchedule().isEmpty())
            m_window.CSchedLink().SchedUpdateItem(*m_grid);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("After update error.\r") + errorText(e), ui::vbExclamation);
    }
}

void CatalogGridPane::jsgxMain_AfterDelete() {
    try {
        if (m_catalogs.env() && !m_catalogs.env()->strSchedule().isEmpty()) {
            m_window.CSchedLink().RebuildSchedItems(*m_grid);
            m_window.SyncDatePicker();
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("After grid row delete error.\r") + errorText(e), ui::vbExclamation);
    }
}

void CatalogGridPane::jsgxMain_Error(const QString& description, bool* showOwnMessage) {
    ui::MsgBox(description, ui::vbExclamation, Session().gstrAppTitle);
    *showOwnMessage = false;
}

// ---------------------------------------------------------------- opening the record form

void CatalogGridPane::jsgxMain_CurrentCellChanged(int previousRow, int previousColumn) {
    if (m_grid->row() != previousRow || m_grid->col() != previousColumn)
        m_cellChangeTime = m_clock ? m_clock() : m_monotonic.elapsed();
}

void CatalogGridPane::jsgxMain_Click() {
    try {
        // A click on the cell just moved to that finds it in edit mode completes a double click.
        if (!m_catalogs.env() || !isTableView() || m_grid->selectedCount() != 1)
            return;
        if (!m_grid->cellEditing() || m_grid->rowChangePending() || m_grid->editorModified())
            return;
        const qint64 now = m_clock ? m_clock() : m_monotonic.elapsed();
        if (double(now - m_cellChangeTime) / 1000.0 < 0.5 && m_catalogs.env()->bAllowEdit())
            m_window.ShowEditScreen(false);
    } catch (const std::exception&) {
        // A click that cannot open the record leaves the grid as it is.
    }
}

void CatalogGridPane::jsgxMain_DblClick() {
    try {
        if (m_catalogs.env() && m_catalogs.env()->bAllowEdit())
            m_window.ShowEditScreen(false);
    } catch (const std::exception&) {
        // A click that cannot open the record leaves the grid as it is.
    }
}

void CatalogGridPane::jsgxMain_KeyDown(int* keyCode, int shift) {
    try {
        switch (*keyCode) {
            case 116: // F5
                RefreshCatalog();
                break;
            case 113: // F2
                if (shift == 0) {
                    m_grid->editCurrentCell();
                    *keyCode = 0;
                } else if (shift == 1) {
                    *keyCode = 0;
                    modMain::frmZoom::ShowForm(&m_window, m_grid);
                }
                break;
            case 13: // Enter opens the record the grid stands on, as a double click does
                if (shift == 0 && !m_grid->editPending() && m_grid->rowIndex(m_grid->row()) > 0 &&
                    m_catalogs.env() && m_catalogs.env()->bAllowEdit()) {
                    *keyCode = 0;
                    m_window.ShowEditScreen(false);
                }
                break;
            case 40: // Down
                if (isTableView())
                    *keyCode = 13;
                break;
            case 38: // Up
                if (isTableView()) {
                    if (m_grid->row() > 1)
                        m_grid->setRow(m_grid->row() - 1);
                    *keyCode = 0;
                }
                break;
            default: break;
        }
    } catch (const std::exception&) {
        // The key passes unchanged to the grid.
    }
}

// ---------------------------------------------------------------- sorting and grouping

void CatalogGridPane::jsgxMain_ColumnHeaderClick(int column) {
    try {
        m_bLayoutChanged = true;
        widgets::GridColumn* col = m_grid->column(column);
        if (!col)
            return;
        if (col->isGrouped()) {
            for (int g = 1; g <= m_grid->groupCount(); ++g)
                if (m_grid->group(g).column == column)
                    jsgxMain_GroupHeaderClick(g);
            return;
        }
        int order = 1;
        for (const widgets::GridSortKey& key : m_grid->layout().sortKeys)
            if (key.column == column)
                order = key.order > 0 ? -1 : 1;
        m_grid->layout().sortKeys = {{column, order}};
        m_grid->regroup();
    } catch (const std::exception& e) {
        ui::MsgBox(errorText(e), ui::vbExclamation);
    }
}

void CatalogGridPane::jsgxMain_GroupHeaderClick(int /*level*/) {
    try {
        m_bLayoutChanged = true;
        ui::WaitCursor wait;
        m_grid->applyGroupExpansion();
    } catch (const std::exception&) {
        // The groups keep their expansion; nothing is written.
    }
}

void CatalogGridPane::jsgxMain_GroupChange(int column, int code) {
    try {
        modMain::ApplyGroupChange(m_grid->layout(), column, code);
    } catch (const std::exception&) {
        // The column keeps its visibility; the grouping itself has changed.
    }
}

// ---------------------------------------------------------------- painting

void CatalogGridPane::jsgxMain_RowFormat(widgets::GridRowData& row) {
    if (!m_catalogs.env())
        return;
    PaintTimeMessages quiet;
    modMain::FormatGridRow(row, *m_grid, *m_catalogs.env(), m_window.lblfront()->text(), m_gridView.get(),
                           m_catalogs.formInstance(), m_catalogs.beginTime());
    if (quiet.first.isEmpty())
        return;
    // What failed stays empty; the first failure of the view load is told once.
    for (int c = 1; c <= m_grid->columnCount(); ++c)
        if (m_grid->column(c)->calculated())
            row.setDisplayText(c, QString());
    if (!m_bPaintFailureShown) {
        m_bPaintFailureShown = true;
        m_window.StatusBarMain()->setText(QStringLiteral("Status"), quiet.first.split(QLatin1Char('\r')).join(QLatin1Char(' ')));
    }
}

void CatalogGridPane::jsgxMain_SelectionChange() {
    try {
        if (!m_grid->redraw())
            return;
        const int selected = m_grid->selectedCount();
        const QString status = QStringLiteral("Status");
        QString text = mainwindow::SelectionStatusText(selected, m_grid->rowCount(), m_window.StatusBarMain()->text(status));
        if (!m_rowsUnread.isEmpty() && !m_grid->adoRecordset())
            text = m_rowsUnread;
        // A grid shown read-only for want of a key keeps saying why beside the selection.
        if (const auto rows = m_grid->adoRecordset(); rows && rows->State() == ado::adStateOpen)
            if (const QString reason = rows->ReadOnlyReason(); !reason.isEmpty() && !text.endsWith(reason))
                text = text.isEmpty() ? reason : text + QStringLiteral(" ") + reason;
        m_window.StatusBarMain()->setText(status, text);
        if (selected >= 2)
            return;
        if (m_grid->rowCount() > 0 && m_catalogs.env() && !m_catalogs.env()->strSchedule().isEmpty() &&
            !m_bGridRefresh) {
            const qint32 id = m_window.CSchedLink().GetSchedIndexFromGrid();
            if (id > 0) {
                try {
                    if (const auto item = m_window.SchedMain()->ShowItem(id)) {
                        // While a catalog loads the schedule tells nobody it moved: the
                        // picker is told here.
                        m_window.SyncDatePicker();
                        m_window.SchedMain()->setSelectedItemId(item->Id());
                    }
                } catch (const std::exception&) {
                    // The schedule keeps its selection; the grid row is current all the same.
                }
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Selection change error.\r") + errorText(e), ui::vbExclamation);
    }
}

// ---------------------------------------------------------------- printing and dragging

void CatalogGridPane::jsgxMain_BeforePrintPage(int page, int pageCount) {
    try {
        m_grid->setPrintFooterPart(3, QStringLiteral("%1 / %2").arg(page).arg(pageCount));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Before grid print error.\r") + errorText(e));
    }
}

void CatalogGridPane::jsgxMain_DragStart(Qt::DropActions* allowed) { *allowed = Qt::CopyAction; }

// The rows leave as plain text only: their display texts, passwords as stars.
void CatalogGridPane::jsgxMain_DragData(QMimeData* data) {
    const QString text = data->text();
    data->clear();
    data->setText(text);
}

} // namespace mainwindow
