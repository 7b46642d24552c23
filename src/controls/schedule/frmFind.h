#pragma once
// The find dialog of the schedule controls: one modeless window for every control of the
// process. It searches the appointments of the control that opened it (ShowForm) by words
// in their texts, by date and time limits or by a list of advanced criteria, lists what
// it finds and opens a row through the control's GoEdit. A search yields to the event loop
// between appointments and ends on Stop, on closing, or when the control goes away.
// Geometry is kept in twips (15 to the pixel) as the layout rules give it.

#include "controls/schedule/CIdNameCol.h"
#include "controls/schedule/CScheduleEl.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ScheduleFindOwner;

class frmFind : public QDialog {
    Q_OBJECT
public:
    // The one dialog, created on first use; existing() is null while none is loaded.
    static frmFind* instance();
    static frmFind* existing();
    // Closes and releases the dialog (Form_Unload runs); a running search stops.
    static void Unload();

    int ViewMode() const { return m_viewMode; }
    void setViewMode(int v) { m_viewMode = v; }
    QString AppointmentsSingular() const { return m_singular; }
    void setAppointmentsSingular(const QString& v) { m_singular = v; }
    QString AppointmentsPlural() const { return m_plural; }
    void setAppointmentsPlural(const QString& v) { m_plural = v; }
    QString CatHeading() const { return m_catHeading; }
    void setCatHeading(const QString& v) { m_catHeading = v; }
    QString ProviderHeading() const { return m_providerHeading; }
    void setProviderHeading(const QString& v) { m_providerHeading = v; }
    QString RoomsHeading() const { return m_roomsHeading; }
    void setRoomsHeading(const QString& v) { m_roomsHeading = v; }
    // The control's remembered search texts: offered in the search box, and every new
    // search text is added. The list stays the control's; the dialog never empties it.
    std::shared_ptr<CIdNameCol> SearchStrings() const { return m_searchTextList; }
    void setSearchStrings(const std::shared_ptr<CIdNameCol>& list);
    // 1 (Hour12) gives 12-hour times, any other value 24-hour times.
    int TimeFormat() const { return m_timeFormat; }
    void setTimeFormat(int v);

    // Opens the dialog for `objSched` (a QObject implementing ScheduleFindOwner), compact,
    // after the properties above are set. Returns once it is shown.
    void ShowForm(QObject* objSched);

    QString StatusText() const;
    bool isSearching() const { return m_searching; }
    bool IsSmallSize() const { return m_smallSize; }

    // The words of a search text: split at commas and trimmed; a repeated word is refused
    // (reported by the list), an empty piece gives an empty word.
    static std::shared_ptr<CIdNameCol> GetTexts(const QString& text);
    // The words of an advanced condition code; "" for an unknown code.
    static QString GetAdvancedConditionString(int code);
    // One advanced condition. `value` is text for text fields, a date serial for Date and
    // Time, minutes for Duration; `criterion` is text, a date serial, or a number text.
    // `today` is a date serial. A criterion that cannot be read never holds.
    static bool CheckAdvancedField(const QVariant& value, int code, const QVariant& criterion, double today);
    // Layout widths in twips: of each advanced edit field for the header's width, of each
    // criteria column for the criteria list's width.
    static int AdvancedEditWidth(double headerWidth);
    static int AdvancedColumnWidth(double listWidth);

    // Form geometry in twips: outer height, non-client height and client size.
    int formHeight() const;
    int nonClientHeight() const;
    int ScaleWidth() const;
    int ScaleHeight() const;
    void setFormHeight(int twips);
    void setFormWidth(int twips);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { close(); }

private slots:
    void cmdFind_Click();
    void cmdStop_Click() { m_stopRequested = true; }
    void optAppointment_Click() { UpdateControls(); }
    void TabStrip1_Click();
    void lvwAppointment_ColumnClick(int column);
    void cboAdvancedField_Click();
    void cboAdvancedCondition_Click() { UpdateAdvancedValue(); }
    void cmdAdvancedAdd_Click();
    void cmdAdvancedRemove_Click();

private:
    struct AdvancedRow {
        QString caption;
        int code = 0;
        QVariant criterion;
    };
    struct Search;

    frmFind();
    ~frmFind() override;
    void buildPages();
    ScheduleFindOwner* owner() const;

    void UpdateControls();
    void UpdateStatus();
    void BuildColumns();
    // The result row of one appointment, not yet in the list.
    QTreeWidgetItem* NewRow(const CScheduleEl& el) const;
    void lvwAppointment_DblClick();
    bool matches(const CScheduleEl& el, const Search& search) const;

    void LoadAdvanced();
    void LoadAdvancedCondition();
    void UpdateAdvancedValue();
    void ClearAdvancedEditArea();
    void lvwAdvanced_DblClick();
    QList<AdvancedRow> advancedRows() const;
    bool CheckAdvanced(const CScheduleEl& el, const QList<AdvancedRow>& rows) const;

    void setIsSmallSize(bool small);
    void Layout();
    void layoutAdvancedPage();

    // Properties.
    int m_viewMode = 0;
    QString m_singular;
    QString m_plural;
    QString m_catHeading;
    QString m_providerHeading;
    QString m_roomsHeading;
    int m_timeFormat = 0;

    // Members.
    QPointer<QObject> m_owner;
    std::shared_ptr<CIdNameCol> m_searchTextList;
    std::shared_ptr<CIdNameCol> m_advancedFieldList;
    bool m_stopRequested = false;
    bool m_searching = false;
    bool m_smallSize = false;
    bool m_roomColumn = false;
    bool m_catColumn = false;
    bool m_providerColumn = false;
    bool m_sorted = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    // Controls, named as on the form.
    QTabWidget* TabStrip1 = nullptr;
    QWidget* picBack1 = nullptr;
    QWidget* picBack2 = nullptr;
    QWidget* picBack3 = nullptr;
    QLabel* txtLabelFind = nullptr;
    QLabel* txtLabelIn = nullptr;
    QComboBox* cboSearch = nullptr;
    QCheckBox* chkText = nullptr;
    QCheckBox* chkProvider = nullptr;
    QCheckBox* chkCategory = nullptr;
    QCheckBox* chkRoom = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QRadioButton* optAppointment[2] = {nullptr, nullptr};
    QGroupBox* fraTimeDate = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblDate = nullptr;
    QComboBox* cboTimeStart = nullptr;
    QComboBox* cboTimeEnd = nullptr;
    QComboBox* cboDateStart = nullptr;
    QComboBox* cboDateEnd = nullptr;
    QDateTimeEdit* dtpTimeStart = nullptr;
    QDateTimeEdit* dtpTimeEnd = nullptr;
    QDateTimeEdit* dtpDateStart = nullptr;
    QDateTimeEdit* dtpDateEnd = nullptr;
    QLabel* txtlblAdvancedHeader = nullptr;
    QTreeWidget* lvwAdvanced = nullptr;
    QPushButton* cmdAdvancedRemove = nullptr;
    QLabel* txtlblDefineCrit = nullptr;
    QComboBox* cboAdvancedField = nullptr;
    QComboBox* cboAdvancedCondition = nullptr;
    QLineEdit* txtAdvancedValue = nullptr;
    QDateTimeEdit* dtpAdvancedValue = nullptr;
    QPushButton* cmdAdvancedAdd = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdStop = nullptr;
    QLabel* Image1 = nullptr;
    QTreeWidget* lvwAppointment = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusPanel = nullptr;
};
