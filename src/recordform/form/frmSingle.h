#pragma once
// The record form: one record of one catalog (or a new one) with a control per field
// definition, laid out as the designer placed them, on tab pages when the catalog has
// them, under an own title panel and over the OK, Cancel, Apply and Delete buttons.
// modMain::EditFormSingle makes it through the factory RegisterRecordForm installs; it
// deletes itself on close and drops its key from the open forms.

#include "commands/RecordFormHost.h"
#include "catalog/Placeholders.h"
#include "commands/RecordUpdateReceiver.h"
#include "grid/frmNowShowing.h"
#include "recordform/form/FormGeometry.h"
#include "recordform/form/FormSizer.h"
#include "recordform/form/PickLists.h"
#include "recordform/form/RecordCycle.h"
#include "recordform/form/RecordCycleForm.h"
#include "recordform/layout/FormControls.h"
#include "platform/widgets/toolbar/CommandRegistry.h"

#include <QMainWindow>
#include <QHash>
#include <array>
#include <QPointer>
#include <memory>
#include <vector>

class DropDownGridArray;
class QComboBox;
class QLineEdit;
class QPushButton;
struct ScriptContext;
class QScrollArea;
class QToolButton;
namespace widgets {
class ButtonStrip;
class PanelStatusBar;
class TabStrip;
class Tool;
class ToolbarManager;
}
namespace reports {
class CPreviewManual;
}
namespace modMain {
struct LinkContext;
}

struct CatDetRow;

namespace recordform {

class BodyBackground;
class MemoFieldEvents;
class TitlePanel;

class frmSingle : public QMainWindow,
                  public CommandRecordForm,
                  public RecordUpdateReceiver,
                  public PickHost,
                  public RecordCycleForm {
    Q_OBJECT
public:
    explicit frmSingle(QWidget* owner = nullptr);
    ~frmSingle() override;

    // CommandRecordForm
    QString Key() const override { return m_key; }
    void setKey(const QString& key) override { m_key = key; }
    std::shared_ptr<cCodeEnv> oGlobalEnv() const override { return m_env; }
    void setOGlobalEnv(std::shared_ptr<cCodeEnv> env) override { m_env = std::move(env); }
    void EditRecord(const RecordFormOpen& open) override;
    void NewRecord(const RecordFormOpen& open) override;
    QString BuildWhere(const QString& strFilter1, const QString& strValue1, const QString& strFilter2,
                       const QString& strValue2, const QString& strFilter3, const QString& strValue3) override;
    void ViewSubHandler(RecordFormViewRequest& request) override;
    QWidget* window() override { return this; }

    // ScriptRecordForm
    QVariant FindControlValue(const QString& strControl, qint32& typCurFieldType, bool bGetOverlayType) override;
    QString GetSelectedTab() override;
    QString GetMode() override;
    int actionToolCount() override;
    void setActionToolEnabled(int tool, bool enabled) override;
    void tlbSinglePushButton(qint32 lngBut) override;
    QString Caption() const override { return windowTitle(); }
    void ReLoadField(const QString& strUpdateField, const QVariant& varOverride) override;
    ado::Recordset GetGridLink(const QString& strCodeExpression) override;
    void RequeryMini(int nIndex) override;
    void GlobalRefreshLinkReplaceColumns() override;
    void SetTabVisible(int nPage, bool bVisible) override;
    void SetTabEnabled(int nPage, bool bEnabled) override;

    // The build's results, for tests.
    FormControls& controls() override { return *m_controls; }
    bool bFormBuilt() const override { return m_bFormBuilt; }
    bool bHasTabStrip() const { return m_bHasTabStrip; }
    QString strFormInstance() const override { return m_strFormInstance; }
    double nBeginTime() const override { return m_nBeginTime; }
    QString strCaptionFontSize() const { return m_captionFontSize; }
    QString strDataFontSize() const { return m_dataFontSize; }
    QPushButton* button(int n) const; // 0 OK, 1 Cancel, 2 Apply, 3 Delete
    widgets::PanelStatusBar* statusBar() const { return m_status; }
    widgets::TabStrip* tabStrip() const { return m_tabStrip; }
    QScrollArea* pageContainer() const { return m_picBox; }
    PickLists& pickLists() { return m_pickLists; }
    const BodyBackground* background() const { return m_background; }

    // ",Name,Notes": this catalog's field names for the template submenus of memo editors.
    QString InitEditMemoFieldsGet() const;
    MemoFieldEvents* memoEvents() const { return m_memo; }

    // Tab pages (TabPages.cpp): shows or hides the controls of page nPage (from 1);
    // makes page nTab the shown one after a tab change (its On_SelectTab, its sub-grid,
    // the page); shows the selected tab's page again (page 1 without tabs).
    void ShowTabPage(bool bShow, int nPage);
    void SelectTabPage(int nTab);
    void ShowCurrentTabPage() override;
    // Follows the window's inner size: the container, the strip and every control by its
    // layout class (frmSingleResize.cpp).
    void Form_Resize();
    void PaintBackground();

    // The record and its cycle: loading, writing, checking, navigating and deleting run in
    // the cycle (RecordCycle.h); the procedures of those names here forward to it. The
    // enable and disable rules, reading the controls and closing stay with the form
    // (FieldRules, FieldValidation and FormClose .cpp).
    RecordCycle& cycle() const { return *m_cycle; }
    void OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                        cCodeEnv* oEnv) override;
    void LoadRecord();
    void LoadRecord_RefreshOverlay();
    void ApplyFieldSetRules() override;
    void CheckFieldSetRule(qint32 nInfo);
    void SetDependentFields(qint32 nInfo, bool bHasValue);
    QString GetFieldText(qint32 nInfo);
    QVariant ReadFieldValue(qint32 nInfo, bool bDisplayed, qint32 nFormat) override;
    bool IsPickListEnforced(qint32 nInfo, const QVariant& vValue) override;
    bool ApplyChanges();
    bool bAddMode() const;
    QVariant vBookmark() const;
    ado::Recordset rsForm() const;
    ado::Recordset GetCurrentRecordset() const;

