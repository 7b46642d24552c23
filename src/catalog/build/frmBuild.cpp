/*
 * The window in which catalogs are collected and built. The list lives in a temporary table, keyed
 * by machine name and a fresh id per opening; each change is written there first, and the grid is
 * then given a new row source over the requeried recordset. Build opens the list and either builds
 * one catalog at once or leaves the choice to the user, whose run takes catalogs from the top of
 * the grid and removes them through a small adapter. Grid rows, source rows and the recordset's
 * position are three different things, and several methods move the recordset as a side effect.
 */
#include "catalog/build/frmBuild.h"

#include "catalog/ConfigSchema.h"
#include "catalog/GridServices.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/build/BuildErrors.h"
#include "catalog/build/Housekeeping.h"
#include "core/ColourHelpers.h"
#include "core/SystemInfo.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

namespace catalog::build {

namespace {

int px(int twips) { return widgets::twipsToPixels(twips); }

// Both hints are also measured in the constructor to set the width of the window, so a longer text
// makes the window wider.
const QString kStartHint = QStringLiteral("Add one or more catalogs to the grid then press the build button.");
// Views and button bars are read at log-on.
const QString kBuiltHint = QStringLiteral("Build complete. Users see the changes at their next log-on.");

// A message followed by what the build has to tell, one paragraph each.
QString withNotes(const QString& message, const QStringList& notes) {
    return notes.isEmpty() ? message : message + QStringLiteral("\r\r") + notes.join(QStringLiteral("\r\r"));
}

// An empty widget that only takes up room in the tool bar and shows a tip. Without a parent here,
// it passes to the tool bar it is added to.
QWidget* placeholder(int twips, const QString& tip) {
    auto* w = new QWidget;
    w->setFixedWidth(px(twips));
    w->setToolTip(tip);
    return w;
}

} // namespace

// The list's rows followed by the new-row line: an empty row that holds nothing until a
// catalog is chosen in it, which then becomes a listed row of its own.
class BuildListSource : public widgets::GridRowSource {
public:
    // The inner source is not known to the grid, so its signals are passed on as this object's
    // own.
    BuildListSource(const ado::Recordset& rs, QObject* parent) : GridRowSource(parent), m_rows(rs, this) {
        connect(&m_rows, &GridRowSource::reset, this, &GridRowSource::reset);
        connect(&m_rows, &GridRowSource::rowChanged, this, &GridRowSource::rowChanged);
    }
    // The index just past the last listed row. With three catalogs, rows 0 to 2 are theirs, 3 is
    // the new-row line and rowCount() is 4.
    int newRow() const { return m_rows.rowCount(); }

