/*
 * Shows the helper's windows: one confirms and runs an install or repair, one runs an uninstall,
 * and a last one asks about a restart. ShowMainForm picks the window from the mode and shows it
 * without blocking; the work itself runs inside the button's click handler. The windows share one
 * HelperState by reference, which supplies their texts, takes the user's choices and failure flag,
 * and must outlive them. Closing is refused while work runs, and an accepted close after a run
 * leads to the restart question.
 */
#include "install/helper/HelperForms.h"

#include "core/ShellLauncher.h"
#include "install/helper/InstallRun.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace qzload {
namespace {

// Created on first use, so it can be set at any time; while it is empty the restart goes through
// logind.
RebootRequester& rebootRequester() {
    static RebootRequester r;
    return r;
}

// Waits for the answer. An error message, whether from a refusal or from a missing system bus, is
// not a ReplyMessage and so gives false.
bool logindReboot() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Reboot"));
    call << false; // not interactive: a refusal comes back instead of a prompt
    return QDBusConnection::systemBus().call(call).type() == QDBusMessage::ReplyMessage;
}

// Takes twips relative to the parent widget, while setGeometry wants pixels.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(win::TwipsToPixels(QRect(left, top, width, height)));
}

// A fixed dialog without control box, centred on the screen.
void setUpWindow(QDialog* w, int width, int height) {
    // CustomizeWindowHint drops the default title bar buttons, so the user closes the window
    // through its own buttons. Escape and close requests still arrive, which is why the forms
    // override reject and closeEvent.
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    w->setFixedSize(win::TwipsToPixels(width), win::TwipsToPixels(height));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

QLabel* picturePanel(QWidget* parent, int width, int height) {
    auto* panel = new QLabel(parent);
    place(panel, 0, 0, width, height);
    panel->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e79, stop:1 #6fa8dc);"));
    return panel;
}

QWidget* whitePanel(QWidget* parent, int left, int width, int height) {
    auto* panel = new QWidget(parent);
    place(panel, left, 0, width, height);
    // A plain child widget does not paint its own background; without this the Window colour set
    // below would not show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    panel->setPalette(p);
    return panel;
}

// The publisher's name along the bottom, in a disabled frame.
QLabel* companyFrame(QWidget* parent, int left, int top, int width, int height, const QString& publisher) {
    auto* frame = new QGroupBox(parent);
    place(frame, left, top, width, height);
    frame->setEnabled(false);
    auto* label = new QLabel(publisher, frame);
    // These numbers are pixels, not twips as in place. The label is a child of the disabled frame,
    // so it is drawn disabled too.
    label->setGeometry(8, 0, frame->width() - 16, 16);
    return label;
}

void makeBold(QWidget* w, int points = 0) {
    QFont f = w->font();
    f.setBold(true);
    if (points > 0)
        f.setPointSize(points);
    w->setFont(f);
}

// A run that did not go through takes precedence over the file count. With repair and ran true and
// 3 files the text is "The repair is not complete: 3 files could not be put in place." Call it
// only after a failure, since ran with 0 files would read "0 files".
QString notCompleteText(bool repair, bool ran, qsizetype files) {
    return (repair ? QStringLiteral("The repair is not complete: ") : QStringLiteral("The installation is not complete: ")) +
        (!ran         ? QStringLiteral("the uninstall entry could not be written.")
             : files == 1 ? QStringLiteral("1 file could not be put in place.")
                          : QStringLiteral("%1 files could not be put in place.").arg(files));
}

// The files a run could not put in place, with why; a long list ends with how many more.
QString problemList(const QStringList& problems) {
    // With 23 problems the box shows the first 20 and then "... and 3 more."; up to 20 are shown
    // whole.
    constexpr qsizetype kShown = 20;
    QString text = problems.mid(0, kShown).join(QLatin1Char('\r'));
    if (problems.size() > kShown)
        text += QStringLiteral("\r... and %1 more.").arg(problems.size() - kShown);
    return text;
}

} // namespace

void setRebootRequester(RebootRequester requester) { rebootRequester() = std::move(requester); }

// ---- frmConfirm -------------------------------------------------------------------

