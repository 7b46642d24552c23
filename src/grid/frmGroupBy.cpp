/*
 * Runs one dialog class in two modes, set by m_kind, over a grid's groups or its sort keys. run()
 * loads the grid's present levels through fill(), waits on the modal dialog and, after OK, lets
 * differs() decide whether write() replaces the whole key list. Combo entries carry the 1-based
 * column index as item data, and these numbers, not the texts, are compared and written.
 * levelRule() runs after each selection and keeps the chosen levels free of gaps from the top,
 * which differs() and the top-down loading in fill() count on.
 */
#include "grid/frmGroupBy.h"

#include "core/CLang.h"
#include "grid/ViewDialogSupport.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include <vector>

using widgets::GridControl;
using widgets::GridSortKey;

namespace {

// Cannot clash with a column, since fill() numbers the columns from 1.
constexpr int kNone = 0; // item data of the none entry

int memberCount(GridControl& g, bool groups) { return groups ? g.groupCount() : g.sortKeyCount(); }
GridSortKey member(GridControl& g, bool groups, int i) { return groups ? g.group(i) : g.sortKey(i); }

} // namespace

GroupSortDialog::GroupSortDialog(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
    const bool group = kind == GroupBy;
    // The last level frame ends at 60 + 3 * 960 + 900 = 3840; Group By is taller to fit the
    // expansion row, which starts at 3900.
    viewdlg::makeFixedDialog(this, group ? 6315 : 6210, group ? 5145 : 4680);
    for (int n = 0; n < kLevels; ++n) {
        fraLevel[n] = new QGroupBox(this);
        viewdlg::place(fraLevel[n], 120, 60 + n * 960, 4455, 900);
        cboGroups[n] = new QComboBox(fraLevel[n]);
        viewdlg::place(cboGroups[n], 150, 360, 2535, 315);
        for (int k = 0; k < 2; ++k) {
            // Radio buttons exclude each other within one parent, so giving each level's pair its
            // own frame keeps the levels independent.
            optOrder[2 * n + k] = new QRadioButton(fraLevel[n]);
            viewdlg::place(optOrder[2 * n + k], 2850, 240 + k * 300, 1530, 285);
        }
        connect(cboGroups[n], &QComboBox::currentIndexChanged, this, [this, n] { levelRule(n); });
    }
    cmdOK = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdClearAll = new QPushButton(this);
    QPushButton* buttons[] = {cmdOK, cmdCancel, cmdClearAll};
    for (int i = 0; i < 3; ++i)
        viewdlg::place(buttons[i], 4740, 160 + i * 480, 1215, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_ok = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { clearAll(); });
    // Both pointers stay null in Sort mode, so any use of them must be guarded by the kind.
    if (group) {
        lblExpand = new QLabel(this);
        viewdlg::place(lblExpand, 240, 3960, 2400, 285);
        cboExpand = new QComboBox(this);
        viewdlg::place(cboExpand, 2640, 3900, 1935, 315);
    }
}

void GroupSortDialog::setCaptions() {
    const CLang& lang = modMain::Lang();
    const bool group = m_kind == GroupBy;
    setWindowTitle(lang.GetLang(group ? 14 : 13));
    cmdOK->setText(lang.GetLang(40));
    cmdCancel->setText(lang.GetLang(41));
    cmdClearAll->setText(lang.GetLang(81));
    for (int n = 0; n < kLevels; ++n) {
        fraLevel[n]->setTitle(lang.GetLang(n == 0 ? (group ? 82 : 84) : 83));
        optOrder[2 * n]->setText(lang.GetLang(85));
        optOrder[2 * n + 1]->setText(lang.GetLang(86));
    }
    for (QWidget* w : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(cmdClearAll), static_cast<QWidget*>(fraLevel[0])})
        viewdlg::applyCaptionFont(w);
    if (group) {
        lblExpand->setText(lang.GetLang(16));
        viewdlg::applyCaptionFont(lblExpand);
        viewdlg::applyDataFontName(cboExpand);
    }
}

void GroupSortDialog::fill(GridControl& grid) {
    const CLang& lang = modMain::Lang();
    const bool group = m_kind == GroupBy;
    if (group) {
        cboExpand->clear();
        cboExpand->addItem(lang.GetLang(79), 0);
        cboExpand->addItem(lang.GetLang(80), -1);
        cboExpand->setCurrentIndex(grid.options().defaultGroupExpansion != 0 ? 1 : 0);
    }
    const QString none = QLatin1Char('(') + lang.GetLang(33) + QLatin1Char(')');
    for (QComboBox* box : cboGroups) {
        // Clearing a box and adding its first entry change the current index; unblocked,
        // levelRule() would run while the other boxes are only half loaded.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(none, kNone);
    }
    for (int c = 1; c <= grid.columnCount(); ++c) {
        const widgets::GridColumn* col = grid.column(c);
        // Leaving a column out shifts the later entries: without column 2, column 3 sits at entry
        // 2. An entry's position is therefore no column index.
        if (group && col->columnType() == widgets::ColumnNoGroup)
            continue;
        for (QComboBox* box : cboGroups)
            box->addItem(col->markerText(), c);
    }
    // The boxes already stand at entry 0 with no rule run yet; this runs it for the first level
    // and so disables all the levels below.
    select(0, 0);
    const int count = memberCount(grid, group);
    // A stored layout may hold more levels than the dialog shows.
    if (count > kLevels)
        throw vb::Error::subscriptOutOfRange();
    // Top down, because selecting a column is what enables the next level. An error thrown here
    // reaches run() before the dialog is shown, so the grid stays as it was.
    for (int i = 1; i <= count; ++i) {
        const GridSortKey m = member(grid, group, i);
        // By the column's index: marker texts and captions need not agree.
        const int entry = m.column > 0 ? viewdlg::findData(cboGroups[i - 1], m.column) : -1;
        if (entry < 0)
            throw vb::Error::invalidProcedureCall();
        select(i - 1, entry);
        // After select(), since levelRule() resets the level to ascending. Any order other than 1
        // shows as descending: level 2 checks button 2 or 3.
        optOrder[m.order == 1 ? 2 * i - 2 : 2 * i - 1]->setChecked(true);
    }
}

