#pragma once
// The clarification chooser: a modal window that lists the pick-list rows a find value
// matched, greys the keys the searched grid does not hold, narrows a long list by initial
// letter and returns the key of the row the user picks ("" when closed without a choice).
//
//   frmFilterMultiple chooser(&grid);
//   const QString key = chooser.ShowForm(typed, pickCriterion, column, matches, dropDown, grid);

#include "platform/ado/Recordset.h"

#include <QDialog>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
namespace widgets {
class GridColumn;
class GridControl;
class GridRowData;
class PanelStatusBar;
class TabStrip;
}

class frmFilterMultiple : public QDialog {
    Q_OBJECT
public:
    explicit frmFilterMultiple(QWidget* parent = nullptr);
    ~frmFilterMultiple() override;

    // Shows rsDD (a clone of grPick's recordset already filtered by strFilterDD) modally;
    // the key the user chose, or "".
    QString ShowForm(const QString& strSearch, const QString& strFilterDD, const widgets::GridColumn* column,
                     const ado::Recordset& rsDD, widgets::GridControl& grPick, widgets::GridControl& grGrid);

    // The row filter of a tab: the pick criterion and "[field] LIKE 'X*'" for a letter tab.
    static QString TabFilter(const QString& strFilterDD, const QString& strDisplayField, const QString& strTabCaption);
    // The tab captions for a number of matches: "All", then "A" to "Z" beyond 30.
    static QStringList TabCaptions(int nMatches);

    widgets::GridControl* rowGrid() const { return m_grid; }
    widgets::TabStrip* tabStrip() const { return m_tabs; }
    // What a double click or Enter on the row grid does.
    void ChooseCurrentRow();
    // The selected rows (else the current one) as a drag hands them out: the visible cells
    // in display order, tab-separated, one line per row.
    QString SelectedRowsText() const;
    // Keys of the matches the searched grid holds.
    const QSet<QString>& presentKeys() const { return m_present; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tabClicked();
    void placeGrid();
    void formatRow(widgets::GridRowData& row);

    QLabel* m_lblMain;
    QLabel* m_lblSecond;
    QLabel* m_lblFilter;
    QLineEdit* m_txtFilter;
    widgets::TabStrip* m_tabs;
    widgets::GridControl* m_grid;
    widgets::PanelStatusBar* m_status;

    bool m_bChosen = false;
    QString m_strChosen;
    int m_nBound = 0;
    int m_nDisplay = 0;
    QString m_strFilterDD;
    ado::Recordset m_rs;
    QHash<QString, QString> m_matches; // key -> display text
    QSet<QString> m_present;
    QPoint m_dragFrom{-1, -1};
};
