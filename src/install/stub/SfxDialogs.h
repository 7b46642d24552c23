#pragma once
// The self-extractor's two windows: the destination dialog, whose OK runs the
// extraction with a status line and a progress bar, and the password dialog.

#include "install/stub/SfxSession.h"

#include <QDialog>
#include <QIcon>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sfx {

// The program's icon: one picture of 32 x 32 pixels in 256 colours (a parcel with an
// arrow out of it), the destination dialog's large and small icon alike.
QIcon programIcon();

class DestinationDialog : public QDialog {
    Q_OBJECT
public:
    explicit DestinationDialog(SfxSession& session, QWidget* parent = nullptr);

    QString destinationText() const;
    void setStatus(const QString& text);
    void setProgress(int percent);

private:
    void browse();
    void extract();

    SfxSession& m_session;
    QLineEdit* m_caption;
    QLineEdit* m_destination;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(const QString& entryName, QWidget* parent = nullptr);
    QString password() const;

private:
    QLineEdit* m_password;
};

// The password for `entryName` through the ui seam (an answerer stands in for the
// user in tests); a null string when cancelled.
QString askPassword(const QString& entryName, QWidget* parent);

// Shows the windows for a session run by the program.
class DialogHost : public SfxHost {
public:
    bool chooseDestination(SfxSession& session) override;
    QString askPassword(const QString& entryName) override;
    void setStatus(const QString& text) override;
    void setProgress(int percent) override;
    int start(const QString& target, const QString& folder) override;

private:
    DestinationDialog* m_dialog = nullptr;
};

} // namespace sfx
