#pragma once
// The program's icon library, served under the identifier "prjIcons.clsIcons" for the
// callers that create it by name: numbered pictures (1 to GetPictureMax) at 16 and 28
// pixels, and a small start-up splash switched by strCmd "SPLASH_ON" / "SPLASH_OFF"
// followed by Run. Numbers 1, 2, 31, 56 and 63 are the application, the running
// application, build, test and query; 3 to 18, 120, 152, 431, 500 and 520 the
// pictures of the designer's own screens; the other numbers cycle through a set of
// general pictures. And the three routines that put icons on windows.

#include "platform/vb/Collection.h"

#include <QObject>
#include <QPixmap>
#include <QString>

class PictureBox;
class QLabel;
class QWidget;

class clsIcons : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString strCmd READ strCmd WRITE setStrCmd)
    Q_PROPERTY(int intIndex READ intIndex WRITE setIntIndex)
public:
    static constexpr int PictureMax = 600;

    QString strCmd() const { return m_cmd; }
    void setStrCmd(const QString& cmd) { m_cmd = cmd; }
    int intIndex() const { return m_index; }
    void setIntIndex(int index) { m_index = index; }

    // Carries out strCmd: "SPLASH_ON" shows the splash, "SPLASH_OFF" closes it; any
    // other command is error 5.
    Q_INVOKABLE void Run();
    Q_INVOKABLE int GetPictureMax() const { return PictureMax; }
    // The pictures have transparent backgrounds: no mask colour is used.
    Q_INVOKABLE int GetMaskColor() const { return 0xFF00FF; }
    Q_INVOKABLE int GetBackColor() const { return 0xFFFFFF; }
    Q_INVOKABLE bool GetUseMask() const { return false; }
    // The pictures of icon intIndex; error 5 outside 1 to PictureMax.
    Q_INVOKABLE QPixmap GetPicture16() const;
    Q_INVOKABLE QPixmap GetPicture32() const; // the 28-pixel picture the image lists hold
    Q_INVOKABLE QPixmap GetBitmap(int number) const;

    // Picture `number` at 16 or 28 pixels; error 5 for a number outside 1 to PictureMax.
    static QPixmap Picture(int number, int size);
    // The splash window while it is up, else null.
    static QWidget* splash();

private:
    QString m_cmd;
    int m_index = 0;
};

namespace modMain {

// Serves "prjIcons.clsIcons" by this library. The program entry calls it once.
void RegisterIconLibrary();

// The catalog's icon becomes the window's small icon; a null picture leaves it.
void SetFormIcon(QWidget* window, const QPixmap& icoPicture);
// Draws the program's small icon into the box (white, 16 x 16), adds the box's image
// to the list under the key and makes it the window's icon. False when the program
// file is missing or the key is taken.
bool AddProgramIcon(PictureBox* box, vb::Collection<QPixmap>& imageList, const QString& key, QWidget* window);
// Draws the program's large icon into the box (button shadow, 32 x 32) and shows the
// box's image in the label.
void ShowProgramIcon(PictureBox* box, QLabel* image);

} // namespace modMain
