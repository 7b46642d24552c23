#pragma once
// The record form: one record of one catalog (or a new one) with a control per field
// definition, laid out as the designer placed them, on tab pages when the catalog has
// them, under an own title panel and over the OK, Cancel, Apply and Delete buttons.
// modMain::EditFormSingle makes it through the factory RegisterRecordForm installs; it
// deletes itself on close and drops its key from the open forms.

#include "commands/RecordFormHost.h"
#include "recordform/form/FormGeometry.h"
#include "recordform/layout/FormControls.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QPushButton;
struct ScriptContext;
class QScrollArea;
namespace widgets { class PanelStatusBar; class TabStrip; }

namespace recordform {

class MemoFieldEvents;
class TitlePanel;

class frmSingle : public QMainWindow, public CommandRecordForm {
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
    QString GetMode() override { return m_bAddMode ? QStringLiteral("A") : QStringLiteral("C"); }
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
    FormControls& controls() { return *m_controls; }
    bool bFormBuilt() const { return m_bFormBuilt; }
    bool bHasTabStrip() const { return m_bHasTabStrip; }
    QString strFormInstance() const { return m_strFormInstance; }
    double nBeginTime() const { return m_nBeginTime; }
    QString strCaptionFontSize() const { return m_captionFontSize; }
    QString strDataFontSize() const { return m_dataFontSize; }
    QPushButton* button(int n) const; // 0 OK, 1 Cancel, 2 Apply, 3 Delete
    widgets::PanelStatusBar* statusBar() const { return m_status; }
    widgets::TabStrip* tabStrip() const { return m_tabStrip; }
    QScrollArea* pageContainer() const { return m_picBox; }

    // ",Name,Notes": this catalog's field names for the template submenus of memo editors.
    QString InitEditMemoFieldsGet() const;
    MemoFieldEvents* memoEvents() const { return m_memo; }

    // Shows the controls of page nPage (from 1), hides the others.
    void ShowTabPage(bool bShow, int nPage);
    void SelectTabPage(int nPage);
    void ShowCurrentTabPage();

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
    void describe(qint32 i, FormControl* ctl, qint32 nClass, qint32 page, bool showWithPage, bool companion);
    void InitFieldControl(int r, qint32 nInfo, bool bAmendOnly);
    void SetFormCaption();
    void CenterBottomButtons();
    void ApplyFieldSetRules() {}
    void LoadEditGrids() {}
    void dropKey();
    QString expand(const QString& text);
    [[noreturn]] void notYet(const char* what) const;
    // What the catalog's scripts see of this form.
    ScriptContext scriptContext();
    void InitMemoEditors();
    void raiseMemoEvent(int hook, qint32 index);

    QString m_key;
    std::shared_ptr<cCodeEnv> m_env;
    ado::Recordset m_rsForm;
    QVariant m_vBookmark;
    QString m_strFormInstance;
    double m_nBeginTime = 0;
    QPointer<QObject> m_frmParentShow;
    ScriptRecordForm* m_frmCallingScreen = nullptr;
    QPointer<QObject> m_callingForm; // the same form, gone once it closes
    QPointer<QWidget> m_grCallingGrid;
    bool m_bAddMode = false;
    bool m_bSaveOnUnload = true;
    bool m_bFormBuilt = false;
    bool m_bHasTabStrip = false;
    bool m_bNoToolbar = true;
    bool m_bIgnoreChange = true;
    bool m_bLoading = true;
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
};

// Installs the record form as the one modMain::EditFormSingle opens.
void RegisterRecordForm();

} // namespace recordform
