/*
 * Builds three windows: an about box with a drawn picture and clickable address labels, a second
 * about box filled from the session's branding, and a splash window filled from the session's
 * package. The last two need Fill before they are shown, and their ShowForm methods see to that.
 * Their pictures go through showPicture, which also sets the back colour. The about box runs
 * modally until it is closed, whereas the splash window is handed back to the caller while still
 * showing.
 */
#include "core/frmAbout.h"

#include "core/BrandingInfo.h"
#include "core/Icons.h"
#include "core/PackageInfo.h"
#include "core/PictureBox.h"
#include "core/SessionState.h"
#include "core/ShellLauncher.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#ifndef QZ_VERSION_MAJOR
// Without a version from the build the box shows "Version 0.0.0". The check looks at the major
// number alone, so a build that sets it must set the other two as well.
#define QZ_VERSION_MAJOR 0
#define QZ_VERSION_MINOR 0
#define QZ_VERSION_PATCH 0
#endif

namespace {

const char* const kWebAddress = "https://quillark.brackenfold.example";
const char* const kMailAddress = "support@brackenfold.example";

QRect twips(int left, int top, int width, int height) { return win::TwipsToPixels(QRect(left, top, width, height)); }

// The about picture: a deep blue field with the program's mark, under white labels.
QPixmap aboutPicture(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(32, 74, 135));
    g.setColorAt(1, QColor(12, 32, 66));
    // A new pixmap has undefined content; the gradient covers all of it before anything else is
    // drawn.
    p.fillRect(pm.rect(), g);
    p.drawPixmap(QRect(24, 24, 56, 56), clsIcons::Picture(1, 28));
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The mark ends at y 80 and the title's band starts at 90. Taking 48 off the width leaves a
    // margin of 24 on both sides.
    p.drawText(QRect(24, 90, size.width() - 48, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillark"));
    return pm;
}

QLabel* whiteLabel(QWidget* parent, const QString& text, bool bold) {
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    // Lets the picture behind the label show through around the white text.
    l->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// A stored picture (none when its type is empty) on its back colour.
void showPicture(PictureBox* box, const QByteArray& bytes, const QString& type, int backColor) {
    // With an empty type the bytes are ignored, but the back colour below is still applied.
    if (!type.isEmpty()) {
        modMain::LoadImageXFromBytes(box, bytes, type);
        // Handles waiting events, so other handlers of the program may run before this call
        // returns.
        ui::DoEvents();
    }
    box->setBackColor(backColor);
}

void placeCentred(QWidget* form) {
    // Without an owner the form stays where the window system puts it. The owner should be a
    // top-level window, as its geometry is then in screen coordinates.
    if (QWidget* owner = form->parentWidget())
        form->move(owner->geometry().center() - form->rect().center());
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Quillark by Brackenfold"));
    setFixedSize(win::TwipsToPixels(4380), win::TwipsToPixels(4635));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Created before the labels and the button, because Qt stacks later siblings on top; created
    // last, it would cover them.
    imglogo = new QLabel(this);
    imglogo->setObjectName(QStringLiteral("imglogo"));
    imglogo->setGeometry(twips(0, 0, 4380, 4635));
    // The picture is drawn to the label's size, so the geometry has to be set before this.
    imglogo->setPixmap(aboutPicture(imglogo->size()));

    lblVersion = whiteLabel(this, VersionText(QZ_VERSION_MAJOR, QZ_VERSION_MINOR, QZ_VERSION_PATCH), true);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(twips(2520, 240, 1695, 255));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Drops the first eight characters, the "https" scheme with its colon and slashes. An address
    // with another scheme needs another count here.
    Label1_1 = whiteLabel(this, QString::fromLatin1(kWebAddress).mid(8), true);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    // Just the position is used; adjustSize in the loop below gives each label the size of its
    // text, so that the clickable area fits it.
    Label1_1->move(twips(1200, 2040, 0, 0).topLeft());
    Label1_1->setToolTip(QStringLiteral("Visit us on the web"));
    Label1_4 = whiteLabel(this, QString::fromLatin1(kMailAddress), true);
    Label1_4->setObjectName(QStringLiteral("Label1_4"));
    Label1_4->move(twips(1200, 2400, 0, 0).topLeft());
    Label1_4->setToolTip(QStringLiteral("We want to hear from you..."));
    for (QLabel* l : {Label1_1, Label1_4}) {
        l->adjustSize();
        l->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
        l->installEventFilter(this);
    }

    lblNotice = whiteLabel(this, QStringLiteral("Copyright Brackenfold. All rights reserved."), false);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    lblNotice->setGeometry(twips(120, 3912, 1890, 735));
    lblNotice->adjustSize();

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(2400, 3360, 810, 345));
    cmdOK->setDefault(true);
    // Enter presses the default button; Escape rejects, which ends the modal showing too.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after the fixed size is set, since centring uses the form's own rectangle.
    placeCentred(this);
}

QString frmAbout::VersionText(int major, int minor, int revision) {
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

// The valid indexes are 1 and 4, matching the label names. Others give an empty text, which
// Label1Click takes as nothing to open.
QString frmAbout::LinkTarget(int index) {
    if (index == 1)
        return QString::fromLatin1(kWebAddress);
    if (index == 4)
        return QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress);
    return QString();
}

QLabel* frmAbout::linkLabel(int index) const { return index == 1 ? Label1_1 : index == 4 ? Label1_4 : nullptr; }

void frmAbout::Label1Click(int index) {
    const QString target = LinkTarget(index);
    if (target.isEmpty())
        return;
    // Lives to the end of the function and so spans the launch.
    ui::WaitCursor wait;
    CShellExecute().LaunchShell(this, target, QStringLiteral("open"));
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of any mouse button over one of the two labels.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1_1)
            Label1Click(1);
        else if (watched == Label1_4)
            Label1Click(4);
    }
    // The event is passed on and not swallowed, so the label still gets its normal handling.
    return QDialog::eventFilter(watched, event);
}