    // The action toolbar (ActionToolbar.cpp) and its commands (ToolbarCommands.cpp).
    void CreateToolbar();
    qint32 MeasureToolbarHeight();
    void PlaceFloatingToolbars();
    qint32 TlbSingleGetDockedHeight();
    widgets::ToolbarManager* tlbSingle() const { return m_tlbSingle; }
    bool bNoToolbar() const { return m_bNoToolbar; }
    QToolButton* cmdPrev() const { return m_cmdPrev; }
    QToolButton* cmdNext() const { return m_cmdNext; }
    void tlbSingle_ToolClick(widgets::Tool* tool);
    void RunScriptButton(const QString& strQualifier);
    // The designer's commands on a catalog row (DesignerCommands.cpp).
    void GenerateCatalogDetails();
    void GenerateCatalogViews();
    void TestCatalog();
    // The field editors' events (FieldEvents.cpp) and the pick lists behind them
    // (FieldPickValue.cpp).
    void OnFieldGotFocus(qint32 Index, qint32 typField, const QString& strHelp);
    void OnFieldLostFocus(qint32 Index, qint32 typField);
    void OnFieldChange(qint32 Index, qint32 typField, bool bHasValue);
    void OnFieldKeyDown(qint32 Index, int KeyCode, int Shift, qint32 typField);
    void OnFieldKeyUp(qint32 Index, int KeyCode, int Shift, qint32 typField);
    void ResolvePickValue(qint32 nControlIndex, qint32 tokDataType, bool bReturnValue, bool& bBlank,
                          QVariant& vValue) override;
    // The pick list searched for the control's reading: the structured criterion and the
    // three searches, the list left on the row found (nFieldInfo: descriptor index).
    void GetPickCriterion(qint32 nFieldInfo, qint32 nKind, bool bExact, bool& bEmpty, QVariant& vTyped,
                          ado::ColumnFind& criterion);
    void FindPickDisplayValue(qint32 nRecordset, qint32 nFieldInfo, qint32 nKind, qint32 nDisplayColumn,
                              QVariant& vTyped, bool& bFound, bool& bEmpty);
    void ShowPickList(qint32 Index, qint32 typField);
    // PickHost
    QWidget* formWindow() override { return this; }
    catalog::RecordForm* recordForm() override { return this; }
    QWidget* fieldEditor(const QString& name, int index) override;
    int fieldKind(const QString& name, int index) override;
    QVariant fieldValue(const QString& name, int index) override;
    void setField(const QString& name, int index, Target target, const QVariant& value) override;
    void ProcessPickit(int Index, int typField, ado::Recordset& rsPick) override;
    // A step to the previous (0 or below) or next row of the calling grid (the cycle), and the
    // title panel's buttons for it (RecordNavigation.cpp).
    void NavigateRecord(int nDirection);
    bool RefuseNavigation();
    void EnableNavButtons(bool bEnabled);

