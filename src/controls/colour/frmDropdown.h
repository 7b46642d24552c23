#pragma once
// The drop-down window a colour combo opens under itself: a pop-up holding one palette
// grid, sized to it, optionally growing onto the screen. It records the pick (or no
// pick) in modMain::DropdownResult and closes; "More Colors" goes on to frmPopup.

#include <QFrame>
#include <QPointer>

class QTimer;

namespace TnColorCombo {

class ColorBox;

// Relays the open palette's hot tracking back to the combo that opened it.
class CEventPass : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void OverColor(int lColor, bool bOverAutomatic);
};

enum OpenEffectConstants { oecNone = 0, oecSlide = 1, oecUnfold = 2 };

class frmDropdown : public QFrame {
    Q_OBJECT

public:
    explicit frmDropdown(QWidget* parent = nullptr);

    CEventPass* EventPass() const { return m_eventPass; }
    void setEventPass(CEventPass* pass) { m_eventPass = pass; }
    int OpenEffect() const { return m_openEffect; }
    void setOpenEffect(int value) { m_openEffect = value; }
    ColorBox* ColorBox1() const { return m_box; }

    // Refreshes the grid, keeps the window on the screen and takes its full size.
    void RefreshForm();
    QSize targetSize() const { return {m_targetWidth, m_targetHeight}; }

signals:
    // Closed or hidden: the opener's wait ends.
    void Finished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void Form_Deactivate();
    void UnfoldMe();
    void ShowPopup();
    void fitToGrid();
    void tick();
    QRect screenRect() const;

    ColorBox* m_box = nullptr;
    QTimer* m_timer = nullptr;
    QPointer<CEventPass> m_eventPass;
    int m_openEffect = oecNone;
    int m_targetWidth = 0, m_targetHeight = 0;
    bool m_dialogOpen = false;
    bool m_activated = false;
};

} // namespace TnColorCombo
