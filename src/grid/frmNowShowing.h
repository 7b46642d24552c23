#pragma once
// The pick-list pop-up: one small window for the whole program that opens under a record
// form's field, lists the field's pick list (with a find box over lists of more than 15
// rows), writes the chosen row's value into the field converted to the field's kind, and
// hands the list's recordset, on that row, to the form. It hides on a pick, a cancel,
// Escape or F4, and when it loses activation; TimeDown tells the field's drop button how
// long ago that was, so a click that closed it does not open it again.
//
//   frmNowShowing::instance().ShowForm(host, env, calling, rsCur, "fldStr", 2, dd, link, rep, cat,
//                                      source, formId, begin, rsData);

#include "platform/ado/Recordset.h"

#include <QPoint>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class cCodeEnv;
class DropDownGridArray;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
namespace catalog {
class RecordForm;
}
namespace widgets {
class GridControl;
}

// What the pop-up needs of the record form whose field it fills. Field editors are named
// by their control array ("fldStr" text fields, "fldNumeric" number fields) and index.
class PickHost {
public:
    virtual ~PickHost() = default;
    virtual QWidget* formWindow() = 0;
    virtual catalog::RecordForm* recordForm() = 0;
    // Null when the form has no such editor.
    virtual QWidget* fieldEditor(const QString& name, int index) = 0;
    // The editor's field kind (the number its tag holds).
    virtual int fieldKind(const QString& name, int index) = 0;
    // The editor's text for "fldStr", else its value.
    virtual QVariant fieldValue(const QString& name, int index) = 0;
    enum Target { Text, Value, Colour };
    virtual void setField(const QString& name, int index, Target target, const QVariant& value) = 0;
    // The form raises its field-picked event with the list's recordset on the chosen row.
    virtual void ProcessPickit(int index, int fieldKind, ado::Recordset& rsPick) = 0;
};

namespace nowshowing {

// What a pick writes into a field of a kind: nothing (kinds 7, 13 and 16 up), a text, a
// value or a colour. A date held as text converts as a date.
struct PickWrite {
    bool writes = false;
    PickHost::Target target = PickHost::Value;
    QVariant value;
};
PickWrite PickValue(int fieldKind, const QVariant& value);
// The list filter of a find text: "[field] LIKE 'text*'", quotes doubled; "" for no text.
QString FindFilter(const QString& firstField, const QString& text);
// Where the pop-up goes (twips): under the field; with one monitor above it when it would
// pass the work area's height (never above 0), and pulled left to end within its width.
QPoint PlaceUnderField(int fieldLeft, int fieldBottom, int fieldHeight, int width, int height, int workWidth,
                       int workHeight, int monitors);
// The grid's find condition for the codes 0 (equal) and 4 (begins with).
int FindCondition(int code);

} // namespace nowshowing

class frmNowShowing : public QWidget {
    Q_OBJECT
public:
    // The one pop-up, made on first use.
    static frmNowShowing& instance();
    // Closes the pop-up for good (the record form's unload); the next use makes it anew.
    static void unload();
    ~frmNowShowing() override;

    void ShowForm(PickHost* frmCur, cCodeEnv& oEnv, catalog::RecordForm*& frmCallingScreen, const ado::Recordset* rsCur,
                  const QString& strCallingFieldName, int intCallingFieldIndex, int lngDD, long lngLinkCol,
                  long lngReplaceCol, long nDropDownCat, const QString& strDataSource, const QString& strFormInstance,
                  double nCurBeginTime, std::optional<ado::Recordset>& rsData);
    // -1 for another field than the last one; else milliseconds since the pop-up lost
    // activation (a large number after any other way of closing).
    qint64 TimeDown(int intCallingIndex, const QString& strCallingField) const;
    // A field's drop button opens the pop-up unless the click itself just closed it (less
    // than 300 ms since it lost activation).
    bool DropButtonMayOpen(int intCallingIndex, const QString& strCallingField) const {
        const qint64 t = TimeDown(intCallingIndex, strCallingField);
        return !(t > 0 && t < 300);
    }
    void PickIt();
    void ClosePopup();

    widgets::GridControl* grDD() const;
    QLineEdit* txtFind = nullptr;
    QLabel* picSearch = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    bool findBoxUsed() const { return m_findBand > 0; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    frmNowShowing();
    void layoutControls();
    void filterList(const QString& text);
    void placeUnderField();
    static qint64 clock();

    std::unique_ptr<DropDownGridArray> m_grids;
    PickHost* m_frmCur = nullptr;
    QString m_fieldName;
    int m_fieldIndex = -1;
    long m_linkCol = 0, m_replaceCol = 0;
    qint64 m_deactivated = 0;
    int m_findBand = 0; // twips
    bool m_picking = false;
};
