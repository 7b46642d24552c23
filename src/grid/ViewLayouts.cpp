/*
 * Reads and writes what a user keeps of a catalog's views: the list on offer, a view's layout, and
 * the last-used row with find bar and schedule state. Listing matches the last-used row against
 * the session's view dictionary. Loading goes from the view row through decoded bytes to the grid,
 * then to fonts and pick lists. Saving writes the layout first and the last-used row second. The
 * system mode flag picks both the view table and the dictionary key, so a view has to be listed,
 * loaded and saved under the same flag. Errors in these steps end in a warning box.
 */
#include "grid/ViewLayouts.h"

#include "catalog/GridServices.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "grid/CellDisplay.h"
#include "grid/FindValue.h"
#include "grid/PickLists.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>

namespace modMain {

namespace {

// The box says what the user lost in the user's words; the context sentence of the code
// (with the view's number) goes under its details, after the error's own.
void reportWarning(const QString& said, const QString& sentence, const std::exception& e) {
    ui::MsgBox(vb::WithDetails(said + QLatin1Char('\r') + QString::fromUtf8(e.what()), sentence), ui::vbExclamation,
               ui::applicationTitle());
}

const QString kViewNotSaved = QStringLiteral("The view could not be kept as you left it.");

// A view id is looked up in one of the two tables alone, so reading and writing a view both have
// to choose the table here.
QString viewTable(bool bSystemMode) {
    return bSystemMode ? QStringLiteral("qzZSystemConfigCatalogViews") : QStringLiteral("qzUserConfigCatalogViews");
}

// Ends where the catalog number is appended as digits: catalog 12 gives "qzCatalogId=12". The
// question mark takes the user name.
const QString kLastUsedSql =
    QStringLiteral("SELECT * FROM qzGroupUsersViewsLastUsed WHERE qzUserId=? AND qzCatalogId=");

// Opens the last-used row of a user and catalog; the user name is bound, never part of the text.
ado::Recordset openLastUsed(const ado::Connection& conn, const QString& strUser, qint32 nCatalog, int lockType) {
    ado::Recordset rs;
    // A missing row is no error: the recordset comes back at its end, and the callers test IsEOF
    // before they read or add.
    rs.Open(kLastUsedSql + QString::number(nCatalog), conn, ado::adOpenKeyset, lockType, QVariantList{strUser});
    return rs;
}

// Shared by both kinds of list, which differ only in the clear and add calls handed in. The
// last-used row is read before the list is cleared, so an error in that read leaves the old
// entries standing. The result counts from 0, and 0 also stands for no match and for an error.
qint32 fillViewList(qint32 nCatalog, const ado::Connection& conn, bool bSystemMode, LastUsedView& last,
                    const std::function<void()>& clear, const std::function<void(const QString&, qint32)>& add) {
    last = LastUsedView();
    qint32 lastView = 0;
    bool noted = false;
    qint32 result = 0;
    try {
        // The designer reads the application's rows of the empty user name (it writes as SYSTEM).
        QString user = Session().gstrUser;
        if (user.toUpper() == QLatin1String("SYSTEM") && !bSystemMode)
            user.clear();
        ado::Recordset rs = openLastUsed(conn, user, nCatalog, ado::adLockReadOnly);
        if (!rs.IsEOF()) {
            lastView = ReadLongValue(&rs, QStringLiteral("qzViewId"), 0, true);
            last.bFilterOn = ReadBooleanValue(&rs, QStringLiteral("qzFilterOn"), true);
            last.strFilterField = ReadStringValue(&rs, QStringLiteral("qzFilterFieldName"), QString(), true);
            last.strFilterOperator = ReadStringValue(&rs, QStringLiteral("qzFilterOperator"), QString(), true);
            last.strFilterValue = ReadStringValue(&rs, QStringLiteral("qzFilterValue"), QString(), true);
            last.bSchedOn = ReadBooleanValue(&rs, QStringLiteral("qzSchedOn"), true);
            last.lngSchedType = ReadLongValue(&rs, QStringLiteral("qzSchedType"), 0, true);
        }
        rs.Close();
        clear();
        // Catalog 12 has the key "K12", or "S12" in system mode. A catalog without an entry leaves
        // the list empty.
        const QString key = (bSystemMode ? QStringLiteral("S") : QStringLiteral("K")) + QString::number(nCatalog);
        if (Session().gdicUserViews.Contains(key)) {
            const QVariantList views = Session().gdicUserViews.Item(key).toList();
            // Element 0 is skipped; after it come pairs of id and name. A list of 5 elements gives
            // n = 2, with ids at 1 and 3 and names at 2 and 4. An empty list gives -1 / 2 = 0, so
            // the loop does not run.
            const qsizetype n = (views.size() - 1) / 2;
            for (qsizetype i = 1; i <= n; ++i) {
                const qint32 id = views.at(2 * i - 1).toInt();
                add(views.at(2 * i).toString(), id);
                // Id 0 stands for no last view and must not match. The loop counts from 1 and the
                // list from 0, hence i - 1.
                if (id == lastView && lastView != 0) {
                    result = qint32(i - 1);
                    noted = true;
                }
            }
        }
    } catch (const std::exception& e) {
        reportWarning(QStringLiteral("The views you used last could not be read."), QStringLiteral("Error Loading List Box"),
                      e);
        last = LastUsedView();
        return 0;
    }
    // A view the user may no longer see takes its find and schedule state with it.
    if (!noted) {
        last = LastUsedView();
        result = 0;
    }
    return result;
}

// The view row's layout bytes and style letter; false when there is no such row.
bool readViewRow(const cCodeEnv& oEnv, qint32 nView, QVariant& layout, QString& style) {
    // True with a Null layout is a normal result: the view exists but has no layout of its own,
    // and LoadView falls back on the default one. On false neither output has been touched.
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + viewTable(oEnv.bSystemMode()) + QStringLiteral(" WHERE qzViewId=") +
                QString::number(nView),
            oEnv.conn(), ado::adOpenKeyset, ado::adLockReadOnly);
    if (rs.IsEOF())
        return false;
    layout = rs.Fields(QStringLiteral("qzLayout")).Value();
    style = ReadStringValue(&rs, QStringLiteral("qzViewStyle"), QStringLiteral("D"), false);
    rs.Close();
    return true;
}

// Switching catalogs and views opens the same few layouts again and again: each stored
// layout is read from its bytes once and copied after that. Grids live in the main thread
// only; the layouts hold fonts, so the store is never torn down after the application.
void loadLayoutBytes(widgets::GridControl& grid, const QByteArray& bytes) {
    static auto* read = new QHash<QByteArray, widgets::GridLayout>;
    // The whole byte string is the key, so a view saved with a changed layout misses its old entry
    // and is decoded anew. Nothing has to be invalidated when a view is saved.
    if (const auto it = read->constFind(bytes); it != read->constEnd()) {
        grid.setLayout(*it);
        return;
    }
    QString error;
    const std::optional<QString> text = widgets::layoutFromBytes(bytes, &error);
    // Both decoding steps throw before the grid or the store is touched, so unreadable bytes leave
    // the grid's layout as it was and are not remembered.
    if (!text)
        throw vb::Error(3001, error);
    widgets::GridLayout layout;
    if (!layout.fromJson(*text, &error))
        throw vb::Error(3001, error);
    // At 64 layouts the store is emptied before the next one goes in, which bounds its size. A
    // layout dropped this way is decoded again when it is next wanted.
    if (read->size() >= 64)
        read->clear();
    read->insert(bytes, layout);
    grid.setLayout(layout);
}

// The card settings both card styles share.
void applyCardStyle(widgets::GridControl& grid, const QString& prefix) {
    // Each step is tried by itself, so that one refused setting does not keep the later ones from
    // being made.
    const auto attempt = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception&) {
            // A card setting the grid refuses keeps the grid's own; no data is touched.
        }
    };
    // Painting is still off when this function returns: SetCardViewTexts resumes it itself,
    // SetHeaderViewTexts does not.
    attempt([&] { grid.setRedraw(false); });
    attempt([&] {
        widgets::GridOptions& o = grid.options();
        o.previewColumn.clear();
        o.previewLines = 0;
        o.previewIndent = 0;
        o.rowHeight = 0;
        grid.applyOptions();
    });
    attempt([&] {
        if (grid.groupCount() > 0)
            grid.clearGroups();
    });
    attempt([&] { grid.setViewMode(widgets::ViewCard); });
    attempt([&] {
        widgets::GridOptions& o = grid.options();
        o.cardColumnHeaders = true;
        o.cardCaptionPrefix = prefix + QStringLiteral(": ");
        o.cardCaptionHeight = 300;
        o.cardWidth = 3750;
        grid.applyOptions();
    });
}

