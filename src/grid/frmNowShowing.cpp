/*
 * Keeps one reusable popup that lists the rows of a recordset under a form field and writes the
 * picked row's value into that field. ShowForm() binds and sizes the list, places the window and
 * selects the row matching the field's present value; in an interactive session it then returns
 * with the popup open, otherwise it blocks in a local event loop. PickIt() reads the replace or
 * link column, converts it with PickValue() and passes it to the host m_frmCur. Closing goes
 * through ClosePopup(), which hides the window and ends a modal wait, while unload() disposes of
 * the object.
 */
#include "grid/frmNowShowing.h"

#include "catalog/GridServices.h"
#include "catalog/SqlText.h"
#include "core/CLang.h"
#include "core/ColourHelpers.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "grid/DropDownGridArray.h"
#include "grid/GridRefresh.h"
#include "grid/GridSetup.h"
#include "grid/RecordChecks.h"
#include "grid/ViewDialogSupport.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/win/Keys.h"
#include "platform/win/Twips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace nowshowing {

// Converts a picked value to what the field kind stores. Blank or unconvertible input becomes 0
// for numbers and dates, and blank becomes false for kind 5 and an empty string for the text
// kinds. A kind not listed yields a default PickWrite; PickIt() writes only when the writes flag
// is set.
PickWrite PickValue(int kind, const QVariant& value) {
    const bool blank = modMain::IsBlank(value);
    auto number = [&] { return QVariant(!blank && vb::IsNumeric(value) ? vb::CDbl(value) : 0.0); };
    // Dates of every kind, texts holding a date included, become serial numbers.
    auto date = [&] { return QVariant(!blank && vb::IsDate(value) ? vb::DateToSerial(vb::CDate(value)) : 0.0); };
    switch (kind) {
        case 1:
        case 6: return {true, PickHost::Value, number()};
        case 11: return {true, PickHost::Colour, number()};
        case 2:
        case 8:
        case 10: return {true, PickHost::Value, date()};
        case 5: {
            // Non-blank counts as true unless it is numerically zero or the word False in any
            // case: "0" and " false " give false, "2" and "no" give true.
            bool on = !blank;
            if (on && vb::IsNumeric(value))
                on = vb::CDbl(value) != 0;
            else if (on && value.toString().trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                on = false;
            return {true, PickHost::Value, on};
        }
        case 0:
        case 3:
        case 4:
        case 9:
        case 12:
        case 14:
        case 15: return {true, PickHost::Text, blank ? QString() : vb::CStr(value)};
        default: return {};
    }
}

// Builds a prefix match, so typing ab on a field Code asks for [Code] LIKE the literal made from
// ab*. An empty text gives an empty filter, which in ADO lists every row again.
QString FindFilter(const QString& firstField, const QString& text) {
    if (text.isEmpty())
        return QString();
    bool unusable = false;
    QVariant pattern = text + QLatin1Char('*');
    QString literal;
    modMain::FormatCriteriaLiteral(0, unusable, pattern, literal);
    return QLatin1Char('[') + firstField + QStringLiteral("] LIKE ") + literal;
}

// Flips the popup above the field when it would pass the bottom. With a field bottom of 9000,
// field height 300, popup height 4000 and work height 12000, 13000 is too low, so top becomes 9000
// - 4000 - 300 = 4700 and the popup ends at 8700, the field's upper edge. Too far right, it is
// moved left until its right edge meets the work area's.
QPoint PlaceUnderField(int fieldLeft, int fieldBottom, int fieldHeight, int width, int height, int workWidth,
                       int workHeight, int monitors) {
    int left = fieldLeft, top = fieldBottom;
    // With several monitors the work area says nothing about the field's own screen.
    if (monitors == 1) {
        if (top + height > workHeight)
            top = std::max(0, top - height - fieldHeight);
        if (left + width > workWidth)
            left = workWidth - width;
    }
    return {left, top};
}

int FindCondition(int code) { return code == 4 ? widgets::FindBeginsWith : widgets::FindEqual; }

} // namespace nowshowing

