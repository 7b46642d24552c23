/*
 * Builds one record form from the field rows of a catalog and runs it. EditRecord and NewRecord
 * both lead to open, which takes over the caller, the fonts and the read-only reason, lets
 * InitializeForm create and fill the controls, and then shows the window. The list aFieldInfo and
 * its count nFieldInfoCount are the shared state: buildRow, placeControl, describe and
 * InitFieldControl work on the entry at the count, in that order. Positions are worked out in
 * twips and become pixels when a widget gets its geometry. Closing passes through closeEvent, and
 * the destructor releases the form's key and hands on the forms it opened.
 */
#include "recordform/form/frmSingle.h"

#include "platform/widgets/common/WheelGuard.h"

#include "grid/CellPictures.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/LinkDialogs.h"
#include "richtext/MemoCommands.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/EventHooks.h"
#include "catalog/FieldDefaults.h"
#include "catalog/build/FormLayout.h"
#include "catalog/Placeholders.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "core/FieldKinds.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "grid/DropDownGridArray.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/ui/OwnedWindow.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Twips.h"
#include "recordform/editors/FieldSetup.h"
#include "recordform/form/FieldValues.h"
#include "recordform/form/FormBody.h"
#include "recordform/form/LinkCondition.h"
#include "recordform/form/TitlePanel.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QScrollArea>

using namespace modMain;

namespace recordform {

namespace {

// Stands in the window title until SetFormCaption replaces it, so a message raised while the form
// is being opened carries this text.
const QString kDesignCaption = QStringLiteral("Flat Edit Screen");
// In twips, like the catalog's positions, and not in pixels.
constexpr qint32 kTitleHeight = 600;

QRect px(const TwipRect& r) { return win::TwipsToPixels(QRect(r.left, r.top, r.width, r.height)); }

// Gives a copy of the session's font, so open can change its size without touching the session.
// Without a language object, or without that font in it, a default font of 9 points for captions
// or 8.25 for data is used.
StdFont sessionFont(bool caption) {
    const auto& lang = Session().goLang;
    const auto font = lang ? (caption ? lang->CaptionFont() : lang->DataFont()) : nullptr;
    if (font)
        return *font;
    StdFont f;
    f.Size = caption ? 9 : 8.25;
    return f;
}

bool isRightAlignedType(const QString& t) {
    return t == QLatin1String("N") || t == QLatin1String("C") || t == QLatin1String("R");
}

} // namespace

// Creates the fixed widgets once; what depends on the catalog is left to InitializeForm.
// ConnectToolbar and ConnectTabStrip use m_tlbSingle and m_tabStrip, so those must exist before
// the calls.
frmSingle::frmSingle(QWidget* owner) : QMainWindow(owner, Qt::Window), m_cycle(std::make_unique<RecordCycle>(*this)) {
    // An accepted close deletes the form, and that deletion is what ends the waiting loop in open.
    // The form must therefore live on the heap, and a plain pointer to it is no longer valid after
    // a close.
    setAttribute(Qt::WA_DeleteOnClose);
    widgets::KeepValuesFromWheel(this);
    setWindowTitle(kDesignCaption);
    m_body = new QWidget(this);
    setCentralWidget(m_body);
    m_imgCaption = new TitlePanel(m_body);
    m_tabStrip = new widgets::TabStrip(m_body);
    // The first tab is there from the start: ProcessTab gives it a caption for page 1 and adds a
    // new tab for a page above 1.
    m_tabStrip->addTab(QString(), QStringLiteral("Tab1"), 1);
    m_tabStrip->hide();
    m_picBox = new QScrollArea(m_body);
    m_picBox->setFrameShape(QFrame::NoFrame);
    // The page keeps the size InitializeForm gives it and is scrolled when the view is smaller,
    // instead of being stretched to the view.
    m_picBox->setWidgetResizable(false);
    m_page = new QWidget;
    m_picBox->setWidget(m_page);
    // Has to come after setWidget, which switches the automatic fill on for the widget it takes.
    m_page->setAutoFillBackground(false); // the body background shows through
    m_background = new BodyBackground(this);
    m_controls = std::make_unique<FormControls>(m_page);
    m_status = new widgets::PanelStatusBar(m_body);
    m_status->addPanel(QStringLiteral("HelpMessage"), 1000);
    m_status->setSpring(QStringLiteral("HelpMessage"));
    // The keys matter: a key beginning with a small s is a spacer of 200 twips, another is a panel
    // as wide as a button. open hides the panel by its key "Delete".
    const char* panels[] = {"Ok", "sp2", "Cancel", "sp3", "Apply", "sp4", "Delete", "sp5"};
    for (const char* key : panels) {
        const bool spacer = key[0] == 's';
        m_status->addPanel(QString::fromLatin1(key), spacer ? 200 : ButtonWidth);
    }
    // The order fixes the button numbers: 0 Ok, 1 Cancel, 2 Apply, 3 Delete. open and
    // CenterBottomButtons address the buttons by these numbers, so a new button must not shift
    // them.
    const char* captions[] = {"&Ok", "&Cancel", "&Apply", "&Delete"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), m_body);
        m_buttons[i]->setGeometry(win::TwipsToPixels(QRect(0, 0, ButtonWidth, 375)));
    }
    ConnectBottomButtons();
    // The two record buttons are children of the title panel, so they vanish with it when
    // InitializeForm hides it.
    m_cmdPrev = new QToolButton(m_imgCaption);
    m_cmdPrev->setArrowType(Qt::LeftArrow);
    m_cmdNext = new QToolButton(m_imgCaption);
    m_cmdNext->setArrowType(Qt::RightArrow);
    ConnectNavButtons();
    m_tlbSingle = new widgets::ToolbarManager(this);
    ConnectToolbar();
    ConnectTabStrip();
    connect(m_imgCaption, &TitlePanel::click, this, &frmSingle::imgCaption_Click);
    InstallKeyPreview();
}

frmSingle::~frmSingle() {
    dropKey();
    // Forms this one opened stay open after it is gone. Owned by it, they would go with it,
    // unasked, with what was typed into them, and hear their focus leave half destroyed:
    // they pass to this form's own owner, or stand alone.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // findChildren returns a list of its own, so changing parents inside the loop does not disturb
    // it. Only direct children are taken: a form opened by one of those stays with the form that
    // opened it.
    for (frmSingle* opened : findChildren<frmSingle*>(Qt::FindDirectChildrenOnly)) {
        // Qt hides a window when its parent changes, so the state is read first and a form that
        // was visible is shown again afterwards.
        const bool shown = opened->isVisible();
        if (owner)
            ui::SetOwner(opened, owner);
        else
            opened->setParent(nullptr, Qt::Window);
        if (shown)
            opened->show();
    }
    // They must not reach back to it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<frmSingle*>(w); other && other->m_frmCallingScreen == this)
            other->m_frmCallingScreen = nullptr;
}