    int rowCount() const override { return m_rows.rowCount() + 1; }
    int fieldCount() const override { return m_rows.fieldCount(); }
    QString fieldName(int field) const override { return m_rows.fieldName(field); }
    int fieldType(int field) const override { return m_rows.fieldType(field); }
    QVariant value(int row, int field) const override {
        return row == newRow() ? vb::Null() : m_rows.value(row, field);
    }
    double bookmark(int row) const override { return row == newRow() ? kNewRowBookmark : m_rows.bookmark(row); }
    int rowOfBookmark(double bookmark) const override {
        return bookmark == kNewRowBookmark ? newRow() : m_rows.rowOfBookmark(bookmark);
    }
    bool setValue(int row, int field, const QVariant& value, QString* error) override {
        // The new-row line stores nothing itself: the chosen catalog is written as a new row.
        return row == newRow() || m_rows.setValue(row, field, value, error);
    }
    bool readOnly() const override { return m_rows.readOnly(); }
    bool deleteRow(int row, QString* error) override {
        // The new-row line holds no row to delete.
        return row != newRow() && m_rows.deleteRow(row, error);
    }
    // The recordset has no row for the new-row line, so the inner source is told -1 rather than an
    // index past its end.
    void setCurrentRow(int row) override { m_rows.setCurrentRow(row == newRow() ? -1 : row); }
    void refresh() override { m_rows.refresh(); }
    // Sorted by a heading, the catalogs change places; the new-row line stays last.
    int trailingRows() const override { return 1; }

private:
    // Marks the new-row line among the bookmarks. It is compared before the inner source is asked,
    // so -1 must never be the bookmark of a listed row.
    static constexpr double kNewRowBookmark = -1;
    widgets::RecordsetRowSource m_rows;
};

// The screen's own rows in the order the grid shows them, first one first; a built row
// leaves the table and the grid.
class TableBuildList : public BuildList {
public:
    explicit TableBuildList(frmBuild& f) : m_f(f) {}
    std::optional<long> First() override {
        const int row = m_f.firstListedRow();
        if (row < 0)
            return std::nullopt;
        // firstListedRow has just placed the recordset on the row, so the id is read from there
        // and not from wherever the recordset stood before.
        return modMain::ReadLongValue(&*m_f.m_rsList, QStringLiteral("qzNum1"), 0, true);
    }
    // Looks the first row up again instead of trusting the position left by First(), because the
    // recordset may have moved during the build. The reload follows even if nothing was deleted.
    void RemoveFirst() override {
        const int row = m_f.firstListedRow();
        if (row >= 0)
            m_f.m_rsList->Delete();
        m_f.reloadList();
    }

private:
    frmBuild& m_f;
};

frmBuild::frmBuild(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Build Layouts"));
    resize(px(5190), px(6495));

    m_toolBar = new QToolBar(this);
    m_toolBar->setGeometry(0, 0, px(5190), px(630));
    m_toolBar->addWidget(placeholder(1200, QStringLiteral("Clear the existing views before generating new views.")));
    m_toolBar->addWidget(placeholder(2000, QStringLiteral("Build views only for this user.")));
    m_addAll = m_toolBar->addAction(QStringLiteral("&Add All"));
    m_addAll->setToolTip(QStringLiteral("Add all catalogs to the build list."));
    m_build = m_toolBar->addAction(QStringLiteral("&Build"));
    m_build->setToolTip(QStringLiteral("Build Layouts Now."));
    // Buttons are told apart by their text, ampersand included, so a changed caption must be
    // changed here too. Exceptions are caught because Qt does not support them leaving a slot.
    connect(m_toolBar, &QToolBar::actionTriggered, this, [this](QAction* a) {
        try {
            if (a->text() == QLatin1String("&Build"))
                BuildSelected();
            else if (a->text() == QLatin1String("&Add All"))
                AddAllCatalogs();
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("Button error.\r") + ErrorDescription(e), ui::vbCritical);
        }
    });

    m_grid = new widgets::GridControl(this);
    m_grid->setGeometry(0, px(600), px(5175), px(5535));
    // Never shown as a grid of its own: it is the drop-down of the catalog column, attached in
    // reloadList.
    m_catalogs = new widgets::GridControl(this);
    m_catalogs->hide();

    auto* status = new QStatusBar(this);
    m_help = new QLabel(status);
    m_help->setObjectName(QStringLiteral("Help"));
    // A hint longer than the narrow window wraps onto a second line instead of being cut.
    m_help->setWordWrap(true);
    status->addWidget(m_help, 1);
    status->setObjectName(QStringLiteral("StatusBar1"));
    placeStatus();

    // Comes after the grid has its geometry, since Load stores the present sizes as the reference
    // for later resizing. The widening below then counts as a resize and stretches the grid along.
    Load();
    // Wide enough for its hints to be read whole.
    const int hint = std::max(m_help->fontMetrics().horizontalAdvance(kStartHint),
                              m_help->fontMetrics().horizontalAdvance(kBuiltHint));
    // Room beside the text for the status bar's margins and its size grip.
    const int room = hint + px(900);
    if (width() < room)
        resize(room, height());

