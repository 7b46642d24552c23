/*
 * Runs a modal log-on prompt: ShowFormLogin loads the caller's values into the boxes, waits in
 * exec and writes the cleaned texts back only after OK. The base class owns the input boxes,
 * buttons and key handling. The subclasses place the buttons and set the window size, and one of
 * them overrides showHelp to fill its extra box. The session's gbSystemLogin decides which box
 * takes the focus and whether the user name can be edited.
 */
#include "core/frmLogin.h"

#include "core/SessionState.h"
#include "core/StartUp.h"
#include "core/WindowSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace {

// The password box shows "*" for each character.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Removes the characters wherever they stand, not only at the ends: a b'c becomes abc.
QString stripped(QString text) {
    text.remove(QLatin1Char('\''));
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char(' '));
    return text;
}

int px(int twips) { return win::TwipsToPixels(twips); }

} // namespace

LoginDialog::LoginDialog(const QString& errorText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_errorText(errorText) {
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    lblLabels[0] = new QLabel(QStringLiteral("&User Name:"), this);
    lblLabels[1] = new QLabel(QStringLiteral("&Password:"), this);
    txtUser = new QLineEdit(this);
    txtPass = new QLineEdit(this);
    auto* style = new StarPasswordStyle;
    // QWidget::setStyle doesn't take ownership, so the style becomes a child of the box and is
    // deleted with it.
    style->setParent(txtPass);
    txtPass->setStyle(style);
    txtPass->setEchoMode(QLineEdit::Password);
    lblLabels[0]->setBuddy(txtUser);
    lblLabels[1]->setBuddy(txtPass);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);
    // The dialog itself must accept focus, or focusInEvent would have nothing to pass on to a text
    // box.
    setFocusPolicy(Qt::StrongFocus);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_okPressed = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    place(lblLabels[0], 105, 150, 1170, 255);
    place(lblLabels[1], 105, 540, 1170, 255);
    place(txtUser, 1290, 135, 2325, 345);
    place(txtPass, 1290, 525, 2325, 345);
}

void LoginDialog::place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

bool LoginDialog::ShowFormLogin(QWidget* frmParent, QString& strUser, QString& strPass, const QString& strExtraHelp) {
    const SessionState& s = Session();
    try {
        showHelp(strExtraHelp);
        // The same dialog object can be shown again, and an OK from an earlier run must not count
        // when this one is cancelled.
        m_okPressed = false;
        txtUser->setText(strUser);
        // The password of a user who has just logged off is not offered again.
        txtPass->setText(s.gbLoggedOff ? QString() : strPass);
        // A name that is already filled in is selected, so that typing replaces it.
        if (!strUser.isEmpty())
            txtUser->selectAll();
        QFont font = txtUser->font();
        font.setBold(s.gbSystemLogin);
        txtUser->setFont(font);
        txtUser->setReadOnly(s.gbSystemLogin);
        txtUser->setEnabled(!s.gbSystemLogin);
        txtUser->setFrame(!s.gbSystemLogin);
        // The current flags are passed along because setParent with a parent alone clears the
        // window flags and would embed the dialog as a plain child.
        if (frmParent && frmParent != parentWidget())
            setParent(frmParent, windowFlags());
        modMain::CenterForm(this, nullptr);
        (s.gbSystemLogin ? txtPass : txtUser)->setFocus();
        // Covers a wait cursor the caller may have set. Override cursors form a stack, so the
        // restore after exec brings the caller's cursor back.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        exec();
        QApplication::restoreOverrideCursor();
        // On Cancel both strings keep what the caller passed in.
        if (m_okPressed) {
            strUser = stripped(txtUser->text());
            strPass = stripped(txtPass->text());
        }
        return m_okPressed;
    } catch (const vb::Error& e) {
        ui::MsgBox(m_errorText + QLatin1Char('\r') + e.description(), ui::vbOKOnly, modMain::ProgramName());
        return false;
    }
}

void LoginDialog::focusInEvent(QFocusEvent* event) {
    QDialog::focusInEvent(event);
    (Session().gbSystemLogin ? txtPass : txtUser)->setFocus();
}

// Gets the keys that the focused child didn't take, for instance while a button has the focus. One
// printable character is appended to the user name: with "ab" in the box, c gives "abc" with the
// caret at the end and the focus in the box. Enter and Escape aren't printable, so they reach
// QDialog, which presses the default button or rejects. With gbSystemLogin every key goes there,
// as the name is locked.
void LoginDialog::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint() && !Session().gbSystemLogin) {
        txtUser->setText(txtUser->text() + text);
        txtUser->setCursorPosition(txtUser->text().size());
        txtUser->deselect();
        txtUser->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

frmLogin::frmLogin(QWidget* parent) : LoginDialog(QStringLiteral("Login Error"), parent) {
    place(cmdOK, 495, 1020, 1140, 390);
    place(cmdCancel, 2100, 1020, 1140, 390);
    setFixedSize(px(3750), px(1635));
}

frmLoginSpecial::frmLoginSpecial(QWidget* parent) : LoginDialog(QStringLiteral("Eval login box error."), parent) {
    place(cmdOK, 3840, 120, 1140, 375);
    place(cmdCancel, 3840, 600, 1140, 375);
    txtSpecial = new QPlainTextEdit(this);
    txtSpecial->setReadOnly(true);
    txtSpecial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSpecial->setBackgroundRole(QPalette::Button);
    QPalette pal = txtSpecial->palette();
    // A text edit fills its background from the Base colour, so the button colour is copied there
    // to make the box blend with the dialog.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    txtSpecial->setPalette(pal);
    txtSpecial->setFocusPolicy(Qt::NoFocus);
    // The box ends at 5175 by 2235 twips, just inside the 5280 by 2280 window set next.
    place(txtSpecial, 120, 1080, 5055, 1155);
    setFixedSize(px(5280), px(2280));
}

// Called at each show. Without help the box is hidden and keeps its earlier text, while the window
// stays at its full size.
void frmLoginSpecial::showHelp(const QString& strExtraHelp) {
    const bool has = !strExtraHelp.isEmpty();
    if (has)
        txtSpecial->setPlainText(strExtraHelp);
    txtSpecial->setEnabled(has);
    txtSpecial->setVisible(has);
}

#include "moc_frmLogin.cpp"