// Whether a stored value already is the one to write (as the column keeps it).
bool holds(const QVariant& stored, const QVariant& value) {
    // A Null equals only a Null. A column still Null therefore counts as changed when an empty
    // text or 0 is to be written.
    if (stored.isNull() || value.isNull())
        return stored.isNull() && value.isNull();
    if (value.typeId() == QMetaType::QString)
        return stored.typeId() == QMetaType::QString && stored.toString() == value.toString();
    if (value.typeId() == QMetaType::Bool)
        return stored.toBool() == value.toBool();
    // The stored text "abc" converts to 0 with ok false, so it does not pass for a stored 0. ok
    // has to be tested after the conversion that sets it.
    bool ok = false;
    return stored.toLongLong(&ok) == value.toLongLong() && ok;
}

void writeLastUsed(const ado::Connection& conn, qint32 nCatalog, qint32 nView, bool bFilterOn, const QString& strField,
                   const QString& strOperator, const QString& strValue, bool bSchedOn, qint32 lngSchedType) {
    const QString user = Session().gstrUser;
    // names and values are paired by index, both in the comparison and in the writing, so a field
    // added to one needs its value at the same place in the other. The type of the value matters
    // too, because holds chooses its comparison by it.
    const QStringList names{
        QStringLiteral("qzUserId"),      QStringLiteral("qzCatalogId"),       QStringLiteral("qzViewId"),
        QStringLiteral("qzFilterOn"),    QStringLiteral("qzFilterFieldName"), QStringLiteral("qzFilterOperator"),
        QStringLiteral("qzFilterValue"), QStringLiteral("qzSchedOn"),         QStringLiteral("qzSchedType")};
    const QVariantList values{user,        nCatalog, nView,    bFilterOn,   strField,
                              strOperator, strValue, bSchedOn, lngSchedType};
    ado::Recordset rs = openLastUsed(conn, user, nCatalog, ado::adLockOptimistic);
    if (rs.IsEOF()) {
        rs.AddNew();
    } else {
        // Leaving a catalog as it was found writes nothing: a write is a disk sync.
        bool same = true;
        for (qsizetype i = 0; i < names.size() && same; ++i)
            same = holds(rs.Fields(names[i]).Value(), values[i]);
        if (same) {
            rs.Close();
            return;
        }
    }
    // User and catalog are written along with the rest because a new row needs them: openLastUsed
    // finds the row by these two the next time.
    for (qsizetype i = 0; i < names.size(); ++i)
        rs.Fields(names[i]).setValue(values[i]);
    SaveRecord(rs, QStringLiteral("Updating Last View"));
    rs.Close();
}

