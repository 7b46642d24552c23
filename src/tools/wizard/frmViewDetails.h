#pragma once
// The import's message list: one group per table, a row per message with its column and
// the message under it, printed through the grid print preview. Opened modeless from the
// progress window's View Details.

#include <QPointer>
#include <QWidget>

#include <memory>

class QStatusBar;

namespace reports {
class frmPrintPreview;
}

namespace widgets {
class ButtonStrip;
class GridControl;
class GridRowSource;
} // namespace widgets

namespace qzWizardDB {

class CMenu;

class frmViewDetails : public QWidget {
    Q_OBJECT
public:
    // Shows the messages of `objParent` modeless over `frmParent`; returns the window.
    static frmViewDetails* ShowForm(QWidget* frmParent, const std::shared_ptr<CMenu>& objParent);
    ~frmViewDetails() override;

    widgets::ButtonStrip* tlbMain = nullptr;
    widgets::GridControl* grDetails = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The print preview, while open.
    reports::frmPrintPreview* preview() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmViewDetails(QWidget* owner);
    void toolbarClick(const QString& key);
    void PrintPreviewGrid(widgets::GridControl& grid, const QString& header, QWidget* caller);
    void fitPreviewLines();

    std::shared_ptr<CMenu> m_menu;
    widgets::GridRowSource* m_rows = nullptr;
    QPointer<reports::frmPrintPreview> m_preview;
};

} // namespace qzWizardDB