frmAboutApp::frmAboutApp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAboutApp"));
    setFixedSize(win::TwipsToPixels(5205), win::TwipsToPixels(3345));
    imgAbout = new PictureBox(this);
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setGeometry(twips(360, 360, 4575, 1815));
    // Masks out the alpha byte that rgb() includes: opaque white 0xFFFFFFFF becomes 0xFFFFFF.
    imgAbout->setBackColor(palette().color(QPalette::Window).rgb() & 0xFFFFFF);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->resize(win::TwipsToPixels(1050), win::TwipsToPixels(405));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAboutApp::Fill() {
    const SessionState& s = Session();
    setWindowTitle(QStringLiteral("About ") + s.gstrAppTitle);
    // If no branding is loaded, the box stays empty in the window colour set by the constructor.
    if (s.goBranding && s.goBranding->IsLoaded())
        showPicture(imgAbout, s.goBranding->AboutBg(), s.goBranding->strAboutImageType(),
                    s.goBranding->lngPackageBgColor1());
    // These are pixels, not twips, and replace the constructor's geometry. At 15 twips to a pixel
    // they cover the whole form (5205 / 15 = 347, 3345 / 15 = 223); the button was created later
    // and so stays on top.
    imgAbout->setGeometry(0, 0, 347, 223);
    cmdOk->move((width() - cmdOk->width()) / 2, win::TwipsToPixels(2760));
}

void frmAboutApp::ShowForm() {
    frmAboutApp form;
    form.Fill();
    if (QWidget* w = form.parentWidget())
        form.move(w->geometry().center() - form.rect().center());
    // Blocks until the dialog is closed, which is why the form can live on the stack.
    form.exec();
}

frmSplashApp::frmSplashApp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplashApp"));
    setFixedSize(win::TwipsToPixels(7770), win::TwipsToPixels(5145));
    imgSplash = new PictureBox(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
}

void frmSplashApp::Fill() {
    const SessionState& s = Session();
    if (s.goPackage && s.goPackage->IsLoaded())
        showPicture(imgSplash, s.goPackage->SplashBg(), s.goPackage->strSplashImageType(),
                    s.goPackage->lngPackageBgColor2());
    // Covers the whole window at 15 twips to a pixel: 7770 / 15 = 518 and 5145 / 15 = 343.
    imgSplash->setGeometry(0, 0, 518, 343);
}

frmSplashApp* frmSplashApp::ShowForm(QWidget* frmParent) {
    // A parent deletes the window along with itself; without one the caller owns the returned
    // pointer. The window has no frame or button, so the caller must also close it.
    auto* form = new frmSplashApp(frmParent);
    form->Fill();
    if (frmParent)
        form->move(frmParent->geometry().center() - form->rect().center());
    // Returns at once, and the window is painted when events are next processed.
    form->show();
    return form;
}

#include "moc_frmAbout.cpp"