    connect(m_grid, &widgets::GridControl::selectionChange, this, &frmBuild::currentRowChanged);
    connect(m_grid, &widgets::GridControl::beforeUpdate, this, [this](bool* cancel) {
        // A row without a catalog is never written.
        const int row = m_grid->row();
        if (row > 0 && modMain::IsBlank(m_grid->rowData(row).value(3)))
            *cancel = true;
    });
    connect(m_grid, &widgets::GridControl::error, this, [](const QString& description, bool* showMessage) {
        // The message is shown here, so the grid is told not to show its own.
        ui::MsgBox(description, ui::vbExclamation);
        *showMessage = false;
    });
    connect(m_catalogs, &widgets::GridControl::dropDownPicked, this, [this](const QVariant& v) { AddCatalogRow(v); });
}

frmBuild::~frmBuild() {
    // The list's rows stay in the table.
    m_grid->setRecordset(nullptr);
    delete m_listSource;
    m_rsList.reset();
}

void frmBuild::Load() {
    try {
        // The reference sizes for placeStatus; the grid later grows or shrinks by as much as the
        // window differs from them.
        m_loadedInner = size();
        m_loadedGrid = m_grid->size();
        modMain::ApplyGridFonts(*m_grid);
        modMain::ApplyGridFonts(*m_catalogs);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Can not load build form\r") + ErrorDescription(e));
    }
}

// Sets up the connection, the list and the drop-down, then takes one of two paths. With bAutoStart
// it builds the single catalog in s, hides the window and reports; otherwise it lists the catalogs
// whose source changed and waits for the user.
void frmBuild::Build(const ado::Connection& conn, bool bSystemMode, bool bAutoStart, const CatalogBuildSettings& s) {
    ui::WaitCursor wait;
    try {
        m_conn = conn;
        m_bSystemMode = bSystemMode;
        // A new id at each call keeps the lists of several windows on one machine apart. It must
        // be set before openList, which selects by it.
        m_strFormInstance = modMain::NewGUID();
        m_strMachineName = COSInfo().ComputerName();
        openList();
        // The recordset holds only rows of this machine and instance, so the deletion leaves the
        // lists of other windows alone.
        for (m_rsList->Requery(); !m_rsList->IsEOF(); m_rsList->MoveNext())
            m_rsList->Delete();
        ado::Recordset catalogs;
        catalogs.Open(QStringLiteral("SELECT qzDisplayName, qzCatalogType, qzCatalogId FROM %1Catalog ORDER BY "
                                     "qzCatalogId")
                          .arg(ConfigSchema::prefix(bSystemMode)),
                      m_conn, ado::adOpenKeyset, ado::adLockReadOnly);
        // The column order of the query counts from here on: captions, widths and the bound and
        // replace columns go by position.
        m_catalogs->setAdoRecordset(catalogs);
        const char* captions[] = {"Name", "Type", "Catalog Id"};
        const int widths[] = {3000, 500, 1000};
        for (int i = 1; i <= 3 && i <= m_catalogs->columnCount(); ++i) {
            m_catalogs->column(i)->setCaption(QString::fromLatin1(captions[i - 1]));
            m_catalogs->column(i)->setWidth(widths[i - 1]);
        }
        m_catalogs->options().allowEdit = false;
        m_catalogs->options().groupByBoxVisible = false;
        m_catalogs->options().actAsDropDown = true;
        // Column 3, the catalog id, is the value stored; column 1, the display name, is what the
        // list shows in its place.
        m_catalogs->setBoundColumnIndex(3);
        m_catalogs->setReplaceColumnIndex(1);
        m_catalogs->resize(px(4800), m_catalogs->height());
        reloadList();

        if (bAutoStart) {
            setStatus(QStringLiteral("Building ... Please Wait"));
            writeListRow(qint32(s.mCat), QStringLiteral("Updating Auto-Start List"));
            reloadList();
            show();
            // Lets the window paint itself before the build occupies the thread.
            QCoreApplication::processEvents();
            InitializeBuild(m_conn, m_bSystemMode);
            BuildDriver driver(m_conn, m_bSystemMode);
            driver.setStatus([this](const QString& t) { setStatus(t); });
            const bool built = driver.BuildOneCatalog(s);
            // The entry goes whether the build succeeded or not; the message below tells which.
            TableBuildList(*this).RemoveFirst();
            hide();
            modMain::UnloadGrid(*m_grid);
            if (built)
                ui::MsgBox(withNotes(QStringLiteral("Build Completed for catalog ") + QString::number(s.mCat),
                                     driver.notes()),
                           ui::vbInformation);
            else
                ui::MsgBox(withNotes(QStringLiteral("The catalog was not built.\r") + driver.failures().join(QLatin1Char('\r')),
                                     driver.notes()),
                           ui::vbExclamation);
        } else {
            // A catalog whose source lost a field it was built with shows that field empty
            // until it is built again: it is listed at once.
            const QList<long> changed = CatalogsWhoseSourceChanged(m_conn, m_bSystemMode);
            for (long id : changed)
                writeListRow(qint32(id), QStringLiteral("Updating Catalog List"));
            if (changed.isEmpty()) {
                setStatus(kStartHint);
            } else {
                reloadList();
                setStatus(QStringLiteral("The catalogs listed no longer find every field in their source: press the "
                                         "build button to build them again, or add more catalogs first."));
            }
        }
    } catch (const std::exception& e) {
        // The normal pointer returns before the message box waits for an answer.
        wait.reset();
        ui::MsgBox(QStringLiteral("Can not load build screen\r") + ErrorDescription(e));
    }
}

