#pragma once
// What the record cycle asks of the record form: the field controls, the catalog and the
// form's instance, and the form's own steps around a load or a write (scripts, sub-grids,
// pick lists, tab pages, the opener). frmSingle implements it; the cycle knows the form
// through nothing else.

#include "catalog/Placeholders.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class cCodeEnv;
class QObject;
class QWidget;
class ScriptRecordForm;
namespace widgets {
class GridControl;
}

namespace recordform {

class FormControls;

class RecordCycleForm {
public:
    virtual ~RecordCycleForm() = default;

    // The fields: the controls and their descriptors, what a control reads, the pick lists.
    virtual FormControls& controls() = 0;
    // The value of control nInfo (nFormat 0: the stored form); "" after a box on failure.
    virtual QVariant ReadFieldValue(qint32 nInfo, bool bDisplayed, qint32 nFormat) = 0;
    // Typed text of a pick-replace field looked up in its list again.
    virtual void ResolvePickValue(qint32 nControlIndex, qint32 tokDataType, bool bReturnValue, bool& bBlank,
                                  QVariant& vValue) = 0;
    // True when the field's enforced pick list lacks the value (after a box on failure).
    virtual bool IsPickListEnforced(qint32 nInfo, const QVariant& vValue) = 0;
    // True (and the user told) when a field still shows text it refused.
    virtual bool RefusedInputShown() = 0;
    virtual void RefreshLinkedPickList(qint32 nInfo) = 0;
    // Control nInfo given the value of definition row r (varOverride in place of the record's).
    virtual void InitFieldControl(int r, qint32 nInfo, bool bAmendOnly, bool bUseOverride = false,
                                  const QVariant& varOverride = QVariant()) = 0;
    // Control nInfo shown when its page is the one on show.
    virtual void ShowFieldWithPage(qint32 nInfo) = 0;
    virtual void ApplyFieldSetRules() = 0;

    // The environment: catalog, key, caption, instance, the opener and its grid.
    virtual std::shared_ptr<cCodeEnv> oGlobalEnv() const = 0;
    virtual QString Key() const = 0;
    virtual QString Caption() const = 0;
    virtual QWidget* window() = 0;
    // The form as scripts, placeholders and checks see it.
    virtual ScriptRecordForm* scriptForm() = 0;
    virtual QString strFormInstance() const = 0;
    virtual double nBeginTime() const = 0;
    // A new instance (id and begin time) for the record a step moved to.
    virtual void BeginNewInstance() = 0;
    virtual bool bFormBuilt() const = 0;
    // The form that opened this one; scripts may replace it.
    virtual ScriptRecordForm* frmCallingScreen() const = 0;
    virtual void setFrmCallingScreen(ScriptRecordForm* form) = 0;
    virtual QObject* frmParentShow() const = 0;
    virtual widgets::GridControl* grCallingGrid() const = 0;
    virtual QString expand(const QString& text, modMain::ExpandMode mode = modMain::ExpandMode::Text,
                           bool* complete = nullptr) = 0;

    // The form's steps.
    virtual void raiseEvent(int nEvent, const QString& strQualifier = QString()) = 0;
    // False when a sub-grid's row could not be saved (the user has been told).
    virtual bool UpdateSubGrids() = 0;
    // The before-write events of each written field; scripts may change the values (and, in
    // the second, add fields).
    virtual void FireBeforeWriteFieldEvents1(bool bAdding, const QStringList& names, QVariantList& values) = 0;
    virtual void FireBeforeWriteFieldEvents2(bool bAdding, qint32& nUpper, QStringList& names,
                                             QVariantList& values) = 0;
    // The opener told that the record was written, added or deleted.
    virtual void NotifyOwner(bool bAdd, bool bDelete) = 0;
    virtual void ShowCurrentTabPage() = 0;
    // Tab page nPage's caption from a prompt that may name fields of the record.
    virtual void SetTabCaption(int nPage, const QString& strPrompt) = 0;
    virtual void SetFormCaption() = 0;
    virtual void closeForm() = 0;
};

} // namespace recordform
