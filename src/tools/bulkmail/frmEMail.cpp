/*
 * Builds the bulk mailer's single window, fills it from the database and lays it out. ShowForm
 * opens the connection from the shared settings, then loads tabs, letters and senders; choosing a
 * letter splits the subscribers into those who have it and those who remain, and reads its HTML
 * for the preview and the plain copy. The loaders all use that one connection, so it must be open
 * before they run. Each reports its own failure and returns normally, so the next one still runs.
 * Unloading closes the connection and clears the window pointer ahead of the deletion.
 */
#include "tools/bulkmail/frmEMail.h"

#include "grid/CellDisplay.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/Twips.h"
#include "tools/bulkmail/modEMail.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>

#include <charconv>
#include <cmath>
#include <exception>

using modEMail::ReadLongValue;
using modEMail::ReadStringValue;
using modEMail::Settings;
using modEMail::ShowMessage;

namespace {

// A QPointer turns null by itself when the window is deleted, so no caller is handed a dangling
// pointer.
QPointer<frmEMail>& theWindow() {
    static QPointer<frmEMail> w;
    return w;
}

// The inner size of the window as drawn (twips).
constexpr int kFormWidth = 8010;
constexpr int kFormHeight = 5550;
constexpr int kStatusHeight = 375;

// Takes twips. A negative width or height, as the layout sums give in a very small window, becomes
// 0; left and top pass unchanged.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(win::TwipsToPixels(QRect(left, top, std::max(width, 0), std::max(height, 0))));
}

// Reads the geometry back from whole pixels, so the result can differ by a rounding from the twips
// that place was given.
QRect twips(const QWidget* w) { return win::PixelsToTwips(w->geometry()); }

// The fixed height of 255 counts in the layout: Form_Resize puts the tab strip and the lists below
// the bottom of a label.
QLabel* label(QWidget* parent, const QString& text, Qt::Alignment align, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(align | Qt::AlignVCenter);
    place(l, left, top, width, 255);
    return l;
}

QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The mailing-list number of the settings, as a whole number; anything else is refused
// before it reaches a query.
qint32 ListNumber() {
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12; "12a", "1.5" and a number too
    // large for 32 bits all clear ok.
    const qint32 n = Settings().ParamOne.trimmed().toInt(&ok, 10);
    if (!ok)
        throw vb::Error::typeMismatch();
    return n;
}

const int kKeyRole = Qt::UserRole;

// A subscriber's key: "K" and the number.
QString keyOf(qint32 nameId) {
    // The longest result, "K-2147483648", takes 12 of the 16 characters, so to_chars cannot run
    // out of room. No terminator is written, hence the explicit length: 42 gives "K42" with length
    // 3.
    char text[16] = {'K'};
    const auto end = std::to_chars(text + 1, text + sizeof text, nameId).ptr;
    return QString::fromLatin1(text, end - text);
}

// The subscribers of a list in one insertion, each item then given its key. The keys are
// not shown, so the view is not told of them: a change told per item cost more than the
// items themselves.
void addItems(QListWidget* list, const QStringList& texts, const QList<qint32>& nameIds) {
    // Taken before the insertion, as the index of the first new item: with 3 items present, two
    // new ones become 3 and 4. The ids must run parallel to the texts.
    const int first = list->count();
    list->addItems(texts);
    const QSignalBlocker quiet(list->model());
    for (qsizetype i = 0; i < texts.size(); ++i)
        list->item(first + int(i))->setData(kKeyRole, keyOf(nameIds[i]));
}

} // namespace

frmEMail* frmEMail::Instance() {
    // The pointer is null before the first call and again after Form_Unload, so a window on its
    // way to deletion is not handed out.
    if (!theWindow())
        theWindow() = new frmEMail;
    return theWindow();
}

// Unlike Instance, this makes no window and returns null when there is none.
frmEMail* frmEMail::Loaded() { return theWindow(); }

