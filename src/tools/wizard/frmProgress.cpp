/*
 * Builds and runs the window that stays up while the wizard's update works. The constructor
 * creates all the controls and hides those that have no use yet; whoever runs the update fills and
 * shows them through the public pointers. ShowForm stores a shared reference to the menu model and
 * shows the window, ShowButtons brings up the closing buttons, and closeEvent gives the reference
 * back. The window deletes itself on closing, so it has to be created with new, and no pointer to
 * it may be used afterwards.
 */
#include "tools/wizard/frmProgress.h"
#include "tools/wizard/frmViewDetails.h"

#include "platform/win/Twips.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/WizardSettings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace qzWizardDB {
namespace {

int px(int twips) { return win::TwipsToPixels(twips); }

// Converts each of the four numbers by itself, so neighbouring controls can differ by a pixel from
// the sum of their twips.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// Twips, like the numbers given to place; ShowButtons uses the width again to centre Close.
constexpr int kWidth = 5760;
constexpr int kHeight = 4560;

} // namespace

frmProgress::frmProgress() {
    setObjectName(QStringLiteral("frmProgress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Wizard Update In Progress ... Please Wait"));
    setFont(LibraryFont());
    setFixedSize(px(kWidth), px(kHeight));

    lblShow = new QLabel(this);
    lblShow->setObjectName(QStringLiteral("lblShow"));
    place(lblShow, 480, 360, 4935, 375);
    lblTable = new QLabel(this);
    lblTable->setObjectName(QStringLiteral("lblTable"));
    lblTable->setWordWrap(true);
    place(lblTable, 480, 960, 4935, 375);
    ProgressBar1 = new QProgressBar(this);
    place(ProgressBar1, 360, 1560, 5055, 375);
    ProgressBar1->setValue(0); // a new bar stands at its minimum, not before it
    // The bar and the failure lines stay out of sight until the update has something to put in
    // them.
    ProgressBar1->hide();
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setReadOnly(true);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(txtStatus, 360, 2040, 5055, 1935);
    txtStatus->hide();
    cmdViewDetails = new QPushButton(QStringLiteral("&View Details"), this);
    cmdViewDetails->setObjectName(QStringLiteral("cmdViewDetails"));
    place(cmdViewDetails, 1200, 4080, 1335, 375);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    place(cmdClose, 3240, 4080, 1335, 375);
    cmdClose->hide();
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The same place as Close: the two take turns there, so one has to be hidden while the other
    // shows.
    place(cmdCancel, 3240, 4080, 1335, 375);
    cmdCancel->hide();
    // One click is enough: the import stops at its next step and undoes what it did.
    connect(cmdCancel, &QPushButton::clicked, cmdCancel, [this] { cmdCancel->setEnabled(false); });

    connect(cmdViewDetails, &QPushButton::clicked, this, [this] {
        // The list is a convenience: nothing that fails here keeps the window from closing.
        try {
            // The list becomes a child of this window and is destroyed with it, but it holds its
            // own reference to the model.
            frmViewDetails::ShowForm(this, m_parent);
        } catch (...) {}
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // Hidden first, so the window is gone from the screen before closeEvent lets go of the
        // model, whose end may take a while.
        hide();
        close();
    });
}

frmProgress::~frmProgress() = default;

void frmProgress::ShowForm(std::shared_ptr<CMenu> objParent) {
    // Taken by value and moved, so this window adds one reference to the model and not two.
    m_parent = std::move(objParent);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void frmProgress::ShowButtons(bool withDetails) {
    if (withDetails) {
        cmdViewDetails->show();
    } else {
        // Centred on the window's designed width.
        cmdClose->move(px(kWidth) / 2 - cmdClose->width() / 2, cmdClose->y());
    }
    cmdClose->show();
}

void frmProgress::closeEvent(QCloseEvent* event) {
    event->accept();
    // The model may end with this reference; it closes no window then, this one is going.
    std::shared_ptr<CMenu> parent = std::move(m_parent);
    // The member is already empty here, so code that runs while the model ends finds no half-dead
    // model in this window.
    parent.reset();
}

} // namespace qzWizardDB

#include "moc_frmProgress.cpp"