// setCurrentIndex() signals only a real change, so an unchanged entry has to call the rule itself;
// either way it runs once.
void GroupSortDialog::select(int level, int entry) {
    if (cboGroups[level]->currentIndex() == entry)
        levelRule(level);
    else
        cboGroups[level]->setCurrentIndex(entry);
}

// Clearing a level recurses through select() down to the last one. Choosing a column only enables
// the next level, whose own choice is kept. The catch is here because the rule runs as a Qt slot,
// and exceptions must not pass through Qt's event handling.
void GroupSortDialog::levelRule(int level) {
    try {
        const bool chosen = cboGroups[level]->currentData().toInt() != kNone;
        optOrder[2 * level]->setEnabled(chosen);
        optOrder[2 * level + 1]->setEnabled(chosen);
        optOrder[2 * level]->setChecked(true);
        if (level + 1 >= kLevels)
            return;
        if (!chosen)
            select(level + 1, 0);
        cboGroups[level + 1]->setEnabled(chosen);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Group click error.\r") + e.description(), ui::vbOKOnly);
    }
}

void GroupSortDialog::clearAll() { select(0, 0); }

bool GroupSortDialog::differs(GridControl& grid) const {
    const bool group = m_kind == GroupBy;
    const int count = memberCount(grid, group);
    for (int n = 1; n <= kLevels; ++n) {
        const int column = cboGroups[n - 1]->currentData().toInt();
        if (column == kNone) {
            // With two groups in the grid and only one level chosen, level 2 is none while count
            // is 2, so the choice differs.
            if (count >= n)
                return true;
            continue;
        }
        // Tested before member() so that it is not asked for a level the grid lacks.
        if (count < n)
            return true;
        const GridSortKey m = member(grid, group, n);
        const int order = optOrder[2 * n - 2]->isChecked() ? 1 : -1;
        if (m.column != column || m.order != order)
            return true;
    }
    return false;
}

void GroupSortDialog::write(GridControl& grid) {
    const bool group = m_kind == GroupBy;
    std::vector<int> before;
    // Taken before the keys are replaced; it stays empty for Sort, which therefore emits no
    // groupChange.
    for (int n = 1; group && n <= grid.groupCount(); ++n)
        before.push_back(grid.group(n).column);
    // Ordered once, for every level together: levels added one by one would each stop the
    // order before, and a Cancel would leave the rows as none of them.
    std::vector<GridSortKey> keys;
    for (int n = 1; n <= kLevels; ++n) {
        const int column = cboGroups[n - 1]->currentData().toInt();
        if (column == kNone || !grid.column(column))
            continue;
        keys.push_back({column, optOrder[2 * n - 2]->isChecked() ? 1 : -1});
    }
    (group ? grid.layout().groups : grid.layout().sortKeys) = std::move(keys);
    grid.regroup();
    // The grid's owner hears of every column that left the grouping, as when the user
    // takes a level out of the group-by box.
    for (const int column : before) {
        bool kept = false;
        for (int n = 1; n <= grid.groupCount(); ++n)
            kept = kept || grid.group(n).column == column;
        // Compared by column alone: going from columns 3, 5 to just 5 reports 3, while a column
        // that only moved level or changed order is not reported.
        if (!kept)
            emit grid.groupChange(column, 1);
    }
}

void GroupSortDialog::run(GridControl& grid) {
    const bool group = m_kind == GroupBy;
    // Declared outside the try block, so the handler can end the wait cursor before its message
    // box appears.
    std::optional<ui::WaitCursor> waiting;
    try {
        setCaptions();
        fill(grid);
        // Reset on each run, as the same dialog object can be shown again; only the OK handler
        // sets it.
        m_ok = false;
        viewdlg::showModal(this);
        if (m_ok && differs(grid)) {
            waiting.emplace();
            write(grid);
            if (!group)
                waiting.reset();
        }
        if (group) {
            // The second entry's data of -1 is stored as 1.
            grid.options().defaultGroupExpansion = cboExpand->currentData().toInt() == 0 ? 0 : 1;
            grid.applyGroupExpansion();
        }
        waiting.reset();
    } catch (const vb::Error& e) {
        waiting.reset();
        hide();
        ui::MsgBox((group ? QStringLiteral("Group grid error.\r") : QStringLiteral("Sort Grid Error.\r")) +
                       e.description(),
                   group ? ui::vbOKOnly : ui::vbOKOnly | ui::vbCritical);
    }
}

#include "moc_frmGroupBy.cpp"