namespace {

// Both pointers clear themselves when their object is destroyed. A null g_popup makes instance()
// build a new window; a null g_modalLoop means that no ShowForm() is waiting.
QPointer<frmNowShowing> g_popup;
QPointer<QEventLoop> g_modalLoop;

int twips(int px) { return win::PixelsToTwips(px); }
int pixels(int tw) { return win::TwipsToPixels(tw); }

} // namespace

frmNowShowing& frmNowShowing::instance() {
    if (!g_popup)
        g_popup = new frmNowShowing;
    return *g_popup;
}

void frmNowShowing::unload() {
    frmNowShowing* popup = g_popup.data();
    if (!popup)
        return;
    // Forgotten before it is closed, so a call to instance() from here on builds a new popup even
    // while this one still awaits its deferred deletion.
    g_popup.clear();
    const bool inUse = popup->m_picking || g_modalLoop;
    popup->ClosePopup();
    if (inUse) // its own pick or modal wait is still running below this call
        popup->deleteLater();
    else
        delete popup;
}

qint64 frmNowShowing::clock() {
    // A monotonic clock that never reads 0, the value of "closed some other way".
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // The offset keeps readings at 1000000 or more: a popup deactivated 40 ms after the first
    // reading stores about 1000040, never the 0 that ClosePopup() writes.
    return started.elapsed() + 1000000;
}

frmNowShowing::frmNowShowing() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    // Closing the window only hides it, so the shared object can be shown again for the next
    // field.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(pixels(6270), pixels(4710));
    m_grids = std::make_unique<DropDownGridArray>(this);
    widgets::GridControl* grid = grDD();
    grid->setParent(this);
    txtFind = new QLineEdit(this);
    viewdlg::place(txtFind, 360, 120, 2655, 375);
    picSearch = new QLabel(this);
    picSearch->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
    viewdlg::place(picSearch, 0, 120, 255, 255);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(true);
    cmdClose = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    viewdlg::place(cmdClose, 120, 3840, 1095, 375);
    viewdlg::place(cmdCancel, 1320, 3840, 1095, 375);
    connect(cmdClose, &QPushButton::clicked, this, &frmNowShowing::PickIt);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNowShowing::ClosePopup);
    connect(txtFind, &QLineEdit::textChanged, this, &frmNowShowing::filterList);
    // The line edit gets its keys before this window does; the filter lets Escape and F4 close the
    // popup from there.
    txtFind->installEventFilter(this);
    // A click chooses a row, as in any list with Ok and Cancel; a double click picks it.
    connect(grid, &widgets::GridControl::dblClick, this, &frmNowShowing::PickIt);
    connect(grid, &widgets::GridControl::keyDown, this, [this](int key, int) {
        if (key == win::vbKeyEscape)
            ClosePopup();
        else if (key == win::vbKeyRight || key == win::vbKeyTab || key == win::vbKeyReturn)
            PickIt();
    });
    // vbKeyF1 + 3 is F4, as the function key codes are consecutive.
    connect(grid, &widgets::GridControl::keyUp, this, [this](int key, int) {
        if (key == win::vbKeyEscape || key == win::vbKeyF1 + 3)
            ClosePopup();
    });
    connect(grid, &widgets::GridControl::rowFormat, this,
            [grid](widgets::GridRowData& row) { modMain::FormatColorCells(*grid, row); });
    connect(grid, &widgets::GridControl::error, this, [](const QString& text, bool* showMessage) {
        *showMessage = false;
        ui::MsgBox(text, ui::vbExclamation, ui::applicationTitle());
    });
}

frmNowShowing::~frmNowShowing() = default;

widgets::GridControl* frmNowShowing::grDD() const { return m_grids->item(0); }

