#pragma once
// The two log-on dialogs. frmLogin asks for user name and password; frmLoginSpecial
// adds a read-only box with a packaged application's log-on help. ShowFormLogin shows
// the dialog modal and, on OK, hands back the entered texts without single quotes,
// double quotes and blanks. With gbSystemLogin the user box is locked on "System".

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // True when OK was pressed; strUser and strPass then hold the entered values.
    // After a log-off the password box starts empty whatever strPass holds.
    bool ShowFormLogin(QWidget* frmParent, QString& strUser, QString& strPass, const QString& strExtraHelp);

    QLabel* lblLabels[2] = {};
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPass = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    LoginDialog(const QString& errorText, QWidget* parent);
    // Places the controls (twips) and sizes the dialog.
    void place(QWidget* w, int left, int top, int width, int height);
    virtual void showHelp(const QString& strExtraHelp) { Q_UNUSED(strExtraHelp) }

    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_errorText;
    bool m_okPressed = false;
};

class frmLogin : public LoginDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
};

class frmLoginSpecial : public LoginDialog {
    Q_OBJECT
public:
    explicit frmLoginSpecial(QWidget* parent = nullptr);
    QPlainTextEdit* txtSpecial = nullptr;

protected:
    void showHelp(const QString& strExtraHelp) override;
};
