/*
 * Serves numbered pictures out of the compiled-in resources, keeps the start-up splash and puts
 * the program's icon on boxes, lists and windows. A picture request runs from Picture, which
 * checks the number, through pictureName to resourcePicture, which registers the resources before
 * it loads. The splash belongs to the process and not to a clsIcons object, so one object can
 * close what another opened. The two program icon routines share drawProgramIcon and then copy the
 * result out of the box's image.
 */
#include "core/Icons.h"

#include "core/PictureBox.h"
#include "platform/com/Objects.h"
#include "platform/vb/Error.h"
#include "platform/win/OleColor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

// The pictures live in the core library's resources; a static library needs them
// registered by hand before the first use.
static void initIconResources() {
    // The static's initialiser runs once, so later calls cost nothing. Q_INIT_RESOURCE declares a
    // function of the global namespace, which is why this function stands outside the unnamed
    // namespace below.
    static const bool done = [] {
        Q_INIT_RESOURCE(Icons);
        return true;
    }();
    (void)done;
}

namespace {

// Becomes null by itself when the splash is deleted, so a closed splash is never shown again and
// the next SPLASH_ON builds a new one.
QPointer<QWidget> g_splash;

// The picture name of an icon number.
QString pictureName(int number) {
    switch (number) {
        case 1: return QStringLiteral("app");
        case 2: return QStringLiteral("running");
        case 31: return QStringLiteral("build");
        case 56: return QStringLiteral("test");
        case 63: return QStringLiteral("query");
        // The designer's own screens.
        case 3: return QStringLiteral("catalog");
        case 4: return QStringLiteral("formgenerator");
        case 5: return QStringLiteral("tool");
        case 6: return QStringLiteral("buttonbar");
        case 7: return QStringLiteral("picture");
        case 8: return QStringLiteral("cellformat");
        case 9: return QStringLiteral("rowformat");
        case 10: return QStringLiteral("settings");
        case 11: return QStringLiteral("language");
        case 12: return QStringLiteral("schedule");
        case 13: return QStringLiteral("tip");
        case 14: return QStringLiteral("subscribers");
        case 15: return QStringLiteral("letter");
        case 16: return QStringLiteral("question");
        case 17: return QStringLiteral("user");
        case 18: return QStringLiteral("group");
        case 120: return QStringLiteral("wizard");
        case 152: return QStringLiteral("script");
        case 431: return QStringLiteral("mailaccount");
        case 500: return QStringLiteral("print");
        case 520: return QStringLiteral("globe");
        default: break;
    }
    // Numbers without a case of their own share nine pictures by remainder: 19 gives 19 % 9 = 1,
    // "document", and 600 gives 6, "mail". The sizeof divisor follows the length of the list, so
    // adding a name changes the picture of most of these numbers.
    static const char* const general[] = {"folder", "document", "grid", "person", "calendar",
                                          "chart",  "mail",     "star", "note"};
    return QString::fromLatin1(general[number % (sizeof general / sizeof *general)]);
}

// The file is chosen by name and size: "app" and 16 load ":/quillark/icons/app_16.png". A name or
// size without a file gives a null pixmap, not an error.
QPixmap resourcePicture(const QString& name, int size) {
    initIconResources();
    return QPixmap(QStringLiteral(":/quillark/icons/%1_%2.png").arg(name).arg(size));
}

QWidget* newSplash() {
    auto* w = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Closing deletes the window, which is what clears g_splash; without this a closed splash
    // would only be hidden.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(QStringLiteral("frmIconSplash"));
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(52, 101, 164));
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
    auto* layout = new QVBoxLayout(w);
    auto* picture = new QLabel(w);
    // The 28-pixel picture is doubled to 56, as the callers here only ask for files of 16 and 28
    // pixels.
    picture->setPixmap(
        resourcePicture(QStringLiteral("splash"), 28).scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Quillark")
                                                                          : QCoreApplication::applicationName(),
                            w);
    QFont f = name->font();
    f.setPointSize(20);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(picture);
    layout->addWidget(name);
    layout->addStretch();
    w->setFixedSize(360, 200);
    // Needs the fixed size set above: at 360 x 200 the offset is (179, 99). Without a primary
    // screen the window system places the splash.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    return w;
}

} // namespace

