/*
 * Sums up a grid's fields, groups and sort keys in text lines and leads to the dialogs that change
 * them. ShowSummary fills the captions and lines, then keeps the grid in m_grid while the dialog
 * is open, which is how the button handlers reach it. The lines are built in two steps: the
 * overloads taking a grid collect plain pairs, and those taking pairs turn them into text without
 * needing a grid.
 */
#include "grid/frmSummary.h"

#include "core/CLang.h"
#include "grid/ViewDialogSupport.h"
#include "grid/frmCardView.h"
#include "grid/frmGroupBy.h"
#include "grid/frmShowfields.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/widgets/grid/GridControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using widgets::GridControl;

frmSummary::frmSummary(QWidget* parent) : QDialog(parent) {
    viewdlg::makeFixedDialog(this, 7035, 3930);
    fraDescription = new QGroupBox(this);
    viewdlg::place(fraDescription, 120, 60, 6675, 2700);
    QPushButton** buttons[] = {&cmdFields, &cmdGroup, &cmdSort, &cmdFormat};
    QLabel** labels[] = {&lblFields, &lblGroups, &lblSort, &lblformat};
    // Button and label i share a row, 600 twips below the one before: tops 300, 900, 1500 and
    // 2100.
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = new QPushButton(fraDescription);
        viewdlg::place(*buttons[i], 180, 300 + i * 600, 1455, 375);
        (*buttons[i])->setAutoDefault(false);
        *labels[i] = new QLabel(fraDescription);
        viewdlg::place(*labels[i], 1800, 300 + i * 600, 4755, 480);
        (*labels[i])->setWordWrap(true);
        (*labels[i])->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    cmdOK = new QPushButton(this);
    // Left is (7035 - 90 - 1215) / 2 = 2865 twips, which centres the button in the width used.
    viewdlg::place(cmdOK, (7035 - 90 - 1215) / 2, 2880, 1215, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdFields, &QPushButton::clicked, this, [this] {
        // A cancelled Show Fields returns false and leaves the line as it is; the group and sort
        // handlers rewrite theirs whatever the outcome.
        if (m_grid && frmShowfields().ShowFields(*m_grid))
            lblFields->setText(FieldsLine(*m_grid));
    });
    connect(cmdGroup, &QPushButton::clicked, this, [this] {
        if (!m_grid)
            return;
        frmGroupBy().GroupGrid(*m_grid);
        lblGroups->setText(GroupsLine(*m_grid, true));
    });
    connect(cmdSort, &QPushButton::clicked, this, [this] {
        if (!m_grid)
            return;
        frmSort().SortGrid(*m_grid);
        lblSort->setText(GroupsLine(*m_grid, false));
    });
    connect(cmdFormat, &QPushButton::clicked, this, [this] {
        if (!m_grid)
            return;
        // View mode 0 gets the table format dialog, any other mode the card one. The label beside
        // this button is a fixed text, so nothing is rewritten.
        if (m_grid->viewMode() != 0)
            frmCardView().FormatGrid(*m_grid);
        else
            frmTableview().FormatGrid(*m_grid);
    });
}

// Name (visible), City (hidden) and Zip (visible) build "Name, Zip, ", which is cut to "Name,
// Zip". With no visible column the line stays empty.
QString frmSummary::FieldsLine(const std::vector<std::pair<QString, bool>>& columns) {
    QString line;
    for (const auto& [marker, visible] : columns)
        if (visible)
            line += marker + QStringLiteral(", ");
    // An empty marker alone stays ", ": only longer lines lose their tail.
    if (line.size() > 2)
        line.chop(2);
    return line;
}

// Order 1 picks text 85 and any other order text 86. Members keep the sequence given, which is
// that of the group levels or sort keys.
QString frmSummary::GroupsLine(const std::vector<std::pair<QString, int>>& members) {
    const CLang& lang = modMain::Lang();
    QString line;
    for (const auto& [marker, order] : members)
        // The option captions carry access keys, which a sentence does not show.
        line += marker + QStringLiteral(" (") + widgets::withoutMnemonic(lang.GetLang(order == 1 ? 85 : 86)) +
            QStringLiteral("), ");
    if (line.isEmpty())
        return lang.GetLang(33);
    // No length check is needed: even a member with an empty marker adds the brackets and the ", "
    // that is cut here.
    line.chop(2);
    return line;
}

// Goes through the columns by index, not by display position, so reordering columns does not
// reorder this line.
QString frmSummary::FieldsLine(GridControl& grid) {
    std::vector<std::pair<QString, bool>> columns;
    for (int c = 1; c <= grid.columnCount(); ++c)
        columns.emplace_back(grid.column(c)->markerText(), grid.column(c)->visible());
    return FieldsLine(columns);
}

// Group levels and sort keys are both numbered from 1 and described by the same type, so one loop
// reads either, as the flag says.
QString frmSummary::GroupsLine(GridControl& grid, bool groups) {
    std::vector<std::pair<QString, int>> members;
    const int count = groups ? grid.groupCount() : grid.sortKeyCount();
    for (int i = 1; i <= count; ++i) {
        const widgets::GridSortKey m = groups ? grid.group(i) : grid.sortKey(i);
        const widgets::GridColumn* c = grid.column(m.column);
        // A key whose column is not found keeps its place with an empty marker.
        members.emplace_back(c ? c->markerText() : QString(), m.order);
    }
    return GroupsLine(members);
}

void frmSummary::ShowSummary(GridControl& grid) {
    const CLang& lang = modMain::Lang();
    setWindowTitle(lang.GetLang(19));
    cmdOK->setText(lang.GetLang(40));
    cmdFields->setText(lang.GetLang(88) + QStringLiteral("..."));
    cmdGroup->setText(lang.GetLang(90) + QStringLiteral("..."));
    cmdSort->setText(lang.GetLang(89) + QStringLiteral("..."));
    cmdFormat->setText(lang.GetLang(91) + QStringLiteral("..."));
    fraDescription->setTitle(lang.GetLang(92));
    lblformat->setText(lang.GetLang(87));
    for (QWidget* w : {cmdOK, cmdFields, cmdGroup, cmdSort, cmdFormat})
        viewdlg::applyCaptionFont(w);
    for (QWidget* w : {lblFields, lblGroups, lblSort, lblformat})
        viewdlg::applyDataFont(w);
    // Must be set before the dialog shows, since the handlers do nothing while it is null.
    m_grid = &grid;
    lblFields->setText(FieldsLine(grid));
    lblGroups->setText(GroupsLine(grid, true));
    lblSort->setText(GroupsLine(grid, false));
    // Grouping is not offered in view mode 1.
    cmdGroup->setEnabled(grid.viewMode() != 1);
    viewdlg::showModal(this);
    // The dialog does not own the grid, so the pointer is dropped as soon as the modal run ends.
    m_grid = nullptr;
}

#include "moc_frmSummary.cpp"
