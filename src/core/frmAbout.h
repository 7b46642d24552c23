#pragma once
// Who the program is: the designer's about box (frmAbout), the about box of a packaged
// application (frmAboutApp, picture and colour from its branding record) and the
// packaged application's splash (frmSplashApp, picture and colour from its package).
// None of them reports an error: a picture that can't be loaded leaves its back colour.

#include <QDialog>

class PictureBox;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // "Version " and the three numbers joined by "." without padding.
    static QString VersionText(int major, int minor, int revision);
    // The addresses the two link labels open (index 1 the web page, 4 a new mail).
    static QString LinkTarget(int index);

    QLabel* versionLabel() const { return lblVersion; }
    QLabel* linkLabel(int index) const;
    // A click on a link label; other indexes do nothing.
    void Label1Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* imglogo;
    QLabel* lblVersion;
    QLabel* Label1_1;
    QLabel* Label1_4;
    QLabel* lblNotice;
    QPushButton* cmdOK;
};

class frmAboutApp : public QDialog {
    Q_OBJECT
public:
    explicit frmAboutApp(QWidget* parent = nullptr);
    // Fills the window from the session (title, branding) and shows it modally.
    static void ShowForm();
    // Fills the window without showing it.
    void Fill();

    PictureBox* imgAbout;
    QPushButton* cmdOk;
};

class frmSplashApp : public QWidget {
    Q_OBJECT
public:
    explicit frmSplashApp(QWidget* parent = nullptr);
    // Fills the splash from the session's package and shows it modeless over the owner;
    // the caller closes it.
    static frmSplashApp* ShowForm(QWidget* frmParent);
    void Fill();

    PictureBox* imgSplash;
};
