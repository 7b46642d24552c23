/*
 * Edits values of two objects, a package and a branding, that stay owned by the caller or the
 * session. Prepare remembers pointers to both and copies their values into the boxes. Every way of
 * closing the shown dialog ends in done(), which calls TakeBack to write the boxes back before the
 * base class finishes. Both objects must therefore outlive the showing, and Prepare must run
 * before each one, because it also re-arms the single write-back.
 */
#include "branding/dialogs/frmPackageSettings.h"

#include "branding/CBrandingInfo.h"
#include "branding/CPackageInfo.h"
#include "core/CEncr.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace branding {

namespace {

// What the box shows for a stored system password: the password itself is never kept.
const QString kStoredMark = QStringLiteral("********");
// Counted in QString units. The textChanged handler in the constructor enforces it.
constexpr int kMaxHelp = 4096;

QLineEdit* passwordBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QFormLayout* form(QGroupBox* frame) {
    auto* layout = new QFormLayout(frame);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return layout;
}

} // namespace

frmPackageSettings::frmPackageSettings(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Package Settings"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* close = toolbar->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("CLOSE"));
    close->setToolTip(QStringLiteral("Close this screen."));
    // Closing the shown dialog goes through reject() to done(), so this button stores the values
    // just as the title bar's close box does.
    connect(close, &QAction::triggered, this, &QDialog::close);
    box->addWidget(toolbar);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(8, 4, 8, 4);
    auto* application = new QGroupBox(QStringLiteral("Application"), this);
    m_txtDisplayName = new QLineEdit(application);
    form(application)->addRow(QStringLiteral("Display Name"), m_txtDisplayName);
    inner->addWidget(application);
    auto* system = new QGroupBox(QStringLiteral("Quillark"), this);
    m_txtSystemPassword = passwordBox(system);
    form(system)->addRow(QStringLiteral("System Password"), m_txtSystemPassword);
    inner->addWidget(system);
    auto* login = new QGroupBox(QStringLiteral("Login"), this);
    QFormLayout* loginForm = form(login);
    m_txtPackagePassword = passwordBox(login);
    loginForm->addRow(QStringLiteral("Database Password:"), m_txtPackagePassword);
    m_txtSpecial = new QPlainTextEdit(login);
    m_txtSpecial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtSpecial->setMinimumHeight(110);
    loginForm->addRow(QStringLiteral("Login Help:"), m_txtSpecial);
    inner->addWidget(login);
    box->addLayout(inner);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    box->addWidget(m_status);
    resize(440, 400);

    // Cuts text that grows too long, typed or pasted: 5000 characters keep their first 4096. The
    // blocker stops setPlainText from calling this handler again, and the cursor is moved because
    // setPlainText puts it back at the start.
    connect(m_txtSpecial, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_txtSpecial->toPlainText();
        if (text.size() > kMaxHelp) {
            const QSignalBlocker quiet(m_txtSpecial);
            m_txtSpecial->setPlainText(text.left(kMaxHelp));
            m_txtSpecial->moveCursor(QTextCursor::End);
        }
    });
}

void frmPackageSettings::Prepare(CPackageInfo& objPackageInfo, CBrandingInfo* branding) {
    m_package = &objPackageInfo;
    // The cast gives null when the session holds no branding or one of another type. The two
    // branding boxes then stay empty and TakeBack leaves the branding part out.
    m_branding = branding ? branding : dynamic_cast<CBrandingInfo*>(Session().goBranding.get());
    // Without this reset a second showing of the same dialog would store nothing.
    m_takenBack = false;
    m_txtSpecial->setPlainText(objPackageInfo.strPackageSpecialInstructions());
    const QString pass = objPackageInfo.strPackagePass();
    m_txtPackagePassword->setText(pass.isEmpty() ? QString() : CEncr().DecryptString(pass));
    m_txtDisplayName->setText(m_branding ? m_branding->strPackageDisplayName() : QString());
    m_txtSystemPassword->setText(m_branding && m_branding->HasSystemPassword() ? kStoredMark : QString());
    m_txtSystemPassword->setModified(false);
    m_status->clearMessage();
}

void frmPackageSettings::ShowForm(CPackageInfo& objPackageInfo, CBrandingInfo* branding) {
    Prepare(objPackageInfo, branding);
    exec();
}

// The write-back comes first, so the objects already hold the new values when exec() returns in
// ShowForm.
void frmPackageSettings::done(int result) {
    TakeBack();
    QDialog::done(result);
}

void frmPackageSettings::TakeBack() {
    if (m_takenBack || !m_package)
        return;
    // Set before the writes, so a second done() during or after them changes nothing.
    m_takenBack = true;
    m_package->setStrPackageSpecialInstructions(m_txtSpecial->toPlainText());
    // Blanks at both ends are dropped, so a password of blanks alone clears the stored one.
    const QString pass = m_txtPackagePassword->text().trimmed();
    if (pass.isEmpty()) {
        m_package->setStrPackagePass(QString());
    } else {
        // An empty token means the enciphering failed. The package then keeps its former password
        // and the dialog still closes.
        const QString token = CEncr().EncryptString(pass);
        if (token.isEmpty())
            ui::MsgBox(QStringLiteral("The database password could not be enciphered."), ui::vbExclamation);
        else
            m_package->setStrPackagePass(token);
    }
    // With a password stored, the box starts as the mark and is skipped while unmodified. With
    // none stored, it starts empty, differs from the mark and is written as it stands.
    if (!m_branding)
        return;
    m_branding->setStrPackageDisplayName(m_txtDisplayName->text());
    // The stored password stays unless the box was changed.
    if (m_txtSystemPassword->isModified() || m_txtSystemPassword->text() != kStoredMark)
        m_branding->setStrPackageSystemPass(m_txtSystemPassword->text());
}

} // namespace branding

#include "moc_frmPackageSettings.cpp"
