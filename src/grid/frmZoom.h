#pragma once
// "Zoom": the text of one grid cell in a large, resizable box (Shift+F2 on the main grid
// and the sub-grids). OK and the close box write a changed text back, Cancel does not.

#include "platform/widgets/inputs/MemoTextEdit.h"

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
namespace widgets {
class GridControl;
}

namespace modMain {

class frmZoom : public QDialog {
    Q_OBJECT
public:
    explicit frmZoom(QWidget* parent = nullptr);

    QPlainTextEdit* txtZoom() const { return m_box; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    bool bAccepted() const { return m_accepted; }
    QString strZoomText() const { return m_text; }

    // Edits the grid's current cell modally; the cell is written back unless cancelled.
    static void ShowForm(QWidget* frmParent, widgets::GridControl* mobjGrid);
    // The set-up ShowForm does before showing: captions, the grid font 4 points larger, and
    // the base layout the resizing keeps.
    void prepare(const QFont& gridFont);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    widgets::MemoTextEdit* m_box; // the cell's lines kept as stored where they are not changed
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QStatusBar* m_status;
    bool m_accepted = true;
    QString m_text;
    // Base layout in twips: form scale size, box size, the buttons' left edges.
    int m_w0 = 0, m_h0 = 0, m_boxW = 0, m_boxH = 0, m_okLeft = 0, m_cancelLeft = 0;
};

} // namespace modMain