// Needs the connection, machine name and instance id to be set. The row order comes from qzSeq, so
// rows show in that order until the user sorts the grid.
void frmBuild::openList() {
    m_rsList.emplace();
    // Both literals are filled in by one arg call, so a percent sign in the machine name is not
    // taken for the second marker.
    m_rsList->Open(QStringLiteral("SELECT qzMachineName, qzFormInstance, qzNum1, qzSeq FROM qzZSystemTempDetails "
                                  "WHERE qzMachineName=%1 AND qzFormInstance=%2 ORDER BY qzSeq")
                       .arg(ado::SqlLiteral(m_strMachineName, m_conn.Target()),
                            ado::SqlLiteral(m_strFormInstance, m_conn.Target())),
                   m_conn, ado::adOpenKeyset, ado::adLockOptimistic);
}

// Must follow each change to the table, as the grid does not see new or deleted rows by itself.
// Replacing the source also resets the columns, so they are set up again each time, and the cursor
// ends on the new-row line.
void frmBuild::reloadList() {
    m_rsList->Requery();
    BuildListSource* old = m_listSource;
    m_listSource = new BuildListSource(*m_rsList, this);
    // The grid gets the new source before the old one is deleted, so it never points at a source
    // that is gone.
    m_grid->setRecordset(m_listSource);
    delete old;
    const struct {
        const char* caption;
        int width;
        bool visible;
    } columns[] = {{"Machine", 1000, false}, {"Form Id", 1000, false}, {"Catalog", 3000, true}, {"", 1000, false}};
    for (int i = 1; i <= 4 && i <= m_grid->columnCount(); ++i) {
        widgets::GridColumn* c = m_grid->column(i);
        c->setCaption(QString::fromLatin1(columns[i - 1].caption));
        c->setWidth(columns[i - 1].width);
        c->setVisible(columns[i - 1].visible);
        // No cell can be edited by default; currentRowChanged opens the catalog column on the
        // new-row line only.
        c->setEditType(widgets::EditNone);
        // The catalog shows as its name, so it reads as text.
        c->setTextAlignment(widgets::AlignLeft);
        c->setHeaderAlignment(widgets::AlignLeft);
    }
    m_grid->column(1)->setDefaultValue(m_strMachineName);
    m_grid->column(2)->setDefaultValue(m_strFormInstance);
    m_grid->column(3)->setDropDown(m_catalogs);
    widgets::GridOptions& o = m_grid->options();
    o.rowHeaders = true;
    o.recordNavigator = true;
    o.showToolTips = true;
    o.allowDelete = true;
    o.allowAddNew = true;
    o.groupByBoxVisible = false;
    m_grid->applyOptions();
    // Ready for the next choice.
    m_grid->setRow(newRowLine());
    // Called directly, because the edit types were just reset and the selection need not have
    // changed.
    currentRowChanged();
}