void frmEMail::Activate() {
    frmEMail* w = theWindow();
    if (!w)
        return;
    // Raising alone would leave a minimized window minimized.
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
    w->setFocus();
}

frmEMail::frmEMail() {
    setObjectName(QStringLiteral("frmEMail"));
    // An accepted close deletes the window; a close that closeEvent ignores does not.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bulk Mailer"));
    // At 15 twips to the pixel (96 dpi) this is 534 by 370 pixels.
    resize(win::TwipsToPixels(kFormWidth), win::TwipsToPixels(kFormHeight));

    lblLetter = label(this, QStringLiteral("Letter "), Qt::AlignRight, 240, 120, 615);
    cboLetter = new QComboBox(this);
    cboLetter->setObjectName(QStringLiteral("cboLetter"));
    place(cboLetter, 960, 120, 5415, 315);
    lblFrom = label(this, QStringLiteral("From "), Qt::AlignRight, 240, 480, 615);
    cboFrom = new QComboBox(this);
    cboFrom->setObjectName(QStringLiteral("cboFrom"));
    place(cboFrom, 960, 480, 3375, 315);
    lblSubject = label(this, QStringLiteral("Subject "), Qt::AlignRight, 120, 840, 735);
    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    place(txtSubject, 960, 840, 5415, 285);
    cmdSend = new QPushButton(QStringLiteral("&Send"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    place(cmdSend, 6600, 120, 1335, 375);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 6600, 720, 1335, 375);

    TabStrip1 = new widgets::TabStrip(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    place(TabStrip1, 240, 1320, 7695, 1215);
    picPage[0] = new QWidget(this);
    place(picPage[0], 240, 2640, 4455, 2775);
    lblSent = label(picPage[0], QStringLiteral("Sent"), Qt::AlignLeft, 0, 120, 735);
    lvwSent = new QListWidget(picPage[0]);
    lvwSent->setObjectName(QStringLiteral("lvwSent"));
    place(lvwSent, 0, 360, 2055, 1935);
    lblRemaining = label(picPage[0], QStringLiteral("Remaining"), Qt::AlignLeft, 2280, 120, 975);
    lvwRemaining = new QListWidget(picPage[0]);
    lvwRemaining->setObjectName(QStringLiteral("lvwRemaining"));
    place(lvwRemaining, 2280, 360, 2055, 1935);
    // With uniform sizes Qt need not measure each item, which counts for long subscriber lists.
    for (QListWidget* l : {lvwSent, lvwRemaining})
        l->setUniformItemSizes(true);
    picPage[1] = new QWidget(this);
    place(picPage[1], 5760, 2640, 2175, 2775);
    txText = new RichTextEdit(picPage[1]);
    txText->setObjectName(QStringLiteral("txText"));
    txText->setReadOnly(true);
    place(txText, 0, 240, 1935, 975);
    StatusBar1 = new widgets::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // LoadLetters has to call cboLetter_Click itself.
    connect(cboLetter, &QComboBox::activated, this, [this] { cboLetter_Click(); });
    connect(TabStrip1, &widgets::TabStrip::click, this, [this] { TabStrip1_Click(); });
    connect(TabStrip1, &widgets::TabStrip::clientAreaChanged, this, [this] { Form_Resize(); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Resize();
}

void frmEMail::ShowForm() {
    // Loading again would close the connection and clear the lists that a run is working with, so
    // the window is only brought forward.
    if (m_sending) {
        Activate();
        return;
    }
    try {
        mblnStop = false;
        // A second "LOAD" finds the window with its connection still open; it is closed first so
        // that the present settings take effect.
        if (mconCur.State() != 0)
            mconCur.Close();
        const modEMail::LibrarySettings& s = Settings();
        // User and password are handed over only when Secure is set; otherwise the values the
        // caller gave for them are not used.
        mconCur.Open(s.strConn, s.Secure ? s.User : QString(), s.Secure ? s.Password : QString());
        LoadTabs();
        LoadLetters();
        LoadFromList();
        // Kept as the lower limit for the buttons: Form_Resize puts them no further left than
        // this, however narrow the window gets.
        mlngSendLeft = twips(cmdSend).left();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
        Activate();
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error showing form.\r") + describe(e));
        // A window that could not be shown is no tool the caller should keep.
        Unload();
    }
}

void frmEMail::LoadTabs() {
    try {
        TabStrip1->clear();
        TabStrip1->addTab(QStringLiteral("Subscribers"), QStringLiteral("K1"));
        TabStrip1->addTab(QStringLiteral("View Letter"), QStringLiteral("K2"));
        TabStrip1->setSelected(1);
        // Run directly so that the visible page matches the tab even if selecting it from code
        // sends no click; a second run changes nothing.
        TabStrip1_Click();
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error loading tabs.\r") + describe(e));
    }
}

void frmEMail::LoadLetters() {
    try {
        cboLetter->clear();
        // Throws on a bad list number before the query is made; the combo box is already cleared,
        // so it stays empty.
        const qint32 list = ListNumber();
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebMailingListLetters WHERE qzListId=? ORDER BY qzLetterId"),
                mconCur, ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{list});
        while (!rs.IsEOF()) {
            const QString name = ReadStringValue(&rs, QStringLiteral("qzLetterName"), QString());
            const qint32 id = ReadLongValue(&rs, QStringLiteral("qzLetterId"), 0);
            cboLetter->addItem(name, id);
            rs.MoveNext();
        }
        rs.Close();
        // The rows come ordered by qzLetterId, so the last entry is the letter with the highest
        // id: of three letters, index 2 is chosen.
        if (cboLetter->count() > 0) {
            cboLetter->setCurrentIndex(cboLetter->count() - 1);
            cboLetter_Click();
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error loading letters.\r") + describe(e));
    }
}

void frmEMail::LoadFromList() {
    try {
        cboFrom->clear();
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts ORDER BY qzEmailName, qzAccountId"), mconCur,
                ado::adOpenKeyset, ado::adLockReadOnly);
        while (!rs.IsEOF()) {
            const QString name = ReadStringValue(&rs, QStringLiteral("qzEmailName"), QString());
            const qint32 id = ReadLongValue(&rs, QStringLiteral("qzAccountId"), 0);
            // An account without a name would be a blank line in the box, so it is left out.
            if (!name.isEmpty())
                cboFrom->addItem(name, id);
            rs.MoveNext();
        }
        rs.Close();
        if (cboFrom->count() > 0)
            cboFrom->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error loading 'from' list.\r") + describe(e));
    }
}

void frmEMail::cboLetter_Click() {
    try {
        if (cboLetter->currentIndex() < 0) {
            txtSubject->clear();
            mstrLetterHtml.clear();
        } else {
            const qint32 id = cboLetter->currentData().toInt();
            // The subject starts as the letter's name, and each new choice of a letter replaces
            // what was typed there.
            txtSubject->setText(cboLetter->currentText());
            LoadRecipients(id);
            GetLetter(id, mstrLetterHtml);
        }
        // A fixed page of 10000 twips, just under 7 inches at 1440 to the inch, whatever the width
        // of the control.
        txText->setPageWidthTwips(10000);
        txText->LoadHtml(mstrLetterHtml);
        // The plain alternative of every message: the letter's visible text as chosen.
        mstrLetterPlain = modMain::HtmlToPlainText(mstrLetterHtml);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error preparing letter.\r") + describe(e));
    }
}

void frmEMail::GetLetter(qint32 lngLetterId, QString& strLetter) {
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebMailingListLetters WHERE qzLetterId=?"), mconCur,
                ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{lngLetterId});
        strLetter = ReadStringValue(&rs, QStringLiteral("qzLetter"), QString());
        rs.Close();
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error getting letter.\r") + describe(e));
    }
}

// Send is disabled first and comes back only after both lists are filled and someone remains, so a
// failure on the way leaves it disabled.
void frmEMail::LoadRecipients(qint32 lngLetterId) {
    cmdSend->setEnabled(false);
    lvwSent->setUpdatesEnabled(false);
    lvwRemaining->setUpdatesEnabled(false);
    try {
        lvwSent->clear();
        lvwRemaining->clear();
        const qint32 list = ListNumber();
        // Who has the letter: read once, then looked up per subscriber. Both reads take only
        // the columns the split uses.
        QSet<qint32> served;
        {
            ado::Recordset sent;
            sent.Open(
                QStringLiteral("SELECT qzNameId FROM qzZSystemWebMailingListSent WHERE qzLetterId=? ORDER BY qzSentId"),
                mconCur, ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{lngLetterId});
            served.reserve(sent.RecordCount());
            // Looked up by name once, outside the loop; the same Field then gives the value of
            // whichever row MoveNext has reached.
            const ado::Field sentNameId = sent.Fields(QStringLiteral("qzNameId"));
            for (; !sent.IsEOF(); sent.MoveNext())
                served.insert(ReadLongValue(sentNameId, 0));
            sent.Close();
        }
        ado::Recordset rs;
        rs.Open(
            QStringLiteral("SELECT qzNameId, qzEmail FROM qzZSystemWebMailingList WHERE qzListId=? ORDER BY qzNameId"),
            mconCur, ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{list});
        // Of several rows with one address (blanks and case aside) only the first counts.
        QSet<QString> seen;
        seen.reserve(rs.RecordCount());
        const ado::Field emailField = rs.Fields(QStringLiteral("qzEmail"));
        const ado::Field nameIdField = rs.Fields(QStringLiteral("qzNameId"));
        QStringList sent, remaining;
        QList<qint32> sentIds, remainingIds;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString email = ReadStringValue(emailField, QString());
            const qint32 nameId = ReadLongValue(nameIdField, 0);
            // An insertion that leaves the size unchanged shows a duplicate: " AB " after "ab"
            // folds to the same key and is skipped. As the rows are ordered by qzNameId, the
            // lowest number stands for the address; of 5 and 9 sharing one, only 5 is looked up in
            // served.
            const qsizetype before = seen.size();
            seen.insert(email.trimmed().toCaseFolded());
            if (seen.size() == before)
                continue;
            // Text and id go to the matching pair of lists together, which keeps their indexes
            // equal as addItems requires. The address is shown as stored, not in its folded form.
            const bool hasIt = served.contains(nameId);
            (hasIt ? sent : remaining) << email;
            (hasIt ? sentIds : remainingIds) << nameId;
        }
        rs.Close();
        addItems(lvwSent, sent, sentIds);
        addItems(lvwRemaining, remaining, remainingIds);
        cmdSend->setEnabled(!remaining.isEmpty());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error loading recipients.\r") + describe(e));
    }
    // Placed after the try block so that the lists paint again after a failure too.
    lvwSent->setUpdatesEnabled(true);
    lvwRemaining->setUpdatesEnabled(true);
}

