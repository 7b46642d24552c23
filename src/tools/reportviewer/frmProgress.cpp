/*
 * Builds a small, non-modal window filled by one progress bar. It does not move the bar itself:
 * the caller sets range and value through prgMain(). The bar belongs to the window and goes with
 * it.
 */
#include "tools/reportviewer/frmProgress.h"

#include "platform/win/Twips.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace reportviewer {

frmProgress::frmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Report In Progress ... Please Wait"));
    setModal(false);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("prgMain"));
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    // The size must be fixed before the move below, which centres the window by its own rect().
    setFixedSize(win::TwipsToPixels(4605), win::TwipsToPixels(375));
    // Centred on the screen when it opens.
    if (const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace reportviewer

#include "moc_frmProgress.cpp"
