#pragma once
// The start page's objects, shared by the main window and the branding editor. Each
// object keeps its settings in its tag: fields split at "^", counted from 0. Kinds:
// 1 text box (a RichTextEdit), 2 report placeholder (a picture), 3 button link.

#include "platform/ado/Connection.h"
#include "reports/ReportViewer.h"
#include "reports/StoredReport.h"

#include <QFrame>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>

class QTabWidget;
class RichTextEdit;

// A start-page button that opens its link text when pressed.
class LinkButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString URL READ url WRITE setUrl)
public:
    explicit LinkButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    // The themed look (1) or the plain one (0).
    bool theme() const { return m_theme; }
    void setTheme(bool on);

private:
    QString m_url;
    bool m_theme = true;
};

namespace modMain {

// A number (rounded half to even into 32 bits; 0 outside them), -1 for "TRUE", 0 for
// "FALSE" (any case), else the default. Never fails.
qint32 ParseTagNumber(const QVariant& value, qint32 defaultValue);
// Applies a tag to an object of the kind; a tag short of fields shows
// "Error setting object properties." and leaves the object's tag unset.
void ApplyObjectTag(int kind, const QString& tag, QWidget* object);
// Fields 3 to 7: toolbar, group tree, tabs, border, background edge.
void ApplyReportViewerTag(const QString& tag, ReportViewer* viewer);
// Opens the report file (a name in the application folder) into the slot and shows it in
// the viewer, its rows read on the open connection; an empty name, a name holding a folder
// separator or "..", or a missing file does nothing. A failing step says "Error Loading Report: " with the path and the step.
void LoadReportIntoViewer(const QString& fileName, const ado::Connection& conn, reports::StoredReportPtr& slot,
                          ReportViewer* viewer);
// The slots become 0 to n, keeping the reports they hold; slot n is emptied.
void PrepareReportSlot(int n, QList<reports::StoredReportPtr>& held);
// True when a viewer (index 1 up; 0 is the template) has a report and is busy; with
// `notice` it says "Processing - please wait" and stops at the first.
bool ReportViewersBusy(bool notice, const QList<ReportViewer*>& viewers);
// An empty document.
void ClearTextControl(RichTextEdit* page);
// Empty, on a new 12240 x 15840 twips page, white with black text.
void ResetTextControl(RichTextEdit* page);
// Lays the page over the tab control's client area; its page width is the client width
// less the margin (twips).
void FitToTabClientArea(RichTextEdit* page, QTabWidget* tabs, int marginTwips);
// The same for a client area given in twips (nothing when its height is 0).
void FitToClientArea(RichTextEdit* page, const QRect& clientTwips, int marginTwips);
// Writes a control's real place on screen, measured from the container's window, back
// into its position (a control inside the page moves with the text).
void MoveControlOverWindow(QWidget* container, QWidget* control);

} // namespace modMain