void frmEMail::TabStrip1_Click() {
    try {
        // Tabs count from 1, so 2 is "View Letter"; any other value shows the subscribers.
        const bool letter = TabStrip1->selected() == 2;
        picPage[letter ? 0 : 1]->hide();
        picPage[letter ? 1 : 0]->show();
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error on tab click.\r") + describe(e));
    }
}

// Qt has already applied the new size when this event arrives, so Form_Resize can read width and
// height directly.
void frmEMail::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Every step on its own: a window made too small leaves some controls where they were.
void frmEMail::Form_Resize() {
    const int scaleWidth = win::PixelsToTwips(width());
    const int scaleHeight = win::PixelsToTwips(height());
    const auto step = [](const auto& f) {
        try {
            f();
        } catch (const std::exception&) {
            // See above.
        }
    };
    StatusBar1->setGeometry(0, height() - win::TwipsToPixels(kStatusHeight), width(),
                            win::TwipsToPixels(kStatusHeight));
    // The strip begins 100 twips below the subject label: with the label at 840 and 255 high,
    // tabTop is 1195. In a form 5550 high that leaves 5550 - 1195 - 375 - 100 = 3880 for the
    // strip.
    const QRect subject = twips(lblSubject);
    const int tabTop = subject.top() + subject.height() + 100;
    step([&] {
        place(TabStrip1, subject.left(), tabTop, scaleWidth - 200, scaleHeight - tabTop - kStatusHeight - 100);
    });
    const QRect strip = twips(TabStrip1);
    step([&] {
        // The client area is given relative to the strip, but the pages are children of the form,
        // so it is shifted by the strip's corner. Both pages get the same rectangle, as only one
        // shows at a time.
        const QRect client = TabStrip1->clientRectTwips().translated(strip.topLeft());
        for (QWidget* page : picPage)
            place(page, client.left(), client.top(), client.width(), client.height());
    });
    const QRect page = twips(picPage[0]);
    const QRect sent = twips(lblSent);
    // Also used for the letter text below, so that both pages start their content at the same
    // height.
    const int listTop = sent.top() + sent.height();
    const int listHeight = page.height() - listTop - 100;
    // On a page 7000 wide the left list runs from 100 to 3400 and the right one from 3500 to 6900.
    step([&] { place(lvwSent, 100, listTop, page.width() / 2 - 200, listHeight); });
    step([&] { place(lvwRemaining, page.width() / 2, listTop, page.width() / 2 - 100, listHeight); });
    // Only the x position follows the lists; y stays, because listTop is worked out from it on the
    // next pass.
    step([&] {
        lblSent->move(lvwSent->x(), lblSent->y());
        lblRemaining->move(lvwRemaining->x(), lblRemaining->y());
    });
    const QRect letterPage = twips(picPage[1]);
    step([&] { place(txText, 100, listTop, letterPage.width() - 200, letterPage.height() - listTop - 100); });
    step([&] {
        const QRect send = twips(cmdSend);
        // Sets the buttons 50 twips inside the strip's right edge: with the strip at 120 and 7810
        // wide and a button of 1335, edge is 6545. mlngSendLeft wins when it is larger.
        const int edge = int(std::lround(strip.left() + strip.width() - send.width() - 50.0));
        const int left = std::max(edge, mlngSendLeft);
        const QRect cancel = twips(cmdCancel);
        place(cmdSend, left, send.top(), send.width(), send.height());
        place(cmdCancel, left, cancel.top(), cancel.width(), cancel.height());
    });
}

