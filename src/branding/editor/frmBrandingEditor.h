#pragma once
// The designer's window "Branding And Packaging": the About box and splash pictures and
// colours, the start page's tab pages with their objects, and the installation package.
// It works on copies of the session's branding object and of the package file; the copy
// of the branding becomes the session's only when a save has written both stores.

#include "platform/ado/Connection.h"
#include "reports/StoredReport.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/toolbar/CommandRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTextCursor>
#include <memory>

class CBrandingInfo;
class CPackageInfo;
class PictureBox;
class ReportViewer;
class RichTextEdit;
class RichTextRuler;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace widgets {
class ButtonStrip;
class PaneHost;
class ToolbarManager;
} // namespace widgets

class frmBrandingEditor : public QMainWindow, private richtext::PageObjectHost {
    Q_OBJECT
public:
    explicit frmBrandingEditor(QWidget* parent = nullptr);
    ~frmBrandingEditor() override;

    // Opens the editor modeless over `frmParent` on the application's connection.
    static frmBrandingEditor* ShowForm(QWidget* frmParent, const ado::Connection& conCur);
    // The steps of ShowForm short of showing the window (tests use them alone).
    void Open(const ado::Connection& conCur);

    // Runs a command of the menus and the tool bar by its identifier (exact letter case).
    void Toolbar1_ToolClick(const QString& id);
    void ShowPageView(int view);
    int pageView() const { return m_lngPageView; }
    QString statusHint() const;

    // Tabs: the strip's selected record tab; new and deleted tabs as the tab tool bar does.
    void tlbStartUp_ButtonClick(const QString& key);
    void tlbObjects_ButtonClick(const QString& key);
    void LoadTabPage(int lngTab);
    void StoreTabContent(int lngTab);
    int selectedRecordTab() const;
    // The objects list's entries ("Box - 1", ...).
    QStringList objectEntries() const;
    void selectObjectEntry(int index);

    // True only when the package file was written, the branding stored and the package
    // read back; then the edited branding becomes the session's.
    bool SavePackageAndBranding();
    void InsertImage();
    void ShowEditMenu(RichTextEdit* box, const QPoint& at);

    CBrandingInfo& branding() { return *m_branding; }
    CPackageInfo& package();
    RichTextEdit* pageEditor() const { return m_page; }
    QTabWidget* tabStrip() const { return m_tabs; }
    widgets::PaneHost* panes() const { return m_panes; }
    widgets::ToolbarManager* toolbar() const { return m_toolbar; }
    QLineEdit* tabNameBox() const { return m_tabName; }
    QMenu* editMenu() const { return m_mnuEdit; }
    QComboBox* catalogList(int which) const; // 0 New Item, 1 Edit Item, 2 Filter
    QWidget* propertyPanel() const { return m_panel; }
    QWidget* propertyHeader() const { return m_propHeader; }
    RichTextRuler* ruler() const { return m_ruler; }
    RichTextEdit* activeTextControl() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // PageObjectHost: a stored page's objects get their controls, then their tags.
    QWidget* objectWindow(int id, int kind) override;
    void objectData(int id, const QString& data) override;

    void RegisterCommands();
    void BuildTools();
    void BuildToolbars();
    void BuildStartPage();
    void OpenPackage();
    void SaveAndClose();
    void CancelAndClose();
    void RemovePackageAndClose();
    void ShowPackageFiles();
    void ShowPackageSettings();
    void ChooseBackgroundColor();
    void RemoveImage();
    void RemoveStartPagePanes();
    void SetActiveTextControl(RichTextEdit* control);
    void FormatCommand(const QString& id);
    void ResetEditor();
    void ClearPageObjects();
    void LoadCatalogCombos();
    void FitPage();
    void PlaceTabNameBox();
    void NewTab();
    void SizeTabHeaders();
    void DeleteTab();
    void AddObject(int kind);
    void DeleteObject();
    void MapObject(int kind, QWidget* control, int id);
    void AddObjectEntry(int kind, int index, int id, const QString& caption, bool select);
    void SelectObjectOf(QWidget* control);
    void BuildPanel();
    // The steps of BuildPanel: the frames, then what each holds, then their sizes.
    void BuildPanelFrames();
    void BuildBoxAndReportPanel();
    void BuildLinkPanel();
    void BuildButtonStylePanel();
    void FitPanelFrames();
    void LayoutPropHeader();
    int propHeaderHeight() const;
    void HidePropertyFrames();
    bool unloadAllowed();

