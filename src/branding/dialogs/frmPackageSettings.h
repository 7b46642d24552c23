#pragma once
// "Package Settings": the display name and SYSTEM password of the branding, the
// database password and log-on help of the package. The values go back into the two
// objects whenever the dialog closes (there is no cancel); the branding editor saves.

#include <QDialog>

class CBrandingInfo;
class CPackageInfo;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;

namespace branding {

class frmPackageSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmPackageSettings(QWidget* owner = nullptr);

    // Shows the dialog modally over the package and the branding (the editor's working
    // copy; the session's branding when none is given); returns when it is closed.
    void ShowForm(CPackageInfo& objPackageInfo, CBrandingInfo* branding = nullptr);
    // Fills the boxes without showing the dialog (ShowForm's first steps).
    void Prepare(CPackageInfo& objPackageInfo, CBrandingInfo* branding = nullptr);

    QLineEdit* displayNameBox() const { return m_txtDisplayName; }
    QLineEdit* systemPasswordBox() const { return m_txtSystemPassword; }
    QLineEdit* packagePasswordBox() const { return m_txtPackagePassword; }
    QPlainTextEdit* specialBox() const { return m_txtSpecial; }

    void done(int result) override;

private:
    void TakeBack();

    CPackageInfo* m_package = nullptr;
    CBrandingInfo* m_branding = nullptr;
    bool m_takenBack = false;
    QLineEdit* m_txtDisplayName = nullptr;
    QLineEdit* m_txtSystemPassword = nullptr;
    QLineEdit* m_txtPackagePassword = nullptr;
    QPlainTextEdit* m_txtSpecial = nullptr;
    QStatusBar* m_status = nullptr;
};

} // namespace branding
