#pragma once
// The print window: one page holding a copy of a schedule view's picture under a header
// with the date (left) and the title (right), previewed, printed or saved as PDF. One
// window at a time; it keeps no link back to the control.

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPageLayout>
#include <optional>

class QPrinter;
class QPrintPreviewWidget;
class QStatusBar;

class frmPrint : public QMainWindow {
    Q_OBJECT
public:
    // What a view mode prints: the orientation (none keeps the printer's) and the header.
    struct PageSpec {
        std::optional<QPageLayout::Orientation> orientation;
        QString left; // the long date; "mmmm yyyy" in the month view
        QString right; // the title
    };
    static PageSpec pageSpec(int ViewMode, double datDate, const QString& strTitle, const QLocale& locale);

    // The open window, creating it when there is none.
    static frmPrint* instance(QWidget* owner);
    static frmPrint* existing();

    // Lays out the page and shows the window without blocking.
    void ShowForm(const QImage& picScreen, int ViewMode, double datDate, const QString& strTitle, const QFont& curFont);
    // Writes the page as a PDF file; false when it cannot be written.
    bool SavePdf(const QString& path);
    QPrintPreviewWidget* prt() const { return m_prt; }
    QPrinter* printer() const { return m_printer; }
    const QImage& picture() const { return m_picture; }

private:
    explicit frmPrint(QWidget* owner);
    void LayoutPage(const QImage& picScreen, int ViewMode, double datDate, const QString& strTitle,
                    const QFont& curFont);
    // Draws the page: header, then the picture scaled into the rest, aspect kept.
    void renderPage(QPrinter* printer);
    void printPage();
    void savePdfAs();

    QPrinter* m_printer = nullptr;
    QPrintPreviewWidget* m_prt = nullptr;
    QImage m_picture;
    QFont m_font;
    PageSpec m_spec;
};
