#pragma once
// The update run's progress window: the phase text, the import's progress bar and failure
// lines, and at the end the closing texts with Close (and View Details when the import left
// messages). It holds the menu model that showed it until it unloads, and outlives the
// wizard window. Geometry is in twips as designed.

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qzWizardDB {

class CMenu;

class frmProgress : public QWidget {
    Q_OBJECT
public:
    frmProgress();
    ~frmProgress() override;

    // Keeps the model and shows the window modeless, centred, without an owner.
    void ShowForm(std::shared_ptr<CMenu> objParent);
    // Shows View Details at its place when there are messages, else centres Close; shows Close.
    void ShowButtons(bool withDetails);

    QLabel* lblShow = nullptr;
    QLabel* lblTable = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QPushButton* cmdViewDetails = nullptr;
    QPushButton* cmdClose = nullptr;
    // Shown while the import can still be undone.
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::shared_ptr<CMenu> m_parent;
};

} // namespace qzWizardDB
