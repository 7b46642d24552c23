#pragma once
// The import information window: a read-only page of advice about importing tables, opened
// modally from the wizard window's "Information ..." button.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace qzWizardDB {

// The information text; lines end in carriage return and line feed, the last one bare.
QString InfoText();

class frmInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmInfo(QWidget* owner = nullptr);

    QPlainTextEdit* txtInfo = nullptr;
    QPushButton* cmdClose = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

} // namespace qzWizardDB
