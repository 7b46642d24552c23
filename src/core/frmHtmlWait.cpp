/*
 * Keeps a single progress window behind a file-wide pointer, so callers work through static
 * functions and never hold the object. ShowHtmlWait creates or reuses it and sets the range,
 * UpdateHtmlProgress moves the bar, and UnloadHtmlWait drops it. The last two do nothing when
 * there is no window.
 */
#include "core/frmHtmlWait.h"

#include "platform/win/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {
// Turns null by itself if the window is deleted along with its parent, so the next show builds a
// new one.
QPointer<frmHtmlWait> g_wait;
} // namespace

frmHtmlWait::frmHtmlWait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmHtmlWait"));
    setWindowTitle(QStringLiteral("Processing"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(win::TwipsToPixels(4680), win::TwipsToPixels(945));
    Label1 = new QLabel(QStringLiteral("Parsing Embedded Links ... Please Wait"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(win::TwipsToPixels(QRect(120, 60, 4440, 255)));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(win::TwipsToPixels(QRect(120, 420, 4440, 300)));
}

frmHtmlWait* frmHtmlWait::Current() { return g_wait; }

frmHtmlWait::Shown& frmHtmlWait::LastShown() {
    static Shown shown;
    return shown;
}

void frmHtmlWait::ShowHtmlWait(QWidget* frmParent, int lngMax, int lngMin) {
    if (!g_wait)
        g_wait = new frmHtmlWait(frmParent);
    else if (g_wait->parentWidget() != frmParent)
        g_wait->setParent(frmParent, g_wait->windowFlags());
    // The range comes first, because QProgressBar ignores a value outside its current range.
    g_wait->ProgressBar1->setRange(lngMin, lngMax);
    g_wait->ProgressBar1->setValue(lngMin);
    if (frmParent)
        g_wait->move(frmParent->window()->geometry().center() - g_wait->rect().center());
    Shown& s = LastShown();
    ++s.count;
    s.min = lngMin;
    s.max = lngMax;
    g_wait->show();
    // Lets the window appear before a caller starts work that doesn't return to the event loop.
    QApplication::processEvents();
}

void frmHtmlWait::UpdateHtmlProgress(int lngCur) {
    if (g_wait)
        g_wait->ProgressBar1->setValue(lngCur);
}

void frmHtmlWait::UnloadHtmlWait() {
    if (g_wait) {
        g_wait->hide();
        // Deletion waits for the event loop, but the pointer is cleared at once, so a show in
        // between builds a fresh window.
        g_wait->deleteLater();
        g_wait = nullptr;
    }
}

#include "moc_frmHtmlWait.cpp"
