/*
 * Fetches one tip at a time from a database table and shows it as HTML in a small window. ShowForm
 * asks GetNextTip for the text first and builds a window only if it gets one, then keeps the
 * connection so that the Next button can fetch more. GetNextTip reads and advances a position in
 * the session, a separate one for each of the two tables. DisplayTip imports the text into the
 * rich text box, and a click on a link there hands the field's markup to OpenLink.
 */
#include "core/frmTipOfTheDay.h"

#include "core/CHtml.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "core/CLang.h"
#include "core/Icons.h"
#include "core/PictureBox.h"
#include "core/SessionState.h"
#include "core/ShellLauncher.h"
#include "core/ValueReaders.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

namespace {

QString tipTable(bool blnDeveSystem) {
    return blnDeveSystem ? QStringLiteral("qzZSystemConfigTipOfTheDay") : QStringLiteral("qzUserConfigTipOfTheDay");
}

// The keyset cursor matters: both callers rely on RecordCount, which ADO gives as -1 for a
// forward-only cursor.
ado::Recordset openTips(const ado::Connection& conCur, bool blnDeveSystem) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + tipTable(blnDeveSystem), conCur, ado::adOpenKeyset, ado::adLockReadOnly);
    return rs;
}

// Takes twips and returns the widget, so that creating and placing it fit in one expression with
// the type kept.
template <typename W> W* place(W* w, int left, int top, int width, int height) {
    w->setGeometry(win::TwipsToPixels(QRect(left, top, width, height)));
    return w;
}

// Without a caption font in the language settings the widget keeps its own.
void applyCaptionFont(QWidget* w) {
    if (const auto font = modMain::Lang().CaptionFont())
        w->setFont(font->toQFont());
}

} // namespace

