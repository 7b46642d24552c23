// Editing driven by the grid's host: a cell put into edit mode from a key, a value written
// into the current row, the end of a custom edit shown in the host's own editor, and the
// footer parts of a print.

#include "platform/widgets/grid/GridControl.h"

#include "platform/ado/DeleteProgress.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/grid/GridViews.h"
#include "platform/widgets/grid/RecordsetRowSource.h"
#include "platform/widgets/inputs/MemoTextEdit.h"

#include <QAbstractItemDelegate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace widgets {

namespace {

// A delete still running after this long shows how far it has come.
constexpr qint64 kDeleteShownAfterMs = 300;

// The records go together, in one transaction: every one or none, the refusal (in `error`)
// naming the rows other records still use. A long delete shows its progress over `window`.
bool deleteTogether(QWidget* window, const ado::Recordset& recordset, const std::vector<double>& bookmarks,
                    QString* error) {
    QVariantList marks;
    marks.reserve(qsizetype(bookmarks.size()));
    for (double bookmark : bookmarks)
        marks << bookmark;
    std::unique_ptr<QProgressDialog> shown;
    QElapsedTimer clock;
    clock.start();
    const ado::DeleteProgress progress([&](qint64 done, qint64 total) {
        if (!shown && clock.elapsed() < kDeleteShownAfterMs)
            return;
        if (!shown) {
            shown = std::make_unique<QProgressDialog>(QStringLiteral("Deleting %1 rows...").arg(total), QString(), 0,
                                                      int(total), window);
            shown->setWindowModality(Qt::ApplicationModal);
            shown->setCancelButton(nullptr);
            shown->setMinimumDuration(0);
        }
        shown->setValue(int(done));
    });
    try {
        ui::WaitCursor wait;
        ado::Recordset going = recordset.Clone();
        going.setFilter(marks);
        going.Delete(ado::adAffectGroup);
    } catch (const vb::Error& e) {
        *error = e.description();
        return false;
    }
    return true;
}

} // namespace

bool GridControl::editCurrentCell() {
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || m_model->isGroup(cur) || !(m_model->flags(cur) & Qt::ItemIsEditable))
        return false;
    if (!cellEditing())
        m_view->edit(cur);
    if (!cellEditing())
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(m_view->indexWidget(cur)))
        line->setSelection(0, int(line->text().size()));
    else if (auto* memo = qobject_cast<MemoTextEdit*>(m_view->indexWidget(cur)))
        memo->selectAll();
    return true;
}

bool GridControl::editorModified() const {
    if (!cellEditing())
        return false;
    QWidget* editor = m_view->indexWidget(m_view->currentIndex());
    if (const auto* memo = qobject_cast<const MemoTextEdit*>(editor))
        return memo->isModified();
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    return line && line->isModified();
}

bool GridControl::updatePendingEdit() {
    if (!editPending())
        return true;
    if (cellEditing()) {
        const QModelIndex cur = m_view->currentIndex();
        QWidget* editor = m_view->indexWidget(cur);
        QAbstractItemDelegate* delegate = m_view->itemDelegateForIndex(cur);
        if (editor && editor == m_customHolder) {
            endCustomEdit(true);
        } else if (editor && delegate) {
            // The cell's value joins the row (a value refused there keeps the cell open).
            bool taken = false;
            const QMetaObject::Connection took =
                connect(m_model, &QAbstractItemModel::dataChanged, this, [&taken] { taken = true; });
            emit delegate->commitData(editor);
            disconnect(took);
            if (!taken && !m_model->hasPendingRow())
                return false;
            // A row its checks refuse keeps the cell open with what was typed.
            if (!m_model->commitRow())
                return false;
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        if (cellEditing())
            return false;
    }
    // A row its checks refuse is not written: the save that asked stops there.
    const bool written = m_model->commitRow();
    return written && !editPending();
}

bool GridControl::setCurrentValue(int column, const QVariant& value) {
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || m_model->isGroup(cur) || !m_layout.column(column))
        return false;
    const bool taken = m_model->setData(cur.sibling(cur.row(), column - 1), value, Qt::EditRole);
    if (taken)
        m_view->viewport()->update();
    return taken;
}

