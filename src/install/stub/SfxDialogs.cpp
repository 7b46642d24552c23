/*
 * Puts the self-extractor's questions and progress on screen and starts the program it unpacked.
 * DialogHost::chooseDestination builds a DestinationDialog on the stack and keeps a pointer to it
 * in m_dialog, through which status, progress and password requests reach the open dialog. The
 * extraction itself runs inside the dialog's OK handler, and its result decides whether the dialog
 * is accepted. When a ui::Answerer is installed, it answers in place of the user and no dialog is
 * executed. DialogHost::start then runs the target and turns its end into an exit code.
 */
#include "install/stub/SfxDialogs.h"

#include "install/stub/ProgramStart.h"

#include "platform/ui/Dialogs.h"
#include "platform/win/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace sfx {

QIcon programIcon() {
    // Drawn once in code: the stub carries no picture files of its own.
    static const QImage image = [] {
        QImage art(32, 32, QImage::Format_ARGB32);
        art.fill(Qt::transparent);
        QPainter p(&art);
        // Without smoothing, only the few colours named here and full transparency occur, so they
        // fit the 256-entry colour table of the Indexed8 image made at the end.
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor outline(64, 40, 16), side(176, 120, 56), top(214, 160, 88), tape(240, 224, 176);
        // The parcel: front, lid and the tape across both.
        p.setPen(outline);
        p.setBrush(side);
        // A one-pixel pen draws one pixel beyond the given size, so this covers x 3 to 25 and y 14
        // to 29 and meets the corners of the lid and the side at (25, 14) and (25, 29).
        p.drawRect(3, 14, 22, 15);
        p.setBrush(top);
        p.drawPolygon(QPolygon({QPoint(3, 14), QPoint(9, 8), QPoint(31, 8), QPoint(25, 14)}));
        p.setBrush(side.darker(125));
        p.drawPolygon(QPolygon({QPoint(25, 14), QPoint(31, 8), QPoint(31, 23), QPoint(25, 29)}));
        p.fillRect(12, 15, 4, 14, tape);
        // The arrow leaving it, up and to the right.
        const QColor arrow(0, 120, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(arrow);
        p.drawPolygon(QPolygon({QPoint(14, 6), QPoint(22, 0), QPoint(22, 3), QPoint(30, 3), QPoint(30, 9),
                                QPoint(22, 9), QPoint(22, 12)}));
        p.end();
        return art.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    }();
    // Only the QImage is kept between calls; the pixmap, which needs a running QGuiApplication, is
    // made anew each time.
    return QIcon(QPixmap::fromImage(image));
}

DestinationDialog::DestinationDialog(SfxSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    const SfxOptions& o = session.options();
    setWindowTitle(o.Title.isEmpty() ? sfxTitle() : o.Title);
    setWindowIcon(programIcon());
    m_caption = new QLineEdit(o.Caption, this);
    m_caption->setReadOnly(true);
    m_caption->setFrame(false);
    m_caption->setFocusPolicy(Qt::NoFocus);
    m_caption->setStyleSheet(QStringLiteral("background: transparent"));
    m_destination = new QLineEdit(session.startDestination(), this);
    auto* browseButton = new QPushButton(QStringLiteral("..."), this);
    browseButton->setFixedWidth(browseButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    m_status = new QLabel(o.Note, this);
    m_status->setWordWrap(true);
    // Room for two lines from the start, so a status text that wraps once does not shift the
    // widgets below it.
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 2);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_ok = new QPushButton(o.OK, this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(o.Cancel, this);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_destination, 1);
    folderRow->addWidget(browseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(folderRow);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // Focus starts on OK, so Enter takes the proposed folder at once; Tab then goes to the folder,
    // the browse button and Cancel.
    setTabOrder(m_ok, m_destination);
    setTabOrder(m_destination, browseButton);
    setTabOrder(browseButton, m_cancel);
    m_ok->setFocus();

    connect(browseButton, &QPushButton::clicked, this, &DestinationDialog::browse);
    connect(m_ok, &QPushButton::clicked, this, &DestinationDialog::extract);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString DestinationDialog::destinationText() const { return m_destination->text(); }

void DestinationDialog::setStatus(const QString& text) {
    m_status->setText(text);
    // Paints at once: the extraction runs inside the OK button's click handler, so an ordinary
    // update would wait for the event loop.
    m_status->repaint();
}

void DestinationDialog::setProgress(int percent) {
    // QProgressBar ignores a value outside its range of 0 to 100, leaving the bar where it was.
    m_progress->setValue(percent);
    m_progress->repaint();
}

void DestinationDialog::browse() {
    const QString chosen = ui::BrowseForFolder(QStringLiteral("Choose folder"), m_destination->text());
    // An empty result leaves the typed folder as it is.
    if (!chosen.isEmpty())
        m_destination->setText(chosen);
}

void DestinationDialog::extract() {
    // No second OK or Cancel while the extraction runs.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    // Blocks until the extraction ends. Any result but 0 closes the dialog as rejected, so there
    // is no second try here and the buttons need not be enabled again.
    const int rc = m_session.extractTo(m_destination->text());
    if (rc == 0)
        accept();
    else
        reject();
}

PasswordDialog::PasswordDialog(const QString& entryName, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Enter password for file %1").arg(entryName));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(ok, 0, 1);
    layout->addWidget(cancel, 1, 1);
    layout->setRowStretch(2, 1);
    layout->addWidget(m_password, 3, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    setMinimumWidth(360);
    m_password->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Longer input is cut without notice: of 300 typed characters the first 254 are returned.
QString PasswordDialog::password() const { return m_password->text().left(254); }

// Returns a null string for Cancel or for an invalid answer from the answerer. Callers have to
// test isNull() rather than isEmpty() to tell Cancel from an accepted empty field.
QString askPassword(const QString& entryName, QWidget* parent) {
    const QString caption = QStringLiteral("Enter password for file %1").arg(entryName);
    if (ui::Answerer* answerer = ui::answerer()) {
        const QVariant v = answerer->answer({QStringLiteral("Password"), caption, 0, caption, {}});
        return v.isValid() ? v.toString() : QString();
    }
    PasswordDialog dialog(entryName, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString typed = dialog.password();
    // An accepted password must not be null, since null stands for Cancel.
    return typed.isNull() ? QStringLiteral("") : typed;
}

bool DialogHost::chooseDestination(SfxSession& session) {
    DestinationDialog dialog(session);
    m_dialog = &dialog;
    // Boxes of the extraction are owned by the dialog, which stays disabled behind them.
    ui::setDefaultParent(&dialog);
    bool accepted = false;
    // The dialog is built but not shown here, so extractTo is called directly instead of through
    // the OK handler. The vbCancel answer skips the extraction; any other goes on with the
    // proposed folder.
    if (ui::Answerer* answerer = ui::answerer()) {
        // A stand-in user presses OK, or Cancel when the answer says so.
        accepted =
            answerer->answer({QStringLiteral("Destination"), dialog.destinationText(), 0, dialog.windowTitle(), {}})
                    .toInt() != ui::vbCancel &&
            session.extractTo(dialog.destinationText()) == 0;
    } else {
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // Both pointers refer to the local dialog and must be cleared before it is destroyed; after
    // that, setStatus and setProgress do nothing.
    ui::setDefaultParent(nullptr);
    m_dialog = nullptr;
    return accepted;
}

QString DialogHost::askPassword(const QString& entryName) { return sfx::askPassword(entryName, m_dialog); }

void DialogHost::setStatus(const QString& text) {
    if (m_dialog)
        m_dialog->setStatus(text);
}

void DialogHost::setProgress(int percent) {
    if (m_dialog)
        m_dialog->setProgress(percent);
}

int DialogHost::start(const QString& target, const QString& folder) {
    // A setup's program runs on to its end: whoever started the setup learns how it went.
    struct stat st {};
    // One execute bit of the three is enough: mode 0755 is run as a program below, while 0644 goes
    // to win::launch, as does a target that cannot be read by stat. That path returns 0 without
    // waiting for an outcome.
    if (::stat(QFile::encodeName(target).constData(), &st) != 0 || !(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) {
        win::launch(target, {}, folder);
        return 0;
    }
    QProcess program;
    program.setProgram(target);
    program.setWorkingDirectory(folder);
    // The program's output goes straight to this process's own output and error streams, so no
    // pipe has to be drained while waiting.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    // -1 waits without a time limit, here and for the end of the program.
    if (!program.waitForStarted(-1)) {
        sfxMessage(notStartedText(target, folder, program.errorString()));
        // Tells the caller that nothing was done with the extracted files.
        return kRunUndone;
    }
    // A crashed program has no meaningful exit code, so it counts as 1. After a normal exit the
    // code is passed on unchanged, including a kRunUndone from the program itself.
    if (!program.waitForFinished(-1) || program.exitStatus() != QProcess::NormalExit)
        return 1;
    return program.exitCode();
}

} // namespace sfx

#include "moc_SfxDialogs.cpp"
