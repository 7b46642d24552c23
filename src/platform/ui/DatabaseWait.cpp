// The box shown while the database does not answer, and the event loop kept going under it.

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kShowAfterMs = 500;
// One piece of work often waits statement after statement: a wait that begins this soon after
// the last ended keeps its box, rather than the box closing and opening again under a Cancel
// on its way to it.
constexpr int kLingerMs = 300;

void closeBox();

class WaitBox : public QDialog {
public:
    explicit WaitBox(QWidget* parent) : QDialog(parent) {
        setWindowTitle(applicationTitle());
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Waiting for the database to answer…"), this));
        auto* busy = new QProgressBar(this);
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        layout->addWidget(busy);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(this, &QDialog::rejected, this, [this] { stopped = true; });
        // A wait that ended without a word (its engine gave up on it) takes the box with it.
        idle.setSingleShot(true);
        idle.setInterval(4 * kShowAfterMs);
        connect(&idle, &QTimer::timeout, this, [] { closeBox(); });
        linger.setSingleShot(true);
        linger.setInterval(kLingerMs);
        connect(&linger, &QTimer::timeout, this, [] { closeBox(); });
    }
    bool stopped = false;
    bool arrow = false; // the arrow pointer it put over the hourglass
    QTimer idle;
    QTimer linger; // the wait ended: the box goes unless another wait begins
};

QPointer<WaitBox> g_box;
bool g_asked = false; // an answerer was asked about this wait
int g_stops = 0;

void closeBox() {
    if (!g_box)
        return;
    if (g_box->arrow)
        QApplication::restoreOverrideCursor();
    g_box->hide();
    g_box->deleteLater();
    g_box = nullptr;
}

} // namespace

bool WaitForDatabase(int waitedMs) {
    if (waitedMs < 0) {
        g_asked = false;
        if (g_box && !g_box->stopped)
            g_box->linger.start();
        else
            closeBox();
        return true;
    }
    if (Answerer* a = answerer()) {
        if (!a->answersWaits() || g_asked || waitedMs < kShowAfterMs)
            return true;
        g_asked = true;
        const DialogCall call{QStringLiteral("Wait"), QStringLiteral("Waiting for the database to answer…"),
                              vbOKCancel, applicationTitle(), {}};
        if (a->answer(call).toInt() != vbCancel)
            return true;
        ++g_stops;
        return false;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (waitedMs >= kShowAfterMs && !g_box) {
        QWidget* parent = defaultParent() ? defaultParent() : QApplication::activeWindow();
        KeepFocusAcrossBoxes();
        g_box = new WaitBox(parent);
        g_box->show();
        // The hourglass of the work that waits would stand over the Cancel button too.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        g_box->arrow = true;
    }
    if (g_box) {
        g_box->linger.stop();
        g_box->idle.start();
    }
    // Before the box, the windows paint but take no input: nothing may start more work
    // meanwhile. The box, modal, takes the input itself.
    QCoreApplication::processEvents(g_box ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (g_box && g_box->stopped) {
        closeBox();
        ++g_stops;
        return false;
    }
    return true;
}

int WaitsStopped() { return g_stops; }

void EndWaitBox() {
    if (g_box && g_box->linger.isActive())
        closeBox();
}

} // namespace ui
