/*
 * Asks the user to pick one row when a search value matches several, and returns the bound field's
 * text of that row, or an empty string if the dialog is cancelled. ShowForm copies the pick grid's
 * layout, collects the distinct keys of the matches, looks up which of them occur in the searched
 * grid and then runs modally. From there the signals drive it: tabs refilter m_rs, formatRow greys
 * keys missing from m_present, and a double-click or Enter ends in ChooseCurrentRow. Column
 * numbers count from 1 in the grid but from 0 in the recordset, hence the subtractions of 1.
 */
#include "grid/frmFilterMultiple.h"

#include "catalog/GridServices.h"
#include "core/CLang.h"
#include "core/SessionState.h"
#include "grid/GridRefresh.h"
#include "grid/RecordChecks.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using win::TwipsToPixels;

QRect twipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// A field that cannot be read gives an empty text, so one bad field does not end the walk over the
// matches.
template <class Key> QString fieldText(const ado::Recordset& rs, const Key& field) {
    try {
        return vb::CStr(rs.Fields(field).Value());
    } catch (const std::exception&) {
        return QString();
    }
}

// Compared with the number of distinct keys: 30 give the single tab All, 31 give All and the 26
// letters.
constexpr int kLetterTabsFrom = 31;

} // namespace

frmFilterMultiple::frmFilterMultiple(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFilterMultiple"));
    setWindowTitle(QStringLiteral("Clarification Required"));
    setModal(true);
    // The child widgets do not exist yet, but Qt holds back the resize event of a hidden widget
    // until it is shown, so resizeEvent finds them all.
    resize(TwipsToPixels(9150), TwipsToPixels(5715));

    m_lblMain = new QLabel(QStringLiteral("Multiple search values found."), this);
    m_lblMain->setGeometry(twipsRect(120, 120, 8295, 255));
    m_lblSecond = new QLabel(QStringLiteral("Please select one of the following rows to complete the search."), this);
    m_lblSecond->setGeometry(twipsRect(120, 360, 8415, 255));
    m_lblFilter = new QLabel(QStringLiteral("Currently Filtering On:"), this);
    m_lblFilter->setGeometry(twipsRect(120, 720, 1575, 255));
    m_txtFilter = new QLineEdit(this);
    m_txtFilter->setReadOnly(true);
    m_txtFilter->setGeometry(twipsRect(1680, 660, 2415, 285));
    // A font wider than the designed one must not push the label under the text box.
    m_lblFilter->resize(std::max(m_lblFilter->width(), m_lblFilter->sizeHint().width()), m_lblFilter->height());
    // The box moves right when fewer than 6 pixels would remain after the label; it does not move
    // left for a narrow one.
    if (m_lblFilter->geometry().right() + 6 > m_txtFilter->x())
        m_txtFilter->move(m_lblFilter->geometry().right() + 6, m_txtFilter->y());
    QPalette pal = m_txtFilter->palette();
    pal.setColor(QPalette::Base, win::OleToColor(win::vbButtonFace));
    m_txtFilter->setPalette(pal);

    m_tabs = new widgets::TabStrip(this);
    m_tabs->setGeometry(twipsRect(120, 1680, 7695, 2055));
    m_tabs->setFixedTabSize(0, 330);
    // The grid is a child of the tab strip, so placeGrid can use the strip's client rectangle
    // without mapping coordinates.
    m_grid = new widgets::GridControl(m_tabs);
    m_status = new widgets::PanelStatusBar(this);
    m_status->addPanel(QStringLiteral("Status"), 0);
    m_status->setSpring(QStringLiteral("Status"));

    connect(m_tabs, &widgets::TabStrip::click, this, &frmFilterMultiple::tabClicked);
    connect(m_tabs, &widgets::TabStrip::clientAreaChanged, this, &frmFilterMultiple::placeGrid);
    connect(m_grid, &widgets::GridControl::dblClick, this, &frmFilterMultiple::ChooseCurrentRow);
    // Key code 13 is Enter. It does the same as a double-click; there is no OK button.
    connect(m_grid, &widgets::GridControl::keyDown, this, [this](int keyCode, int) {
        if (keyCode == 13)
            ChooseCurrentRow();
    });
    connect(m_grid, &widgets::GridControl::rowFormat, this, &frmFilterMultiple::formatRow);
}