void writeLayout(widgets::GridControl& grid, const ado::Connection& conn, bool bSystemMode, qint32 nView) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT qzViewId, qzLayout FROM ") + viewTable(bSystemMode) +
                QStringLiteral(" WHERE qzViewId=") + QString::number(nView),
            conn, ado::adOpenKeyset, ado::adLockOptimistic);
    // A view without a row is passed over without a message and none is added for it; saveView
    // still goes on to the last-used row.
    if (rs.IsEOF())
        return;
    rs.Fields(QStringLiteral("qzLayout")).setValue(ViewLayoutBytes(grid));
    SaveRecord(rs, QStringLiteral("Updating View"));
    rs.Close();
}

// toInt gives 0 for a property that does not exist, so a schedule without "ViewMode" is saved with
// the same type as no schedule at all.
qint32 scheduleViewType(const QObject* SchedMain) { return SchedMain ? SchedMain->property("ViewMode").toInt() : 0; }

QString selectedText(const widgets::Tool& list) {
    return list.selectedIndex() >= 0 ? list.entryText(list.selectedIndex()) : QString();
}

} // namespace

qint32 LoadViewList(qint32 nCatalog, const ado::Connection& conn, bool bSystemMode, QComboBox& list,
                    LastUsedView& last) {
    return fillViewList(
        nCatalog, conn, bSystemMode, last, [&] { list.clear(); },
        [&](const QString& name, qint32 id) { list.addItem(name, id); });
}

