#pragma once
// The look of an enabled and of a disabled field: colours, bold and a flat or 3-D border,
// from the catalog's edit-style settings or else fixed system colours, and the property
// settings each field kind (with its companions) takes for a state. The form applies the
// settings to its controls in the order given.

#include "platform/win/OleColor.h"

#include <QList>
#include <QString>
#include <QVariant>

class cCodeEnv;

namespace recordform {

struct EditStyleSet {
    bool bOverrideColors = false;
    win::OleColor enabledBack = win::vbWindowBackground;
    win::OleColor disabledBack = win::vbWindowBackground;
    win::OleColor enabledFore = win::vbWindowText;
    win::OleColor disabledOther = win::vbGrayText;
    bool enabledBold = false;
    bool disabledBold = true;
    bool enabledFlat = false;
    bool disabledFlat = true;
};

// The catalog's edit styles, or the defaults without a catalog.
EditStyleSet ReadEditStyles(const cCodeEnv* env);
// The same from the catalog's settings as stored.
EditStyleSet EditStylesFrom(bool bOverrideDefaultStyle, const QString& strEnabledEditStyle,
                            const QString& strDisabledEditStyle, bool bOverrideStyleColors, qint64 nEnabledBack,
                            qint64 nDisabledBack, qint64 nEnabledFore, qint64 nDisabledOther, bool bEnabledBold,
                            bool bDisabledBold);

// A control placed at a negative Left never becomes enabled.
bool EffectiveEnabled(bool bEnabled, qint32 nLeft);

// One property of the field's control (array empty) or of a companion. Colours are
// win::OleColor (quint32) values; RefreshField carries no value.
struct PropertySetting {
    QString array;
    qint32 index = 0;
    QString property;
    QVariant value;
};

struct FieldStateInput {
    qint32 nKind = 0;
    qint32 nControlIndex = 0;
    qint32 nSubCatalogId = 0;
    bool bEnabled = true; // the state asked for
    qint32 nLeft = 0; // the control's Left, twips
    bool bHasOleObject = false; // an object field holds an object
    bool bCutIsCut = true; // interface text 108 still reads "Cut"
};

// The settings of a field state, in order; empty for kinds that have none.
QList<PropertySetting> FieldStateSettings(const FieldStateInput& in, const EditStyleSet& styles);

} // namespace recordform