    struct PageItem {
        int id = 0;
        int kind = 0;
        int index = 0;
        QPointer<QWidget> control;
        QPointer<ReportViewer> viewer; // a report's viewer under its placeholder
    };

    PageItem* selectedItem();
    QString tagOf(const PageItem& item) const;
    // One field of a report's or button's tag, read and written by the panel; a field past
    // the tag's end is refused with a message.
    QString tagField(const PageItem& item, int field) const;
    void setTagField(PageItem& item, int field, const QString& value);
    // A field that follows the control's own state (border, size, style).
    void updateTagFromControl(PageItem& item, int field, const QString& value);
    void writeTagField(PageItem& item, int field, const QString& value, const char* sentence);
    void panelTextChanged(int field, const QString& text);
    void placeFrames(int kind, int linkType);
    int ShowLinkFrames(PageItem& item);
    void LoadPropertyPanel(PageItem& item);
    void LoadLinkFields(int catalogId);
    void ApplyStyleToAllButtons();
    void MoveObjectInZOrder(bool front);
    void FitReportToTab();
    bool altDrag(QWidget* object, QEvent* event);
    void placeObjectAt(int id, const QPoint& at);
    // The text position for a new object at a point of the page (twips from its top left).
    QTextCursor placeFor(const QPoint& twips);
    QTextCursor objectPlace(int id) const;
    QList<richtext::PageObject> pageObjects() const;
    QList<ReportViewer*> reportViewers() const;

    ado::Connection m_conCur;
    std::shared_ptr<CBrandingInfo> m_branding;
    std::unique_ptr<CPackageInfo> m_package;
    int m_lngPageView = 0;
    bool m_closeDecided = false;
    bool m_loading = false;
    int m_scrollMargin = 0;
    int m_shownTab = -1; // the record tab the page editor holds
    QPointer<RichTextEdit> m_activeText;

    // The menus' and tool bar's commands; the start page's tab and objects bars' commands.
    widgets::CommandRegistry m_commands{Qt::CaseSensitive};
    widgets::CommandRegistry m_pageCommands{Qt::CaseSensitive};
    widgets::ToolbarManager* m_toolbar = nullptr;
    widgets::PaneHost* m_panes = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_hint = nullptr;
    PictureBox* m_imgAbout = nullptr;
    PictureBox* m_imgSplash = nullptr;
    QTabWidget* m_tabs = nullptr;
    RichTextEdit* m_page = nullptr;
    richtext::PageObjectLayout* m_layout = nullptr;
    widgets::ButtonStrip* m_tlbStartUp = nullptr;
    QLineEdit* m_tabName = nullptr;
    QWidget* m_propHeader = nullptr;
    widgets::ButtonStrip* m_tlbObjects = nullptr;
    QComboBox* m_cboObjects = nullptr;
    QLabel* m_lblPropTitle = nullptr;
    QToolButton* m_cmdFront = nullptr;
    QToolButton* m_cmdBack = nullptr;
    QScrollArea* m_props = nullptr;
    QWidget* m_panel = nullptr;
    QHash<QString, QGroupBox*> m_frames;
    QCheckBox* m_chkBorder = nullptr;
    QCheckBox* m_chkReport[5] = {};
    QLineEdit* m_txtRepFileName = nullptr;
    QLineEdit* m_txtCaption = nullptr;
    QLineEdit* m_txtToolTip = nullptr;
    QLineEdit* m_txtMainCatRow = nullptr;
    QLineEdit* m_txtValue = nullptr;
    QLineEdit* m_txtWww = nullptr;
    QComboBox* m_cboFieldLink = nullptr;
    QComboBox* m_cboCatalogs[3] = {};
    QComboBox* m_cboOperator = nullptr;
    QComboBox* m_cboKind = nullptr;
    QComboBox* m_cboLinkType = nullptr;
    QMenu* m_mnuEdit = nullptr;
    RichTextRuler* m_ruler = nullptr;

    // The page's objects by page object id, and the control counters of each kind.
    QList<PageItem> m_objects;
    // Text boxes and reports deleted from the page: their controls stay until it is cleared.
    QList<PageItem> m_deleted;
    reports::StoredReportPtr m_report; // the report the page's viewer shows
    // An object being moved or resized with Alt held down.
    struct Drag {
        QPointer<QWidget> object;
        QPoint start; // global
        QRect from;
        bool resize = false;
    } m_drag;
    int m_counts[4] = {};
    int m_nextId = 1;
};
