#pragma once
// The tip of the day: one tip at a time from the developer or the user tip table, in
// the tables' order and round again, the position kept in the session (and between
// runs with the window settings). Links in a tip open through the desktop, only with
// the allowed address schemes.
//
//   frmTipOfTheDay::CheckIfTipsExist(conn, s.gbSystemMode);
//   if (s.gbTipsExist && !s.gbTipsOff) frmTipOfTheDay::ShowForm(mainWindow, conn, s.gbSystemMode);

#include "platform/ado/Connection.h"

#include <QDialog>

class PictureBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class RichTextEdit;
class QUrl;

class frmTipOfTheDay : public QDialog {
    Q_OBJECT
public:
    explicit frmTipOfTheDay(QWidget* parent = nullptr);

    // Sets gbTipsExist from the table of the kind; keeps it when the table can't be read.
    static void CheckIfTipsExist(const ado::Connection& conCur, bool blnDeveSystem);
    // Shows the next tip of the kind over the owner: modeless in an interactive session
    // (the window is returned and deletes itself when closed), modal otherwise (null is
    // returned once it is closed). Null, and no window, when there is no tip.
    static frmTipOfTheDay* ShowForm(QWidget* frmParent, const ado::Connection& conCur, bool blnDeveSystem);
    // The next tip's text, advancing the kind's stored index; "" when the table is
    // empty or can't be read (the index then stays).
    static QString GetNextTip(const ado::Connection& conCur, bool blnDeveSystem);

    RichTextEdit* tipView() const { return txTip; }
    QCheckBox* tipsCheck() const { return chkTips; }
    QPushButton* nextButton() const { return cmdNext; }
    QPushButton* okButton() const { return cmdOk; }

    // What a click on a link field of the tip does with the field's markup: its target,
    // quotes off, opens through the launcher.
    void OpenLink(const QString& markup);

private:
    void DisplayTip(const QString& tip);
    void SetupTipControl();
    void cmdNextClick();

    PictureBox* Picture2;
    QLabel* picTip;
    QTextBrowser* txTitle;
    RichTextEdit* txTip;
    QCheckBox* chkTips;
    QPushButton* cmdNext;
    QPushButton* cmdOk;
    ado::Connection m_conn;
};