    // The sub-grid of each page (SubGrids.cpp): page p uses slot p - 1, a form without
    // tabs slot 0.
    static constexpr int kGridSlots = 256;
    struct GridSlot {
        bool bGridLoaded = false;
        qint32 nGridCatalog = 0; // 0: no grid on the page
        bool bGridLayoutChanged = false;
        std::shared_ptr<cCodeEnv> oGridEnv;
        qint64 nGridCellMoveTime = 0;
        // When a click or double click last opened a row's form: the rest of the same
        // double click opens nothing more.
        qint64 nRowFormOpenTime = 0;
        // The record source of the chosen view before expansion: a view script's own
        // source is read again at every re-read.
        QString strSource;
    };
    const GridSlot& gridSlot(int nIndex) const { return m_gridSlots.at(size_t(nIndex)); }
    widgets::GridControl* gridEditSingle(int nIndex) const;
    QComboBox* Combo1(int nIndex) const;
    QComboBox* cboFind(int nIndex) const;
    QComboBox* cboOperator(int nIndex) const;
    QLineEdit* txtSearch(int nIndex) const;
    widgets::ButtonStrip* tlbMain(int nIndex) const;
    void LoadEditGrids(int nIndex);
    void Combo1_Click(int nIndex);
    void SaveSubGridViews();
    void UnloadSubGrids();
    // A record form for the sub-grid's current row, or a new one (SubGridEvents.cpp).
    void ShowSubEditScreen(int nIndex, bool bAdd);
    void SubGridBeforeUpdate(int nIndex, bool* cancel);
    // Rows of a sub-grid were written or deleted: what the record source computes from
    // them (an order's total over its lines) is read again into this form, and the window
    // that opened the form is told that the record changed.
    void SubRowsChanged();
    void RereadComputedFields();
    void SubGridClick(int nIndex);
    void SubGridKeyDown(int nIndex, int* keyCode, int shift);
    // The sub-grid toolbar's keys and find (SubGridToolbar.cpp).
    void tlbMain_ButtonClick(int nIndex, const QString& key);
    void FindInSubGrid(int nIndex);
    void ArrangeSubGridFind(int nIndex);
    void PrintSubGrid(int nIndex);
    // The form's keys, heard before the focused control, which gets them as well; NEW, EDIT
    // and SUMMARY of the sub-grid toolbar and of the keys (FormKeys.cpp).
    void InstallKeyPreview();
    void Form_KeyDown(int KeyCode, int Shift);
    void NewSubRecord(int nIndex);
    void OpenSubRecord(int nIndex);
    void ShowSubGridSummary(int nIndex);
    // The sub-grid toolbar on its grid's top edge, also after the form was resized.
    void PlaceSubGridToolbar(int nIndex);
    // The picture fields' option links and the object fields' import buttons
    // (PictureImport.cpp). bResult is the link's own result, set True before the action.
    void ConnectPictureImport();
    void fldImageOpt_Click(qint32 Index, bool& bResult);
    void cmdImportOLE_Click(qint32 Index);
    // The record's print preview (RecordPreview.cpp): the caption panel's VIEW link with
    // the sub-grid slot offered to the grid output (-1 none), and the report model of the
    // record and its sub-grids (only those of catalog strPrtCat when it is a number).
    void imgCaption_Click();
    void ShowCaptionView(qint32 nTabIndex);
    void AddPreviewReports(reports::CPreviewManual& pm, const QString& strPrtCat);
    void AddRecordReport(reports::CPreviewManual& pm);
    // A link context of this form for its links (the caller adds tool and slot).
    modMain::LinkContext FormLinkContext();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void open(const RecordFormOpen& request, bool adding);
    void InitializeForm();
    void buildRow(int r, int& currentPage, bool& tallPlaced, qint32& lowest, qint32& rightmost, qint32& tabIndex);
    void ProcessTab(int r, int page, qint32& lowest, qint32& rightmost);
    void UpdateFieldInfo(int r, qint32 i, int page);
    void placeControl(FormControl* ctl, qint32 nKind, qint32 nIndex, int r, qint32 nClass, TwipRect& out);
    // The width (twips) a text box of a few characters needs to show its widest value; 0
    // for other boxes.
    qint32 ShortCodeWidth(qint32 nKind, qint32 nMaxChars, bool bPickButton) const;
    void describe(qint32 i, FormControl* ctl, qint32 nClass, qint32 page, bool showWithPage, bool companion);
    void InitFieldControl(int r, qint32 nInfo, bool bAmendOnly, bool bUseOverride = false,
                          const QVariant& varOverride = QVariant()) override;
    void SetFormCaption() override;
    // The width (twips) the title panel needs to show the catalog's name whole.
    qint32 TitleTextWidth();
    void CenterBottomButtons();
    void SetUpSubGrid(qint32 nIndex, qint32 nSubCatalog);
    void ConnectSubGrid(qint32 nIndex);
    void ConnectSubGridToolbar(qint32 nIndex);
    // The sub-grid's tool bar commands, under the sub-grid's number as their context.
    void RegisterSubGridCommands(int nIndex);
    void ConnectSubGridDropDowns();
    void InitLoadFlags();
    void dropKey();
    QString expand(const QString& text, modMain::ExpandMode mode = modMain::ExpandMode::Text,
                   bool* complete = nullptr) override;
    // Pick lists and the values fields show (frmSinglePickLists.cpp).
    void OpenPickList(const QString& sql, qint32 i);
    QVariant storedFieldValue(const CatDetRow& row, const QString& source);
    QVariant displayFieldValue(EditFieldInfo& fi, const QVariant& raw, bool present);
    void registerWithSizer(FormControl* ctl, qint32 nKind, qint32 nClass, const QString& companion);
    [[noreturn]] void notYet(const char* what) const;
    // What the catalog's scripts see of this form.
    ScriptContext scriptContext();
    void InitMemoEditors();
    void raiseMemoEvent(int hook, qint32 index);

