/*
 * Prepares the editor control of one record field and puts the field's value into it.
 * SetUpFieldControl finds the control and its descriptor, bundles them with the input in a SetUp
 * and picks a set-up function by the field's kind. That function configures the widget, applies
 * the enabled or read-only state and loads the value, in an order that matters where one setting
 * reads another. It notes its current step on the way, and a vb::Error thrown anywhere below ends
 * in one message that quotes the step. Some kinds also need companion controls, found by control
 * array name and index.
 */
#include "recordform/editors/FieldSetup.h"

#include "controls/colour/ColorCombo.h"
#include "controls/colour/frmDropdown.h"
#include "core/CHtml.h"
#include "core/CLang.h"
#include "core/FieldKinds.h"
#include "core/FileHelpers.h"
#include "core/ValueReaders.h"
#include "grid/CellDisplay.h"
#include "recordform/editors/FieldFormats.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/editors/ObjectField.h"
#include "recordform/editors/PictureView.h"
#include "recordform/layout/ControlArrays.h"
#include "recordform/layout/FormControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/richtext/RichTextButtonBar.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <cmath>

using namespace modMain;

namespace recordform {

namespace {

// One kind set-up: the control, its descriptor and the step text its failure quotes.
struct SetUp {
    // The members are references, so a SetUp must not outlive the SetUpFieldControl call that
    // makes it. They are filled by position there, so their order matters.
    FormControls& form;
    qint32 nInfo;
    const FieldSetupInput& in;
    FormControl& c;
    // Not a copy: the set-ups write loaded memo text, image bytes and the changed flag back into
    // the form's descriptor.
    EditFieldInfo& fi;
    // Has to be set before the call it describes, because the error message quotes whatever was
    // noted last. It is empty until the first step is noted.
    QString step;