frmFilterMultiple::~frmFilterMultiple() {
    m_matches.clear();
    m_present.clear();
}

QStringList frmFilterMultiple::TabCaptions(int nMatches) {
    QStringList captions{QStringLiteral("All")};
    if (nMatches >= kLetterTabsFrom)
        for (char c = 'A'; c <= 'Z'; ++c)
            captions << QString(QLatin1Char(c));
    return captions;
}

// For a list filter X = 1, display field Name and tab B the result is X = 1 AND ( [Name] LIKE 'B*'
// ). An empty caption or All adds no letter part, and with no list filter either the result is
// empty, which tabClicked takes as no filter.
QString frmFilterMultiple::TabFilter(const QString& strFilterDD, const QString& strDisplayField,
                                     const QString& strTabCaption) {
    QString letter;
    if (!strTabCaption.isEmpty() && strTabCaption != QLatin1String("All"))
        letter = QLatin1Char('[') + strDisplayField + QStringLiteral("] LIKE '") + strTabCaption + QStringLiteral("*'");
    if (!strFilterDD.isEmpty() && !letter.isEmpty())
        return strFilterDD + QStringLiteral(" AND ( ") + letter + QStringLiteral(" )");
    return strFilterDD.isEmpty() ? letter : strFilterDD;
}