    // Forwards to the record cycle.
    void CancelRecord();
    void DeleteRecord();
    bool WriteRecord();
    bool ValidateFieldValue(const QString& vFieldName, QVariant& vWrite, bool& bBlank, const QVariant& vValue,
                            qint32 nInfo, qint32 nKind);
    // What the record cycle asks of the form (RecordCycleForm, frmSingleCycle.cpp).
    ScriptContext scriptContext(bool withRecord);
    void raiseEvent(int nEvent, const QString& strQualifier = QString()) override;
    ScriptRecordForm* scriptForm() override { return this; }
    void BeginNewInstance() override;
    ScriptRecordForm* frmCallingScreen() const override { return m_frmCallingScreen; }
    void setFrmCallingScreen(ScriptRecordForm* form) override { m_frmCallingScreen = form; }
    QObject* frmParentShow() const override { return m_frmParentShow; }
    widgets::GridControl* grCallingGrid() const override;
    void ShowFieldWithPage(qint32 nInfo) override;
    void SetTabCaption(int nPage, const QString& strPrompt) override;
    void closeForm() override { close(); }
    void ConnectBottomButtons();
    bool UnloadForm(QCloseEvent* event);
    void CloseObjects();
    bool UpdateSubGrids() override;
    void FireBeforeWriteFieldEvents1(bool bAdding, const QStringList& names, QVariantList& values) override;
    void FireBeforeWriteFieldEvents2(bool bAdding, qint32& nUpper, QStringList& names, QVariantList& values) override;
    void NotifyOwner(bool bAdd, bool bDelete) override;
    void RefreshLinkedPickList(qint32 nInfo) override;
    int SelectedTabIndex() const;
    // Tab pages and resizing: the strip's events, the shown page's sub-grid and scroll
    // bars, the notice for an object left open.
    void ConnectTabStrip();
    void TabStrip_BeforeClick();
    void TabStrip_Click();
    void ShowPage(int nPage);
    void KeepAboveBottomStrip();
    void ArrangePageSubGrid();
    void LeaveObjectField(FormControl* c);
    QHash<const QObject*, int> m_oleNoticed; // object field -> openings already told about
    QSize m_pageDesignSize; // the page container's scrollable area as built

