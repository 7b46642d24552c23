/*
 * Shows progress while a caller does its work on the same thread. The caller opens the window with
 * ShowPrintPreviewWait, reports each step through UpdatePrintPreviewProgress and ends with
 * UnloadPrintPreviewWait. Cancelling only sets a flag, which the caller has to poll through
 * Cancelled.
 */
#include "reports/frmPrintPreviewWait.h"

#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace reports {

namespace {

constexpr int kPrintPreviewWaitTwipsPerPixel = 15;

void printPreviewWaitPlace(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / kPrintPreviewWaitTwipsPerPixel, top / kPrintPreviewWaitTwipsPerPixel, width / kPrintPreviewWaitTwipsPerPixel, height / kPrintPreviewWaitTwipsPerPixel);
}

} // namespace

frmPrintPreviewWait::frmPrintPreviewWait(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Preview"));
    // CustomizeWindowHint with only the title hint leaves out the close button, so the title bar
    // offers no way to dismiss the window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    resize(4680 / kPrintPreviewWaitTwipsPerPixel, 3090 / kPrintPreviewWaitTwipsPerPixel);
    Label1 = new QLabel(QStringLiteral("Generating Preview ... Please Wait"), this);
    Label1->setAlignment(Qt::AlignCenter);
    printPreviewWaitPlace(Label1, 240, 600, 4215, 255);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    printPreviewWaitPlace(ProgressBar1, 240, 960, 4335, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    printPreviewWaitPlace(cmdCancel, 1860, 1620, 1095, 375);
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
}

void frmPrintPreviewWait::AllowCancel() {
    m_cancellable = true;
    cmdCancel->show();
}

void frmPrintPreviewWait::ShowPrintPreviewWait(QWidget* frmParent, int lngMax, int lngMin, bool blnSizeToParent) {
    ProgressBar1->setMinimum(lngMin);
    // A maximum below the minimum is raised to it, so the range is never reversed.
    ProgressBar1->setMaximum(qMax(lngMin, lngMax));
    if (frmParent && frmParent->window() != parentWidget())
        setParent(frmParent->window(), windowFlags());
    if (blnSizeToParent && frmParent) {
        setGeometry(frmParent->window()->geometry());
        const int inner = width();
        // An eighth is left free on each side: an owner 800 wide gives margins of 100 and a bar of
        // 600.
        const int m = qRound(inner / 8.0);
        ProgressBar1->setGeometry(m, height() / 2, inner - 2 * m, ProgressBar1->height());
        Label1->setGeometry(m, ProgressBar1->y() - Label1->height(), inner - 2 * m, Label1->height());
        cmdCancel->move((inner - cmdCancel->width()) / 2, ProgressBar1->y() + 2 * ProgressBar1->height());
    } else if (frmParent) {
        const QRect owner = frmParent->window()->geometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    if (Session().gbInteractive)
        show();
    // Lets the window paint before the caller starts work that may not return to the event loop.
    QCoreApplication::processEvents();
}

void frmPrintPreviewWait::UpdatePrintPreviewProgress(int lngCur, bool blnDoEvents) {
    ProgressBar1->setValue(qBound(ProgressBar1->minimum(), lngCur, ProgressBar1->maximum()));
    // A dialog answerer is asked only once per window, at the first update after AllowCancel; its
    // reply becomes the cancel state.
    if (m_cancellable && !m_asked && ui::answerer()) {
        m_asked = true;
        m_cancelled = ui::AskCancel(Label1->text());
    }
    // Without this a click on Cancel stays queued, and m_cancelled does not change during the
    // call.
    if (blnDoEvents)
        QCoreApplication::processEvents();
}

void frmPrintPreviewWait::UnloadPrintPreviewWait() {
    close();
    QCoreApplication::processEvents();
}

} // namespace reports

#include "moc_frmPrintPreviewWait.cpp"