void frmEMail::closeEvent(QCloseEvent* e) {
    // The close is refused before the question is put, and an agreed one is only noted in
    // m_closeAfterRun, since the run still needs this window and its connection.
    if (m_sending) {
        e->ignore();
        if (AskStopAndClose())
            m_closeAfterRun = true;
        return;
    }
    Form_Unload();
    e->accept();
}

// Shared by closeEvent and Unload, which see to hiding and deleting the window themselves.
void frmEMail::Form_Unload() {
    Settings().IsRunning = false;
    // Gone for the library at once: a "LOAD" before the deletion makes a new window.
    if (theWindow() == this)
        theWindow() = nullptr;
    try {
        if (mconCur.State() != 0)
            mconCur.Close();
        // Drops the old connection object now, as the deletion of the window may come later.
        mconCur = ado::Connection();
        lvwSent->clear();
        lvwRemaining->clear();
        // Clearing the box from code does not send activated, so no letter is looked up on the
        // closed connection.
        cboLetter->clear();
        cboFrom->clear();
        TabStrip1->clear();
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error unloading.\r") + describe(e));
    }
}

void frmEMail::Unload() {
    Form_Unload();
    hide();
    // Deletion waits for the event loop because ShowForm calls this from its own catch block and
    // must still return through the object. Nothing here passes through closeEvent, hence the
    // direct call of Form_Unload.
    deleteLater();
}

#include "moc_frmEMail.cpp"
