#pragma once
// The preview of a page-layout document: pages painted as they come into view (never all
// up front), four zoom choices, page navigation, and Print through the print dialog onto
// the printer with the same layout as the PDF.

#include <QWidget>

class QAbstractScrollArea;
class QAction;
class QLabel;
class QPrinter;
class QToolBar;

namespace widgets {

class PageDocument;
class PageView;

class PagePreview : public QWidget {
    Q_OBJECT
public:
    enum ZoomMode { ZoomWholePage = 0, ZoomPageWidth = 1, ZoomTwoPages = 2, ZoomThumbnail = 3, ZoomPercent = 4 };

    explicit PagePreview(QWidget* parent = nullptr);
    ~PagePreview() override;

    // Not owned; must outlive the preview or be replaced first.
    void setDocument(const PageDocument* doc);
    const PageDocument* document() const;
    // Named in the printing window ("Now printing Page 2 of <name>").
    void setDocumentName(const QString& name) { m_name = name; }

    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const;
    // Pages at a percentage of their size on screen (ZoomPercent); wider than the view
    // they scroll sideways.
    void setZoomPercent(int percent);
    int zoomPercent() const;
    QToolBar* toolBar() const { return m_bar; }
    // 1-based; the page at the top of the view.
    int currentPage() const;
    void goToPage(int page);
    // Pages painted since the document was set (tests check that painting stays lazy).
    int paintedPages() const;

    // Asks the print dialog, then prints onto `printer` (a fresh one when null) with the
    // printing window. False when cancelled or nothing was printed.
    bool print(QPrinter* printer = nullptr);

signals:
    void pageChanged(int page);

private:
    void updatePageLabel();

    PageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolBar* m_bar = nullptr;
    QList<QAction*> m_zoomActions;
    QString m_name;
};

} // namespace widgets