// On return rsData holds a clone of the list, or is empty when the grid ended up without an open
// recordset, in which case nothing is shown. In an interactive session the pick comes later,
// through PickIt(), so the host, field and column numbers are kept in members.
void frmNowShowing::ShowForm(PickHost* frmCur, cCodeEnv& oEnv, catalog::RecordForm*& frmCallingScreen,
                             const ado::Recordset* rsCur, const QString& strCallingFieldName, int intCallingFieldIndex,
                             int lngDD, long lngLinkCol, long lngReplaceCol, long nDropDownCat,
                             const QString& strDataSource, const QString& strFormInstance, double nCurBeginTime,
                             std::optional<ado::Recordset>& rsData) {
    m_frmCur = frmCur;
    m_fieldName = strCallingFieldName;
    m_fieldIndex = intCallingFieldIndex;
    m_linkCol = lngLinkCol;
    m_replaceCol = lngReplaceCol;
    const CLang& lang = modMain::Lang();
    cmdCancel->setText(lang.GetLang(41));
    cmdClose->setText(lang.GetLang(40));
    viewdlg::applyCaptionFont(cmdCancel);
    viewdlg::applyCaptionFont(cmdClose);
    viewdlg::applyDataFont(txtFind);

    widgets::GridControl& grid = *grDD();
    const int maxWidth = frmCur && frmCur->formWindow() ? twips(frmCur->formWindow()->width()) : twips(600);
    catalog::RecordForm* form = frmCur ? frmCur->recordForm() : nullptr;
    // Element 0 of the grid array, the same one grDD() returns.
    int member = 0;
    bool popUp = true;
    modMain::SetupGridFromRecordset(nDropDownCat, lngDD, *m_grids, member, maxWidth, form, popUp, rsCur,
                                    frmCallingScreen, strDataSource, lngLinkCol, lngReplaceCol, oEnv, strFormInstance,
                                    nCurBeginTime, nullptr, -1);
    // A read-only list: no group-by box; continuous scrolling, headers, several rows selectable.
    widgets::GridOptions& o = grid.options();
    o.groupByBoxVisible = false;
    o.continuousScroll = true;
    o.columnHeaders = true;
    o.multiSelect = true;
    o.allowEdit = false;
    o.allowAddNew = false;
    o.allowDelete = false;
    grid.applyOptions();
    modMain::RefreshGrid(grid, modMain::RefreshRequery);
    modMain::SizeDropDownToColumns(grid, maxWidth);

    const std::optional<ado::Recordset> rs = grid.adoRecordset();
    if (!rs || rs->State() == ado::adStateClosed) {
        ui::MsgBox(QStringLiteral("List Lost"), ui::vbCritical, ui::applicationTitle());
        rsData.reset();
        return;
    }
    // Stays -1 if the count fails; ADO also reports -1 when it cannot tell the number of rows.
    long count = -1;
    try {
        count = rs->RecordCount();
    } catch (const vb::Error&) {
        // Count unknown: the find box shows, as for a long list.
    }
    // 15 rows show no find box, 16 do.
    const bool find = count < 0 || count > 15;
    // An ADO clone has its own position and filter, so typing in the find box does not narrow the
    // caller's recordset.
    rsData = rs->Clone();

    const int extra = find ? 45 : 30;
    // Height reserved above the grid; layoutControls() reads it on each resize, and 0 puts the
    // grid at the top edge.
    m_findBand = find ? twips(txtFind->height()) + 30 : 0;
    // Read before the window is resized, since layoutControls() then stretches the grid to the
    // window and its own size is gone.
    const int W = twips(grid.width()), H = twips(grid.height());
    {
        // Clearing the text left from the last field would otherwise run filterList() on the new
        // list.
        const QSignalBlocker quiet(txtFind);
        txtFind->clear();
    }
    if (find) {
        picSearch->move(0, pixels(60));
        txtFind->setGeometry(picSearch->width(), 0,
                             std::min(txtFind->width(), pixels(W) - picSearch->width() - picSearch->x()),
                             txtFind->height());
    }
    picSearch->setVisible(find);
    txtFind->setVisible(find);
    const int statusHeight = std::max(StatusBar1->sizeHint().height(), pixels(375));
    resize(pixels(W + extra + 75), statusHeight + pixels(H + m_findBand + 100));
    // Called directly because Qt holds back the resize event of a hidden window until it is shown.
    // Placement comes after, as it needs the final size.
    layoutControls();
    placeUnderField();

    // On the field's present value: a text field showing a replace column tries it whole first.
    const int column = m_replaceCol >= 1 ? int(m_replaceCol) : int(m_linkCol);
    if (frmCur) {
        const QVariant present = frmCur->fieldValue(m_fieldName, m_fieldIndex);
        int row = 0;
        // Equality goes first so that a longer entry does not win: for a present value AB, a
        // prefix search could stop at ABC although AB is also listed.
        if (m_fieldName.compare(QLatin1String("fldStr"), Qt::CaseInsensitive) == 0 && m_replaceCol > 0)
            row = grid.findRow(column, nowshowing::FindCondition(0), present);
        if (row == 0)
            row = grid.findRow(column, nowshowing::FindCondition(4), present);
        // Row 0 means not found; the current row is then left alone.
        if (row > 0)
            grid.setRow(row);
    }

    if (Session().gbInteractive) {
        show();
        // A window manager places a new window where it likes: under the field again.
        placeUnderField();
        raise();
        activateWindow();
        ui::DoEvents();
    } else {
        setWindowModality(Qt::ApplicationModal);
        show();
        placeUnderField();
        QEventLoop loop;
        // Lets ClosePopup() end the wait. The loop lives on this stack frame, and the guarded
        // pointer clears when it goes.
        g_modalLoop = &loop;
        loop.exec();
        // The window is reused, so the modality must not carry over to a later interactive show.
        setWindowModality(Qt::NonModal);
    }
}