// Finds the grid row, counted from 1, that shows the new-row line, or 0 if there is none. The
// search starts at the bottom, where that line stays even when the grid is sorted.
int frmBuild::newRowLine() const {
    if (!m_listSource)
        return 0;
    for (int row = m_grid->rowCount(); row >= 1; --row)
        if (m_grid->rowData(row).sourceRow == m_listSource->newRow())
            return row;
    return 0;
}

void frmBuild::currentRowChanged() {
    widgets::GridColumn* catalog = m_grid->columnCount() >= 3 ? m_grid->column(3) : nullptr;
    if (!catalog)
        return;
    const int row = m_grid->row();
    // The test for row > 0 matters: with no current row and no new-row line both numbers are 0 and
    // would count as equal.
    const int editType = row > 0 && row == newRowLine() ? widgets::EditDropDown : widgets::EditNone;
    if (catalog->editType() != editType)
        catalog->setEditType(editType);
}

// Adds a row to the table only. The grid shows it after the caller's reloadList, so several rows
// can be written with one reload.
bool frmBuild::writeListRow(const QVariant& nCat, const QString& title) {
    ado::Recordset& rs = *m_rsList;
    rs.AddNew();
    rs.Fields(QStringLiteral("qzMachineName")).setValue(m_strMachineName);
    rs.Fields(QStringLiteral("qzFormInstance")).setValue(m_strFormInstance);
    rs.Fields(QStringLiteral("qzNum1")).setValue(nCat);
    return modMain::SaveRecord(rs, title);
}

void frmBuild::AddCatalogRow(const QVariant& value) {
    try {
        // A row without a catalog would be built as nothing, and a catalog is listed once.
        if (!vb::IsNumeric(value) || listedIds().contains(vb::CLng(value)))
            return;
        writeListRow(vb::CLng(value), QStringLiteral("Updating Selected List"));
        reloadList();
    } catch (const std::exception& e) {
        ui::MsgBox(ErrorDescription(e), ui::vbExclamation);
    }
}

// With catalogs 1, 2 and 3 and only 2 listed, rows for 1 and 3 are written. The listed ids are
// read once before the loop.
void frmBuild::AddAllCatalogs() {
    if (m_bRunning)
        return;
    ui::WaitCursor wait;
    try {
        // Each catalog once: those listed already keep their place.
        const QList<long> listed = listedIds();
        for (long id : AllCatalogIds(m_conn, m_bSystemMode)) {
            if (listed.contains(id))
                continue;
            QCoreApplication::processEvents();
            writeListRow(qint32(id), QStringLiteral("Updating Catalog List"));
        }
    } catch (const std::exception& e) {
        wait.reset();
        ui::MsgBox(QStringLiteral("Can not load catalogs.\r") + ErrorDescription(e));
    }
    // Outside the try block, so rows written before a failure show in the grid as well.
    reloadList();
}

// Runs the driver over the list as the grid shows it, then reports. Failures come first, then a
// run that stopped early, and the hint of a complete build is set only when neither applies.
void frmBuild::BuildSelected() {
    if (m_bRunning)
        return;
    ui::WaitCursor wait;
    // Build and Add All wait until the run is over.
    m_bRunning = true;
    m_addAll->setEnabled(false);
    m_build->setEnabled(false);
    BuildDriver driver(m_conn, m_bSystemMode);
    driver.setStatus([this](const QString& t) {
        setStatus(t);
        modMain::ShowFreeResources();
    });
    TableBuildList list(*this);
    const bool done = driver.BuildSelectedCatalogs(list);
    m_addAll->setEnabled(true);
    m_build->setEnabled(true);
    m_bRunning = false;
    // The run is over: the pointer comes back before what the build has to say.
    wait.reset();
    if (!driver.failures().isEmpty()) {
        // Whatever else was built, the run is no success: each catalog it could not build is
        // named with the reason.
        setStatus(QStringLiteral("The build met failures: not every catalog was built."));
        ui::MsgBox(withNotes(QStringLiteral("The build met failures. These catalogs were not built:\r") +
                                 driver.failures().join(QLatin1Char('\r')),
                             driver.notes()),
                   ui::vbExclamation);
        return;
    }
    if (!done)
        return; // the run has said why it stopped
    setStatus(kBuiltHint);
    if (!driver.notes().isEmpty())
        ui::MsgBox(withNotes(QStringLiteral("Build complete."), driver.notes()), ui::vbInformation);
}