QString frmFilterMultiple::ShowForm(const QString& strSearch, const QString& strFilterDD,
                                    const widgets::GridColumn* column, const ado::Recordset& rsDD,
                                    widgets::GridControl& grPick, widgets::GridControl& grGrid) {
    // Reset first, so that a cancelled dialog does not return an earlier choice.
    m_bChosen = false;
    m_strChosen.clear();
    try {
        m_nBound = grPick.boundColumnIndex();
        m_nDisplay = grPick.replaceColumnIndex();
        m_rs = rsDD;
        // The layout is a copy, so switching off editing and the drop-down role here does not
        // change the pick grid.
        widgets::GridLayout layout = grPick.layout();
        layout.options.actAsDropDown = false;
        layout.options.allowEdit = false;
        layout.options.allowAddNew = false;
        layout.options.allowDelete = false;
        layout.options.recordNavigator = true;
        layout.options.scrollToolTips = true;
        layout.options.automaticSort = true;
        layout.options.multiSelect = true;
        m_grid->setLayout(layout);
        m_grid->setAdoRecordset(m_rs);
        modMain::ApplyGridFonts(*m_grid);
        m_grid->setTag(grPick.tag());
    } catch (const std::exception&) {
        // The list opens empty; the user cancels or types the value.
    }
    m_txtFilter->setText(strSearch);
    m_strFilterDD = strFilterDD;

    try {
        // Walking a clone leaves the current row of m_rs, which the grid shows, where it is. An
        // ADO clone starts without the original's filter, so the filter is set again to visit the
        // same rows.
        ado::Recordset walk = m_rs.Clone();
        walk.setFilter(m_rs.Filter());
        for (; !walk.IsEOF(); walk.MoveNext()) {
            const QString key = fieldText(walk, m_nBound - 1);
            // The first row with a key wins. Repeated keys count once, which also keeps them from
            // adding to the count that decides on letter tabs.
            if (!m_matches.contains(key))
                m_matches.insert(key, fieldText(walk, m_nDisplay - 1));
        }
    } catch (const std::exception&) {
        // No matches to mark: every value shows as present.
    }
    try {
        // Without a searched recordset or a column to compare there is nothing to look up, and the
        // block is skipped.
        if (std::optional<ado::Recordset> searched = grGrid.adoRecordset(); searched && column) {
            ado::Recordset clone = searched->Clone();
            // Fetched once before the loop; its Value follows the clone's current row, which saves
            // a look-up by name for each row.
            const ado::Field field = clone.Fields(column->dataField());
            // Whole-number keys are compared as numbers: no text is made per row.
            QHash<qint64, QString> numericKeys;
            for (auto it = m_matches.cbegin(); it != m_matches.cend(); ++it) {
                bool ok = false;
                const qint64 n = it.key().toLongLong(&ok);
                // The number must turn back into the same text. Key 42 passes, but 007 becomes 7
                // and stays out, because a cell holding the number 7 reads as 7 and not as 007.
                if (ok && QString::number(n) == it.key())
                    numericKeys.insert(n, it.key());
            }
            // Once every match is known to be present the rest of the rows cannot add one.
            for (; !clone.IsEOF() && m_present.size() < m_matches.size(); clone.MoveNext()) {
                const QVariant v = field.Value();
                const int type = v.typeId();
                if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                    type == QMetaType::Short) {
                    // A key found once is taken out: the rows that repeat it cost one look-up of a number.
                    const auto hit = numericKeys.find(v.toLongLong());
                    // The key text is stored before the entry is erased, since erasing makes the
                    // iterator invalid.
                    if (hit != numericKeys.end()) {
                        m_present.insert(*hit);
                        numericKeys.erase(hit);
                    }
                    // A whole number without a hit needs no text comparison: a key written the
                    // same way would be in numericKeys, unless it was already found and taken out.
                    continue;
                }
                // Other types are compared as text. Only texts that are keys of m_matches enter
                // m_present, and the loop's size test depends on that: equal sizes mean every
                // match was found.
                const QString value = vb::CStr(v);
                if (m_matches.contains(value))
                    m_present.insert(value);
            }
        }
    } catch (const std::exception&) {
        // No matches to mark: every value shows as present.
    }

    try {
        // Filling and selecting tabs could otherwise set off tabClicked and rebind the grid before
        // it is shown. The clientAreaChanged signal is held back as well, and placeGrid is called
        // further down.
        m_tabs->blockSignals(true);
        m_tabs->clear();
        const QStringList captions = TabCaptions(int(m_matches.size()));
        for (int i = 0; i < captions.size(); ++i)
            m_tabs->addTab(captions.at(i), QString::number(i));
        // Tabs are numbered from 1 while their keys start at 0, so this selects All, whose key is
        // 0.
        m_tabs->setSelected(1);
        m_tabs->blockSignals(false);
        // One tab: the tab row shrinks to a line; letters get narrow tabs so that all show.
        if (captions.size() == 1)
            m_tabs->setFixedTabSize(0, 15);
        else
            m_tabs->setFixedTabSize(600, 330);
        // The style may have come along with the copied layout, so it is added just when missing;
        // its colour is set either way.
        if (!m_grid->formatStyle(QStringLiteral("NOT_PRESENT")))
            m_grid->addFormatStyle(QStringLiteral("NOT_PRESENT"));
        m_grid->formatStyle(QStringLiteral("NOT_PRESENT"))->foreColor = int(win::vbButtonShadow);
        m_grid->stylesChanged();
    } catch (const std::exception&) {
        // Looks only: the tabs and the grid keep their sizes and styles.
    }
    placeGrid();
    // Qt item views receive the mouse on their viewport, so the drag handling in eventFilter has
    // to watch that and not the grid. Installing the same filter again does not double it.
    if (QAbstractItemView* view = m_grid->tableView())
        view->viewport()->installEventFilter(this);
    // Done before exec, which does not return until the dialog closes.
    ui::EndWait();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    exec();
    return m_bChosen ? m_strChosen : QString();
}

void frmFilterMultiple::ChooseCurrentRow() {
    try {
        // Several rows may be selected for dragging them out as text, but a search can be
        // completed with just one, so the user is asked to decide.
        if (m_grid->layout().options.multiSelect && m_grid->selectedCount() >= 2) {
            ui::MsgBox(modMain::Lang().GetLang(171), ui::vbInformation);
            return;
        }
        // The key is read from m_rs, so the recordset must first stand on the grid's current row.
        // If that fails, the dialog stays open.
        if (!modMain::SyncRecordsetToGrid(*m_grid))
            return;
        m_strChosen = fieldText(m_rs, m_nBound - 1);
        m_bChosen = true;
        accept();
    } catch (const std::exception&) {
        // Nothing is chosen: the list stays open for another choice or Cancel.
    }
}