    // The action toolbar's own steps.
    struct ToolbarRow {
        QString key;
        QString dock;
        bool bFloat = false;
    };
    bool ToolbarHasTools(const QString& strKey) const;
    void ApplyToolbarSettings(int r);
    void AddToolbarRow(QString& row, int nRow, const QString& strName, const QString& strDock, bool bFloat);
    void AddToolbarButton(const QString& row, long nGroup, long nSub, const QString& strKey, const QString& strCaption,
                          int nIcon, const QString& strToolTip, bool bEnabled, const QStringList& LinkArgs);
    qint32 DockedToolbarHeightHint() const;
    void ConnectToolbar();
    void RegisterDesignerCommands();
    void ConnectFieldEvents();
    void RaiseFieldEvent(int tokEvent, qint32 Index, qint32 typField, const ado::Recordset& rsCur);
    void TextFieldKeyUp(FormControl* c, int KeyCode, int Shift);
    void PickButtonClick(qint32 Index);
    static void SpinEmpty(FormControl* c, bool up);
    void DateFieldLostFocus(FormControl* c);
    // Typed text a date or number field refused: the user is told which field, and the
    // focus goes back to the text as typed. False when the control holds none.
    bool SayRefusedInput(FormControl* c);
    // A refusal met inside a field's or a list's own key or change: said once that event is
    // over (a box run from inside it could pull the field or the list away under it).
    void SayAfterEvent(const QString& text);
    // The prompt of the field a control edits, as a sentence names it.
    QString PromptOf(FormControl* c) const;
    // True (and the user told) when a field still shows text it refused: a save then waits.
    bool RefusedInputShown() override;
    void ChooseFile(FormControl* c);
    void ConnectNavButtons();
    void PlaceNavButtons();
    void NavigateTool(widgets::Tool* tool, int nDirection);

    widgets::ToolbarManager* m_tlbSingle = nullptr;
    std::vector<ToolbarRow> m_toolbarRows;
    QHash<QString, QString> m_toolbarDropDowns; // group key -> its drop-down button
    bool m_toolbarMenuFont = false;
    QToolButton* m_cmdPrev = nullptr;
    QToolButton* m_cmdNext = nullptr;

    QString m_key;
    QString m_readOnlyReason; // why the record cannot be changed here; empty when it can
    std::shared_ptr<cCodeEnv> m_env;
    std::unique_ptr<RecordCycle> m_cycle;
    QString m_strFormInstance;
    double m_nBeginTime = 0;
    QPointer<QObject> m_frmParentShow;
    ScriptRecordForm* m_frmCallingScreen = nullptr;
    QPointer<QObject> m_callingForm; // the same form, gone once it closes
    QPointer<QWidget> m_grCallingGrid;
    bool m_bFormBuilt = false;
    bool m_bHasTabStrip = false;
    bool m_bNoToolbar = true;
    bool m_bIsRunning = false;
    QString m_captionFontSize, m_dataFontSize;
    StdFont m_captionFont, m_dataFont;
    qint32 m_scaleWidth = 0, m_scaleHeight = 0;

    QWidget* m_body = nullptr;
    TitlePanel* m_imgCaption = nullptr;
    widgets::TabStrip* m_tabStrip = nullptr;
    QScrollArea* m_picBox = nullptr;
    QWidget* m_page = nullptr;
    std::unique_ptr<FormControls> m_controls;
    widgets::PanelStatusBar* m_status = nullptr;
    MemoFieldEvents* m_memo = nullptr;
    QPushButton* m_buttons[4] = {};
    PickLists m_pickLists;
    std::unique_ptr<FormSizer> m_oSizer;
    BodyBackground* m_background = nullptr;
    std::array<GridSlot, kGridSlots> m_gridSlots;
    std::unique_ptr<DropDownGridArray> m_grSingleDropDown;
    // The designer's commands of the action tool bar (by the button's command word), and the
    // sub-grids' tool bar commands.
    widgets::CommandRegistry m_designerCommands;
    widgets::CommandRegistry m_subGridCommands{Qt::CaseSensitive};
};

// Installs the record form as the one modMain::EditFormSingle opens.
void RegisterRecordForm();

} // namespace recordform
