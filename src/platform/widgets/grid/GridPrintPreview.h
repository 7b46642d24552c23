#pragma once
// The grid's print preview: pages of a GridPrinter one or two side by side, with Close,
// Page Setup and Print buttons (their texts settable), page navigation, and the
// notifications a host window shows in its status bar: close requested, pagination
// started, page changed.

#include <QWidget>

#include <memory>

class QCheckBox;
class QPrinter;
class QPushButton;
class QToolButton;

namespace widgets {

class GridPrinter;
class GridPreviewPages;

class GridPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit GridPrintPreview(QWidget* parent = nullptr);
    ~GridPrintPreview() override;

    void setCloseText(const QString& text);
    void setPageSetupText(const QString& text);
    void setPrintText(const QString& text);

    // Takes the printer over and lays out its pages (paginationStarted, then pageChanged).
    void setPrinter(std::unique_ptr<GridPrinter> printer);
    GridPrinter* printer() const { return m_printer.get(); }

    // Two pages side by side.
    void setTwoPages(bool two);
    bool twoPages() const;
    // 1-based; 0 before pages are laid out.
    int currentPage() const { return m_page; }
    int pageCount() const;
    void goToPage(int page);

    QPushButton *cmdClose = nullptr, *cmdPageSetup = nullptr, *cmdPrint = nullptr;
    QCheckBox* chkTwoPages = nullptr;

signals:
    void closeRequested();
    void paginationStarted();
    void pageChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paginate();
    // The print dialog over the printer's page; false when cancelled.
    bool askPrinter(QPrinter& printer);
    void pageSetup();
    void print();

    std::unique_ptr<GridPrinter> m_printer;
    GridPreviewPages* m_pages = nullptr;
    QToolButton *m_prev = nullptr, *m_next = nullptr;
    int m_page = 0;
};

} // namespace widgets