// Returns the index in the source, not the grid row, and leaves the recordset on that row, which
// First and RemoveFirst depend on. If the user sorted the grid, the top row may be the last in the
// table. Returns -1 when only the new-row line is left.
int frmBuild::firstListedRow() {
    if (!m_listSource)
        return -1;
    for (int row = 1, rows = m_grid->rowCount(); row <= rows; ++row) {
        const int source = m_grid->rowData(row).sourceRow;
        // Skips grid rows that stand for no listed catalog: those without a source row, and the
        // new-row line.
        if (source < 0 || source == m_listSource->newRow())
            continue;
        // The list follows the grid's row: the recordset stands on it.
        m_rsList->setBookmark(m_listSource->bookmark(source));
        return source;
    }
    return -1;
}

// Requeries and runs the list's own recordset to its end. Whoever needs a current row afterwards
// must place it again.
QList<long> frmBuild::listedIds() {
    QList<long> ids;
    ado::Recordset& rs = *m_rsList;
    rs.Requery();
    for (; !rs.IsEOF(); rs.MoveNext())
        ids << modMain::ReadLongValue(&rs, QStringLiteral("qzNum1"), 0, true);
    return ids;
}

QString frmBuild::statusText() const { return m_help->text(); }

// The layout follows the text, because a longer message may wrap and need a taller bar. Events are
// processed last, so the new text is painted even while a build holds the thread; handlers may
// therefore run inside this call.
void frmBuild::setStatus(const QString& text) {
    m_help->setText(text);
    placeStatus();
    emit statusChanged(text);
    QCoreApplication::processEvents();
}

void frmBuild::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (m_toolBar)
        m_toolBar->resize(width(), m_toolBar->height());
    placeStatus();
}

// Puts the status bar at the bottom and fits the grid above it. Called on each resize and each new
// status text, since either can change the height of the bar.
void frmBuild::placeStatus() {
    auto* status = findChild<QStatusBar*>();
    if (!status || !m_grid)
        return;
    // As tall as the wrapped hint needs; the grid keeps its margins and ends above it. The
    // bar's own size hint is no measure: a wrapping label hints at a narrow, tall shape.
    const QMargins margins = status->contentsMargins();
    const int textWidth = width() - margins.left() - margins.right() - 12;
    // At least one line high, also when the label gives no usable height for the width.
    const int text = qMax(m_help->fontMetrics().height(), m_help->heightForWidth(textWidth));
    const int h = text + margins.top() + margins.bottom() + 6;
    status->setGeometry(0, height() - h, width(), h);
    // Before Load has stored the sizes there is nothing to measure against, so only the bar is
    // placed.
    if (m_loadedInner.isEmpty())
        return;
    // The grid keeps its distance to the window's edge: loaded at 345 in a window of 346, it
    // becomes 345 - (346 - 500) = 499 when the window is 500 wide.
    const int w = m_loadedGrid.width() - (m_loadedInner.width() - width());
    // The height follows the same rule but stops at the top of the status bar, so a wrapped hint
    // does not cover the last grid rows.
    const int gh = qMin(m_loadedGrid.height() - (m_loadedInner.height() - height()), status->y() - m_grid->y());
    // A window too small to leave any room keeps the grid at its last size.
    if (w > 0 && gh > 0)
        m_grid->resize(w, gh);
}

} // namespace catalog::build

#include "moc_frmBuild.cpp"
