/*
 * Shows a ColorBox in a pop-up window and turns its signals into the answer kept in modMain.
 * RefreshForm must run before the window is shown, as it records the size that Form_Activate opens
 * to, at once or in steps through UnfoldMe. A pick, F4, deactivation and the timer store their
 * answer before the window hides, because hideEvent emits Finished. ShowPopup hides the window
 * while the larger dialog runs, then copies the dialog's pick back into the grid.
 */
#include "controls/colour/frmDropdown.h"

#include "controls/colour/ColorBox.h"
#include "controls/colour/ModMain.h"
#include "controls/colour/frmPopup.h"

#include "platform/win/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace TnColorCombo {
namespace {
constexpr const char* kDropdownModule = "frmDropdown";
constexpr int kTwips = win::TwipsPerPixel;
} // namespace

frmDropdown::frmDropdown(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // A press that closes the drop-down is not handed on to the control under it.
    setAttribute(Qt::WA_NoMouseReplay);
    m_box = new ColorBox(this);
    m_box->installEventFilter(this); // key preview
    connect(m_box, &ColorBox::Resize, this, [this] { fitToGrid(); });
    connect(m_box, &ColorBox::OverColor, this, [this](int color, bool automatic) {
        modMain::Trap(kDropdownModule, "ColorBox1_OverColor", [&] {
            if (m_eventPass)
                emit m_eventPass->OverColor(color, automatic);
        });
    });
    connect(m_box, &ColorBox::Click, this, [this](int& color, const QString& name, bool& automatic) {
        modMain::Trap(kDropdownModule, "ColorBox1_Click", [&] {
            // The pick is stored before close(), which hides the window and so emits Finished.
            modMain::SetPick(color, automatic, name);
            close();
        });
    });
    connect(m_box, &ColorBox::MoreColorClick, this,
            [this] { modMain::Trap(kDropdownModule, "ColorBox1_MoreColorClick", [&] { ShowPopup(); }); });
    connect(m_box, &ColorBox::UserCancel, this,
            [this] { modMain::Trap(kDropdownModule, "ColorBox1_UserCancel", [&] { close(); }); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A hidden window is left alone, so an answer already given is not overwritten.
        if (state != Qt::ApplicationActive && isVisible())
            Form_Deactivate();
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer->start();
    fitToGrid();
}

QRect frmDropdown::screenRect() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void frmDropdown::fitToGrid() {
    modMain::Quiet([&] {
        m_box->move(contentsRect().topLeft());
        // The share of the width taken by the frame on both sides; without it the grid would be
        // cut off at the right.
        const int frameAllowance = width() - contentsRect().width();
        resize(m_box->width() + frameAllowance, m_box->height());
    });
}

void frmDropdown::RefreshForm() {
    modMain::Trap(kDropdownModule, "RefreshForm", [&] {
        m_box->Refresh();
        // Only the plain opening is moved up here; for the stepped ones UnfoldMe does it. On a
        // screen 768 high, a window 100 high at top 700 would end at 800 and is moved to 668.
        if (m_openEffect == oecNone) {
            const QRect s = screenRect();
            const QRect g = geometry();
            if (g.top() + g.height() > s.bottom() + 1)
                setGeometry(QRect(QPoint(g.left(), s.bottom() + 1 - g.height()), g.size()));
        }
        // Form_Activate and UnfoldMe take these as the final size.
        m_targetWidth = width();
        m_targetHeight = height();
    });
}

void frmDropdown::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    m_box->setFocus(Qt::PopupFocusReason);
    // Deferred to the event loop so that showing completes before the opening steps start moving
    // the window.
    if (!m_activated)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmDropdown::Form_Activate() {
    modMain::Trap(kDropdownModule, "Form_Activate", [&] {
        // The window may have been closed before the deferred call came, and a later showing must
        // not repeat the opening.
        if (m_activated || !isVisible())
            return;
        m_activated = true;
        if (m_openEffect == oecSlide) {
            // With the width already final, the width step in UnfoldMe is zero and only the height
            // grows.
            resize(m_targetWidth, height());
            UnfoldMe();
        } else if (m_openEffect == oecUnfold) {
            UnfoldMe();
        } else if (m_openEffect != oecNone) {
            resize(m_targetWidth, m_targetHeight); // other values open at full size at once
        }
    });
}

void frmDropdown::UnfoldMe() {
    modMain::Trap(kDropdownModule, "UnfoldMe", [&] {
        // Worked in twips as designed; the window moves in whole pixels.
        const QRect s = screenRect();
        const int screenW = (s.right() + 1) * kTwips, screenH = (s.bottom() + 1) * kTwips;
        const int tw = m_targetWidth * kTwips, th = m_targetHeight * kTwips;
        const int left = geometry().left() * kTwips, top = geometry().top() * kTwips;
        int finalLeft = left, finalTop = top, leftStep = 0, topStep = 0;
        // When the final size would pass the right edge, the window drifts left while it grows;
        // the block below does the same for the bottom edge.
        if (left + tw > screenW) {
            finalLeft = screenW - tw;
            leftStep = (left - (screenW - tw)) / 100;
        }
        if (top + th > screenH) {
            finalTop = screenH - th;
            topStep = (top - (screenH - th)) / 100;
        }
        // Whole-number division drops the remainder: 1550 twips to grow give a step of 15, so 100
        // steps cover 1500 and the last setGeometry adds the other 50.
        const int widthStep = (tw - width() * kTwips) / 100, heightStep = (th - height() * kTwips) / 100;
        double l = left, t = top, w = width() * kTwips, h = height() * kTwips;
        // processEvents below can run code that destroys this window, so it is watched from
        // outside the object.
        QPointer<frmDropdown> self(this);
        for (int i = 0; i < 100; ++i) {
            l -= leftStep, t -= topStep, w += widthStep, h += heightStep;
            setGeometry(int(l / kTwips), int(t / kTwips), int(w / kTwips), int(h / kTwips));
            repaint();
            QCoreApplication::processEvents();
            if (!self || !isVisible())
                return; // closed or hidden meanwhile: stop without touching it
        }
        // Sets the exact end position and size, making up for what the rounded steps left over.
        setGeometry(finalLeft / kTwips, finalTop / kTwips, m_targetWidth, m_targetHeight);
    });
}

void frmDropdown::Form_Deactivate() {
    modMain::Trap(kDropdownModule, "Form_Deactivate", [&] {
        // Opening the dialog can itself take activation away, which must not be treated as a
        // cancel.
        if (m_dialogOpen)
            return;
        modMain::SetNoPick();
        close();
    });
}

void frmDropdown::tick() {
    modMain::Quiet([&] {
        if (!isVisible())
            return;
        // Catches a loss of the pop-up role or of the active application that brought no other
        // event. Another pop-up opened on top counts as a loss too.
        if (QApplication::activePopupWidget() != this || QGuiApplication::applicationState() != Qt::ApplicationActive) {
            modMain::SetNoPick();
            hide();
        }
    });
}

void frmDropdown::ShowPopup() {
    modMain::Trap(kDropdownModule, "ShowPopup", [&] {
        // On the heap: the combo it belongs to may be destroyed while the dialog is open,
        // and takes its child windows with it.
        const QPointer<frmPopup> dialog = new frmPopup(parentWidget());
        dialog->setAllowAutomatic(m_box->AllowAutomatic());
        dialog->setAutomaticText(m_box->AutomaticText());
        dialog->setAutoColor(m_box->AutoColor());
        dialog->setMoreColorsText(m_box->MoreColorsText());
        dialog->setIsAutomatic(m_box->IsAutomatic());
        dialog->setColor(m_box->Color());
        dialog->setCurrentColor(m_box->Color());
        // Called after all values are handed over, so the dialog starts from the grid's present
        // state.
        dialog->ParseHexText();

        // The pop-up gives way to the dialog (it would otherwise take all input); the
        // opener's wait ends only once this returns, and the dialog writes the answer.
        m_dialogOpen = true;
        // Preset so that a dialog closed without storing an answer reads as no pick.
        modMain::SetNoPick();
        hide();
        QPointer<frmDropdown> self(this);
        dialog->exec();
        // The QPointer is null if the parent has already destroyed the dialog, and deleting null
        // does nothing.
        delete dialog.data();
        // exec() runs its own event loop, in which this window may have been destroyed; no member
        // may be touched before this test.
        if (!self)
            return;
        m_dialogOpen = false;
        if (modMain::IsPick()) {
            // A copy, since the setters below could run code that replaces the shared list.
            const QVariantList r = modMain::DropdownResult();
            m_box->setIsAutomatic(r.value(2).toBool());
            m_box->setColor(r.value(1).toInt());
            m_box->setColorName(r.value(3).toString());
        }
        close();
    });
}

void frmDropdown::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Raised on every hide, whether from close(), from the timer or to make way for the dialog.
    emit Finished();
}

void frmDropdown::closeEvent(QCloseEvent* event) {
    // Cleared first, so that no OverColor is passed on once the window is closing.
    modMain::Trap(kDropdownModule, "Form_QueryUnload", [&] { m_eventPass = nullptr; });
    QFrame::closeEvent(event);
}

void frmDropdown::mousePressEvent(QMouseEvent* event) {
    // The pop-up holds the pointer: a press outside it cancels as the grid's own would.
    if (!rect().contains(event->position().toPoint()))
        m_box->pressOutside();
    else
        QFrame::mousePressEvent(event);
}

bool frmDropdown::eventFilter(QObject* watched, QEvent* event) {
    // The grid holds the focus, so F4 is caught here before the grid sees it; returning true ends
    // its handling.
    if (watched == m_box && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
        modMain::Trap(kDropdownModule, "Form_KeyDown", [&] {
            modMain::SetNoPick();
            close();
        });
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace TnColorCombo

#include "moc_frmDropdown.cpp"
