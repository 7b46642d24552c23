#pragma once
// The report viewer's one window: opens the stored report named by ParamOne, fills its link
// parameters and formula fields from the store, and shows it (or prints it at once) with
// its own menus and toolbar. Closing it restores the application folder and ends the run.

#include "platform/ado/Connection.h"
#include "platform/widgets/toolbar/CommandRegistry.h"
#include "reports/StoredReport.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class QLabel;
class QPrinter;
class QTimer;
class ReportViewer;
namespace widgets {
class ToolbarManager;
}

namespace reportviewer {

struct ReportSettings;

// The formula text ShowReport gives the formula field `name` (braces included, any case)
// from the store, or nothing for a field it leaves as the report has it.
std::optional<QString> FormulaText(const QString& name, const ReportSettings& s);
// The report file ParamOne names: a relative name lies in the application folder
// (CurAppPath), wherever the program was started from.
QString ReportFilePath(const ReportSettings& s);
// The wait in seconds of a flush-wait formula text: its number rounded, 6 outside 2..120
// or for a text that is no number.
int WaitSeconds(const QString& formulaText);

class frmRepView : public QMainWindow {
    Q_OBJECT
public:
    // The thread's window, made when `create`; null when there is none.
    static frmRepView* instance(bool create = false);
    ~frmRepView() override;

    // Opens, fills and shows (or prints) the report; reports every failure in its own box.
    void ShowReport();

    // The printer PrintNow and the print dialog print to (tests: a PDF file); null for the
    // system's own.
    static void setPrinter(QPrinter* printer);

    ReportViewer* viewer() const { return m_viewer; }
    widgets::ToolbarManager* toolbar() const { return m_tlb; }
    reports::StoredReportPtr report() const { return m_report; }
    QString statusText() const;
    int loadingCount() const { return m_loading; }
    bool busyTimerActive() const;

    // The toolbar's commands and the viewer's events, by the tool's identifier.
    void ToolClick(const QString& id);
    void ApplyZoomText();
    void FindInReport();
    void UpdatePageDisplay();
    void GoToTypedPage();
    void BeginLoading();
    void EndLoading();

signals:
    // The window has unloaded: the run is over.
    void unloadedSignal();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    frmRepView();
    void buildToolbar();
    void RegisterCommands();
    void setUpViewer();
    void fillParameters();
    bool fillFormulas(int& waitSeconds);
    void writeSummary();
    void WaitForFlush(int seconds);
    // Lets the viewer finish what it is doing; false when the window went meanwhile.
    bool WaitWhileBusy();
    void PrintWithDialog();
    void PrintNow();
    void ShowPageSetup();
    void ShowPrinterSetup();
    void ExportAndLaunch(int format, const QString& extension);
    // Writes the report (asking for the file when `path` is empty) and says where it went.
    void Export(int format, const QString& path);
    void viewReport();
    void failed(const QString& description, const QString& step);
    void unload();
    // Lets go of the report and the connection, and of the window itself.
    void release();

    void onLoadingStarted();
    void onLoadingFinished();
    void onViewChanged(int number);
    void onZoomChanged(int percent);
    void onComboChange(const QString& id);
    void onKeyPress(const QString& id, int key);
    void onTick();

    widgets::ToolbarManager* m_tlb = nullptr;
    widgets::CommandRegistry m_commands{Qt::CaseSensitive};
    ReportViewer* m_viewer = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_timer = nullptr;
    reports::StoredReportPtr m_report;
    ado::Connection m_conn;
    int m_loading = 0;
    bool m_unloaded = false;
    bool m_settingZoom = false;
};

} // namespace reportviewer
