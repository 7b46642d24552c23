/*
 * Runs the report viewer window from opening a report to letting go of it. ShowReport opens the
 * report, fills its parameters and formulas from the thread's settings, and either prints at once
 * or hands it to the viewer. Viewer signals then switch the toolbar between loading and ready,
 * while toolbar clicks reach the handlers registered in RegisterCommands. Several steps run the
 * event loop, so the window can be closed or deleted in the middle of a method; guarded pointers
 * and `m_unloaded` are checked afterwards. Closing and failing both end in unload() and then
 * release().
 */
#include "tools/reportviewer/frmRepView.h"

#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Twips.h"
#include "reports/ReportViewer.h"
#include "tools/reportviewer/RepViewTools.h"
#include "tools/reportviewer/ReportSettings.h"
#include "tools/reportviewer/Steps.h"
#include "tools/reportviewer/frmPageSetup.h"
#include "tools/reportviewer/frmProgress.h"
#include "tools/reportviewer/modCrwReports.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QKeyEvent>
#include <QTimer>

namespace reportviewer {

namespace {

const QString kLibraryTitle = QStringLiteral("External Reports");

// One window per thread, matching the settings store. The pointer clears itself when the window is
// deleted.
thread_local QPointer<frmRepView> t_window;
// Shared by all threads, unlike the window pointer, and not deleted here. While it is null,
// PrintNow first checks that the system has a printer.
QPrinter* g_printer = nullptr;

// Makes a text literal for a formula: 5" pipe becomes "5"" pipe".
QString quoted(const QString& value) {
    QString inner = value;
    // A quote inside the value would end the formula's text early.
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// A value the user's locale reads as a number, as the formula language writes numbers;
// "0" for any other.
QString numeric(const QString& value) {
    if (value.trimmed().isEmpty() || !vb::IsNumeric(value))
        return QStringLiteral("0");
    try {
        // Where the comma is the decimal sign, 1234,5 is written as 1234.5. The 'f' format keeps
        // large and small numbers free of exponents.
        return QLocale::c().toString(vb::CDbl(value), 'f', QLocale::FloatingPointShortest);
    } catch (const vb::Error&) {
        return QStringLiteral("0");
    }
}

// The library's own file name without extension: the plug-in's, else the library's name.
QString libraryName() {
    const QString file = com::pluginFileOf(QStringLiteral("qzReports.CRunRep"));
    return file.isEmpty() ? QStringLiteral("qz_reportviewer") : QFileInfo(file).completeBaseName();
}

} // namespace

// Expects the name with its braces, in upper or lower case. The plain fields go through numeric()
// and their _QUOTED twins through quoted(), so a ParamTwo of abc gives 0 for the first and "abc"
// for the second. No value means the formula is not one of ours and must stay as it is.
std::optional<QString> FormulaText(const QString& name, const ReportSettings& s) {
    const QString n = name.toUpper();
    const auto is = [&n](const char* field) { return n == QLatin1String(field); };
    if (is("{@REPORTTITLE}"))
        return quoted(s.DisplayName);
    if (is("{@COMPANYNAME}"))
        return quoted(s.CompanyName);
    if (is("{@PARAMTWO}"))
        return numeric(s.ParamTwo);
    if (is("{@PARAMTWO_QUOTED}"))
        return quoted(s.ParamTwo);
    if (is("{@PARAMTHREE}"))
        return numeric(s.ParamThree);
    if (is("{@PARAMTHREE_QUOTED}"))
        return quoted(s.ParamThree);
    if (is("{@VALUEONE}"))
        return numeric(s.ValueOne);
    if (is("{@VALUEONE_QUOTED}"))
        return quoted(s.ValueOne);
    if (is("{@VALUETWO}"))
        return numeric(s.ValueTwo);
    if (is("{@VALUETWO_QUOTED}"))
        return quoted(s.ValueTwo);
    if (is("{@VALUETHREE}"))
        return numeric(s.ValueThree);
    if (is("{@VALUETHREE_QUOTED}"))
        return quoted(s.ValueThree);
    if (is("{@QUILLARK_AUTO_PRINT}"))
        return quoted(QStringLiteral("True"));
    return std::nullopt;
}

// With CurAppPath C:/App, the file rep/a.rpt becomes C:/App/rep/a.rpt. An absolute path is
// returned unchanged, as is the name when there is no folder to join it to.
QString ReportFilePath(const ReportSettings& s) {
    if (s.ParamOne.isEmpty() || s.CurAppPath.isEmpty() || QDir::isAbsolutePath(s.ParamOne))
        return s.ParamOne;
    return QDir(s.CurAppPath).filePath(s.ParamOne);
}

// Rounds first and then accepts 2 to 120; anything else gives 6. So "30" gives 30, while "1.4",
// "121", blank and "abc" all give 6. The result is never 0, which lets ShowReport take 0 as "no
// wait formula in this report".
int WaitSeconds(const QString& formulaText) {
    if (formulaText.trimmed().isEmpty() || !vb::IsNumeric(formulaText))
        return 6;
    try {
        const double seconds = vb::Round(vb::CDbl(formulaText));
        return seconds < 2 || seconds > 120 ? 6 : int(seconds);
    } catch (const vb::Error&) {
        return 6;
    }
}

// Returns null when there is no live window and `create` is false. Forgetting an unloaded window
// here does not delete it; release() takes care of that.
frmRepView* frmRepView::instance(bool create) {
    // A window unloaded (closed, or its report failed) is deleted once the event loop
    // comes round: a report asked for before then gets a window of its own.
    if (t_window && t_window->m_unloaded)
        t_window = nullptr;
    if (!t_window && create)
        t_window = new frmRepView;
    return t_window;
}

void frmRepView::setPrinter(QPrinter* printer) { g_printer = printer; }

frmRepView::frmRepView() {
    setObjectName(QStringLiteral("frmRepView"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    resize(win::TwipsToPixels(9285), win::TwipsToPixels(8295));
    // The bands are not the user's to hide or move.
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_tlb = new widgets::ToolbarManager(this);
    m_viewer = new ReportViewer(this);
    m_viewer->setObjectName(QStringLiteral("CRViewer1"));
    setCentralWidget(m_viewer);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("staMain"));
    statusBar()->addWidget(m_status, 1);
    m_timer = new QTimer(this);
    // The timer is only connected here. BeginLoading starts it and EndLoading stops it.
    connect(m_timer, &QTimer::timeout, this, &frmRepView::onTick);
    connect(m_viewer, &ReportViewer::loadingStarted, this, &frmRepView::onLoadingStarted);
    connect(m_viewer, &ReportViewer::loadingFinished, this, &frmRepView::onLoadingFinished);
    connect(m_viewer, &ReportViewer::viewChanged, this, &frmRepView::onViewChanged);
    connect(m_viewer, &ReportViewer::zoomChanged, this, &frmRepView::onZoomChanged);
    // The lambda is needed because UpdatePageDisplay can throw, and an exception must not leave a
    // slot and pass through Qt's signal code.
    connect(m_viewer, &ReportViewer::pageChanged, this, [this] { ignoringErrors([this] { UpdatePageDisplay(); }); });
    RegisterCommands();
    connect(m_tlb, &widgets::ToolbarManager::toolClick, this, &frmRepView::ToolClick);
    connect(m_tlb, &widgets::ToolbarManager::comboChange, this, &frmRepView::onComboChange);
    connect(m_tlb, &widgets::ToolbarManager::toolKeyPress, this, &frmRepView::onKeyPress);
}

// Covers a window destroyed without being closed; after an earlier unload() the call returns at
// once. The child widgets still exist here, since the base class deletes them later.
frmRepView::~frmRepView() { unload(); }

QString frmRepView::statusText() const { return m_status->text(); }
bool frmRepView::busyTimerActive() const { return m_timer->isActive(); }

// `step` names what is being tried, and failed() adds it to the error text, so it has to be set
// before the call it describes. `self` tells whether the window outlived the calls that run the
// event loop; members may be touched after those only when it is still set.
void frmRepView::ShowReport() {
    const QPointer<frmRepView> self(this);
    ReportSettings& s = Settings();
    QString step;
    ui::WaitCursor hourglass;
    try {
        m_loading = 0;
        step = QStringLiteral("Error with report source file.");
        // Cuts the previous report's signals to this window before the report is replaced, so its
        // pages no longer switch the toolbar to loading.
        if (m_report)
            disconnect(m_report.get(), nullptr, this, nullptr);
        m_report = reports::StoredReport::Open(ReportFilePath(s), 1);
        connect(m_report.get(), &reports::StoredReport::pageStarting, this, [this] { BeginLoading(); });
        step.clear();
        // The toolbar and viewer are set up only after the report is open, because setUpViewer
        // asks it for its groups.
        buildToolbar();
        setUpViewer();
        fillParameters();
        int wait = 0;
        const bool autoPrint = fillFormulas(wait);
        // A wait of 0 means fillFormulas found no wait formula. The wait runs the event loop, and
        // a window closed meanwhile has dropped its report in release().
        if (wait > 0) {
            WaitForFlush(wait);
            if (!self || !m_report)
                return; // closed while it waited
        }
        hourglass.reset();
        step = QStringLiteral("Unable to enable parameter prompting.");
        // Set here in any case, since fillParameters returns without touching it when no link
        // entries were given.
        m_report->setParameterPrompting(true);
        step = QStringLiteral("Unable to test for saved data.");
        // Without saved data the report must be read afresh; PrintNow relies on this when it
        // decides whether to run the report.
        if (m_report->HasSavedData()) {
            step = QStringLiteral("Unable to discard saved data.");
            m_report->DiscardSavedData();
        }
        step = QStringLiteral("Unable to set property 'MorePrintEngineErrorMessages'.");
        m_report->setMorePrintEngineErrorMessages(true);
        step = QStringLiteral("Unable to set property 'VerifyOnEveryPrint'.");
        m_report->setVerifyOnEveryPrint(true);
        setWindowTitle(s.DisplayName);
        writeSummary();
        // Our report files hold no connection: the report reads through one opened here.
        ado::Connection conn;
        // User and password are passed only when Secure is set; otherwise both go in empty.
        conn.Open(s.strConn, s.Secure ? s.User : QString(), s.Secure ? s.Password : QString());
        m_conn = conn;
        // The viewer gets no report on this path. The window is unloaded after printing without
        // having been shown, and `running` is cleared even if the window itself is gone by then.
        if (autoPrint) {
            PrintNow();
            if (self)
                unload();
            s.running = false;
            return;
        }
        step = QStringLiteral("Unable to load the report into the viewer.");
        m_viewer->setReportSource(m_report, m_conn);
        // The viewer reads its report once the window shows, as a viewer loading in the
        // background does; until then only Close Current View and Stop are usable.
        QTimer::singleShot(0, this, &frmRepView::viewReport);
        step.clear();
        if (s.modal) {
            setWindowModality(Qt::ApplicationModal);
            showMaximized();
            QEventLoop loop;
            connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
            connect(this, &frmRepView::unloadedSignal, &loop, &QEventLoop::quit);
            // If the window was unloaded before this point, the signal that ends the loop has
            // already passed and the loop would not return.
            if (!m_unloaded)
                loop.exec();
        } else {
            setWindowModality(Qt::NonModal);
            showMaximized();
        }
    } catch (const vb::Error& e) {
        hourglass.reset();
        // failed() uses the window's members, so it runs only if the window still exists.
        if (self)
            failed(e.description(), step);
    } catch (const std::exception& e) {
        hourglass.reset();
        if (self)
            failed(QString::fromLocal8Bit(e.what()), step);
    }
}

// The order matters: BuildTools empties the bands, so the bands are built after it, and the zoom
// list and the switching off need the tools to exist. The commands stay off until EndLoading turns
// them on.
void frmRepView::buildToolbar() {
    const ReportSettings& s = Settings();
    reportviewer::ApplyMenuFont(*m_tlb, s);
    reportviewer::BuildTools(*m_tlb, s);
    reportviewer::BuildToolbars(*m_tlb);
    reportviewer::FillZoomList(*m_tlb);
    reportviewer::EnableTools(*m_tlb, false);
    ApplyMenuFont(*m_tlb, s); // the bands made since take the font too
}

void frmRepView::setUpViewer() {
    // Pages and group tree only: every command comes from the window's own toolbar.
    const bool grouped = m_report->groupCount() > 0;
    // The flags are toolbar, group tree, tabs, border and edge, in the order in which
    // ID_GROUP_TREE passes them back.
    m_viewer->setDisplay(false, grouped, false, false, false);
}

// Matches link entries to report parameters by name, ignoring case: entry 0 of the fields goes to
// {?LINKFIELD1}, entry 0 of the values to {?LINKVALUE1}. Entries without such a parameter are
// passed over. Prompting is off while the values are set.
void frmRepView::fillParameters() {
    const ReportSettings& s = Settings();
    if (s.linkFieldTop < 0 && s.linkValueTop < 0)
        return;
    m_report->setParameterPrompting(false);
    const auto give = [this](const QStringList& list, int top, const char* prefix) {
        for (int i = 0; i <= top; ++i) {
            const QString name = QStringLiteral("{?%1%2}").arg(QLatin1String(prefix)).arg(i + 1);
            for (int p = 0; p < m_report->parameterCount(); ++p) {
                if (QStringLiteral("{?%1}").arg(m_report->parameterName(p)).toUpper() != name)
                    continue;
                // `top` can lie beyond the list's end, since StoreLinkEntry cuts the list but
                // never lowers the top. After storing index 3 and then index 0, the list holds one
                // entry, and a report with {?LINKFIELD3} ends here with an error that ShowReport
                // displays.
                if (i >= list.size())
                    throw vb::Error::subscriptOutOfRange();
                m_report->clearParameterValue(m_report->parameterName(p));
                m_report->setParameterValue(m_report->parameterName(p), list[i]);
            }
        }
    };
    give(s.linkFields, s.linkFieldTop, "LINKFIELD");
    give(s.linkValues, s.linkValueTop, "LINKVALUE");
    m_report->setParameterPrompting(true);
}

// Gives each known formula its text from the settings and returns whether the report asks to be
// printed at once. `waitSeconds` is left alone when the report has no wait formula, so the caller
// must set it to 0 beforehand.
bool frmRepView::fillFormulas(int& waitSeconds) {
    const ReportSettings& s = Settings();
    bool autoPrint = false;
    for (int i = 0; i < m_report->formulaCount(); ++i) {
        const QString name = m_report->formulaName(i);
        const QString field = QStringLiteral("{@%1}").arg(name).toUpper();
        if (field == QLatin1String("{@QUILLARK_DB_WAIT_FOR_FLUSH}")) {
            // This formula is read rather than written: its text in the report says how long to
            // wait.
            waitSeconds = WaitSeconds(m_report->formulaText(name));
            continue;
        }
        if (const std::optional<QString> text = FormulaText(field, s)) {
            m_report->setFormulaText(name, *text);
            if (field == QLatin1String("{@QUILLARK_AUTO_PRINT}"))
                autoPrint = true;
        }
    }
    return autoPrint;
}

void frmRepView::writeSummary() {
    const ReportSettings& s = Settings();
    m_report->applicationName = libraryName();
    m_report->subject = s.ParamOne;
    // Empty values keep their place, so a lone ValueOne of A gives "A, , , , ".
    m_report->keywords =
        QStringList{s.ValueOne, s.ParamTwo, s.ValueTwo, s.ParamThree, s.ValueThree}.join(QStringLiteral(", "));
    m_report->author = s.User + QStringLiteral(" (") + s.CompanyName + QLatin1Char(')');
    m_report->comments = s.CurAppPath;
    m_report->summaryTitle = s.DisplayName;
}

// Moves the progress bar once a second while the event loop keeps running. The window may be
// closed or deleted meanwhile, so callers must check it again afterwards.
void frmRepView::WaitForFlush(int seconds) {
    const QPointer<frmRepView> self(this);
    const QDateTime end = QDateTime::currentDateTime().addSecs(seconds);
    QPointer<frmProgress> progress = new frmProgress(this);
    ignoringErrors([&] {
        // For 6 seconds the range is 0 to 5. The bar is full at the fifth pass, and the check in
        // the loop keeps the sixth from going beyond the maximum.
        progress->prgMain()->setRange(0, seconds - 1);
        progress->prgMain()->setValue(0);
        progress->show();
        for (int i = 1; i <= seconds; ++i) {
            if (progress && progress->prgMain()->maximum() >= i)
                progress->prgMain()->setValue(i);
            const QDateTime target = QDateTime::currentDateTime().addSecs(1);
            // A second that would end after `end` is not waited for. With 6 seconds, five passes
            // take slightly more than five seconds, so the sixth target usually lies past the end
            // and is skipped.
            if (target > end)
                continue;
            // The event loop runs meanwhile: the host and this window stay responsive.
            for (qint64 left = QDateTime::currentDateTime().msecsTo(target); left > 0;
                 left = QDateTime::currentDateTime().msecsTo(target)) {
                // Waits in slices of at most 100 ms and measures the clock again after each, so a
                // slice that ends early does not shorten the second.
                QEventLoop pause;
                QTimer::singleShot(int(qMin<qint64>(left, 100)), &pause, &QEventLoop::quit);
                pause.exec();
            }
            if (!self || !m_report)
                break;
        }
    });
    // The progress window is a child of this one and may already be deleted; the pointer is then
    // null and the delete does nothing.
    delete progress.data();
}

// Runs the event loop until the viewer has finished reading. False means the window was unloaded
// or deleted, or has no report, and the caller must return without touching a member. `self` is
// tested first because `m_unloaded` cannot be read from a deleted window.
bool frmRepView::WaitWhileBusy() {
    const QPointer<frmRepView> self(this);
    while (self && !m_unloaded && m_viewer->isBusy())
        ui::DoEvents();
    return self && !m_unloaded && m_report;
}

void frmRepView::PrintWithDialog() {
    if (!WaitWhileBusy())
        return;
    m_report->PrintOut(true, g_printer);
}

// Used both by the print command and by ShowReport for reports that print themselves.
void frmRepView::PrintNow() {
    if (!WaitWhileBusy())
        return;
    // Printed at once, the report has not been read for the viewer yet.
    if (!m_report->HasSavedData())
        m_report->Run(m_conn, this);
    // Without any printer the report can still go to paper later, as a PDF file.
    if (!g_printer && QPrinterInfo::availablePrinters().isEmpty()) {
        if (ui::MsgBox(QStringLiteral("No printer is set up. Save the report as a PDF file instead?"),
                       ui::vbYesNo | ui::vbQuestion, kLibraryTitle) == ui::vbYes)
            Export(reports::ExportPdf, QString());
        return;
    }
    m_report->PrintOut(false, g_printer);
}

// An empty path leaves the choice of file to the user. `written` receives the name really used,
// which the message shows; a false result shows no message here.
void frmRepView::Export(int format, const QString& path) {
    QString written;
    if (m_report->Export(format, path, &written))
        ui::MsgBox(QStringLiteral("The report was saved as ") + written + QLatin1Char('.'), ui::vbInformation,
                   kLibraryTitle);
}

void frmRepView::ShowPageSetup() {
    // True also covers the case where the dialog went together with this window, so the viewer is
    // touched only after OK.
    if (!frmPageSetup::ShowForm(this, m_report))
        m_viewer->Refresh(false);
}

void frmRepView::ShowPrinterSetup() {
    if (m_report->PrinterSetup() == 0)
        m_viewer->Refresh(false);
}

void frmRepView::ExportAndLaunch(int format, const QString& extension) {
    if (!WaitWhileBusy())
        return;
    // Without an export folder the name would be the bare extension, a hidden file beside
    // the program: the user is asked for the file instead, the format chosen.
    const QString base = Settings().ExportDir;
    // ExportDir serves as the file's path without its extension: C:/out/sales with .pdf gives
    // C:/out/sales.pdf.
    Export(format, base.trimmed().isEmpty() ? QString() : base + extension);
}

// Runs from the event loop after ShowReport has queued it, so the window may have been unloaded in
// between. Reading the report can let the window close too, hence the second check before
// failed().
void frmRepView::viewReport() {
    const QPointer<frmRepView> self(this);
    if (m_unloaded || !m_viewer->hasReportSource())
        return;
    try {
        m_viewer->ViewReport();
    } catch (const vb::Error& e) {
        if (self && !m_unloaded)
            failed(e.description(), QStringLiteral("Unable to view the report."));
    }
}

// Shows the error, the step and the file, then unloads the window. A failed report therefore also
// clears `running` and ends a modal wait.
void frmRepView::failed(const QString& description, const QString& step) {
    ui::ResetWait();
    ui::MsgBox(description + QLatin1Char('\r') + step + QStringLiteral("\rFile: ") + ReportFilePath(Settings()), ui::vbOKOnly,
               QStringLiteral("Report Error"));
    unload();
}

// Escape that no part of the viewer took closes it, as it does a dialog.
void frmRepView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void frmRepView::closeEvent(QCloseEvent* e) {
    e->accept();
    unload();
}

// Takes the window out of use once, whether it was closed, failed, finished printing or is being
// destroyed. Each risky step ignores its own errors, so the later ones, above all clearing
// `running` and the signal, still happen.
void frmRepView::unload() {
    if (m_unloaded)
        return;
    // Set before anything else, so that a second call arriving from one of the steps below returns
    // at once.
    m_unloaded = true;
    ignoringErrors([this] { m_timer->stop(); });
    hide();
    // A report still being read stops at its next page; the viewer lets go of it once its
    // run has returned (the run may have let the event loop close this window).
    ignoringErrors([this] {
        if (m_report)
            m_report->CancelPrinting();
    });
    ignoringErrors([] { modCrwReports::ChgDirToAppPath(); });
    Settings().running = false;
    // Ends the modal loop in ShowReport.
    emit unloadedSignal();
    // While the viewer is reading, release() waits for loadingFinished and then for one more turn
    // of the event loop, so the report is not taken away from under the code that emitted the
    // signal.
    if (m_viewer->isBusy())
        connect(m_viewer, &ReportViewer::loadingFinished, this,
                [this] { QTimer::singleShot(0, this, &frmRepView::release); });
    else
        release();
}

// The viewer gives up the report before the window drops its own hold, and the connection goes
// last. The empty `m_report` is what WaitForFlush and WaitWhileBusy look for after running the
// event loop.
void frmRepView::release() {
    ignoringErrors([this] {
        m_viewer->setReportSource(nullptr);
        m_report.reset();
    });
    ignoringErrors([this] { m_conn = ado::Connection(); });
    deleteLater();
}

void frmRepView::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    ignoringErrors([this] {
        // A fit such as "Page Width" depends on the window's size and has to be worked out again.
        // The tool is looked up first because the window is also resized before its toolbar is
        // built.
        if (m_tlb->findTool(QStringLiteral("ID_ZOOM")))
            ApplyZoomText();
    });
}

// ---------------------------------------------------------------- loading state

void frmRepView::BeginLoading() {
    // The Stop tool's enabled state doubles as the loading flag. Every starting page calls this,
    // and the calls after the first return here without restarting the timer.
    widgets::Tool* stop = m_tlb->findTool(QStringLiteral("ID_VCR_STOP"));
    if (!stop || stop->isEnabled())
        return;
    stop->setEnabled(true);
    EnableTools(*m_tlb, false);
    m_timer->start(1000);
}

// Reverses BeginLoading, and does nothing unless Stop is enabled.
void frmRepView::EndLoading() {
    widgets::Tool* stop = m_tlb->findTool(QStringLiteral("ID_VCR_STOP"));
    if (!stop || !stop->isEnabled())
        return;
    stop->setEnabled(false);
    EnableTools(*m_tlb, true);
    m_timer->stop();
}

void frmRepView::onLoadingStarted() {
    // Counts runs that overlap, so the first one to finish does not end the loading state for the
    // others. ShowReport sets the count back to 0.
    ++m_loading;
    ignoringErrors([this] { BeginLoading(); });
}

void frmRepView::onLoadingFinished() {
    --m_loading;
    ignoringErrors([this] {
        // If the status is not 3 yet or another run is still open, the toolbar stays in its
        // loading state, and onTick ends it once the viewer is idle.
        if (m_report && m_report->printingStatus() == 3 && m_loading == 0) {
            EndLoading();
            UpdatePageDisplay();
        }
    });
}

void frmRepView::onViewChanged(int number) {
    // View 1 cannot be closed; the command itself also asks for view 2 or higher.
    ignoringErrors([&] { m_tlb->tool(QStringLiteral("ID_CLOSE_VIEW"))->setEnabled(number != 1); });
    ignoringErrors([this] { UpdatePageDisplay(); });
}

// Shows the viewer's new zoom in the box, but only over a percentage: at 125, "100%" becomes
// "125%", while "Page Width" or an empty box stays.
void frmRepView::onZoomChanged(int percent) {
    ignoringErrors([&] {
        widgets::Tool* zoom = m_tlb->tool(QStringLiteral("ID_ZOOM"));
        QString rest = zoom->text().trimmed();
        if (rest.endsWith(QLatin1Char('%')))
            rest.chop(1);
        const QString shown = QString::number(percent) + QLatin1Char('%');
        if (rest.isEmpty() || !vb::IsNumeric(rest) || zoom->text() == shown)
            return; // a fit choice stays as it is
        // Keeps onComboChange from sending the text just set back to the viewer as a new zoom.
        m_settingZoom = true;
        zoom->setText(shown);
        m_settingZoom = false;
    });
}

// Checks once a second for a run that ended without onLoadingFinished restoring the toolbar.
void frmRepView::onTick() {
    if (!m_viewer->isBusy())
        ignoringErrors([this] { EndLoading(); });
}

// ---------------------------------------------------------------- commands

void frmRepView::onComboChange(const QString& id) {
    if (m_settingZoom || id != QLatin1String("ID_ZOOM"))
        return;
    ignoringErrors([this] {
        widgets::Tool* zoom = m_tlb->tool(QStringLiteral("ID_ZOOM"));
        // No entry is selected while the user types a text of their own; that waits for
        // onKeyPress.
        if (zoom->selectedIndex() >= 0)
            m_viewer->Zoom(zoom->entryData(zoom->selectedIndex()).toInt());
    });
}

void frmRepView::onKeyPress(const QString& id, int key) {
    // Other keys only edit the text; these two apply it.
    if (key != 13 && key != 9)
        return;
    ignoringErrors([&] {
        if (id == QLatin1String("ID_ZOOM"))
            ApplyZoomText();
        else if (id == QLatin1String("ID_CURRENT_PAGE"))
            GoToTypedPage();
        else if (id == QLatin1String("ID_SEARCH"))
            FindInReport();
    });
}

// The tool bar's and menus' commands by tool identifier.
void frmRepView::RegisterCommands() {
    auto add = [this](const char* id, std::function<void()> run) {
        // The command table passes the tool's identifier, which these handlers do not need.
        m_commands.add(QLatin1String(id), [run = std::move(run)](const QString&) { run(); });
    };
    add("ID_CLOSE_VIEW", [this] {
        if (WaitWhileBusy() && m_viewer->activeView() >= 2)
            m_viewer->CloseView(m_viewer->activeView());
    });
    add("ID_PAGE_CONFIG", [this] { ShowPageSetup(); });
    add("ID_PRINTER_CONFIG", [this] { ShowPrinterSetup(); });
    add("ID_SELECT_PRINTER_AND_PRINT", [this] { PrintWithDialog(); });
    add("ID_PRINT", [this] { PrintNow(); });
    // The dialog suggests the export's own name, as a PDF until another type is chosen.
    add("ID_EXPORT", [this] {
        const QString base = Settings().ExportDir.trimmed();
        Export(reports::ExportAsk, base.isEmpty() ? QString() : base + QStringLiteral(".pdf"));
    });
    add("ID_REFRESH", [this] {
        // Ignored during a run. The tools go off before the refresh starts and come back through
        // EndLoading.
        if (!m_viewer->isBusy()) {
            EnableTools(*m_tlb, false);
            m_viewer->Refresh(true);
        }
    });
    add("ID_GROUP_TREE", [this] {
        // Changes the group tree alone; the other four flags are read back from the viewer and
        // passed on unchanged.
        m_viewer->setDisplay(m_viewer->toolbarShown(), m_tlb->tool(QStringLiteral("ID_GROUP_TREE"))->checked() == 1,
                             m_viewer->tabsShown(), m_viewer->borderShown(), m_viewer->edgeShown());
    });
    // Makes a handler from one of the viewer's paging methods. The handler holds its own copy of
    // the method pointer, so it remains valid after `page` is gone.
    auto page = [this](void (ReportViewer::*show)()) {
        return [this, show] {
            (m_viewer->*show)();
            UpdatePageDisplay();
        };
    };
    add("ID_VCR_FIRST", page(&ReportViewer::ShowFirstPage));
    add("ID_VCR_PREV", page(&ReportViewer::ShowPreviousPage));
    add("ID_VCR_NEXT", page(&ReportViewer::ShowNextPage));
    add("ID_VCR_LAST", page(&ReportViewer::ShowLastPage));
    // Does not wait for the viewer as other commands do, since it exists to interrupt a run.
    add("ID_VCR_STOP", [this] {
        if (m_report)
            m_report->CancelPrinting();
    });
    add("ID_SEARCH", [this] { FindInReport(); });
    add("ID_APP_PDF", [this] { ExportAndLaunch(reports::ExportPdf, QStringLiteral(".pdf")); });
    add("ID_APP_RTF", [this] { ExportAndLaunch(reports::ExportRtf, QStringLiteral(".rtf")); });
    add("ID_APP_WORD", [this] { ExportAndLaunch(reports::ExportWord, QStringLiteral(".doc")); });
    add("ID_APP_EXCEL", [this] { ExportAndLaunch(reports::ExportExcel, QStringLiteral(".xlsx")); });
    add("ID_EXIT", [this] {
        if (WaitWhileBusy())
            close();
    });
}

// Errors from a command end here in a message and the window stays open, unlike errors during
// opening, which go through failed().
void frmRepView::ToolClick(const QString& id) {
    try {
        m_commands.run(id);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Viewer Toolbar Error.\r") + e.description(), ui::vbCritical, kLibraryTitle);
    }
}

// Applies what the box says, both for typed text and after a resize. A text that asks for nothing
// usable leaves the zoom as it is.
void frmRepView::ApplyZoomText() {
    widgets::Tool* zoom = m_tlb->tool(QStringLiteral("ID_ZOOM"));
    const ZoomRequest request = ZoomForText(zoom->text());
    if (request.kind == ZoomRequest::None)
        return;
    if (request.kind == ZoomRequest::Entry) {
        // Selecting the entry would otherwise zoom through onComboChange as well; the flag leaves
        // the single Zoom call below.
        m_settingZoom = true;
        ignoringErrors([&] { zoom->setSelectedIndex(request.entry); });
        m_settingZoom = false;
    }
    ignoringErrors([&] { m_viewer->Zoom(request.zoom); });
}

void frmRepView::FindInReport() {
    const QString text = m_tlb->tool(QStringLiteral("ID_SEARCH"))->text();
    if (text.trimmed().isEmpty())
        return;
    // A search that finds nothing would otherwise look like one that did nothing.
    if (!m_viewer->SearchForText(text))
        ui::MsgBox(QStringLiteral("\"%1\" was not found in the report.").arg(text), ui::vbInformation, kLibraryTitle);
}

// Collects the viewer's position piece by piece, so a value that cannot be read keeps its default
// from PagePosition. Without a report the record count stays null.
void frmRepView::UpdatePageDisplay() {
    PagePosition at;
    ignoringErrors([&] { at.last = m_viewer->lastPageNumber(&at.final); });
    ignoringErrors([&] { at.current = m_viewer->currentPage(); });
    if (m_report)
        at.recordCount = QString::number(m_report->recordCount());
    // Starts from the text now shown, because the function below leaves it alone until the page
    // count is final.
    QString status = m_status->text();
    // The namespace is needed: inside the class the plain name means this method, which hides the
    // free function.
    reportviewer::UpdatePageDisplay(*m_tlb, Settings(), at, status);
    m_status->setText(status);
}

void frmRepView::GoToTypedPage() {
    widgets::Tool* page = m_tlb->tool(QStringLiteral("ID_CURRENT_PAGE"));
    // A blank or non-numeric entry becomes page 1, and the jump below goes there.
    if (page->text().trimmed().isEmpty() || !vb::IsNumeric(page->text()))
        ignoringErrors([&] { page->setText(QStringLiteral("1")); });
    ignoringErrors([&] { m_viewer->ShowNthPage(vb::CInt(page->text())); });
    // Runs whether or not the jump succeeded, so the display follows the page really shown.
    ignoringErrors([this] { UpdatePageDisplay(); });
}

} // namespace reportviewer

#include "moc_frmRepView.cpp"