QPushButton* frmSingle::button(int n) const { return n >= 0 && n < 4 ? m_buttons[n] : nullptr; }

// May be called more than once: clearing m_key makes the second call do nothing, as when open
// drops the key of a form without a record source and the destructor comes here again.
void frmSingle::dropKey() {
    // Only this form's own entry: a key it could not take belongs to another form.
    auto& running = Session().gcolRunning;
    if (!m_key.isEmpty() && running.Contains(m_key) && running.Item(m_key).data() == this)
        modMain::UnloadRunningForm(m_key);
    m_key.clear();
}

// UnloadForm decides whether the form may go. Ignoring the event keeps the window open and also
// keeps Qt from deleting the form.
void frmSingle::closeEvent(QCloseEvent* event) {
    if (!UnloadForm(event)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void frmSingle::EditRecord(const RecordFormOpen& request) { open(request, false); }

void frmSingle::NewRecord(const RecordFormOpen& request) { open(request, true); }

// The order matters: the record cycle is opened first, then the caller, the fonts and the
// read-only reason are stored, because InitializeForm and the methods below it read them while the
// controls are built. The window is shown only after the build and the script's begin event.
void frmSingle::open(const RecordFormOpen& request, bool adding) {
    m_bIsRunning = true;
    InitLoadFlags();
    // State 0 is a closed record source, which leaves nothing to edit. The key is released at once
    // because deleteLater waits for the event loop, and until then the form would still be listed
    // as running.
    if (request.rs.State() == 0) {
        ui::MsgBox(QStringLiteral("No table specified."), ui::vbExclamation, windowTitle());
        dropKey();
        deleteLater();
        return;
    }
    try {
        m_cycle->open(request.rs, adding);
        // A form opened from another one shares that form's instance id and begin time, so
        // placeholders filled in by expand use the same values in both. A form opened by itself
        // gets a new id and the present time.
        if (request.frmCallingScreen) {
            m_strFormInstance = request.strCurFormId;
            m_nBeginTime = request.nCurBeginTime;
        } else {
            m_strFormInstance = modMain::NewGUID();
            m_nBeginTime = vb::DateToSerial(QDateTime::currentDateTime());
        }
        m_frmParentShow = request.frmParentShow;
        m_frmCallingScreen = request.frmCallingScreen;
        m_callingForm = dynamic_cast<QObject*>(request.frmCallingScreen);
        m_grCallingGrid = request.grCallingGrid;
        if (auto* owner = qobject_cast<QWidget*>(request.frmParentShow); owner && owner != this)
            ui::SetOwner(this, owner);

        m_dataFont = sessionFont(false);
        m_captionFont = sessionFont(true);
        m_dataFontSize = FontSizeText(m_dataFont.Size);
        m_captionFontSize = FontSizeText(m_captionFont.Size);
        m_dataFont.Size = m_dataFontSize.toInt();
        m_captionFont.Size = m_captionFontSize.toInt();
        setFont(m_dataFont.toQFont());
        if (m_env) {
            m_imgCaption->setIcon(m_env->icoPicture());
            setWindowIcon(m_env->icoPicture());
        }
        // Records of a table without a key among the fields are shown, never changed: the
        // user reads why at the foot of the form.
        m_readOnlyReason = m_cycle->rsForm().ReadOnlyReason();
        // Must be settled before InitializeForm: InitFieldControl reads the same reason and makes
        // the record's own fields read-only.
        if (!m_readOnlyReason.isEmpty()) {
            m_buttons[2]->setEnabled(false);
            m_status->setText(QStringLiteral("HelpMessage"), m_readOnlyReason);
            m_status->setToolTip(QStringLiteral("HelpMessage"), m_readOnlyReason);
        }
        // Delete is disabled as well as hidden because CenterBottomButtons reads the enabled state
        // to lay out the row of buttons. A record still being added has no Delete either.
        if (adding || !m_env || !m_env->bAllowDelete() || !m_readOnlyReason.isEmpty()) {
            m_status->setPanelVisible(QStringLiteral("Delete"), false);
            m_buttons[3]->setVisible(false);
            m_buttons[3]->setEnabled(false);
        }
        InitializeForm();
        m_cycle->NoteLoadedRow();
        // The form's begin event comes after InitializeForm, so the begin events of the fields
        // have already run and the script finds the controls filled.
        if (m_env && m_env->scriptHost()) {
            ScriptContext ctx = scriptContext();
            bool bSet = false;
            QVariant v;
            m_env->qzEvents(adding ? EventHooks::On_BeginFormAdd : EventHooks::On_BeginFormChange, QString(), ctx,
                            false, bSet, v);
        }
    } catch (const vb::Error& e) {
        ui::ResetWait();
        ui::MsgBox((adding ? QStringLiteral("Error adding record.") : QStringLiteral("Error editing record.")) +
                       QLatin1Char('\r') + e.description(),
                   ui::vbCritical, windowTitle());
        return;
    }
    // Both ways of showing the form run this after show(), not before.
    auto finish = [this] {
        m_cycle->finishOpening();
        m_controls->RefreshTimePickers();
    };
    PlaceFloatingToolbars();
    // In an interactive session open returns at once and the form lives on by itself until it is
    // closed.
    if (Session().gbInteractive) {
        show();
        finish();
        activateWindow();
        // Typing goes to the first field at once.
        if (QWidget* first = m_controls->FirstInput())
            first->setFocus(Qt::TabFocusReason);
        return;
    }
    // A single-catalog start waits for its one form.
    setWindowModality(Qt::ApplicationModal);
    QPointer<frmSingle> self(this);
    QEventLoop loop;
    // The loop waits for the form's destruction and not for its hiding. The connection is made
    // before show(), so a close right after showing still ends the wait.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    finish();
    // When exec returns, this object is gone or going: nothing added after it may touch a member.
    loop.exec();
    Q_UNUSED(self);
}

// The record cycle's context, but with the form's record even before it opens and the window
// that showed the form as the parent.
ScriptContext frmSingle::scriptContext() {
    // In add mode rsCur stays as the shared context set it, and the form's record set is put in
    // only for an existing record.
    ScriptContext ctx = scriptContext(false);
    if (!m_cycle->bAddMode())
        ctx.rsCur = m_cycle->rsForm();
    ctx.frmParentShow = m_frmParentShow;
    return ctx;
}

// Fills the placeholders of a catalog text from the record, the calling form and this form.
// Without a catalog the text comes back unchanged. In add mode a null record is passed, so the
// values come from the other sources.
QString frmSingle::expand(const QString& text, modMain::ExpandMode mode, bool* complete) {
    if (!m_env)
        return text;
    catalog::CodeEnvFields fields(*m_env);
    ado::Recordset rs = m_cycle->GetCurrentRecordset();
    // A database target goes along only for SQL text on an open connection; other text is expanded
    // without one.
    std::optional<ado::SqlTarget> target;
    if (mode == modMain::ExpandMode::Sql && m_env->conn().State() == ado::adStateOpen)
        target = m_env->conn().Target();
    return modMain::ExpandPlaceholders(m_cycle->bAddMode() ? nullptr : &rs, m_frmCallingScreen, this, nullptr, text,
                                       m_strFormInstance, true, m_nBeginTime, &fields, mode, complete, target);
}

// Builds the form from the catalog in four stages: reset the lists and flags, create the controls
// row by row, size the window from the space they take, then set the tab order and access keys and
// connect the events. The later stages use the extents and counts left by the earlier ones, so
// they cannot change places.
void frmSingle::InitializeForm() {
    m_controls->counters = ControlCounters();
    m_controls->nFieldInfoCount = 0;
    m_controls->aFieldInfo.clear();
    m_controls->setCodeEnv(m_env.get());
    m_pickLists.clear();
    if (!m_oSizer)
        m_oSizer = std::make_unique<FormSizer>();
    m_bHasTabStrip = false;
    // Both flags go up before a control is created and filled, and this method does not lower them
    // again: open calls finishOpening once the form is shown.
    m_cycle->setIgnoreChange(true);
    m_cycle->setLoading(true);
    // While this is false InitFieldControl leaves new controls hidden and does not look for a
    // value that an amend-only field already holds.
    m_bFormBuilt = false;
    CreateToolbar();
    qint32 tabIndex = 0;
    // Tab numbers are dealt out in a fixed order: the title panel, the two containers, the fields
    // as buildRow creates them, and the bottom buttons last.
    m_imgCaption->setProperty("TabIndex", NextTabIndex(tabIndex));
    NextTabIndex(tabIndex); // picBox(0)
    NextTabIndex(tabIndex); // StatusBarBottom
    int currentPage = 0;
    bool tallPlaced = false;
    qint32 lowest = 0, rightmost = 0;
    try {
        if (m_env) {
            // Top is the index of the last row, so it belongs to the loop. The rows must be taken
            // in order, because the current page and the extents are carried from one row to the
            // next.
            for (int r = 0; r <= m_env->CatDet.Top(); ++r)
                buildRow(r, currentPage, tallPlaced, lowest, rightmost, tabIndex);
            m_env->IXDone();
        }
        // The title panel takes up room just when m_bNoToolbar is set, the same condition that
        // makes it visible below.
        const qint32 title = m_bNoToolbar ? kTitleHeight : 0;
        // ProcessTab leaves the strip's rectangle in a property, in twips, because the widget's
        // own geometry is in pixels. The fixed rectangle is used when no valid one was stored.
        const TwipRect strip = m_tabStrip->property("qzTwips").value<QRect>().isValid()
            ? TwipRect{m_tabStrip->property("qzTwips").toRect().x(), m_tabStrip->property("qzTwips").toRect().y(),
                       m_tabStrip->property("qzTwips").toRect().width(),
                       m_tabStrip->property("qzTwips").toRect().height()}
            : TwipRect{75, 0, 8275, 5045};
        FormSize size = ContentSize(rightmost, lowest, m_bHasTabStrip ? strip.height : 0, strip.top, title);
        // A form of a few short fields is still wide enough for its buttons and its title.
        size.width = std::max(size.width, MinimumFormWidth(m_bNoToolbar ? TitleTextWidth() : 0));
        const bool watermark = m_env && m_env->nBodyWatermarkId() > 0;
        const PageContainer pc = m_bHasTabStrip
            ? PlacePageContainerTab(strip)
            : PlacePageContainerNoTab(size.width, size.bottom, size.fullBottom, watermark, title);
        m_imgCaption->setVisible(m_bNoToolbar);
        m_imgCaption->setGeometry(win::TwipsToPixels(QRect(0, 0, size.width, kTitleHeight)));
        PlaceNavButtons();
        // The title panel sits above the fields; with tabs the strip's top already counts it.
        const qint32 shift = m_bHasTabStrip && m_bNoToolbar && strip.top < kTitleHeight ? kTitleHeight : 0;
        // With tabs, a shown title and a strip top of 0, shift is 600: strip and page box move
        // down together and m_scaleHeight grows by the same amount. A strip top of 600 gives no
        // shift. Without tabs it is 0 because PlacePageContainerNoTab was already given the title
        // height.
        if (m_bHasTabStrip) {
            m_tabStrip->setGeometry(px({strip.left, strip.top + shift, strip.width, strip.height}));
            // The strip and the page box are siblings that overlap; at the bottom of the stack the
            // strip cannot cover the fields.
            m_tabStrip->lower();
        }
        m_picBox->setGeometry(px({pc.box.left, pc.box.top + shift, pc.box.width, pc.box.height}));
        m_pageDesignSize = QSize(win::TwipsToPixels(pc.scrollWidth), win::TwipsToPixels(pc.scrollHeight));
        m_page->resize(m_pageDesignSize);
        m_scaleWidth = size.width;
        m_scaleHeight = size.height + shift;
        // The controls are still hidden at this point; this shows those of the selected page, or
        // of page 1 without tabs.
        ShowCurrentTabPage();
        if (m_bHasTabStrip)
            m_oSizer->AddNewSizableObj(m_tabStrip, true);
        m_oSizer->AddNewSizableObj(m_picBox, true);
        // The scale is fixed before the window is resized, because a resize reaches Form_Resize
        // through resizeEvent.
        m_oSizer->InitSizingScale(m_scaleWidth, m_scaleHeight);
        // The docked toolbar rows stand above the body.
        resize(win::TwipsToPixels(m_scaleWidth), win::TwipsToPixels(m_scaleHeight + DockedToolbarHeightHint()));
        for (QPushButton* b : m_buttons) {
            b->setFont(m_captionFont.toQFont());
            b->setProperty("TabIndex", NextTabIndex(tabIndex));
        }
        if (m_bHasTabStrip)
            m_tabStrip->setFont(m_captionFont.toQFont());
        m_controls->ApplyTabOrder();
        // Gathers the letters already taken, O, C, A and D from the bottom buttons and then those
        // of the tab captions, so that the fields' prompts can be given others.
        QString buttonKeys;
        for (QPushButton* b : m_buttons)
            buttonKeys += widgets::accessKeyOf(b->text());
        for (int t = 1; m_bHasTabStrip && t <= m_tabStrip->count(); ++t)
            if (const QChar key = widgets::accessKeyOf(m_tabStrip->caption(t)); !key.isNull())
                buttonKeys += key;
        m_controls->GiveUniqueAccessKeys(buttonKeys);
        CenterBottomButtons();
        PaintBackground();
        // Centres the form over its parent: a parent centred at 800, 500 puts a form of 600 by 400
        // at 500, 300.
        if (auto* owner = parentWidget()) {
            const QPoint c = owner->geometry().center();
            move(c.x() - width() / 2, c.y() - height() / 2);
        }
        // Connected after the controls have been filled, so the filling above does not arrive at
        // the handlers as if the user had typed it.
        ConnectFieldEvents();
        ConnectPictureImport();
        // From here on InitFieldControl shows a control of the selected page itself and lets an
        // amend-only field keep its value on a reload.
        m_bFormBuilt = true;
        SetFormCaption();
        // The memo editors are prepared once, even if the form is initialised again.
        if (!m_memo)
            InitMemoEditors();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error initializing form, ") + e.description(), ui::vbCritical, windowTitle());
    }
}

// Turns one catalog row into entries of aFieldInfo: the prompt if there is one, then the field's
// control, then its companions such as a pick button. nFieldInfoCount is the index of the entry
// being built and is raised when that entry is complete, since the methods called here look at the
// entry it names.
void frmSingle::buildRow(int r, int& currentPage, bool& tallPlaced, qint32& lowest, qint32& rightmost,
                         qint32& tabIndex) {
    const CCatDet& cd = m_env->CatDet;
    const CatDetRow& row = cd.row(r);
    // A page of 0 or less counts as page 1.
    const int page = std::max<qint32>(row.qzFieldTabDialogPage, 1);
    // A row of type F describes a tab and not a field: it makes no control and leaves the current
    // page as it is.
    if (row.qzFieldDataType == QLatin1String("F")) {
        ProcessTab(r, page, lowest, rightmost);
        return;
    }
    // Outside system mode an invisible row goes on: it gets its control, but no prompt.
    if (m_env->bSystemMode() && !row.qzVisibleInEdit)
        return;
    if (GetFieldKind(row.qzFieldDataType, row.qzFormatName) == kindNone &&
        GetFieldKind(row.qzstrPickReplNewFieldDataType, row.qzstrPickReplNewCellFormat) == kindNone)
        return; // no control to place: an unknown data type gets nothing
    // tallPlaced is kept per page and handed to LayoutClass. It starts afresh when the page number
    // rises; a row that goes back to a lower page does not reset it.
    if (page > currentPage)
        tallPlaced = false;
    currentPage = page;
    FormControls& f = *m_controls;
    const bool prompt = row.qzVisibleInEdit && row.qzPromptVisible;
    // The field's kind must be known before its prompt is placed, because the prompt's layout
    // class depends on it. With 4 entries in the list and a prompt to come, the field is worked
    // out at index 5 and index 4 is left for the prompt.
    const qint32 i = f.nFieldInfoCount + (prompt ? 1 : 0);
    UpdateFieldInfo(r, i, page);
    const qint32 k = f.aFieldInfo[size_t(i)].nKind;
    if (k == kindNone)
        return;
    const bool tallKind = k == kindMemo || k == kindOle || k == kindHtml || k == kindImage || k == kindImageLink;
    const qint32 c = LayoutClass(k, tallPlaced);
    // A control placed at a left of 0 or less does not count towards the size of the form.
    auto grow = [&](const TwipRect& rc) {
        if (rc.left > 0) {
            lowest = std::max(lowest, rc.top + rc.height);
            rightmost = std::max(rightmost, rc.left + rc.width);
        }
    };
    if (prompt) {
        // The resize below ends the list at the prompt's entry and cuts off the field's entry
        // behind it. The copy is written back at the count afterwards; if no label was made, it
        // lands where the prompt would have been.
        const EditFieldInfo saved = f.aFieldInfo[size_t(i)];
        const qint32 p = tallKind ? (c == 1 ? 0 : 3) : c;
        FormControl* label = nullptr;
        qint32 index = 0;
        f.PutControlOnPage(kindPrompt, label, index, page, tabIndex);
        if (label) {
            TwipRect out;
            placeControl(label, kindPrompt, index, r, p, out);
            const qint32 n = f.nFieldInfoCount;
            f.aFieldInfo.resize(size_t(n) + 1);
            // The last argument empties the entry, so the prompt's kind, text and alignment can be
            // set only after this call.
            describe(n, label, c, page, true, true);
            EditFieldInfo& fi = f.aFieldInfo[size_t(n)];
            fi.nKind = kindPrompt;
            fi.strPrompt = row.qzFieldPrompt;
            fi.bAlignRight = true;
            InitFieldControl(r, n, true);
            f.nFieldInfoCount = n + 1;
            grow(out);
        }
        f.aFieldInfo.resize(size_t(f.nFieldInfoCount) + 1);
        f.aFieldInfo[size_t(f.nFieldInfoCount)] = saved;
    }
    // An index and not a reference: the companions below resize the list, which may move its
    // entries.
    const qint32 fi = f.nFieldInfoCount;
    UpdateFieldInfo(r, fi, page);
    bool amendOnly = row.qzFieldAmendOnly;
    FormControl* ctl = nullptr;
    qint32 index = 0;
    f.PutControlOnPage(k, ctl, index, page, tabIndex);
    // Without a control the entry is taken off again and the count stays, so the next row uses the
    // same index.
    if (!ctl) {
        f.aFieldInfo.resize(size_t(fi));
        return;
    }
    m_env->IXAddNext(index, k, fi, row.qzFieldName, r);
    TwipRect out;
    placeControl(ctl, k, index, r, c, out);
    const qint32 q = c == 1 ? 0 : 3;
    // A companion has an entry of its own, so ShowTabPage shows and hides it with the page;
    // withPage false leaves a grid's find bar to its find button. The count is raised before the
    // entry is written and once more at the end of the row: a grid at 10 with its five companions
    // fills 11 to 15 and leaves the count at 16.
    auto companion = [&](const char* array, qint32 n, qint32 cls, bool withPage) {
        FormControl* comp = f.arrays().control(QString::fromLatin1(array), n);
        if (!comp)
            return;
        f.nFieldInfoCount += 1;
        f.aFieldInfo.resize(size_t(f.nFieldInfoCount) + 1);
        describe(f.nFieldInfoCount, comp, cls, page, withPage, true);
    };
    if (k == kindGrid) {
        amendOnly = true;
        describe(fi, ctl, c, page, true, false);
        companion("Combo1", index, 0, true);
        companion("cboFind", index, 0, false);
        companion("cboOperator", index, 0, false);
        companion("txtSearch", index, 0, false);
        companion("tlbMain", index, 0, true);
    } else {
        describe(fi, ctl, c, page, true, false);
        // An image field owns four option controls, numbered from its own index: image 2 has
        // fldImageOpt 8 to 11. A text field gets its pick button only when the entry names a
        // sub-catalog.
        if ((k == kindAlpha || k == kindFormattedAlpha) && f.aFieldInfo[size_t(fi)].nSubCatalogId >= 1)
            companion("fldStrButton", index, q, true);
        else if (k == kindOle)
            companion("cmdImportOLE", index, q, true);
        else if (k == kindHtml)
            companion("txMemoButtonBar", index, q, true);
        else if (k == kindImage)
            for (qint32 n = 0; n < 4; ++n)
                companion("fldImageOpt", 4 * index + n, q, true);
        else if (k == kindImageLink)
            companion("fldImageBrowse", index, q, true);
    }
    // Comes after describe, which sets the entry's nPickRecordset back to 0, and before
    // InitFieldControl, which turns the stored value into the displayed one.
    if (f.aFieldInfo[size_t(fi)].nPickLink > 0)
        OpenPickList(f.aFieldInfo[size_t(fi)].strPickDataSource, fi);
    InitFieldControl(r, fi, amendOnly);
    f.nFieldInfoCount += 1;
    grow(out);
}

// Names or adds the tab of one page and widens the extents so that the form has room for the
// strip. Only rows handled after this one are placed with m_bHasTabStrip set, so a tab's row has
// to stand before the fields it holds.
void frmSingle::ProcessTab(int r, int page, qint32& lowest, qint32& rightmost) {
    const CatDetRow& row = m_env->CatDet.row(r);
    // The strip's top counts only when the title is shown: a row at Y 600 with a height of 5000
    // reaches down to 5645 with the title and to 5045 without it.
    const qint32 width = row.qzFieldWidth, height = row.qzFieldHeight + 45, left = row.qzFieldX;
    const qint32 top = m_bNoToolbar ? row.qzFieldY : 0;
    const QString caption = expand(row.qzFieldPrompt);
    try {
        if (page == 1) {
            m_tabStrip->setCaption(1, caption);
            m_tabStrip->setVisible(true);
            const TwipRect t = TabStripRect({left, row.qzFieldY, width, row.qzFieldHeight}, m_bNoToolbar);
            // A negative left from the catalog becomes 75, the same left as in InitializeForm's
            // fixed rectangle.
            m_tabStrip->setProperty("qzTwips", QRect(left >= 0 ? t.left : 75, t.top, t.width, t.height));
            m_tabStrip->setToolTip(1, row.qzFieldDescription);
        } else {
            const int n = m_tabStrip->addTab(caption, QStringLiteral("Tab") + QString::number(page), page);
            m_tabStrip->setToolTip(n, row.qzFieldDescription);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error Adding Tab Strip:  ") + e.description(), ui::vbCritical, windowTitle());
    }
    lowest = std::max(lowest, top + height);
    rightmost = std::max(rightmost, left + width);
    m_bHasTabStrip = true;
}

// Fills entry i from a catalog row, lengthening the list if needed. When the row has both a
// sub-catalog and a pick replacement, the control shows a column of the pick list: name, type,
// format and length come from the replacement, while the row's own field name and kind are kept in
// strLinkFieldName and nStoredKind for the stored value.
void frmSingle::UpdateFieldInfo(int r, qint32 i, int page) {
    const CatDetRow& row = m_env->CatDet.row(r);
    auto& infos = m_controls->aFieldInfo;
    if (infos.size() <= size_t(i))
        infos.resize(size_t(i) + 1);
    EditFieldInfo& fi = infos[size_t(i)];
    const bool dropDown = row.qzSubCatalogId >= 1;
    const bool replace = dropDown && row.qzlngPickReplace >= 1;
    fi.strFieldName = replace ? row.qzstrPickReplNewFileField : row.qzFieldName;
    fi.strDataType = replace ? row.qzstrPickReplNewFieldDataType : row.qzFieldDataType;
    fi.strFormatName = replace ? row.qzstrPickReplNewCellFormat : row.qzFormatName;
    fi.strPickDataSource = dropDown ? row.qzstrPickDataSource : QString();
    fi.nPickLink = dropDown ? row.qzlngPickLink : 0;
    fi.nPickReplace = dropDown ? row.qzlngPickReplace : 0;
    fi.strLinkFieldName = replace ? row.qzFieldName : QString();
    // Three cases: the kind of the stored field when a list column replaces it, 0 for a pick field
    // without replacement, and kindNone for a plain field.
    fi.nStoredKind = replace ? GetFieldKind(row.qzFieldDataType, row.qzFormatName) : dropDown ? 0 : kindNone;
    fi.nMaxChars = replace ? row.qzlngPickReplFieldMax
                           : (!dropDown && row.qzFieldDataType == QLatin1String("A") ? row.qzFieldMaxChars : 0);
    fi.strPrompt = row.qzFieldPrompt;
    fi.bMustInput = row.qzMustInput;
    fi.nSubCatalogId = row.qzSubCatalogId;
    fi.vPickValue = QVariant();
    fi.bPickValueEmpty = true;
    fi.nPickRecordset = 0;
    fi.nKind = GetFieldKind(fi.strDataType, fi.strFormatName);
    fi.nPage = page;
    fi.strDescription = row.qzFieldDescription;
    fi.strDefaultValue = row.qzFieldDefaultValue;
    // qzNoChange protects existing records only, so the field can still be filled in while adding;
    // qzDisplayOnly holds in both modes. InitFieldControl may make more fields read-only later.
    fi.bReadOnly = (row.qzNoChange && !m_cycle->bAddMode()) || row.qzDisplayOnly;
    // Judged by the type chosen above, so a replaced field is aligned by the type of the list's
    // column.
    fi.bAlignRight = isRightAlignedType(fi.strDataType);
}

qint32 frmSingle::ShortCodeWidth(qint32 nKind, qint32 nMaxChars, bool bPickButton) const {
    // The design gives a box so many twips a character, at least the narrowest box: a
    // field of a few characters (a country's two letters, a three-digit code) would show
    // only part of its value once the frame and the margins are taken off. Such a box
    // holds its widest value whole.
    constexpr qint32 kShortCode = 6;
    // The 0 changes nothing, since placeControl takes the larger of this and the designed width. A
    // field of 3 characters is measured; one of 7 keeps its design.
    if ((nKind != kindAlpha && nKind != kindFormattedAlpha) || nMaxChars < 1 || nMaxChars > kShortCode)
        return 0;
    const QFontMetrics metrics(m_dataFont.toQFont());
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    // Measured with W, a wide letter, in the data font: a two-letter code needs the room of "WW"
    // plus the frame.
    const qint32 text = win::PixelsToTwips(frame + metrics.horizontalAdvance(QString(nMaxChars, QLatin1Char('W'))));
    return text + (bPickButton ? catalog::build::kPickButtonRoom : 0);
}

// Works out where a control and its companions go, then moves them. It reads the entry at
// nFieldInfoCount, so UpdateFieldInfo must have run for this row. The space taken goes back
// through out, which buildRow uses for the form's extents.
void frmSingle::placeControl(FormControl* ctl, qint32 nKind, qint32 nIndex, int r, qint32 nClass, TwipRect& out) {
    const CatDetRow& row = m_env->CatDet.row(r);
    const TwipRect designed = nKind == kindPrompt
        ? TwipRect{row.qzFieldPromptX, row.qzFieldPromptY, row.qzFieldPromptWidth, row.qzFieldPromptHeight}
        : TwipRect{row.qzFieldX, row.qzFieldY, row.qzFieldWidth, row.qzFieldHeight};
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(m_controls->nFieldInfoCount)];
    const bool sub = nKind != kindPrompt && fi.nSubCatalogId > 0;
    const bool watermark = m_env->nBodyWatermarkId() > 0;
    TwipRect wanted = designed;
    wanted.width = std::max(wanted.width, ShortCodeWidth(nKind, fi.nMaxChars, sub));
    const ControlDimensions d = SetControlDimensions(nKind, nIndex, wanted, sub, watermark, m_bHasTabStrip);
    out = d.out;
    // A refused size is reported and the control is neither moved nor given to the sizer. out has
    // been set by then, so the caller still counts its space.
    if (d.sizeRefused) {
        const TwipRect& c = d.placed.first().rect;
        ui::MsgBox(QStringLiteral("Error setting control dimensions for ") + ctl->Name() + QLatin1Char('\r') +
                       (c.width < 0 ? QStringLiteral("unable to set Width") : QStringLiteral("unable to set Height")) +
                       QLatin1Char('\r') + QStringLiteral("Invalid property value"),
                   ui::vbCritical, windowTitle());
        return;
    }
    for (const PlacedControl& p : d.placed) {
        // An empty array name means the control itself; a name and an index mean a companion,
        // which is skipped if it does not exist.
        FormControl* target = p.array.isEmpty() ? ctl : m_controls->arrays().control(p.array, p.index);
        if (!target)
            continue;
        TwipRect rc = p.rect;
        // A negative height asks for the control's present height. If the control reports none,
        // the widget's height in pixels is converted to twips.
        if (rc.height < 0) // keeps its design height
            rc.height = target->Height() > 0 ? target->Height() : target->widget()->height() * win::TwipsPerPixel;
        target->Move(rc.left, rc.top, rc.width, rc.height);
        registerWithSizer(target, nKind, nClass, p.array);
    }
}

// Copies the control's present place and size into entry i, so it must follow placeControl. For a
// companion the entry is emptied first, so nothing of another field stays in it; a main control
// keeps what UpdateFieldInfo wrote, apart from the pick state, which is cleared.
void frmSingle::describe(qint32 i, FormControl* ctl, qint32 nClass, qint32 page, bool showWithPage, bool companion) {
    EditFieldInfo& fi = m_controls->aFieldInfo[size_t(i)];
    if (companion) {
        fi = EditFieldInfo();
        fi.nStoredKind = kindNone;
        fi.nKind = kindNone;
    }
    fi.nWidth = ctl->Width();
    fi.nHeight = ctl->Height();
    fi.nTop = ctl->Top();
    fi.nLeft = ctl->Left();
    fi.nPage = page;
    fi.nLayoutClass = nClass;
    fi.vPickValue = QVariant();
    fi.bPickValueEmpty = true;
    fi.nPickRecordset = 0;
    fi.bShowWithPage = showWithPage;
    fi.strControlName = ctl->Name();
    fi.nControlIndex = ctl->Index();
}

namespace {

// A prompt stands right-aligned against its box: one wider than its label would lose its
// first letters ("ommand Word"). The label takes the room on its left, down to the page's
// edge, and only then do its letters get smaller, so that the prompt always shows whole.
void FitPrompt(QLabel* label) {
    // The first ampersand marks the access key and is not drawn, so it is left out of the
    // measurement.
    QString shown = label->text();
    if (const qsizetype amp = shown.indexOf(QLatin1Char('&')); amp >= 0)
        shown.remove(amp, 1);
    const auto need = [&](const QFont& font) { return QFontMetrics(font).horizontalAdvance(shown) + 2; };
    QFont font = label->font();
    if (need(font) <= label->width())
        return;
    // The right edge stays fixed. A label at x 20 with a width of 60 that needs 100 runs from 0 to
    // 80 and is still too narrow, so the loop below takes half a point off at a time until the
    // text fits or the size is down to 6 or less.
    const int right = label->x() + label->width();
    const int left = std::max(0, std::min(label->x(), right - need(font)));
    label->setGeometry(left, label->y(), right - left, label->height());
    for (qreal size = font.pointSizeF(); size > 6 && need(font) > label->width(); size -= 0.5)
        font.setPointSizeF(size - 0.5);
    label->setFont(font);
}

// A whole-number column holds only what its type holds: its box refuses the rest as it
// is typed, instead of the write failing on one engine and a later reader on the other.
void LimitToColumnType(FormControl* ctl, const ado::Recordset& rs, const QString& column) {
    auto* box = ctl ? ctl->as<widgets::NumberEdit>() : nullptr;
    if (!box)
        return;
    int type = ado::adEmpty;
    try {
        type = rs.Fields(column).Type();
    } catch (const std::exception&) {
        return; // a field the source does not hold keeps the box's own limits
    }
    double low = 0, high = 0;
    switch (type) {
        case ado::adTinyInt: low = -128, high = 127; break;
        case ado::adUnsignedTinyInt: low = 0, high = 255; break;
        case ado::adSmallInt: low = -32768, high = 32767; break;
        case ado::adInteger: low = -2147483648.0, high = 2147483647.0; break;
        // No limits are set for this type: they are doubles, which cannot hold the largest 64-bit
        // whole number exactly.
        case ado::adBigInt:
            // A column of whole numbers takes no fraction: a fraction stored would be shown rounded.
            box->setWholeNumbers(true);
            return;
        default: return;
    }
    box->setWholeNumbers(true);
    // The limits are only narrowed: a box allowing 10 to 1000 over an adUnsignedTinyInt column
    // ends at 10 to 255.
    box->setLimits(std::max(box->minValue(), low), std::min(box->maxValue(), high));
}

// A column the database numbers or computes takes nothing typed: its field is read-only
// whatever the catalog says, rather than dropping at the write what was typed there.
bool NumberedOrComputed(const ado::Recordset& rs, const QString& column) {
    try {
        return ado::NumberedOrComputed(rs, rs.Fields().IndexOf(column));
    } catch (const std::exception&) {
        return false; // a field the source does not hold is judged by the catalog alone
    }
}

// A field the record source no longer returns (its SQL, or a table under it, changed
// since the build) is left out of the write: its field takes no typing either.
bool GoneFromSource(const ado::Recordset& rs, const QString& column) {
    try {
        // A closed source proves nothing about its fields, so the field counts as gone only when
        // the source is open and lacks it.
        return rs.State() == ado::adStateOpen && rs.Fields().IndexOf(column) < 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Settles a control's state first (read-only, help, visibility) and then its value. The value
// comes from varOverride, from the expanded default when adding, or from the stored record; a
// script may replace it, and it is then turned into text, number or bytes for SetUpFieldControl.
// With an override the field's script event does not run. Prompts leave early, since they hold no
// value.
void frmSingle::InitFieldControl(int r, qint32 nInfo, bool bAmendOnly, bool bUseOverride, const QVariant& varOverride) {
    FormControl* ctl = m_controls->ControlOf(nInfo);
    if (!ctl)
        return;
    EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
    const CatDetRow& row = m_env->CatDet.row(r);
    QString step;
    try {
        if (fi.nKind == kindGrid) {
            ctl->setTag(QStringLiteral("0"));
            SetUpSubGrid(ctl->Index(), fi.nSubCatalogId);
        }
        // A pick list's field shows the list's own column, never one of the source.
        if (!fi.bReadOnly && fi.nPickReplace < 1 && fi.nKind != kindGrid && fi.nKind != kindPrompt &&
            fi.nKind != kindTab &&
            (!m_readOnlyReason.isEmpty() || NumberedOrComputed(m_cycle->rsForm(), fi.strFieldName) ||
             (!row.qzCalculated && GoneFromSource(m_cycle->rsForm(), fi.strFieldName))))
            fi.bReadOnly = true;
        // Enabled first and disabled again if read-only, so a control that is set up a second time
        // takes its present state.
        ctl->setEnabled(true);
        if (fi.bReadOnly) {
            step = QStringLiteral("unable to set enabled property");
            ctl->setEnabled(false);
        }
        if (fi.nKind != kindOle) {
            // The description serves two purposes: a number such as "120" becomes the help id and
            // leaves the tool tip empty, while other text becomes the tool tip and the id is 0.
            const QString desc = row.qzFieldDescription;
            bool numeric = false;
            const double id = desc.trimmed().toDouble(&numeric);
            if (fi.nKind != kindPrompt)
                ctl->setHelpContextID(numeric ? qint32(id) : 0);
            ctl->setWhatsThisHelpID(numeric ? qint32(id) : 0);
            ctl->setToolTipText(numeric ? QString() : desc);
        }
        // Shown with the selected page once built; a reload then shows nothing twice.
        ctl->setVisible(m_bFormBuilt && fi.bShowWithPage && fi.nPage == (m_bHasTabStrip ? m_tabStrip->selected() : 1));
        const bool adding = m_cycle->bAddMode();
        if (fi.nKind == kindPrompt) {
            if (auto* label = ctl->as<QLabel>()) {
                label->setText(PromptCaption(fi.strPrompt, row.qzMustInput, adding));
                label->setFont(m_captionFont.toQFont());
                label->setAlignment(Qt::AlignRight | Qt::AlignTop);
                FitPrompt(label);
            }
            return;
        }
        FieldSetupInput in;
        in.bAdding = adding;
        in.dataFont = m_dataFont;
        in.row = {row.qzDBZero,
                  row.qzMinimumValue,
                  row.qzMaximumValue,
                  row.qzblnCellFormatCalculator,
                  row.qzblnCellFormatSpin,
                  row.qzlngCellFormatSpinIncr};
        if (row.qzblnCellFormatSet)
            in.format = {true, row.qzstrCellFormatDispEdit, row.qzstrCellFormatInputMask, row.qzlngCellFormatDecimals};
        // Handed to NoteLoadedValue at the end: true when the value came from an override, a
        // default or a script, false when it is simply what the record holds.
        bool byLoad = bUseOverride;
        if (!bAmendOnly && fi.nKind != kindGrid) {
            // A field that shows a list's column is read from the record by its link field,
            // because the list's column is not what the record stores.
            const QString source = fi.nPickReplace >= 1 ? fi.strLinkFieldName : fi.strFieldName;
            QVariant raw;
            if (bUseOverride) {
                raw = varOverride;
            } else if (adding) {
                if (!fi.strDefaultValue.isEmpty())
                    raw = expand(fi.strDefaultValue);
            } else {
                raw = storedFieldValue(row, source);
            }
            bool present = bUseOverride || !modMain::IsBlank(raw);
            if (adding && !bUseOverride)
                byLoad = present;
            // The script is given the value found so far. Its answer counts only if it sets bSet,
            // and then even a blank value is taken as present.
            if (m_env->scriptHost() && !bUseOverride) {
                ScriptContext ctx = scriptContext();
                bool bSet = false;
                QVariant ret = raw;
                m_env->qzEvents(adding ? EventHooks::On_BeginFieldAdd : EventHooks::On_BeginFieldChange, source, ctx,
                                true, bSet, ret);
                // The context is a copy, so a calling screen changed by the script has to be
                // carried back to the form.
                m_frmCallingScreen = ctx.frmCallingScreen;
                if (bSet) {
                    raw = ret;
                    present = byLoad = true;
                }
            }
            QVariant display = displayFieldValue(fi, raw, present);
            const FieldDefault d = SetFieldDefault(display, fi.strDataType, m_cycle->bAddMode());
            in.value.bHasText = d.bText;
            in.value.strText = d.strText;
            in.value.bHasNumber = d.bNumber;
            in.value.dNumber = d.dNumber;
            in.value.bHasBytes = d.bValue;
            in.value.bytes = d.vValue.toByteArray();
        } else if (m_bFormBuilt && fi.nKind != kindGrid && fi.nKind != kindOle && fi.nKind != kindImage &&
                   fi.nKind != kindBlob) {
            // An amend-only field keeps what it holds when the record is loaded again.
            QVariant held = ReadControlValue(*m_controls, nInfo, true, 0);
            // During the first build this branch is not taken, because m_bFormBuilt is still
            // false: an amend-only field then starts without a value.
            const FieldDefault d = SetFieldDefault(held, fi.strDataType, false);
            in.value = {d.bText, d.strText, d.bNumber, d.dNumber, d.bValue, d.vValue.toByteArray()};
        }
        // The control is set up before LimitToColumnType, which reads the limits the box has by
        // then and narrows them to the column's type. A replaced pick field is left out, since it
        // shows the list's column.
        SetUpFieldControl(*m_controls, nInfo, in);
        if (fi.nPickReplace < 1)
            LimitToColumnType(ctl, m_cycle->rsForm(), fi.strFieldName);
        m_cycle->NoteLoadedValue(nInfo, byLoad);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with control ") + fi.strFieldName + QStringLiteral(" on page ") +
                       QString::number(fi.nPage) + QLatin1Char('\r') + step + QLatin1Char('\r') + e.description(),
                   ui::vbCritical, windowTitle());
    }
}

qint32 frmSingle::TitleTextWidth() {
    if (!m_env)
        return 0;
    // The record buttons stand at the panel's right end (PlaceNavButtons).
    constexpr int navButtons = 2 * 22 + 8 + 6;
    // Measures the text SetFormCaption will draw, with the same trailing space and title font, and
    // keeps 2 * 22 + 8 + 6 = 58 pixels free for the record buttons.
    return win::PixelsToTwips(m_imgCaption->WholeWidth(expand(m_env->strScreenName()) + QLatin1Char(' '),
                                                       TitleFont(m_captionFont), navButtons));
}

// Expands the screen name again on each call, so placeholders in it follow the values of the
// moment. The window title gets the application's title after the name; the panel shows the name
// alone.
void frmSingle::SetFormCaption() {
    const QString name = m_env ? expand(m_env->strScreenName()) : QString();
    setWindowTitle(name + QStringLiteral(" - ") + Session().gstrAppTitle);
    m_imgCaption->setCaption(name + QLatin1Char(' '));
    m_controls->setCaption(windowTitle());
    if (m_env)
        m_imgCaption->SetupFormTitle(*m_env, m_captionFont, m_bNoToolbar);
}

void frmSingle::CenterBottomButtons() {
    // The qualified name is needed: it picks the free function that works out the rectangles,
    // where the bare name would mean this method.
    const BottomButtons b = recordform::CenterBottomButtons(m_scaleWidth, m_scaleHeight, m_buttons[3]->isEnabled());
    for (const QString& key : b.hiddenPanels)
        m_status->setPanelVisible(key, false);
    m_status->setVisible(b.statusBarShown);
    m_status->setGeometry(px({0, m_scaleHeight - StatusBarHeight, m_scaleWidth, StatusBarHeight}));
    // Must stand in the order in which the constructor created the buttons.
    const TwipRect* rects[] = {&b.ok, &b.cancel, &b.apply, &b.del};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setGeometry(px(*rects[i]));
        // The buttons lie over the status bar, which is their sibling, and are raised so that the
        // bar does not cover them.
        m_buttons[i]->raise();
    }
}

void frmSingle::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// Builds a filter from up to three conditions, each compared with the present value of a form
// field named in strValue1 to strValue3. A value that cannot be read is reported and gives an
// empty text for that value; a failure outside the values gives an empty filter without a message.
QString frmSingle::BuildWhere(const QString& strFilter1, const QString& strValue1, const QString& strFilter2,
                              const QString& strValue2, const QString& strFilter3, const QString& strValue3) {
    try {
        // The record's own connection is preferred, then the catalog's, because its target decides
        // how the values are written as SQL.
        const ado::Connection conn = m_cycle->rsForm().State() != 0 ? m_cycle->rsForm().ActiveConnection()
            : m_env                                                 ? m_env->conn()
                                                                    : ado::Connection();
        const ado::SqlTarget target = conn.Target();
        const QString* values[] = {&strValue1, &strValue2, &strValue3};
        return BuildWhereCondition(strFilter1, strFilter2, strFilter3, [&](int n) {
            // Conditions are numbered from 1, the array from 0.
            const QString& field = *values[n - 1];
            try {
                qint32 kind = 0;
                const QVariant value = FindControlValue(field, kind, false);
                return WhereLiteral(kind, value, target);
            } catch (const std::exception& e) {
                ui::MsgBox(QStringLiteral("Error building edit filter for ") + field + QLatin1Char('\r') +
                               QString::fromUtf8(e.what()),
                           ui::vbExclamation, windowTitle());
                return QString();
            }
        });
    } catch (const std::exception&) {
        return QString();
    }
}

// Does not return: it raises an error that handlers for vb::Error can show with its text.
void frmSingle::notYet(const char* what) const {
    throw vb::Error(5, QStringLiteral("The record form cannot %1 yet.").arg(QString::fromLatin1(what)));
}

// Pages are counted from 1 and the tab bar from 0, so page 3 is tab 2 there. A form without tabs
// raises the same error as a page out of range.
void frmSingle::SetTabVisible(int nPage, bool bVisible) {
    if (!m_bHasTabStrip || nPage < 1 || nPage > m_tabStrip->count())
        throw vb::Error::subscriptOutOfRange();
    m_tabStrip->tabBar()->setTabVisible(nPage - 1, bVisible);
}

// Numbers and errors work as in SetTabVisible, but a disabled tab stays in sight and merely cannot
// be chosen.
void frmSingle::SetTabEnabled(int nPage, bool bEnabled) {
    if (!m_bHasTabStrip || nPage < 1 || nPage > m_tabStrip->count())
        throw vb::Error::subscriptOutOfRange();
    m_tabStrip->tabBar()->setTabEnabled(nPage - 1, bEnabled);
}

// Has to run before a record form is asked for through the factory. The new form has no owner yet
// and deletes itself when closed, so whoever receives it must not delete it after that.
void RegisterRecordForm() {
    modMain::SetRecordFormFactory([]() -> CommandRecordForm* { return new frmSingle; });
    richtext::RegisterLinkDialogs();
    richtext::RegisterMemoCommands();
    RichTextEdit::setPictureLoader([](const QByteArray& bytes) { return modMain::LoadPictureFromBytes(bytes); });
}

} // namespace recordform

#include "moc_frmSingle.cpp"
