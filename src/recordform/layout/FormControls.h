#pragma once
// The record form's generated controls: its control arrays, the descriptor of every
// control (aFieldInfo), the element counters of the build, and the services over them
// (handing out controls with their tab positions, field states, object copies, the time
// pickers' refresh). Messages are titled with the form's caption.

#include "recordform/layout/ControlArrays.h"
#include "recordform/layout/EditFieldInfo.h"
#include "recordform/layout/FieldStyles.h"

#include <vector>

class cCodeEnv;

namespace recordform {

class FormControls {
public:
    // The page container holds every element; the catalog gives the edit styles (none:
    // the default styles).
    explicit FormControls(QWidget* pageContainer, const cCodeEnv* env = nullptr);

    ControlArrays& arrays() { return m_arrays; }
    const ControlArrays& arrays() const { return m_arrays; }
    void setCaption(const QString& caption) { m_caption = caption; }
    QString caption() const { return m_caption; }
    void setCodeEnv(const cCodeEnv* env) { m_env = env; }
    const cCodeEnv* codeEnv() const { return m_env; }

    std::vector<EditFieldInfo> aFieldInfo;
    qint32 nFieldInfoCount = 0;
    ControlCounters counters;

    // The control of a descriptor; null when it names none.
    FormControl* ControlOf(qint32 nInfo) const;

    // Hands out the controls of a field of kind nKind on page nPage; the descriptor at
    // nFieldInfoCount says whether it has a drop-down catalog. ctl keeps its value when
    // the failure came before the main control was taken.
    void PutControlOnPage(qint32 nKind, FormControl*& ctl, qint32& nIndex, qint32 nPage, qint32& nTabIndex);
    static qint32 NextTabIndex(qint32& nTabIndex) { return recordform::NextTabIndex(nTabIndex); }
    // Chains the keyboard focus through every control in its TabIndex order (after a build).
    void ApplyTabOrder();
    // The first field in tab order that is shown and takes typing; none when no field does.
    QWidget* FirstInput() const;
    // Moves the access keys of the prompts so that no two captions of the form share one
    // (`reserved`: the keys of the form's buttons). Prompts of fields that take input choose
    // first, in field order; a read-only field's prompt takes a letter left, or none.
    void GiveUniqueAccessKeys(const QString& reserved);

    // Styles a field for the enabled or disabled state (also when already in that state
    // with bForce).
    void SetFieldState(qint32 nInfo, bool bEnabled, bool bForce);
    static bool EffectiveEnabled(bool bEnabled, qint32 nLeft) { return recordform::EffectiveEnabled(bEnabled, nLeft); }
    bool HasOleObject(qint32 nIndex) const;

private:
    // The widgets that take the keyboard for the fields, in tab order.
    QList<QWidget*> TabStops() const;

public:

    // Writes a changed object of fldOLE(nIndex) into a new private "~qz….tmp" file; the
    // caller reads and deletes it. False, and no file, for no object or an unchanged one.
    bool SaveOleToTempFile(QString& strPath, qint32 nIndex);
    // Shows and hides again every time picker on page 2 or later.
    void RefreshTimePickers();

private:
    ControlArrays m_arrays;
    const cCodeEnv* m_env;
    QString m_caption;
    FormControl* m_pendingPrompt = nullptr; // its "&" key moves to the next field
};

} // namespace recordform
