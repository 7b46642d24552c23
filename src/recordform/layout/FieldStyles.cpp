/*
 * Translates a field's state into an ordered list of property settings, without touching a control
 * itself. ReadEditStyles() takes the style options from the environment and EditStylesFrom() turns
 * them into an EditStyleSet. FieldStateSettings() combines that set with one field's kind,
 * position and requested state. Settings for companion controls carry an array name and index,
 * those for the field's own control a null name.
 */
#include "recordform/layout/FieldStyles.h"

#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"

using namespace modMain;
using win::OleColor;

namespace recordform {

// The two overrides are independent: one governs colours and bold, the other the flat borders.
// Whatever is not overridden keeps the initial value from EditStyleSet.
EditStyleSet EditStylesFrom(bool bOverrideDefaultStyle, const QString& strEnabledEditStyle,
                            const QString& strDisabledEditStyle, bool bOverrideStyleColors, qint64 nEnabledBack,
                            qint64 nDisabledBack, qint64 nEnabledFore, qint64 nDisabledOther, bool bEnabledBold,
                            bool bDisabledBold) {
    EditStyleSet s;
    if (bOverrideStyleColors) {
        s.bOverrideColors = true;
        s.enabledBack = OleColor(nEnabledBack);
        s.disabledBack = OleColor(nDisabledBack);
        s.enabledFore = OleColor(nEnabledFore);
        s.disabledOther = OleColor(nDisabledOther);
        s.enabledBold = bEnabledBold;
        s.disabledBold = bDisabledBold;
    }
    if (bOverrideDefaultStyle) {
        // Upper and lower case are treated alike, so "Flat" and "flat" both match; other text
        // means not flat.
        s.enabledFlat = strEnabledEditStyle.toUpper() == QLatin1String("FLAT");
        s.disabledFlat = strDisabledEditStyle.toUpper() == QLatin1String("FLAT");
    }
    return s;
}

// Without an environment the default style set applies.
EditStyleSet ReadEditStyles(const cCodeEnv* env) {
    if (!env)
        return {};
    return EditStylesFrom(env->bOverrideDefaultStyle(), env->strEnabledEditStyle(), env->strDisabledEditStyle(),
                          env->bOverrideStyleColors(), env->nEnabledBackColor(), env->nDisabledBackColor(),
                          env->nEnabledForeColor(), env->nDisabledOtherColor(), env->bEnabledBold(),
                          env->bDisabledBold());
}

// A field placed left of the page edge counts as disabled: nLeft = -1 gives false, nLeft = 0 keeps
// the requested state.
bool EffectiveEnabled(bool bEnabled, qint32 nLeft) { return bEnabled && nLeft >= 0; }

QList<PropertySetting> FieldStateSettings(const FieldStateInput& in, const EditStyleSet& st) {
    // The requested state picks the border; the effective one everything else.
    const bool flat = in.bEnabled ? st.enabledFlat : st.disabledFlat;
    // Blob fields ignore the position. Any other kind requested as enabled at nLeft = -1 gets the
    // enabled border choice but disabled colours and tab stop.
    const bool e = in.nKind == kindBlob ? in.bEnabled : EffectiveEnabled(in.bEnabled, in.nLeft);
    // Disabled text is the system's grey even when colours are overridden; disabledOther serves
    // other purposes below.
    const OleColor fore = e ? st.enabledFore : OleColor(win::vbGrayText);
    const OleColor back = e ? st.enabledBack : st.disabledBack;
    const bool bold = e ? st.enabledBold : st.disabledBold;
    const qint32 i = in.nControlIndex;

    QList<PropertySetting> out;
    // A null array is the field's own control.
    auto on = [&](const char* array, qint32 index, const char* prop, const QVariant& v) {
        // fromLatin1() turns a null pointer into a null QString, which is how the own control is
        // marked.
        out.append({QString::fromLatin1(array), index, QString::fromLatin1(prop), v});
    };
    // The index is 0 whatever the field's real index, as the null array already points to its own
    // control.
    auto set = [&](const char* prop, const QVariant& v) { on(nullptr, 0, prop, v); };
    // Stored as a plain quint32, so a reader of the QVariant needs no knowledge of OleColor.
    auto colour = [](OleColor c) { return QVariant::fromValue<quint32>(c); };
    auto common = [&](const char* array = nullptr, qint32 index = 0) {
        on(array, index, "Enabled", e);
        on(array, index, "TabStop", e);
        on(array, index, "Font.Bold", bold);
        on(array, index, "ForeColor", colour(fore));
        on(array, index, "BackColor", colour(back));
    };
    // Shared by the picker companion of an image link and by file name and blob fields, whose own
    // control is the picker.
    auto picker = [&](const char* array, qint32 index) {
        common(array, index);
        on(array, index, "Appearance", flat ? 0 : 1);
        on(array, index, "ShowButton", e ? 1 : 0);
        on(array, index, "RefreshField", QVariant());
    };

    switch (in.nKind) {
        case kindAlpha:
        case kindFormattedAlpha:
        case kindPassword:
            // The history list and the pick button exclude each other: an enabled field with
            // nSubCatalogId 7 gets its button enabled and history off, one with 0 gets history and
            // no button setting.
            common();
            set("BorderStyle", flat ? 3 : 0);
            set("HistoryListEnabled", e && in.nSubCatalogId == 0);
            if (in.nSubCatalogId > 0)
                on("fldStrButton", i, "Enabled", e);
            break;
        case kindNumeric:
        case kindCurrency:
            common();
            set("Appearance", flat ? 0 : 1);
            set("ReadOnly", !e);
            break;
        case kindDate:
        case kindBoolean:
            common();
            set("Appearance", flat ? 0 : 1);
            break;
        // A memo stays enabled in either state; TabStop and EditMode carry the difference, with
        // EditMode 0 when enabled and 1 when disabled.
        case kindMemo:
            set("Enabled", true);
            set("TabStop", e);
            set("FontBold", bold);
            set("ForeColor", colour(fore));
            set("BackColor", colour(back));
            set("EditMode", e ? 0 : 1);
            break;
        case kindOle:
            set("Enabled", e);
            set("TabStop", e);
            // A field that already holds an object keeps its import button disabled, though the
            // button's text colour still follows the field's state.
            on("cmdImportOLE", i, "Enabled", in.bHasOleObject ? false : e);
            on("cmdImportOLE", i, "Font.Bold", bold);
            on("cmdImportOLE", i, "ForeColor", colour(e ? win::vbButtonText : win::vbGrayText));
            on("cmdImportOLE", i, "BackColor", colour(win::vbButtonFace));
            break;
        case kindTime:
        case kindDateTime:
            set("Enabled", e);
            set("TabStop", e);
            set("Font.Bold", bold);
            break;
        // The background has three cases: button face when enabled, disabledOther when disabled
        // with overridden colours, and button shadow when disabled without them.
        case kindColor:
            set("Enabled", e);
            set("TabStop", e);
            set("BackColor",
                colour(e                        ? OleColor(win::vbButtonFace)
                           : st.bOverrideColors ? st.disabledOther
                                                : OleColor(win::vbButtonShadow)));
            break;
        // Enabled stays true as for a plain memo, but the disabled background is a fixed system
        // colour, and the button bar follows the field's state.
        case kindHtml:
            set("Enabled", true);
            set("TabStop", e);
            set("BackColor", colour(e ? st.enabledBack : OleColor(win::vb3DLight)));
            on("txMemoButtonBar", i, "Enabled", e);
            set("EditMode", e ? 0 : 1);
            break;
        case kindImage:
            set("Enabled", e);
            set("TabStop", e);
            set("EnableKeyboardHandling", e);
            set("Clipboard", e);
            set("BorderStyle", flat ? 0 : 4);
            set("BorderWidth", flat ? 1 : 0);
            // An enabled picture passes bCutIsCut on as its PopupMenu setting; a disabled one has
            // it off.
            if (e) {
                set("PopupMenu", in.bCutIsCut);
                set("BackColor", colour(st.enabledBack));
            } else {
                set("BackColor", colour(st.disabledBack));
                set("PopupMenu", false);
            }
            // Same numbering as in elementsOf(): picture 2 covers links 8 to 11.
            for (qint32 k = 0; k < 4; ++k) {
                on("fldImageOpt", 4 * i + k, "Enabled", e);
                on("fldImageOpt", 4 * i + k, "ForeColor", colour(e ? win::vbButtonText : win::vbGrayText));
            }
            break;
        // The view is never a tab stop, although it was given a tab position; the keyboard reaches
        // the field through its picker.
        case kindImageLink:
            set("Enabled", e);
            set("TabStop", false);
            set("BorderStyle", e ? 4 : 0);
            set("BorderWidth", e ? 0 : 1);
            set("BackColor", colour(e ? st.enabledBack : st.disabledOther));
            set("PopupMenu", e ? in.bCutIsCut : false);
            picker("fldImageBrowse", i);
            break;
        case kindFileName:
        case kindBlob: picker(nullptr, 0); break;
        // Prompts and grids, among others, have no case and give an empty list.
        default: break;
    }
    return out;
}

} // namespace recordform