void clsIcons::Run() {
    if (m_cmd == QLatin1String("SPLASH_ON")) {
        // A repeated SPLASH_ON reuses the window that is up and only brings it to the front.
        if (!g_splash)
            g_splash = newSplash();
        g_splash->show();
        g_splash->raise();
    } else if (m_cmd == QLatin1String("SPLASH_OFF")) {
        // SPLASH_OFF without a splash does nothing, so it may be sent twice.
        if (g_splash)
            g_splash->close();
    } else {
        // The comparison is case-sensitive, and the command is empty until strCmd is set, so Run
        // on a new object ends here.
        throw vb::Error::invalidProcedureCall();
    }
}

QPixmap clsIcons::Picture(int number, int size) {
    if (number < 1 || number > PictureMax)
        throw vb::Error::invalidProcedureCall();
    // The size is a choice between two files, not a scale: up to 16 gives the 16-pixel one,
    // anything larger, 32 included, the 28-pixel one.
    return resourcePicture(pictureName(number), size <= 16 ? 16 : 28);
}

// The index starts at 0, which Picture refuses, so intIndex must be set before this and
// GetPicture32.
QPixmap clsIcons::GetPicture16() const { return Picture(m_index, 16); }
QPixmap clsIcons::GetPicture32() const { return Picture(m_index, 28); }
QPixmap clsIcons::GetBitmap(int number) const { return Picture(number, 28); }
QWidget* clsIcons::splash() { return g_splash; }

namespace modMain {

void RegisterIconLibrary() {
    // Each object made by this factory has its own command and index, but all share the one
    // splash.
    com::registerClass(QStringLiteral("prjIcons.clsIcons"), [] { return std::make_unique<clsIcons>(); });
}

void SetFormIcon(QWidget* window, const QPixmap& icoPicture) {
    if (window && !icoPicture.isNull())
        window->setWindowIcon(QIcon(icoPicture));
}

namespace {

// The program's icon: the library's application picture, when the program file is there.
bool drawProgramIcon(PictureBox* box, int size, qint64 backColor, int pictureSize) {
    // Tested before the box is touched, so a false result leaves it as it was.
    if (!box || !QFileInfo::exists(QCoreApplication::applicationFilePath()))
        return false;
    box->setBackColor(backColor);
    box->resize(size, size);
    // image() only ever grows, so an earlier, larger image has to be dropped first for the new one
    // to take the box's present size.
    box->clear();
    QImage& image = box->image();
    image.fill(win::OleToColor(backColor));
    QPainter p(&image);
    // Drawn unscaled at the top left: a 28-pixel picture in a 32-pixel box leaves 4 pixels of back
    // colour at the right and bottom.
    p.drawPixmap(0, 0, clsIcons::Picture(1, pictureSize));
    p.end();
    box->update();
    return true;
}

} // namespace

bool AddProgramIcon(PictureBox* box, vb::Collection<QPixmap>& imageList, const QString& key, QWidget* window) {
    try {
        if (!drawProgramIcon(box, 16, 0xFFFFFF, 16))
            return false;
        const QPixmap picture = QPixmap::fromImage(box->currentImage().copy(0, 0, 16, 16));
        // Add comes before SetFormIcon, so a key already taken leaves the window's icon alone; the
        // box has been redrawn by then.
        imageList.Add(picture, key);
        SetFormIcon(window, picture);
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

void ShowProgramIcon(PictureBox* box, QLabel* image) {
    try {
        // The box is drawn first, so it gets the icon even when there is no label.
        if (drawProgramIcon(box, 32, win::vbButtonShadow, 28) && image)
            image->setPixmap(QPixmap::fromImage(box->currentImage().copy(0, 0, 32, 32)));
    } catch (const vb::Error&) {
        // The box keeps its picture; looks only.
    }
}

} // namespace modMain

#include "moc_Icons.cpp"
