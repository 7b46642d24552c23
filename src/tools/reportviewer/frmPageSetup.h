#pragma once
// The page setup dialog: the open report's four margins in inches (1440 twips to the inch),
// written back when the user presses OK.

#include "reports/StoredReport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace reportviewer {

class frmPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmPageSetup(QWidget* parent = nullptr);

    // Shows the dialog modally over `frmParent` for `report`. True when it was cancelled or
    // failed before OK; false once OK was pressed (the margins then written as far as they
    // could be: a failure shows the "frmPageSetup" box).
    static bool ShowForm(QWidget* frmParent, const reports::StoredReportPtr& report);

    // A margin as the boxes show it: inches rounded to 2 decimals, in the user's locale.
    static QString MarginText(int twips);
    // A box's text as twips; throws vb::Error 13 for a text that is no number.
    static int MarginTwips(const QString& text);

    QLineEdit *txtTop, *txtLeft, *txtBottom, *txtRight;
    QPushButton *cmdOK, *cmdCancel;

private:
    bool m_cancel = true;
};

} // namespace reportviewer