bool GridControl::dropDownByUser() {
    const QModelIndex cur = m_view->currentIndex();
    const GridColumn* col = m_layout.column(cur.column() + 1);
    if (!cur.isValid() || !col || !col->dropDown() || !(m_model->flags(cur) & Qt::ItemIsEditable))
        return false;
    bool cancel = false;
    emit beforeColEdit(cur.column() + 1, &cancel);
    return !cancel && openDropDown(cur.column() + 1);
}

QRect GridControl::dropDownButtonRect() const {
    const QModelIndex cur = m_view->currentIndex();
    const GridColumn* col = m_layout.column(cur.column() + 1);
    if (!cur.isValid() || !col || !col->dropDown() || !(m_model->flags(cur) & Qt::ItemIsEditable))
        return {};
    return gridDropDownButton(m_view->visualRect(cur), gridPreviewHeight(this));
}

bool GridControl::deleteSelectedRows() {
    const GridOptions& o = m_layout.options;
    if (!m_source || !o.allowDelete || o.lockType == 1 || o.actAsDropDown || editPending() || m_source->readOnly())
        return false;
    std::vector<double> bookmarks;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        if (const int src = m_model->sourceRow(i); src >= 0)
            bookmarks.push_back(m_source->bookmark(src));
    if (bookmarks.empty())
        return false;
    const QString question = bookmarks.size() == 1
        ? QStringLiteral("Delete the selected row?")
        : QStringLiteral("Delete the %1 selected rows?").arg(bookmarks.size());
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return false;
    m_model->holdRows();
    const double stay = recordAfterDelete(bookmarks);
    auto* records = qobject_cast<RecordsetRowSource*>(m_source);
    if (records && bookmarks.size() > 1) {
        QString error;
        if (!deleteTogether(window(), records->recordset(), bookmarks, &error)) {
            reportError(error);
            return false;
        }
    } else {
        int deleted = 0;
        for (double bookmark : bookmarks) {
            QString error;
            const int src = m_source->rowOfBookmark(bookmark);
            if (src >= 0 && m_source->deleteRow(src, &error)) {
                ++deleted;
            } else {
                reportError(error);
                break;
            }
        }
        if (deleted == 0)
            return false;
    }
    refetch();
    // The user goes on from where the rows were, as after any move: that row current and selected.
    if (stay != 0)
        moveToBookmark(stay);
    emit afterDelete();
    return true;
}

double GridControl::recordAfterDelete(const std::vector<double>& going) const {
    const std::vector<int> shown = selectedRows();
    if (shown.empty())
        return 0;
    const auto staying = [&](int row) {
        const double bookmark = rowIndex(row) > 0 ? rowBookmark(row) : 0;
        return bookmark != 0 && std::find(going.begin(), going.end(), bookmark) == going.end() ? bookmark : 0;
    };
    // The record shown after the last of them, else (the last rows went) the one before the first.
    for (int row = shown.back() + 1, rows = rowCount(); row <= rows; ++row)
        if (const double bookmark = staying(row))
            return bookmark;
    for (int row = shown.front() - 1; row >= 1; --row)
        if (const double bookmark = staying(row))
            return bookmark;
    return 0;
}

void GridControl::endCustomEdit(bool commit) {
    QWidget* holder = m_customHolder;
    if (!holder)
        return;
    QAbstractItemDelegate* delegate = m_view->itemDelegate();
    if (commit)
        emit delegate->commitData(holder);
    if (m_customHolder)
        emit delegate->closeEditor(holder, QAbstractItemDelegate::NoHint);
    m_view->setFocus();
}

void GridControl::setPrintFooterPart(int part, const QString& text) {
    if (part >= 1 && part <= m_footerParts.size())
        m_footerParts[part - 1] = text;
}

} // namespace widgets