qint32 LoadViewList(qint32 nCatalog, const ado::Connection& conn, bool bSystemMode, widgets::Tool& list,
                    LastUsedView& last) {
    return fillViewList(
        nCatalog, conn, bSystemMode, last, [&] { list.clearEntries(); },
        [&](const QString& name, qint32 id) { list.addEntry(name, id); });
}

// A missing view row leaves the grid's layout, fonts and pick lists as they were, without a
// message. Otherwise the interface fonts have to follow the layout, which carries fonts of its
// own.
void LoadView(qint32 nView, widgets::GridControl& grid, DropDownGridArray& grArray, const QString& strFormInstance,
              double nBeginTime, int nOwner, catalog::RecordForm* frmCur, catalog::RecordForm* frmCallingScreen,
              cCodeEnv& oEnv) {
    ui::WaitCursor wait;
    // Hidden by its own flag, not by a hidden window: a grid of a window not yet shown must show with it.
    const bool wasHidden = grid.isHidden();
    grid.setHidden(true);
    // Runs on both ways out. After an error it comes before the warning, so that the box does not
    // open under a wait cursor with the grid still hidden.
    const auto restore = [&] {
        wait.reset();
        grid.setHidden(wasHidden);
    };
    try {
        QVariant stored;
        QString style;
        if (readViewRow(oEnv, nView, stored, style)) {
            // The style letter counts only while no layout is stored. Letters other than "C" and
            // "H" leave the default layout as it is, and empty default bytes keep the layout the
            // grid already has, to which the style is then applied.
            if (vb::IsNull(stored) || !stored.isValid()) {
                const QByteArray defaults = oEnv.LoadViewLayoutFromXe();
                if (!defaults.isEmpty())
                    loadLayoutBytes(grid, defaults);
                if (style == QLatin1String("C")) {
                    SetCardViewTexts(grid);
                } else if (style == QLatin1String("H")) {
                    SetHeaderViewTexts(grid, qint32(oEnv.lngDescColumn()));
                    // The header style's own hold on painting; the caller holds its own.
                    grid.setRedraw(true);
                }
            } else {
                loadLayoutBytes(grid, FieldValueToBytes(stored));
            }
            ApplyGridFonts(grid);
            LoadPickList(grid, grArray, strFormInstance, oEnv, nBeginTime, nOwner, frmCur, frmCallingScreen);
        }
    } catch (const std::exception& e) {
        restore();
        reportWarning(QStringLiteral("The view could not be shown as it was saved."),
                      QStringLiteral("Error Loading View ") + QString::number(nView), e);
        return;
    }
    restore();
}

void SetCardViewTexts(widgets::GridControl& grid) {
    applyCardStyle(grid, QStringLiteral("Card"));
    try {
        grid.setRedraw(true);
    } catch (const std::exception&) {
        // The next change of view redraws.
    }
}

void SetHeaderViewTexts(widgets::GridControl& grid, qint32 nDescColumn) {
    applyCardStyle(grid, QStringLiteral("Header"));
    // With nDescColumn 2 and 4 columns, only column 2 shows. A number outside the columns, such as
    // 0, hides them all.
    for (int c = 1; c <= grid.columnCount(); ++c) {
        try {
            grid.column(c)->setVisible(c == nDescColumn);
        } catch (const std::exception&) {
            // The column keeps its visibility; no data is touched.
        }
    }
}

// Changes the grid on screen, not a copy: the colour styles leave its live layout before that
// layout is saved.
QByteArray ViewLayoutBytes(widgets::GridControl& grid) {
    // Colour cell styles come from the data as rows are drawn; a view never keeps them.
    grid.layout().removeStylesWithPrefix(QStringLiteral("Color"));
    grid.stylesChanged();
    return widgets::layoutToBytes(grid.saveLayout());
}