// The grid fills the space between the find band and the status bar, and the buttons lie over the
// status bar's left part, which is why they are raised last.
void frmNowShowing::layoutControls() {
    widgets::GridControl* grid = grDD();
    const int band = pixels(m_findBand);
    const int statusHeight = std::max(StatusBar1->sizeHint().height(), pixels(375));
    grid->setGeometry(0, band, std::max(0, width()), std::max(0, height() - statusHeight - band));
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // 2880 is two buttons of 1440 side by side; in a narrower window they keep the width they
    // have.
    const bool narrow = twips(width()) < 2880;
    const int okWidth = narrow ? cmdClose->width() : pixels(1440);
    const int cancelWidth = narrow ? cmdCancel->width() : pixels(1440);
    cmdClose->setGeometry(0, height() - pixels(330), okWidth, pixels(330));
    cmdCancel->setGeometry(okWidth, height() - pixels(330), cancelWidth, pixels(330));
    cmdCancel->raise();
    cmdClose->raise();
}

// Without an editor widget the window stays where it is. Pixels are converted to twips for
// PlaceUnderField() and back for move().
void frmNowShowing::placeUnderField() {
    QWidget* editor = m_frmCur ? m_frmCur->fieldEditor(m_fieldName, m_fieldIndex) : nullptr;
    if (!editor)
        return;
    // The editor's own corner: window managers here give no caption or frame metrics to add.
    const QPoint corner = editor->mapToGlobal(QPoint(0, editor->height()));
    int left = 0, top = 0, workWidth = 0, workHeight = 0;
    modMain::GetWorkArea(left, top, workWidth, workHeight);
    const QPoint at =
        nowshowing::PlaceUnderField(twips(corner.x()), twips(corner.y()), twips(editor->height()), twips(width()),
                                    twips(height()), workWidth, workHeight, int(QGuiApplication::screens().size()));
    move(pixels(at.x()), pixels(at.y()));
}

// Gives the milliseconds since losing activation closed the popup for this very field, or -1 for
// another field. After a pick or Escape m_deactivated is 0, so the result is at least 1000000,
// which reads as long ago; a small result means that it closed just now.
qint64 frmNowShowing::TimeDown(int intCallingIndex, const QString& strCallingField) const {
    if (strCallingField != m_fieldName || intCallingIndex != m_fieldIndex)
        return -1;
    return clock() - m_deactivated;
}

