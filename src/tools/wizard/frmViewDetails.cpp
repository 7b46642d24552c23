/*
 * Lists the import's messages in a grid and prints them through a preview window. ShowForm is the
 * way in: it creates the window, wraps the model in a MessageRows source, hands that to the grid
 * and shows the result. The rows are not copied; the grid asks the source, which asks the model.
 * Each resize lays out the strip, grid and status bar and then fits the space for the message text
 * to the new width. Window and row source hold separate references to the model, and the preview
 * is closed along with the list.
 */
#include "tools/wizard/frmViewDetails.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "platform/widgets/grid/GridRowSource.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/Twips.h"
#include "reports/frmPrintPreview.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/WizardSettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QStatusBar>
#include <QStyle>

namespace qzWizardDB {
namespace {

// The model's messages as rows of table, column and message, read when the grid asks.
class MessageRows : public widgets::GridRowSource {
public:
    // The parent owns this object, while the model is shared, so the model lives at least as long
    // as the rows that read it.
    MessageRows(std::shared_ptr<CMenu> menu, QObject* parent)
        : widgets::GridRowSource(parent), m_menu(std::move(menu)) {}
    // ErrTop is the index of the last message: -1 gives 0 rows, 4 gives 5. A null model also
    // counts as empty, which is what keeps value from being asked for a row without one.
    int rowCount() const override { return m_menu ? m_menu->ErrTop() + 1 : 0; }
    int fieldCount() const override { return 3; }
    // The names match the data fields set on the grid's columns. The index is not checked and must
    // be 0 to 2.
    QString fieldName(int field) const override {
        static const char* names[] = {"TargetTbl", "TargetCol", "DetailMsg"};
        return QString::fromLatin1(names[field]);
    }
    int fieldType(int) const override { return 202; }
    QVariant value(int row, int field) const override {
        QString message, table, column;
        // The model hands out message, table, column; the fields run table, column, message. The
        // next line does the reordering.
        m_menu->GetErrDetails(row, message, table, column);
        return field == 0 ? table : field == 1 ? column : message;
    }
    // The row number itself serves as bookmark; a double holds any int exactly, so rowOfBookmark
    // gets the same row back.
    double bookmark(int row) const override { return row; }
    int rowOfBookmark(double bookmark) const override { return int(bookmark); }
    bool setValue(int, int, const QVariant&, QString* error) override {
        if (error)
            *error = QStringLiteral("The message list is read-only.");
        return false;
    }
    bool readOnly() const override { return true; }

private:
    std::shared_ptr<CMenu> m_menu;
};

// In twips; the gap is the space between the button strip and the grid.
constexpr int kToolbarHeight = 630, kStatusHeight = 255, kGap = 15;
constexpr int kPreviewLines = 6; // the most a message shows under its row

} // namespace

frmViewDetails::frmViewDetails(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmViewDetails"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("View Details"));
    setFont(LibraryFont());
    resize(win::TwipsToPixels(7470), win::TwipsToPixels(5850));
    tlbMain = new widgets::ButtonStrip(this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlbMain->addButton(QStringLiteral("Print"), widgets::StripStyle::Plain, QStringLiteral("Print ..."));
    tlbMain->setToolTip(QStringLiteral("Print"), QStringLiteral("Print the current list of items."));
    tlbMain->addButton(QStringLiteral("Close"), widgets::StripStyle::Plain, QStringLiteral("Close"));
    tlbMain->setToolTip(QStringLiteral("Close"), QStringLiteral("Close this window."));
    connect(tlbMain, &widgets::ButtonStrip::buttonClick, this, &frmViewDetails::toolbarClick);

    grDetails = new widgets::GridControl(this);
    grDetails->setObjectName(QStringLiteral("grDetails"));
    widgets::GridLayout& layout = grDetails->layout();
    // Hidden as a column because the table's name heads its group instead; the message is hidden
    // further down because it appears as preview text under its row.
    layout.addColumn(QStringLiteral("TargetTbl"), QStringLiteral("Table"))->setVisible(false);
    layout.addColumn(QStringLiteral("TargetCol"), QStringLiteral("Column"));
    layout.addColumn(QStringLiteral("DetailMsg"), QStringLiteral("Message"))->setVisible(false);
    // Grid columns count from 1. Their keys are the field names of MessageRows, so the key doubles
    // as the data field; renaming one side alone leaves a column without data.
    for (int i = 1; i <= 3; ++i)
        grDetails->column(i)->setDataField(grDetails->column(i)->key());
    widgets::GridOptions& o = grDetails->options();
    o.previewColumn = QStringLiteral("DetailMsg");
    o.previewLines = kPreviewLines;
    o.allowEdit = false;
    o.allowDelete = false;
    o.allowAddNew = false;
    o.multiSelect = true;
    o.automaticSort = true;
    o.recordNavigator = true;
    o.allowRowSizing = true;
    o.continuousScroll = true;
    grDetails->applyOptions();
    // Groups by column 1, TargetTbl, so the columns must have been added before this.
    grDetails->addGroup(1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
}

frmViewDetails::~frmViewDetails() {
    // The preview belongs to this list: it goes with it.
    if (m_preview)
        m_preview->close();
}

reports::frmPrintPreview* frmViewDetails::preview() const { return m_preview; }

frmViewDetails* frmViewDetails::ShowForm(QWidget* frmParent, const std::shared_ptr<CMenu>& objParent) {
    auto* w = new frmViewDetails(frmParent);
    w->m_menu = objParent;
    // Parented to the window, so the row source goes when the window does.
    w->m_rows = new MessageRows(objParent, w);
    w->grDetails->setRecordset(w->m_rows);
    if (objParent && objParent->ErrTop() >= 0)
        w->grDetails->rebind();
    // The grid gets its laid-out width with the resize event that comes with show; resizeEvent
    // then repeats this fit with the right number.
    w->fitPreviewLines();
    if (frmParent)
        w->move(frmParent->geometry().center() - w->rect().center());
    w->show();
    return w;
}

void frmViewDetails::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int toolbar = win::TwipsToPixels(kToolbarHeight), status = win::TwipsToPixels(kStatusHeight);
    tlbMain->setGeometry(0, 0, width(), toolbar);
    StatusBar1->setGeometry(0, height() - status, width(), status);
    const int top = toolbar + win::TwipsToPixels(kGap);
    // With 15 twips to the pixel a height of 390 gives a strip of 42, a gap of 1 and a status bar
    // of 17, so the grid gets 390 - 43 - 17 = 330. A window lower than its bars gives 0 and not a
    // negative height.
    grDetails->setGeometry(0, top, width(), std::max(0, height() - top - status));
    fitPreviewLines();
}

// Rows are as tall as the longest message needs at this width, up to the most a message
// shows: six empty lines under every one-line message made the list mostly blank.
void frmViewDetails::fitPreviewLines() {
    // Nothing to measure without messages. This also covers a resize after closeEvent has dropped
    // the model.
    if (!m_menu || m_menu->ErrTop() < 0)
        return;
    const widgets::GridOptions& o = grDetails->layout().options;
    const QFontMetrics metrics(o.font);
    // The text runs from the group's indentation to the scroll bar, less the margins drawn.
    const int room = std::max(1, grDetails->width() - 40 - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    int lines = 1;
    // Stops as soon as one message needs the full six lines, since no later one can raise the
    // result.
    for (qint32 i = 0; i <= m_menu->ErrTop() && lines < kPreviewLines; ++i) {
        QString message, table, column;
        m_menu->GetErrDetails(i, message, table, column);
        // The rectangle is as wide as the text's room and far higher than any message, so the
        // wrapped height comes back uncut.
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, message);
        const int spacing = std::max(1, metrics.lineSpacing()); // n lines are n spacings and a pixel or so
        // Rounds to the nearest line: with a spacing of 16, a height of 33 gives (33 + 8) / 16 =
        // 2, where rounding up would give 3.
        lines = std::max(lines, (needed.height() + spacing / 2) / spacing);
    }
    // A single message may have needed more than six lines.
    lines = std::min(lines, kPreviewLines);
    // Options are applied again just when the count changes, so dragging the window's edge does
    // not rebuild the grid at each step.
    if (lines != o.previewLines) {
        grDetails->options().previewLines = lines;
        grDetails->applyOptions();
    }
}

void frmViewDetails::closeEvent(QCloseEvent* event) {
    if (m_preview)
        m_preview->close();
    // Drops the window's own reference; MessageRows keeps the model for the grid until the window
    // is destroyed.
    m_menu.reset();
    QWidget::closeEvent(event);
}

// Compares with the keys given to addButton, not with the captions.
void frmViewDetails::toolbarClick(const QString& key) {
    if (key == QLatin1String("Print"))
        PrintPreviewGrid(*grDetails, QString(), this);
    else if (key == QLatin1String("Close"))
        close();
}

void frmViewDetails::PrintPreviewGrid(widgets::GridControl& grid, const QString& header, QWidget* caller) {
    try {
        widgets::GridPrinterSettings settings;
        settings.printColumnHeaders = true;
        settings.printGroupRows = true;
        settings.header[0] = QStringLiteral("Application Wizard Details\r\n") + header;
        settings.footer[1] = vb::Format(QVariant(QDate::currentDate()), QStringLiteral("Medium Date"));
        settings.jobName = QStringLiteral("Application Wizard Details");
        // One preview, shown again for the next print.
        if (!m_preview) {
            m_preview = new reports::frmPrintPreview(caller, true);
            // This library's copy keeps the preview control's own texts.
            m_preview->setWindowTitle(QStringLiteral("Print Preview"));
            m_preview->GEXPreview1->setPageSetupText(QStringLiteral("Page Set&up..."));
            m_preview->GEXPreview1->setPrintText(QStringLiteral("&Print..."));
            m_preview->GEXPreview1->setCloseText(QStringLiteral("&Close"));
        }
        if (caller->isMaximized())
            m_preview->setWindowState(m_preview->windowState() | Qt::WindowMaximized);
        else
            m_preview->setGeometry(caller->geometry());
        // Shown and painted before the printer is built, so the user sees the window while a long
        // list is being prepared.
        m_preview->show();
        m_preview->raise();
        QCoreApplication::processEvents();
        ui::WaitCursor wait;
        // The last argument is true from two selected rows up; a single selected row passes false,
        // like no selection.
        auto printer = std::make_unique<widgets::GridPrinter>(grid, settings, grid.selectedRows().size() > 1);
        if (printer->cancelled()) {
            m_preview->close();
            return;
        }
        // The preview takes over the printer; the local pointer is empty from here on.
        m_preview->GEXPreview1->setPrinter(std::move(printer));
    } catch (const std::exception& e) {
        // Puts the normal cursor back before the message box waits for the user.
        ui::ResetWait();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbOKOnly, LibraryTitle());
        if (m_preview)
            m_preview->close();
    }
}

} // namespace qzWizardDB

#include "moc_frmViewDetails.cpp"
