#pragma once
// The small window that shows a report's flush wait ticking by.

#include <QDialog>

class QProgressBar;

namespace reportviewer {

class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);
    QProgressBar* prgMain() const { return m_bar; }

private:
    QProgressBar* m_bar;
};

} // namespace reportviewer