frmConfirm::frmConfirm(HelperState& s, bool modify, QWidget* parent) : QDialog(parent), m_s(s), m_modify(modify) {
    // The form deletes itself once a close is accepted, so it must be created with new and its
    // pointer not used after that. An ignored close leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Create Shortcuts"));
    setUpWindow(this, 8610, 5100);
    picturePanel(this, 2415, 4335);
    QWidget* panel = whitePanel(this, 2400, 6495, 4335);
    m_msg = new QLabel(panel);
    place(m_msg, 120, 240, 5400, 255);
    m_msg->setWordWrap(true);
    makeBold(m_msg);
    m_groupHelp = new QLabel(panel);
    place(m_groupHelp, 120, 720, 5535, 615);
    m_groupHelp->setWordWrap(true);
    m_group = new QLineEdit(panel);
    place(m_group, 120, 1440, 5970, 345);
    m_groups = new QListWidget(panel);
    place(m_groups, 120, 1785, 5970, 1395);
    // Picking a group copies it into the edit box, and the run reads the box alone, so a new name
    // can be typed as well.
    connect(m_groups, &QListWidget::currentTextChanged, m_group, &QLineEdit::setText);
    m_desktop = new QCheckBox(panel);
    place(m_desktop, 120, 3360, 5655, 255);
    m_final = new QLabel(panel);
    place(m_final, 120, 3720, 5640, 495);
    m_final->setWordWrap(true);
    m_wait = new QLabel(panel);
    place(m_wait, 120, 240, 5970, 540);
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->hide();
    m_company = companyFrame(this, -30, 4320, 9015, 975, QString());
    m_cancel = new QPushButton(this);
    place(m_cancel, 5400, 4560, 1335, 375);
    m_ok = new QPushButton(this);
    place(m_ok, 7080, 4560, 1335, 375);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &frmConfirm::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

// Fills the controls from the state and shows the window without waiting. Install mode hides
// Cancel, leaving one button; modify mode keeps both.
void frmConfirm::ShowForm() {
    m_ran = false;
    m_cancel->setText(m_s.gstrRepairCancel);
    m_msg->setText(m_s.gstrFinalGenHelp);
    m_company->setText(m_s.gstrPublisher);
    if (!m_modify) {
        m_ok->setText(m_s.gstrFinalOk);
        m_cancel->hide();
        setWindowTitle(m_s.gstrFinalTitle);
        m_final->setText(m_s.gstrFinalPreInst);
    } else {
        m_ok->setText(m_s.gstrRepairButton);
        // The two buttons change places: the repair button goes left and Cancel goes right, where
        // it later serves as the closing button.
        const int okLeft = m_ok->x();
        m_ok->move(m_cancel->x(), m_ok->y());
        m_cancel->move(okLeft, m_cancel->y());
        setWindowTitle(m_s.gstrRepairTitle);
        m_final->setText(m_s.gstrRepairPreStatus);
    }
    m_groupHelp->setText(m_s.gstrFinalGroupHelp);
    m_desktop->setText(m_s.gstrFinalDesktop);
    m_desktop->setChecked(m_s.gblnDesktopIcons);
    m_desktop->setVisible(!m_s.gstrDesktopDir.isEmpty());
    m_groups->clear();
    // The setup's own group goes first, and the loop skips it among the existing folders so that
    // it is not listed twice.
    m_groups->addItem(m_s.gstrStartMenuGroup);
    const QStringList existing = QDir(m_s.gstrProgramsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : existing)
        if (name != m_s.gstrStartMenuGroup)
            m_groups->addItem(name);
    m_groups->setCurrentRow(0);
    m_group->setText(m_s.gstrStartMenuGroup);
    show();
    ui::DoEvents();
    // Switched off again in closeEvent, before the restart question appears.
    CForms().FormOnTop(this, true);
}

QString frmConfirm::finalText() const { return m_final->text(); }

void frmConfirm::okClicked() {
    // The caption tells what a click means: the run caption starts the work, any other closes the
    // window. The install and close captions must therefore differ, or a click after the run would
    // start it again.
    const QString runCaption = m_modify ? m_s.gstrRepairButton : m_s.gstrFinalOk;
    if (m_ok->text() != runCaption) {
        close();
        return;
    }
    // Both buttons go dead before events are handled, so a second click cannot start another run.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    m_final->clear();
    ui::DoEvents();
    m_running = true;
    runInstall();
    m_running = false;
    // From here closeEvent lets an install window go, even if the run failed.
    m_finished = true;
    m_group->setEnabled(false);
    m_groups->setEnabled(false);
    m_desktop->hide();
    makeBold(m_final, 12);
    // A run that stopped or left files out never says it is complete.
    const QString undone =
        m_ran && m_problems.isEmpty() ? QString() : notCompleteText(m_modify, m_ran, m_problems.size());
    // A run that stopped without listing any file gets no box; the reason then appears only in the
    // label.
    if (!m_problems.isEmpty())
        ui::MsgBox(undone + QStringLiteral("\r\r") + problemList(m_problems), ui::vbExclamation);
    if (!m_modify) {
        m_final->setText(undone.isEmpty() ? m_s.gstrFinalPostInst : undone);
        m_ok->setText(m_s.gstrFinalClose);
        makeBold(m_ok);
        m_ok->setEnabled(true);
    } else {
        // The repair button stays disabled after its run, and Cancel becomes the way out.
        m_final->setText(undone.isEmpty() ? m_s.gstrRepairPostStatus : undone);
        m_cancel->setText(m_s.gstrRepairCompleteButton);
        makeBold(m_cancel);
        m_cancel->setEnabled(true);
    }
}

// Moves the user's choices into the shared state before RunInstall reads them, then keeps its
// outcome for okClicked and closeEvent.
void frmConfirm::runInstall() {
    ui::WaitCursor wait;
    const QString picture = m_s.gstrCommonFilesDir + QStringLiteral("Brackenfold/wait.gif");
    // The folder is joined without a separator, so it has to end in one. If the picture is missing
    // the run goes ahead without the animation.
    if (QFileInfo(picture).isFile()) {
        m_movie = new QMovie(picture, QByteArray(), this);
        // The animation takes the place of the final text, which okClicked has just cleared.
        m_wait->setGeometry(m_final->x(), m_final->y(), m_wait->width(), m_wait->height());
        m_wait->setMovie(m_movie);
        m_wait->show();
        m_movie->start();
    }
    ui::DoEvents();
    m_s.gblnDesktopIcons = !m_s.gstrDesktopDir.isEmpty() && m_desktop->isChecked(); // root: no desktop links
    // A typed group that is not one folder name keeps the group shown first.
    const QString group = m_group->text().trimmed();
    if (!group.isEmpty() && IsSingleSegment(group))
        m_s.gstrStartMenuGroup = group;
    const RunOutcome outcome = RunInstall(m_s, this);
    m_ran = outcome.ran;
    m_problems = outcome.problems;
    // Set on failure and not reset here after success, so an earlier failure stays recorded.
    if (!m_ran || !m_problems.isEmpty())
        m_s.gblnRunFailed = true;
    if (m_movie)
        m_movie->stop();
    m_wait->hide();
    wait.reset();
    ui::DoEvents();
}

// Replaces QDialog's own reject so that Escape goes through close and the checks in closeEvent. In
// modify mode the disabled Cancel button also blocks Escape during the run.
void frmConfirm::reject() {
    // Escape does nothing in install mode, where the window has no cancel.
    if (m_modify && m_cancel->isEnabled())
        close();
}

void frmConfirm::closeEvent(QCloseEvent* event) {
    // An install window closes only through its finished button; no window mid-run.
    if (m_running || (!m_modify && !m_finished)) {
        event->ignore();
        return;
    }
    CForms().FormOnTop(this, false);
    // A run that left files out still counts as run, so the restart question can follow it too; a
    // window closed before running skips it.
    if (m_ran)
        frmReboot::ShowForm(m_s, this);
    m_s.gPackageFiles.clear();
    event->accept();
}

// ---- frmUninstall -----------------------------------------------------------------

frmUninstall::frmUninstall(HelperState& s, QWidget* parent) : QDialog(parent), m_s(s) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Uninstall"));
    setUpWindow(this, 8205, 5205);
    picturePanel(this, 2415, 4455);
    QWidget* panel = whitePanel(this, 2400, 5775, 4455);
    m_status = new QLabel(panel);
    place(m_status, 600, 840, 4455, 855);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_msg = new QLabel(panel);
    place(m_msg, 600, 2040, 4455, 1215);
    m_msg->setAlignment(Qt::AlignCenter);
    m_msg->setWordWrap(true);
    m_company = companyFrame(this, -60, 4440, 8295, 975, QString());
    m_uninstall = new QPushButton(this);
    place(m_uninstall, 4560, 4680, 1215, 375);
    m_cancel = new QPushButton(this);
    place(m_cancel, 6240, 4680, 1215, 375);
    connect(m_uninstall, &QPushButton::clicked, this, &frmUninstall::uninstallClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

void frmUninstall::ShowForm() {
    m_ran = false;
    setWindowTitle(m_s.gstrUnTitle);
    m_status->setText(m_s.gstrUnPreHelp);
    // The extra status line appears only when gblnFirst is set; otherwise the label is empty.
    m_msg->setText(m_s.gblnFirst ? m_s.gstrUnPreStatus : QString());
    m_uninstall->setText(m_s.gstrUnButton);
    m_cancel->setText(m_s.gstrUnCancel);
    m_company->setText(m_s.gstrPublisher);
    show();
}

// Runs the uninstall once per window: the Uninstall button is not enabled again, and Cancel turns
// into the closing button whatever the result.
void frmUninstall::uninstallClicked() {
    m_uninstall->setEnabled(false);
    m_cancel->setEnabled(false); // a close half-way would leave half an application
    m_running = true;
    m_status->clear();
    m_msg->clear();
    QStringList left;
    {
        // The inner block ends the wait cursor before a message box can open.
        ui::WaitCursor wait;
        left = RunUninstall(m_s, this);
    }
    m_running = false;
    // Set even when items were left behind, so closing the window still leads to the restart
    // question.
    m_ran = true;
    makeBold(m_status, 14);
    if (left.isEmpty()) {
        m_status->setText(m_s.gstrUnPostStatus);
    } else {
        // "Complete" only when all of it is gone.
        const QString undone = left.size() == 1
            ? QStringLiteral("The uninstall is not complete: 1 item could not be removed.")
            : QStringLiteral("The uninstall is not complete: %1 items could not be removed.").arg(left.size());
        m_status->setText(undone);
        m_s.gblnRunFailed = true;
        // While its entry stays, the same Uninstall finishes it once the cause is mended.
        ui::MsgBox(undone + QStringLiteral("\r\r") + problemList(left) +
                       (UninstallEntryExists(m_s) ? QStringLiteral("\r\rThe application stays listed with everything "
                                                                   "it needs to be uninstalled: run its Uninstall "
                                                                   "again once these can be removed.")
                                                  : QString()),
                   ui::vbExclamation);
    }
    m_cancel->setText(m_s.gstrUnCompleteButton);
    makeBold(m_cancel);
    m_cancel->setEnabled(true);
}

// Escape is ignored during the run; otherwise it takes the same path as the Cancel button.
void frmUninstall::reject() {
    if (!m_running)
        close();
}

void frmUninstall::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    if (m_ran)
        frmReboot::ShowForm(m_s, this);
    m_s.gPackageFiles.clear();
    event->accept();
}

// ---- frmReboot --------------------------------------------------------------------

frmReboot::frmReboot(const HelperState& s, QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(win::TwipsToPixels(4545), win::TwipsToPixels(3645));
    setWindowTitle(s.gstrRebootTitle);
    auto* help = new QLabel(s.gstrRebootHelp, this);
    place(help, 360, 240, 3735, 855);
    help->setWordWrap(true);
    auto* frame = new QGroupBox(s.gstrRebootTitle, this);
    place(frame, 360, 1200, 3735, 1575);
    // Both radio buttons have the frame as parent, which makes them exclude each other; restarting
    // now is preselected.
    m_now = new QRadioButton(s.gstrRebootNow, frame);
    place(m_now, 840, 360, 2535, 375);
    m_now->setChecked(true);
    m_later = new QRadioButton(s.gstrRebootLater, frame);
    place(m_later, 840, 840, 2535, 375);
    auto* ok = new QPushButton(s.gstrRebootOk, this);
    place(ok, 1680, 3000, 1215, 375);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmReboot::restartNow() const { return m_now->isChecked(); }

// Does nothing unless the run asked for a restart. An installed answerer replies in place of the
// dialog, with vbYes meaning now; otherwise the modal dialog blocks until it is closed and its
// radio button is read.
void frmReboot::ShowForm(const HelperState& s, QWidget* frmParent) {
    if (!s.gblnReboot)
        return;
    bool now = false;
    if (ui::Answerer* answerer = ui::answerer()) {
        ui::DialogCall call{
            QStringLiteral("Reboot"), s.gstrRebootHelp, 0, s.gstrRebootTitle, {s.gstrRebootNow, s.gstrRebootLater}};
        now = answerer->answer(call).toInt() == ui::vbYes;
    } else {
        frmReboot dialog(s, frmParent);
        if (frmParent)
            dialog.move(frmParent->geometry().center() - dialog.rect().center());
        dialog.exec();
        now = dialog.restartNow();
    }
    if (!now)
        return;
    // A requester that was set replaces the logind call altogether; false from whichever was used
    // brings up the message.
    const RebootRequester& requester = rebootRequester();
    if (!(requester ? requester() : logindReboot()))
        ui::MsgBox(QStringLiteral("The restart was refused."), ui::vbExclamation);
}

// Returns the shown form, or null for Mode::End. The form has no parent and frees itself on
// closing, so the caller must not delete it afterwards.
QDialog* ShowMainForm(HelperState& s) {
    switch (s.mode) {
        case Mode::Uninstall: {
            auto* form = new frmUninstall(s);
            form->ShowForm();
            return form;
        }
        // Install and Go open the same form in install mode; Modify alone switches it to the
        // repair texts and buttons.
        case Mode::Install:
        case Mode::Go:
        case Mode::Modify: {
            auto* form = new frmConfirm(s, s.mode == Mode::Modify);
            form->ShowForm();
            return form;
        }
        case Mode::End: break;
    }
    return nullptr;
}

} // namespace qzload

#include "moc_HelperForms.cpp"