    // Gives no null pointer: a control of another class throws error 438, so the set-ups use the
    // result without a check.
    template <class T> T* widget() const {
        T* w = c.as<T>();
        if (!w)
            throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
        return w;
    }
    // Finds a control that belongs to the field in another control array. A missing one throws
    // error 340 and so ends the field's set-up.
    FormControl& companion(const char* array, qint32 index) const {
        FormControl* other = form.arrays().control(QString::fromLatin1(array), index);
        if (!other)
            throw vb::Error(340,
                            QStringLiteral("Control array element '") + QString::number(index) +
                                QStringLiteral("' doesn't exist"));
        return *other;
    }
    void begin() {
        // The tag carries the field's kind as a number; the number and time set-ups read it back
        // for ApplyCustomCellFormat.
        c.setTag(QString::number(fi.nKind));
        c.setCausesValidation(false);
    }
    // Name, size and character set of the data font; the weight stays the state's.
    void dataFont(FormControl& target, bool withName = true) const {
        // Starting from the target's present font keeps the attributes that are not replaced here,
        // such as bold or underline.
        StdFont f = target.Font();
        if (withName)
            f.Name = in.dataFont.Name;
        f.Size = in.dataFont.Size;
        f.Charset = in.dataFont.Charset;
        target.setFont(f);
    }
    void state() { form.SetFieldState(nInfo, !fi.bReadOnly, true); }
};

void setUpText(SetUp& s) {
    s.begin();
    auto* edit = s.widget<widgets::MaskedEdit>();
    edit->setAlignment(s.fi.bAlignRight ? 1 : 0);
    // The rules get the control's height in twips, which decides between a single line and a
    // multi-line box with scroll bar.
    const TextEditSettings t = TextEditRules(s.in.format.bSet, s.in.format.strDisplayEdit, s.c.Height());
    edit->setMultiLine(t.bMultiLine);
    s.c.set(QStringLiteral("ScrollBars"), t.nScrollBars);
    s.c.set(QStringLiteral("AutoHScroll"), t.bAutoHScroll);
    s.dataFont(s.c);
    // A password field is an ordinary text field with a mask character; the other kinds get an
    // empty one, which shows the text.
    edit->setPasswordChar(s.fi.nKind == kindPassword ? QStringLiteral("*") : QString());
    s.c.set(QStringLiteral("MaskType"), 0);
    edit->setLetterCase(t.nStyle == 1       ? widgets::LetterCase::Upper
                            : t.nStyle == 2 ? widgets::LetterCase::Lower
                                            : widgets::LetterCase::AsTyped);
    s.c.set(QStringLiteral("Style"), t.nStyle);
    if (t.bHasMask) {
        s.c.set(QStringLiteral("MaskDisplayMode"), t.nMaskDisplayMode);
        s.c.set(QStringLiteral("MaskClipMode"), t.nMaskClipMode);
        s.c.set(QStringLiteral("MaskDataMode"), t.nMaskDataMode);
    }
    // Without a mask an empty one is set, so a mask from an earlier set-up does not stay on the
    // control.
    edit->setMask(t.bHasMask ? t.strMask : QString());
    s.state();
    s.step = QStringLiteral("unable to get string index");
    const qint32 n = s.c.Index();
    // Only a field tied to a sub-catalog has a pick button. It shares the text box's index, shows
    // an icon instead of a caption and is skipped by the Tab key.
    if (s.fi.nSubCatalogId > 0) {
        FormControl& button = s.companion("fldStrButton", n);
        if (auto* b = button.as<QPushButton>()) {
            b->setText(QString());
            b->setIcon(PickButtonIcon());
        }
        button.setTabStop(false);
    }
    if (s.fi.nMaxChars < 1) {
        s.step = QStringLiteral("unable to clear the max length property");
        edit->setMaxLength(0);
    } else {
        s.step = QStringLiteral("unable to set max length property");
        edit->setMaxLength(s.fi.nMaxChars);
    }
    // The text goes in last, when letter case, mask and length limit are already in place.
    s.step = s.in.value.bHasText ? QStringLiteral("unable to set text") : QStringLiteral("unable to initialize text");
    edit->setText(s.in.value.bHasText ? s.in.value.strText : QString());
}

void setUpNumber(SetUp& s) {
    s.begin();
    auto* box = s.widget<widgets::NumberEdit>();
    s.step = s.fi.nKind == kindCurrency ? QStringLiteral("unable to set the currency format")
                                        : QStringLiteral("unable to set the numeric format");
    const NumberFormats f = NumberFormatRules(s.fi.nKind, s.in.format.strDisplayEdit, s.in.format.strInputMask,
                                              s.in.format.nDecimals, s.in.row.bDBZero);
    // Must come before the value is set, since SetNumericControlValue asks the box whether an
    // empty value is 0 or null.
    box->setKeepZero(f.nClearAction == 0);
    s.c.set(QStringLiteral("ClearAction"), f.nClearAction);
    // Fifteen nines match the fifteen digit places of the default mask, and a double still holds
    // whole numbers of that size exactly.
    box->setLimits(-999999999999999.0, 999999999999999.0);
    // The masks themselves use "," and "." in fixed roles; the box is told the locale's characters
    // separately. Both strings stay empty when they cannot be read, and "." and "," then serve.
    QString thousands, decimal;
    GetLocaleSeparators(thousands, decimal);
    box->setSeparators(decimal.isEmpty() ? QLatin1Char('.') : decimal.at(0),
                       thousands.isEmpty() ? QLatin1Char(',') : thousands.at(0));
    box->setDisplayFormat(f.strDisplayFormat);
    box->setEditFormat(f.strFormat);
    // The exact value goes in; only the shown text is rounded to the decimals.
    SetNumericControlValue(s.c, s.in.value.dNumber, s.in.value.bHasNumber);
    box->setAlignment(s.fi.bAlignRight ? 1 : 0);
    s.dataFont(s.c);
    s.state();
    // Negative numbers get the ordinary text colour, read after the state has been applied.
    box->setNegativeColor(s.c.ForeColor());
    // Has to precede ApplyCustomCellFormat, which leaves a pick list alone but may set a
    // calculator. In the other order, None would remove that calculator again.
    box->setDropDown(s.fi.nSubCatalogId >= 1 ? widgets::NumberDropDown::PickList : widgets::NumberDropDown::None);
    ApplyCustomCellFormat(s.form, s.c, s.fi.strFieldName, s.c.Tag().toInt(), s.in.row.bCalculator, s.in.row.bSpin,
                          s.in.row.nSpinIncrement);
    if (box->hasSpin()) {
        bool minOk = false, maxOk = false;
        const double mn = s.in.row.strMinimumValue.trimmed().toDouble(&minOk);
        const double mx = s.in.row.strMaximumValue.trimmed().toDouble(&maxOk);
        if (minOk && maxOk) {
            s.step = QStringLiteral("unable to set max / min values");
            box->setLimits(mn, mx);
        } else {
            // Without a usable pair the wide limits stay, and wrapping would jump from one end of
            // them to the other.
            box->setSpinWrap(false);
        }
    }
}

void setUpDate(SetUp& s) {
    s.begin();
    auto* box = s.widget<widgets::DateEdit>();
    // Today stands in for an empty date only while adding; a record's empty date stays empty.
    box->setAllowNull(!s.in.row.bDBZero || !s.in.bAdding);
    box->setAlignment(0);
    s.dataFont(s.c);
    box->setNullText(QString());
    box->setTodayCaption(Lang().GetLang(32));
    box->setNoneCaption(Lang().GetLang(33));
    box->setDateFormat(DateBoxFormat(s.in.format.strDisplayEdit));
    s.state();
    if (s.in.value.bHasNumber)
        box->setValue(vb::SerialToDate(s.in.value.dNumber));
    else
        box->setValue(box->allowNull() ? vb::Null() : QVariant(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

void setUpTime(SetUp& s) {
    s.begin();
    auto* picker = s.widget<widgets::DateTimePicker>();
    s.dataFont(s.c);
    // The check box is how the picker shows "no value". A required field loses it only while
    // adding, and then starts at the present time; an existing record with an empty value keeps
    // the box and stays empty.
    const bool required = s.in.row.bDBZero || s.fi.bMustInput;
    picker->setCheckBox(!required || !s.in.bAdding);
    const PickerDisplay d = TimePickerDisplay(s.in.format.strDisplayEdit);
    if (d.bSetCustom)
        picker->setCustomFormat(d.strCustom);
    picker->setFormat(widgets::PickerFormat(d.nFormat));
    ApplyCustomCellFormat(s.form, s.c, s.fi.strFieldName, s.c.Tag().toInt(), s.in.row.bCalculator, s.in.row.bSpin,
                          s.in.row.nSpinIncrement);
    s.state();
    s.step = QStringLiteral("unable to set value");
    if (s.in.value.bHasNumber) {
        picker->setValue(vb::SerialToDate(s.in.value.dNumber));
    } else if (picker->hasCheckBox()) {
        picker->setValue(vb::Null());
    } else {
        // Only kindTime asks for the date to be stripped; a date-and-time field keeps what its
        // format shows.
        picker->setValue(NowAsShown(s.in.format.strDisplayEdit, s.fi.nKind == kindTime, QDateTime::currentDateTime()));
    }
}

void setUpMemo(SetUp& s) {
    s.begin();
    auto* editor = s.widget<RichTextEdit>();
    // Tab moves on to the next field instead of entering a tab character.
    editor->setTabChangesFocus(true);
    s.c.set(QStringLiteral("FormatSelection"), true);
    bool numeric = false;
    const double size = QString::number(s.in.dataFont.Size).toDouble(&numeric);
    // Two points are added below, so 32765 is the largest size whose result, 32767, still fits a
    // signed 16-bit number.
    if (!numeric || size > 32765)
        throw vb::Error::overflow();
    StdFont f = s.c.Font();
    // A data font of 8.25 points rounds to 8 and becomes 10 in the editor.
    f.Size = std::round(size) + 2;
    f.Name = s.in.dataFont.Name == QLatin1String("MS Sans Serif") ? Lang().DefaultDataFont() : s.in.dataFont.Name;
    s.c.setFont(f);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    s.step = QStringLiteral("unable to get memo index");
    // The button bar is looked up for plain memos as well, where it is only switched off; without
    // it either kind fails.
    FormControl& bar = s.companion("txMemoButtonBar", s.c.Index());
    const qint32 language = Lang().typLang() == 1 ? 33 : 1;
    if (s.fi.nKind == kindHtml) {
        bar.setVisible(s.c.Visible());
        bar.set(QStringLiteral("BorderStyle"), 0);
        bar.set(QStringLiteral("Language"), language);
        s.c.set(QStringLiteral("Language"), language);
        s.c.set(QStringLiteral("BorderStyle"), 1);
        // A read-only field's bar does not act on the editor.
        s.c.set(QStringLiteral("ButtonBarHandle"), !s.fi.bReadOnly);
        if (auto* strip = bar.as<RichTextButtonBar>())
            strip->setEditor(s.fi.bReadOnly ? nullptr : editor);
        s.state();
        // The read-only flag is noted after the state is applied and put back after loading, so
        // whatever the import or clear does to it has no lasting effect.
        const bool readOnly = editor->isReadOnly();
        if (s.in.value.bHasBytes) {
            s.step = QStringLiteral("unable to set memo text");
            CHtml().qzImportHtmlFromMemory(editor, s.in.value.bytes);
        } else {
            s.step = QStringLiteral("unable to set blank html text");
            editor->clear();
        }
        editor->setReadOnly(readOnly);
    } else {
        bar.setEnabled(false);
        bar.setVisible(false);
        s.c.set(QStringLiteral("BorderStyle"), 1);
        s.state();
        // The descriptor keeps the record's text as it came, separate from the editor's contents;
        // a missing text is kept as an empty one.
        s.fi.strMemoLoaded = s.in.value.bHasText ? s.in.value.strText : QString();
        if (s.in.value.bHasText) {
            s.step = QStringLiteral("unable to set memo text");
            // Set as plain text, so tags in a memo appear as typed characters rather than as
            // formatting.
            editor->setPlainText(s.in.value.strText);
        } else {
            s.step = QStringLiteral("unable to set blank memo text");
            editor->clear();
        }
    }
}

void setUpCheckBox(SetUp& s) {
    s.begin();
    auto* box = s.widget<QCheckBox>();
    box->setChecked(s.in.value.bHasNumber);
    box->setText(QString());
    // Right-to-left layout moves the check mark box to the right edge of the control.
    box->setLayoutDirection(s.fi.bAlignRight ? Qt::RightToLeft : Qt::LeftToRight);
    s.dataFont(s.c);
    s.state();
}

void setUpColour(SetUp& s) {
    s.begin();
    auto* combo = s.widget<TnColorCombo::ColorCombo>();
    combo->setAllowAutomatic(false);
    combo->setAllowMoreColors(true);
    combo->setAutomaticText(QStringLiteral("Auto"));
    combo->setAllowHotTracking(false);
    combo->setPickStyle(5);
    combo->setComboStyle(1);
    // Takes size and character set of the data font but keeps the combo's own font name.
    s.dataFont(s.c, false);
    s.state();
    s.step =
        s.in.value.bHasNumber ? QStringLiteral("unable to set value") : QStringLiteral("unable to initialize value");
    // Going through 64 bits matters for numbers above the int range: 2147483653 wraps to the int
    // with the same 32 bits, -2147483643, whereas a direct conversion from double would be
    // undefined. An empty field gets colour 0.
    combo->setColor(s.in.value.bHasNumber ? int(qint64(s.in.value.dNumber)) : 0);
}

// The picker of file names, picture links and large objects (steps 1 to 5).
void setUpPicker(SetUp& s, FormControl& target, const QString& toolTip) {
    // Does the work of SetUp::begin on the target, which for an image link is the browse control
    // and not the field's own.
    target.setTag(QString::number(s.fi.nKind));
    target.setCausesValidation(false);
    auto* picker = target.as<FieldPicker>();
    if (!picker)
        throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
    picker->SetToolTip(toolTip);
    picker->setAlignment(s.fi.bAlignRight ? 1 : 0);
    s.dataFont(target);
    if (s.fi.nMaxChars < 1) {
        s.step = QStringLiteral("unable to clear the max length property");
        picker->setMaxLength(0);
    } else {
        s.step = QStringLiteral("unable to set max length property");
        picker->setMaxLength(s.fi.nMaxChars);
    }
    // Applies to the field as a whole, by its descriptor index, whichever control the target is.
    s.state();
}

// Needs setUpPicker to have run on the same target: that call throws when the target is not a
// FieldPicker, and here the cast is used unchecked.
void pickerText(SetUp& s, FormControl& target) {
    s.step = s.in.value.bHasText ? QStringLiteral("unable to set text") : QStringLiteral("unable to initialize text");
    target.as<FieldPicker>()->setText(s.in.value.bHasText ? s.in.value.strText : QString());
}

void setUpFileName(SetUp& s) {
    setUpPicker(s, s.c, s.c.ToolTipText());
    pickerText(s, s.c);
}

void setUpImageLink(SetUp& s) {
    // The field's own control is the picture, while the path is edited in a FieldPicker of the
    // same index. The picture therefore gets no kind tag here; setUpPicker writes it on the browse
    // control.
    auto* view = s.widget<PictureView>();
    s.c.setCausesValidation(false);
    view->setKeepAspect(true);
    // The record keeps the path only; the picture's bytes are dropped once shown.
    const QByteArray bytes = s.in.value.bHasText ? ReadFileBytes(s.in.value.strText) : QByteArray();
    s.fi.strImageFile = view->LoadPictureFromBytes(bytes);
    FormControl& browse = s.companion("fldImageBrowse", s.c.Index());
    // The picture's tooltip is handed on to the picker, where a numeric text turns into a help
    // context id.
    setUpPicker(s, browse, s.c.ToolTipText());
    pickerText(s, browse);
}

void setUpBlob(SetUp& s) {
    setUpPicker(s, s.c, s.c.ToolTipText());
    s.fi.bImageChanged = false;
    // A missing value is held as one zero byte, so the descriptor's array is not empty in that
    // case.
    s.fi.bytImage = s.in.value.bHasBytes ? s.in.value.bytes : QByteArray(1, '\0');
    s.fi.strImageFile = QStringLiteral("BLOB: ") + FormatByteSize(s.fi.bytImage.size());
    auto* picker = s.c.as<FieldPicker>();
    // Sizes 0 and 1 count as empty, which covers the one-byte placeholder; from 2 bytes on the
    // size text is shown. The descriptor gets that text in both cases.
    if (s.fi.bytImage.size() - 1 < 1) {
        s.step = QStringLiteral("unable to initialize text");
        picker->setText(QString());
    } else {
        s.step = QStringLiteral("unable to set text");
        picker->setText(s.fi.strImageFile);
    }
}

void setUpImage(SetUp& s) {
    s.begin();
    auto* view = s.widget<PictureView>();
    view->setKeepAspect(true);
    const qint32 n = s.c.Index();
    static const char* const captions[] = {"Import File...", "Import Twain...", "View Image...", "Delete Image..."};
    for (qint32 k = 0; k < 4; ++k) {
        // Each image owns four consecutive links: index 2 has links 8 to 11, in the order of the
        // captions.
        FormControl& link = s.companion("fldImageOpt", 4 * n + k);
        link.setVisible(s.c.Visible());
        link.setTabStop(false);
        StdFont f = link.Font();
        f.Name = s.in.dataFont.Name;
        f.Size = s.in.dataFont.Size;
        StdFont underlined = f;
        underlined.Underline = true;
        link.setFont(underlined);
        link.set(QStringLiteral("HighlightColor"), QVariant::fromValue<quint32>(win::vbHighlight));
        link.set(QStringLiteral("BackStyle"), 1);
        link.set(QStringLiteral("BorderStyle"), 2);
        if (auto* label = link.as<QLabel>())
            label->setText(QString::fromLatin1(captions[k]));
    }
    s.state();
    s.fi.bImageChanged = false;
    // The same one-byte placeholder as for a blob stands for a missing picture, and it is also
    // what the viewer is given.
    s.fi.bytImage = s.in.value.bHasBytes ? FieldValueToBytes(QVariant(s.in.value.bytes)) : QByteArray(1, '\0');
    const qsizetype noted = s.fi.bytImage.size();
    s.fi.strImageFile = view->LoadPictureFromBytes(s.fi.bytImage);
    // Only the last two links, for viewing and deleting, carry the loaded picture's file text as
    // their tooltip.
    for (qint32 k = 2; k < 4; ++k)
        s.companion("fldImageOpt", 4 * n + k).setToolTipText(s.fi.strImageFile);
    // The viewer here never converts pictures, so the bytes keep their size.
    s.fi.bImageChanged = s.fi.bytImage.size() != noted;
}

void setUpObject(SetUp& s) {
    s.begin();
    auto* field = s.widget<ObjectField>();
    // The display format of an object field holds its class name; without a cell format the class
    // is left as it was.
    if (s.in.format.bSet)
        field->setClass(s.in.format.strDisplayEdit);
    FormControl& import = s.companion("cmdImportOLE", s.c.Index());
    import.setVisible(s.c.Visible());
    import.setTabStop(false);
    s.dataFont(import);
    if (auto* b = import.as<QPushButton>())
        b->setText(Lang().GetLang(156) + QStringLiteral("..."));
    // Stored objects load straight from memory: no temporary file.
    field->LoadBytes(s.in.value.bHasBytes ? FieldValueToBytes(QVariant(s.in.value.bytes)) : QByteArray());
    if (!s.in.value.bHasBytes) {
        // With no stored object a new one is made. The input mask doubles as the path of a
        // template file: if it exists the object is made from it, otherwise from the class alone.
        // A failure here is swallowed, so the set-up still counts as done.
        try {
            if (!s.in.format.strInputMask.isEmpty() && FileExists(s.in.format.strInputMask))
                field->CreateEmbed(s.in.format.strInputMask, s.in.format.strDisplayEdit);
            else
                field->CreateEmbed(QString(), s.in.format.strDisplayEdit);
        } catch (const vb::Error&) {
            // No template file: the field stays empty.
        }
    }
    // The state comes last, after the object has been loaded or created.
    s.state();
}

} // namespace

// An empty value becomes 0 in a box that keeps zero and null in one that does not, so the
// keep-zero setting has to be made first. A control that is not a number box is left alone without
// an error.
void SetNumericControlValue(FormControl& control, double dNumber, bool bHasNumber) {
    auto* box = control.as<widgets::NumberEdit>();
    if (!box)
        return;
    if (bHasNumber)
        box->setValue(dNumber);
    else
        box->setValue(box->keepsZero() ? QVariant(0.0) : vb::Null());
}

// Adds calculator and spin buttons to number fields and up-down arrows to time fields; other kinds
// are left as they are. It reports its own errors and returns normally, so a failure here does not
// stop the set-up that called it.
void ApplyCustomCellFormat(FormControls& form, FormControl& control, const QString& strFieldName, qint32 nKind,
                           bool bCalculator, bool bSpin, qint32 nSpinIncrement) {
    try {
        if (nKind == kindNumeric || nKind == kindCurrency) {
            auto* box = control.as<widgets::NumberEdit>();
            if (!box)
                throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
            // A drop-down that serves a pick list keeps it; the calculator stays shut.
            if (box->dropDown() != widgets::NumberDropDown::PickList && bCalculator)
                box->setDropDown(widgets::NumberDropDown::Calculator);
            // The increment is brought into range first: 0 or 40000 both step by 1.
            if (bSpin)
                box->setSpin(true, SpinIncrement(nSpinIncrement), true, true);
            else
                box->setSpin(false);
        } else if (nKind == kindTime || nKind == kindDateTime) {
            auto* picker = control.as<widgets::DateTimePicker>();
            if (!picker)
                throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
            picker->setUpDown(bSpin);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error setting custom cell format for:  ") + strFieldName + QLatin1Char('\r') +
                       e.description(),
                   ui::vbCritical, form.caption());
    }
}

// Gives false both when the field has no control, without a message, and when a step failed, after
// one. Settings made before the failure stay on the control. Only vb::Error is caught; other
// exceptions pass to the caller.
bool SetUpFieldControl(FormControls& form, qint32 nInfo, const FieldSetupInput& in) {
    FormControl* control = form.ControlOf(nInfo);
    if (!control)
        return false;
    EditFieldInfo& fi = form.aFieldInfo[size_t(nInfo)];
    SetUp s{form, nInfo, in, *control, fi, QString()};
    try {
        switch (fi.nKind) {
            case kindAlpha:
            case kindFormattedAlpha:
            case kindPassword: setUpText(s); break;
            case kindNumeric:
            case kindCurrency: setUpNumber(s); break;
            case kindDate: setUpDate(s); break;
            case kindTime:
            case kindDateTime: setUpTime(s); break;
            case kindMemo:
            case kindHtml: setUpMemo(s); break;
            case kindBoolean: setUpCheckBox(s); break;
            case kindColor: setUpColour(s); break;
            case kindFileName: setUpFileName(s); break;
            case kindImageLink: setUpImageLink(s); break;
            case kindBlob: setUpBlob(s); break;
            case kindImage: setUpImage(s); break;
            case kindOle: setUpObject(s); break;
            // A kind without a set-up is left untouched and still counts as success.
            default: break;
        }
        return true;
    } catch (const vb::Error& e) {
        // The message names the field and its page, then the last noted step and the error's own
        // text, each on a new line.
        ui::MsgBox(QStringLiteral("Error with control ") + fi.strFieldName + QStringLiteral(" on page ") +
                       QString::number(fi.nPage) + QLatin1Char('\r') + s.step + QLatin1Char('\r') + e.description(),
                   ui::vbCritical, form.caption());
        return false;
    }
}

} // namespace recordform