frmTipOfTheDay::frmTipOfTheDay(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmTipOfTheDay"));
    setFixedSize(win::TwipsToPixels(6420), win::TwipsToPixels(3945));
    Picture2 = place(new PictureBox(this), 0, 0, 6495, 3975);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setBackColor(0xFFFFFF);
    picTip = place(new QLabel(Picture2), 120, 120, 495, 495);
    picTip->setObjectName(QStringLiteral("picTip"));
    picTip->setPixmap(clsIcons::Picture(17, 28)); // the note picture
    picTip->setAlignment(Qt::AlignCenter);
    txTitle = place(new QTextBrowser(Picture2), 600, 120, 5415, 615);
    txTitle->setObjectName(QStringLiteral("txTitle"));
    txTip = place(new RichTextEdit(Picture2), 600, 600, 5415, 2655);
    txTip->setObjectName(QStringLiteral("txTip"));
    chkTips = place(new QCheckBox(Picture2), 600, 3480, 2055, 255);
    chkTips->setObjectName(QStringLiteral("chkTips"));
    cmdNext = place(new QPushButton(Picture2), 3600, 3480, 1095, 375);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdOk = place(new QPushButton(Picture2), 4920, 3480, 1095, 375);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    // The element type is spelled out because the two pointers differ in type and none could be
    // deduced.
    for (QTextEdit* t : std::initializer_list<QTextEdit*>{txTitle, txTip}) {
        t->setFrameShape(QFrame::NoFrame);
        t->setFocusPolicy(Qt::NoFocus);
        t->setReadOnly(true);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Keeps the text browser from following a link by itself.
    txTitle->setOpenLinks(false);
    txTip->setLineWrapMode(QTextEdit::WidgetWidth);
    // Has to follow the loop, which allows a vertical bar on both boxes.
    txTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The box means "show tips" and the flag means "off", hence the negation. The clicked signal
    // comes from the user only, so the setChecked in ShowForm doesn't write the flag back.
    connect(chkTips, &QCheckBox::clicked, this, [this] { Session().gbTipsOff = !chkTips->isChecked(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNextClick(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { close(); });
    connect(txTip, &RichTextEdit::linkClicked, this, [this](int field) { OpenLink(txTip->FieldTag(field)); });
}

// With 3 tips and a stored index of 2, the third tip is read and 3 is stored. The next call finds
// 3 >= 3, reads the first tip and stores 1.
QString frmTipOfTheDay::GetNextTip(const ado::Connection& conCur, bool blnDeveSystem) {
    SessionState& s = Session();
    qint32& next = blnDeveSystem ? s.glngTipNextDeve : s.glngTipNextUser;
    try {
        ado::Recordset rs = openTips(conCur, blnDeveSystem);
        const long count = rs.RecordCount();
        if (count <= 0) {
            rs.Close();
            return QString();
        }
        // A stored index past the end (tips deleted meanwhile), or one that is not a
        // position at all, starts again at the first tip.
        qint32 index = next >= count || next < 0 ? 0 : next;
        // A newly opened recordset stands on its first row, so a relative move by the index lands
        // on the wanted tip.
        if (index > 0)
            rs.Move(index);
        const QString tip = modMain::ReadStringValue(&rs, QStringLiteral("qzTipOfTheDay"), QString(), false);
        // Stored only after the read, so an error in it leaves the position unchanged. A row with
        // an empty text still moves it on.
        next = index + 1;
        rs.Close();
        return tip;
    } catch (const vb::Error&) {
        return QString();
    }
}

void frmTipOfTheDay::CheckIfTipsExist(const ado::Connection& conCur, bool blnDeveSystem) {
    try {
        ado::Recordset rs = openTips(conCur, blnDeveSystem);
        Session().gbTipsExist = rs.RecordCount() > 0;
        rs.Close();
    } catch (const vb::Error&) {
        // No tips to read: none are offered.
    }
}

namespace {

void showNow(QWidget* form) {
    form->show();
    form->raise();
    form->activateWindow();
}

// Shows the tip the moment its owner is shown: no later, or it would take the focus from
// whatever the user has opened meanwhile.
class ShowWithOwner : public QObject {
public:
    // As a child of the form, the filter goes away with it if the form is deleted before the owner
    // is shown.
    ShowWithOwner(QWidget* form, QWidget* owner) : QObject(form), m_form(form) { owner->installEventFilter(this); }

protected:
    bool eventFilter(QObject* owner, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            // Removed first so that later shows of the owner don't bring the tip up again. The
            // object is still running its own handler, hence deleteLater, and the false result
            // lets the owner handle the event as usual.
            owner->removeEventFilter(this);
            showNow(m_form);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_form;
};

// Shown once the owner is on screen, above it.
void showOverOwner(QWidget* form, QWidget* owner) {
    if (owner && !owner->isVisible())
        new ShowWithOwner(form, owner);
    else
        showNow(form);
}

} // namespace

frmTipOfTheDay* frmTipOfTheDay::ShowForm(QWidget* frmParent, const ado::Connection& conCur, bool blnDeveSystem) {
    const QString tip = GetNextTip(conCur, blnDeveSystem);
    if (tip.isEmpty())
        return nullptr;
    const CLang& lang = modMain::Lang();
    auto* form = new frmTipOfTheDay(frmParent);
    // Applies to both ways of showing: a caller may use the returned pointer only until the window
    // closes, and after exec nothing is left to delete here.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowTitle(lang.GetLang(174));
    for (QPushButton* b : {form->cmdNext, form->cmdOk})
        applyCaptionFont(b);
    form->cmdNext->setText(lang.GetLang(175));
    form->cmdOk->setText(lang.GetLang(40));
    // An empty data font name falls back to the family the window already uses.
    QFont titleFont(lang.DefaultDataFont().isEmpty() ? form->font().family() : lang.DefaultDataFont());
    titleFont.setPointSize(16);
    form->txTitle->setFont(titleFont);
    form->txTitle->setPlainText(lang.GetLang(176) + QStringLiteral(" ..."));
    applyCaptionFont(form->chkTips);
    form->chkTips->setText(QLatin1Char('&') + lang.GetLang(177));
    form->chkTips->setChecked(!Session().gbTipsOff);
    form->DisplayTip(tip);
    // Needed by cmdNextClick, so it must be set before the window can be clicked.
    form->m_conn = conCur;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    if (Session().gbInteractive) {
        // At log-on the main window is not on screen yet: shown before it, the tip would
        // lie under it. It follows once the window is there.
        showOverOwner(form, frmParent ? frmParent->window() : nullptr);
        return form;
    }
    form->exec();
    return nullptr;
}

void frmTipOfTheDay::SetupTipControl() {
    txTip->setFocusPolicy(Qt::NoFocus);
    txTip->setEditMode(1);
}

// The control is set up again after the import, so it ends without focus and in the same edit mode
// whatever the import left behind.
void frmTipOfTheDay::DisplayTip(const QString& tip) {
    SetupTipControl();
    CHtml().qzImportHtmlFromMemory(txTip, QStringLiteral("<br>") + tip);
    SetupTipControl();
}

// When no text comes back, the tip on screen stays.
void frmTipOfTheDay::cmdNextClick() {
    const QString tip = GetNextTip(m_conn, Session().gbSystemMode);
    if (!tip.isEmpty())
        DisplayTip(tip);
}

// A target of blanks alone counts as none; any other goes to the launcher untrimmed.
void frmTipOfTheDay::OpenLink(const QString& markup) {
    const QString target = CHtml().LinkTarget(markup);
    if (target.trimmed().isEmpty())
        return;
    ui::WaitCursor wait;
    CShellExecute().LaunchShell(this, target, QStringLiteral("open"));
}

#include "moc_frmTipOfTheDay.cpp"