void frmFilterMultiple::tabClicked() {
    try {
        const int n = m_tabs->selected();
        QString field;
        if (const widgets::GridColumn* c = m_grid->column(m_nDisplay))
            field = c->dataField();
        // The All tab is recognised by its key and passed on as an empty caption. Tab 3, for
        // example, has key 2 and caption B.
        const QString caption = m_tabs->key(n) == QLatin1String("0") ? QString() : m_tabs->caption(n);
        const QString filter = TabFilter(m_strFilterDD, field, caption);
        // The number 0 is ADO's value for no filter and removes the one from the tab before.
        m_rs.setFilter(filter.isEmpty() ? QVariant(0) : QVariant(filter));
        modMain::BindGridRecordset(*m_grid, m_rs);
    } catch (const std::exception&) {
        // The list keeps its rows; another tab can be chosen.
    }
}

QString frmFilterMultiple::SelectedRowsText() const {
    QStringList lines;
    std::vector<int> rows = m_grid->selectedRows();
    // Without a selection the current row is taken. Rows count from 1, so 0 means there is none
    // and the text stays empty.
    if (rows.empty() && m_grid->row() > 0)
        rows.push_back(m_grid->row());
    // Cells follow the order of the columns on screen, and hidden columns are left out: with
    // column 2 shown before 1 and 3 hidden, a row gives cell 2, a tab and cell 1.
    const std::vector<int> order = m_grid->layout().displayOrder();
    for (const int row : rows) {
        const widgets::GridRowData data = m_grid->rowData(row);
        QStringList cells;
        for (const int c : order)
            if (m_grid->layout().column(c)->visible())
                cells << data.cellText(c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool frmFilterMultiple::eventFilter(QObject* o, QEvent* e) {
    // Rows dragged out leave as plain text, copied only.
    if (e->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton)
            m_dragFrom = me->position().toPoint();
    } else if (e->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(e);
        // A negative x marks that no press is waiting. The distance is the sum of both directions:
        // with a start distance of 10, a move of 6 across and 4 down is enough.
        if ((me->buttons() & Qt::LeftButton) && m_dragFrom.x() >= 0 &&
            (me->position().toPoint() - m_dragFrom).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before exec, which handles events itself, so that further moves do not start
            // a second drag.
            m_dragFrom = QPoint(-1, -1);
            // Made with new because Qt deletes the drag object when it is done; the drag in turn
            // owns the mime data.
            auto* drag = new QDrag(qobject_cast<QWidget*>(o));
            auto* mime = new QMimeData;
            mime->setText(SelectedRowsText());
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
            // The move is consumed, so the grid does not also extend its selection. Presses and
            // releases go on to the grid as usual.
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        m_dragFrom = QPoint(-1, -1);
    }
    return QDialog::eventFilter(o, e);
}

void frmFilterMultiple::formatRow(widgets::GridRowData& row) {
    // Other row types, such as group headings, carry no key to look up.
    if (row.rowType != widgets::RowRecord)
        return;
    // The value must become text by the same conversion as the keys in m_matches, or a present key
    // would be greyed.
    row.rowStyle =
        m_present.contains(vb::CStr(row.value(m_nBound))) ? QStringLiteral("Default") : QStringLiteral("NOT_PRESENT");
}

void frmFilterMultiple::placeGrid() {
    const QRect client = m_tabs->clientRectTwips();
    m_grid->setGeometry(TwipsToPixels(client.left()), TwipsToPixels(client.top()), TwipsToPixels(client.width()),
                        TwipsToPixels(client.height()));
}

void frmFilterMultiple::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int statusHeight = m_status->sizeHint().height();
    m_status->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // QRect::bottom() is the last row inside the box, so 1 is added to get below it. With the box
    // at 44 and 19 high, bottom is 62; the tabs start at 64 if 15 twips make one pixel.
    const int top = m_txtFilter->geometry().bottom() + 1 + TwipsToPixels(15);
    // A window too low for its parts gives a height of 0 here, not a negative one.
    m_tabs->setGeometry(0, top, width(), std::max(0, height() - statusHeight - top));
    // Comes last because it measures the client area of the tabs, which have just been resized.
    placeGrid();
}

#include "moc_frmFilterMultiple.cpp"
