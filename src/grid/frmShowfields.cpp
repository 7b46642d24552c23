/*
 * Lets the user choose a grid's shown columns and their order by moving entries between two lists.
 * ShowFields fills the lists from the grid, runs the dialog modally and writes visibility and
 * positions back after OK. Until then the grid is untouched, so a cancel has nothing to undo. The
 * buttons work through transfer and move, which change the lists and then let UpdateButtons derive
 * the buttons' state from the selected rows.
 */
#include "grid/frmShowfields.h"

#include "core/CLang.h"
#include "grid/ViewDialogSupport.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <exception>

namespace {

// The item data slot that holds the column's index; it travels with the entry from list to list
// and leads back to the column on OK.
constexpr int kIndexRole = Qt::UserRole;

// The new item has no owner until the caller adds it to a list, which then deletes it.
QListWidgetItem* entry(const QString& text, int index) {
    auto* item = new QListWidgetItem(text);
    item->setData(kIndexRole, index);
    return item;
}

// Row 0 of an empty list is out of range, so such a list is left without a selection.
void selectRow(QListWidget* list, int row) {
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

} // namespace

frmShowfields::frmShowfields(QWidget* parent) : QDialog(parent) {
    viewdlg::makeFixedDialog(this, 8985, 4500);
    lblcaption[0] = new QLabel(this);
    viewdlg::place(lblcaption[0], 240, 240, 3000, 255);
    lblcaption[1] = new QLabel(this);
    viewdlg::place(lblcaption[1], 4560, 240, 3105, 255);
    lstAvail = new QListWidget(this);
    viewdlg::place(lstAvail, 240, 480, 2895, 3375);
    lstVisible = new QListWidget(this);
    viewdlg::place(lstVisible, 4560, 480, 2895, 3375);
    struct {
        QPushButton** button;
        int left, top;
    } buttons[] = {{&cmdAdd, 3240, 480},   {&cmdRemove, 3240, 960}, {&cmdUp, 4680, 3960},
                   {&cmdDown, 6120, 3960}, {&cmdOK, 7560, 480},     {&cmdCancel, 7560, 960}};
    // The table holds the addresses of the members, so the loop fills in the members themselves.
    // With autoDefault off, Enter goes to OK rather than to whichever of these buttons has the
    // focus.
    for (const auto& b : buttons) {
        *b.button = new QPushButton(this);
        viewdlg::place(*b.button, b.left, b.top, 1215, 375);
        (*b.button)->setAutoDefault(false);
    }
    cmdOK->setDefault(true);
    const QString adding = QStringLiteral("Error adding field.");
    // The lambdas copy the message, because the local string is gone once the constructor returns.
    connect(cmdAdd, &QPushButton::clicked, this, [=, this] { transfer(lstAvail, lstVisible, adding); });
    connect(lstAvail, &QListWidget::itemDoubleClicked, this, [=, this] { transfer(lstAvail, lstVisible, adding); });
    connect(cmdRemove, &QPushButton::clicked, this, [=, this] { transfer(lstVisible, lstAvail, adding); });
    connect(lstVisible, &QListWidget::itemDoubleClicked, this, [=, this] { transfer(lstVisible, lstAvail, adding); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { move(-1, QStringLiteral("Up Click Error.")); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { move(1, QStringLiteral("Down Click Error.")); });
    // Only the right list reports row changes here; for changes on the left, transfer calls
    // UpdateButtons itself.
    connect(lstVisible, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_ok = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmShowfields::ShowFields(widgets::GridControl& grid) {
    m_ok = false;
    const CLang& lang = modMain::Lang();
    setWindowTitle(lang.GetLang(12));
    lblcaption[0]->setText(lang.GetLang(59) + QLatin1Char(':'));
    lblcaption[1]->setText(lang.GetLang(60) + QLatin1Char(':'));
    cmdAdd->setText(lang.GetLang(62) + QStringLiteral(" ->"));
    cmdRemove->setText(QStringLiteral("<- ") + lang.GetLang(63));
    cmdUp->setText(lang.GetLang(57));
    cmdDown->setText(lang.GetLang(58));
    cmdOK->setText(lang.GetLang(40));
    cmdCancel->setText(lang.GetLang(41));
    viewdlg::applyDataFontName(lstAvail);
    viewdlg::applyDataFontName(lstVisible);
    // The casts give the braced list one element type, which it needs to mix buttons and labels.
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdRemove), static_cast<QWidget*>(cmdUp),
                       static_cast<QWidget*>(cmdDown), static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(lblcaption[0]), static_cast<QWidget*>(lblcaption[1])})
        viewdlg::applyCaptionFont(w);

    lstAvail->clear();
    lstVisible->clear();
    // Positions count from 1, and going through them in order makes the right list start in
    // display order.
    for (int p = 1; p <= grid.columnCount(); ++p) {
        const widgets::GridColumn* c = grid.columnAtPosition(p);
        if (c)
            (c->visible() ? lstVisible : lstAvail)->addItem(entry(c->caption(), c->index()));
    }
    // The left list comes first, because selecting a row on the right runs UpdateButtons, which
    // reads both lists.
    selectRow(lstAvail, 0);
    selectRow(lstVisible, 0);
    viewdlg::showModal(this);

    if (m_ok) {
        // The positions are taken one after another, so every shown column ends where listed.
        for (int i = 0; i < lstAvail->count(); ++i)
            if (widgets::GridColumn* c = grid.column(lstAvail->item(i)->data(kIndexRole).toInt()))
                c->setVisible(false);
        for (int i = 0; i < lstVisible->count(); ++i)
            if (widgets::GridColumn* c = grid.column(lstVisible->item(i)->data(kIndexRole).toInt())) {
                c->setVisible(true);
                // Rows count from 0 and positions from 1: entries for columns 3, 1, 2 give column
                // 3 position 1, column 1 position 2 and column 2 position 3.
                c->setPosition(i + 1);
            }
    }
    lstAvail->clear();
    lstVisible->clear();
    return m_ok;
}

// With three shown columns, row 0 can only go down, row 2 only up and row 1 both ways; without a
// selected row (-1) both buttons are off.
void frmShowfields::UpdateButtons() {
    const int v = lstVisible->currentRow();
    cmdAdd->setEnabled(lstAvail->currentRow() >= 0);
    cmdRemove->setEnabled(v >= 0);
    cmdUp->setEnabled(v > 0);
    cmdDown->setEnabled(v >= 0 && v < lstVisible->count() - 1);
}

void frmShowfields::transfer(QListWidget* from, QListWidget* to, const QString& failure) {
    try {
        from->setFocus();
        const int a = from->currentRow();
        if (a < 0)
            return;
        // takeItem hands the item over to this method and addItem gives it to the other list, so
        // the same entry moves with its column index.
        QListWidgetItem* item = from->takeItem(a);
        to->addItem(item);
        // The selection stays at the same place, or steps back when the last row left: of four
        // rows, taking row 1 selects the new row 1, taking row 3 selects row 2. Taking the sole
        // row gives -1, no selection.
        from->setCurrentRow(a < from->count() ? a : a - 1);
        to->setCurrentRow(to->count() - 1);
        // The right list's signal can come while the entry is still between the lists, so the
        // buttons are set again once both are settled.
        UpdateButtons();
    } catch (const std::exception& e) {
        ui::MsgBox(failure + QLatin1Char('\r') + QString::fromLocal8Bit(e.what()), ui::vbOKOnly);
    }
}

// Step is -1 for up and 1 for down; a step past either end does nothing. Inside this class the
// name hides QWidget::move.
void frmShowfields::move(int step, const QString& failure) {
    try {
        const int a = lstVisible->currentRow();
        if (a < 0 || a + step < 0 || a + step >= lstVisible->count())
            return;
        QListWidgetItem* item = lstVisible->takeItem(a);
        // The target row counts in the finished list, so one formula serves both directions: A B C
        // with row 0 moved down becomes B C, then B A C.
        lstVisible->insertItem(a + step, item);
        // The selection follows the entry, so repeated clicks carry the same column on.
        lstVisible->setCurrentRow(a + step);
        UpdateButtons();
    } catch (const std::exception& e) {
        ui::MsgBox(failure + QLatin1Char('\r') + QString::fromLocal8Bit(e.what()), ui::vbOKOnly);
    }
}

#include "moc_frmShowfields.cpp"