void frmNowShowing::PickIt() {
    // Tells unload() that this call is still on the stack; restored on every exit, exceptions
    // included.
    const QScopedValueRollback picking(m_picking, true);
    widgets::GridControl& grid = *grDD();
    try {
        // With no current row the first one is picked; an empty list closes the popup and writes
        // nothing.
        const int row = grid.row() > 0 ? grid.row() : (grid.rowCount() > 0 ? 1 : 0);
        if (row <= 0 || !m_frmCur) {
            ClosePopup();
            return;
        }
        const widgets::GridRowData data = grid.rowData(row);
        QVariant value = QString();
        // A replace column takes precedence over the link column. With neither, the value stays an
        // empty string, which PickValue() treats as blank.
        if (m_replaceCol <= 0) {
            if (m_linkCol > 0)
                value = data.value(int(m_linkCol));
        } else {
            value = data.value(int(m_replaceCol));
        }
        const int kind = m_frmCur->fieldKind(m_fieldName, m_fieldIndex);
        const nowshowing::PickWrite w = nowshowing::PickValue(kind, value);
        if (w.writes)
            m_frmCur->setField(m_fieldName, m_fieldIndex, w.target, w.value);
        // Done before the host is handed the recordset in ProcessPickit(), so that it does not get
        // one out of step with the grid.
        modMain::SyncRecordsetToGrid(grid);
        if (std::optional<ado::Recordset> rs = grid.adoRecordset())
            m_frmCur->ProcessPickit(m_fieldIndex, kind, *rs);
        if (Session().gbInteractive)
            if (QWidget* editor = m_frmCur->fieldEditor(m_fieldName, m_fieldIndex))
                editor->setFocus();
        // Comes last so that m_deactivated ends at 0 even if moving the focus has deactivated the
        // popup: a pick must not look like a click elsewhere to TimeDown().
        ClosePopup();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Pick it error.\r") + e.description(), ui::vbCritical, ui::applicationTitle());
    }
}

// Hides first and zeroes m_deactivated after, so the zero stands whatever events hiding sets off.
// Calling it on a closed popup changes nothing more.
void frmNowShowing::ClosePopup() {
    hide();
    m_deactivated = 0;
    if (g_modalLoop)
        g_modalLoop->quit();
}

void frmNowShowing::filterList(const QString& text) {
    widgets::GridControl& grid = *grDD();
    std::optional<ado::Recordset> rs = grid.adoRecordset();
    if (!rs)
        return;
    try {
        // Matches on the recordset's first field, whichever column the pick will return.
        rs->setFilter(nowshowing::FindFilter(rs->Fields(0).Name(), text));
    } catch (const vb::Error&) {
        // A find text the filter refuses leaves the list as it was filtered before.
    }
    // Also reached after a refused filter, so the grid is bound again in both cases.
    modMain::BindGridRecordset(grid, *rs);
    // The first row found is the one Enter picks, from the find box as from the list.
    if (grid.row() <= 0 && grid.rowCount() > 0)
        grid.setRow(1);
}

bool frmNowShowing::event(QEvent* e) {
    // The visibility test skips the deactivation caused by hiding the window itself, which would
    // mark a pick or Escape as a loss of activation.
    if (e->type() == QEvent::WindowDeactivate && isVisible()) {
        ClosePopup();
        // Set after ClosePopup(), which has just zeroed it.
        m_deactivated = clock();
    }
    return QWidget::event(e);
}

bool frmNowShowing::eventFilter(QObject* o, QEvent* e) {
    // Only watches: the event goes on to the line edit as usual.
    if (o == txtFind && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F4)
            ClosePopup();
    }
    return QWidget::eventFilter(o, e);
}

// Receives keys that the focused child leaves unhandled. A line edit passes Enter on, so Enter in
// the find box picks the row filterList() made current.
void frmNowShowing::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
        case Qt::Key_F4: ClosePopup(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: PickIt(); return;
        default: QWidget::keyPressEvent(e);
    }
}

void frmNowShowing::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutControls();
}

#include "moc_frmNowShowing.cpp"