namespace {

// What a view leaves in the last-used row besides its id.
struct LeftState {
    bool bFilterOn = false;
    QString strField, strOperator, strValue;
    bool bSchedOn = false;
    qint32 lngSchedType = 0;
};

// state is called only past the first test and inside the try. The find controls are therefore not
// read for a view that is not kept, and an error in reading them is reported like a failed write.
void saveView(qint32 nView, widgets::GridControl& grid, const ado::Connection& conn, bool bSystemMode,
              bool bLayoutChanged, qint32 nCatalog, const std::function<LeftState()>& state, const QString& sentence) {
    if (grid.tag() == QLatin1String("0") || nView == 0)
        return;
    try {
        // When writing the layout fails, the last-used row is not written either, and one warning
        // covers both.
        if (bLayoutChanged)
            writeLayout(grid, conn, bSystemMode, nView);
        const LeftState s = state();
        writeLastUsed(conn, nCatalog, nView, s.bFilterOn, s.strField, s.strOperator, s.strValue, s.bSchedOn,
                      s.lngSchedType);
    } catch (const std::exception& e) {
        reportWarning(kViewNotSaved, sentence + QString::number(nView), e);
    }
}

} // namespace

void SaveMainView(qint32 nView, widgets::GridControl& grid, const ado::Connection& conn, bool bSystemMode,
                  widgets::ToolbarManager* tlbMain, bool bLayoutChanged, qint32 nCatalog, const QObject* SchedMain) {
    saveView(
        nView, grid, conn, bSystemMode, bLayoutChanged, nCatalog,
        [&] {
            LeftState s;
            if (tlbMain) {
                s.bFilterOn = tlbMain->tool(QStringLiteral("ID_FINDBUTTON"))->checked() == 1;
                s.strField = selectedText(*tlbMain->tool(QStringLiteral("ID_FINDFIELD")));
                s.strOperator = selectedText(*tlbMain->tool(QStringLiteral("ID_FINDOPERATOR")));
                // The prefix lives in the session, apart from the typed text, and is joined to it
                // here because the row has a single field for the find value.
                s.strValue =
                    JoinFindValue(Session().gstrFindValuePrefix, tlbMain->tool(QStringLiteral("ID_FINDVALUE"))->text());
            }
            if (SchedMain) {
                // The schedule type is saved even when the schedule is switched off. The on state
                // needs the toolbar's button as well, so without a toolbar it is saved as off.
                s.lngSchedType = scheduleViewType(SchedMain);
                s.bSchedOn = tlbMain && tlbMain->tool(QStringLiteral("ID_SHOWSCHED"))->checked() == 1;
            }
            return s;
        },
        QStringLiteral("Error Saving Main View "));
}

void SaveSingleView(qint32 nView, widgets::GridControl& grid, const ado::Connection& conn, bool bSystemMode,
                    bool bLayoutChanged, qint32 nCatalog, QComboBox* cboField, QComboBox* cboOperator,
                    QLineEdit* txtValue, widgets::ButtonStrip* tlbSingle, const QObject* SchedMain) {
    saveView(
        nView, grid, conn, bSystemMode, bLayoutChanged, nCatalog,
        [&] {
            LeftState s;
            // The strip decides for all find controls: without it, texts in the boxes are ignored
            // even when the boxes are given.
            if (tlbSingle) {
                s.bFilterOn = tlbSingle->value(QStringLiteral("FINDBUTTON")) == 1;
                // An editable box can hold typed text while its index is -1; such text is no entry
                // of the list and is saved as empty.
                s.strField = cboField && cboField->currentIndex() >= 0 ? cboField->currentText() : QString();
                s.strOperator =
                    cboOperator && cboOperator->currentIndex() >= 0 ? cboOperator->currentText() : QString();
                if (txtValue)
                    s.strValue = JoinFindValue(FindBoxTag(*txtValue), txtValue->text());
            }
            if (SchedMain) {
                s.lngSchedType = scheduleViewType(SchedMain);
                s.bSchedOn = tlbSingle && tlbSingle->value(QStringLiteral("SCHED")) == 1;
            }
            return s;
        },
        QStringLiteral("Error Saving View "));
}

} // namespace modMain
