#pragma once
// The build screen: the designer lists catalogs (one through the catalog drop-down of the
// list's new-row line, or all with Add All) and presses Build; the status bar follows the
// run. The list lives in qzZSystemTempDetails under this screen's machine name and form
// instance, so screens never see each other's rows.
//
//   catalog::build::frmBuild f(mainWindow);
//   f.Build(conn, false, false);   // list mode: prepared, then shown by the caller
//   f.exec();

#include "catalog/build/CompiledRecordWriter.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDialog>
#include <optional>

class QAction;
class QLabel;
class QToolBar;
namespace widgets {
class GridControl;
}

namespace catalog::build {

class BuildListSource;

class frmBuild : public QDialog {
    Q_OBJECT
public:
    explicit frmBuild(QWidget* parent = nullptr);
    ~frmBuild() override;

    // Prepares the screen with an empty list. With bAutoStart it builds s.mCat at once,
    // shown while it works, and reports "Build Completed for catalog <id>".
    void Build(const ado::Connection& conn, bool bSystemMode, bool bAutoStart,
               const CatalogBuildSettings& s = CatalogBuildSettings());

    // The toolbar commands.
    void AddAllCatalogs();
    void BuildSelected();
    // A catalog chosen in the new-row line; a value that is not a number leaves the row
    // without a catalog, and such a row is not written.
    void AddCatalogRow(const QVariant& value);

    QToolBar* toolBar() const { return m_toolBar; }
    widgets::GridControl* listGrid() const { return m_grid; }
    // The list grid's row of its new-row line (after the listed rows), 0 when unbound.
    int newRowLine() const;
    QString statusText() const;
    // The catalog ids listed, in list order.
    QList<long> listedIds();
    // The source row of the first catalog the grid shows, the list's recordset standing on
    // it; -1 when the grid shows none.
    int firstListedRow();

signals:
    void statusChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TableBuildList;
    void Load();
    void setStatus(const QString& text);
    // The status bar along the bottom, tall enough for its hint, and the grid above it.
    void placeStatus();
    // Only the new-row line takes a catalog; a listed one is changed by deleting its row.
    void currentRowChanged();
    void openList();
    void reloadList();
    bool writeListRow(const QVariant& nCat, const QString& title);

    ado::Connection m_conn;
    bool m_bSystemMode = false;
    bool m_bRunning = false;
    QString m_strMachineName, m_strFormInstance;
    std::optional<ado::Recordset> m_rsList;
    BuildListSource* m_listSource = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction *m_addAll = nullptr, *m_build = nullptr;
    QLabel* m_help = nullptr;
    widgets::GridControl* m_grid = nullptr;
    widgets::GridControl* m_catalogs = nullptr;
    QSize m_loadedInner, m_loadedGrid;
};

} // namespace catalog::build
