// Probe verbs of the grid services: column rules, field defaults and cell formats, cell
// display texts, range messages, byte fields and keys. Message boxes a verb shows print
// after its result as "MsgBox: <text>" (CR as " | ").
#include "Probe.h"

#include "catalog/FieldDefaults.h"
#include "catalog/GridColumnRules.h"
#include "grid/CellDisplay.h"
#include "grid/RecordChecks.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

namespace {

// Collects the boxes a verb shows and answers OK.
class BoxCollector : public ui::Answerer {
public:
    BoxCollector() : m_previous(ui::answerer()) { ui::setAnswerer(this); }
    ~BoxCollector() override { ui::setAnswerer(m_previous); }
    QVariant answer(const ui::DialogCall& call) override {
        lines << QStringLiteral("MsgBox: ") + QString(call.text).replace(QLatin1Char('\r'), QStringLiteral(" | "));
        return ui::vbOK;
    }
    QStringList lines;

private:
    ui::Answerer* m_previous;
};

bool flag(const QString& text) { return probe::number(text) != 0; }

QVariant valueArg(const QString& text) { return text == QLatin1String("Null") ? vb::Null() : QVariant(text); }

} // namespace

// modMain.ColumnAlignmentForType [letter]
QZ_PROBE("modMain.ColumnAlignmentForType") { return modMain::ColumnAlignmentForType(args.value(0)); }

// modMain.SortTypeForType [letter]
QZ_PROBE("modMain.SortTypeForType") { return modMain::SortTypeForType(args.value(0)); }

// modMain.ColumnWidthForField <override 1/0> <chars> <form width> <letter> <grid kind> <caption length> <pick list>
QZ_PROBE("modMain.ColumnWidthForField") {
    return modMain::ColumnWidthForField(flag(probe::arg(args, 0)), qint32(probe::number(probe::arg(args, 1))),
                                        qint32(probe::number(probe::arg(args, 2))), probe::arg(args, 3),
                                        probe::arg(args, 4), qint32(probe::number(probe::arg(args, 5))),
                                        qint32(probe::number(probe::arg(args, 6))));
}

// modMain.SetFieldDefault <default> <letter> <evaluate 1/0>: "Number n", "Text t", "Value v" or
// "Nothing", then any message box.
QZ_PROBE("modMain.SetFieldDefault") {
    BoxCollector boxes;
    QVariant v = probe::arg(args, 0);
    const modMain::FieldDefault d = modMain::SetFieldDefault(v, probe::arg(args, 1), flag(probe::arg(args, 2)));
    QStringList out;
    out << (d.bNumber      ? QStringLiteral("Number ") + vb::CStr(d.dNumber)
                : d.bText  ? QStringLiteral("Text ") + d.strText
                : d.bValue ? QStringLiteral("Value ") + vb::CStr(d.vValue)
                           : QStringLiteral("Nothing"));
    return out + boxes.lines;
}

// modMain.FormatGridCell <read 1/0> <letter> [format] [decimals] [mask]: format-set flag,
// record-form format, input mask, grid format, decimals.
QZ_PROBE("modMain.FormatGridCell") {
    modMain::CellFormat f;
    const QString letter = probe::arg(args, 1);
    if (flag(probe::arg(args, 0)))
        f = modMain::CellFormatForType(letter, args.value(2).trimmed(), qint32(vb::Val(args.value(3))),
                                       args.value(4).trimmed());
    else
        f = modMain::CellFormatForType(letter, QString(), 0, QString());
    return QStringList{vb::CStr(f.bSet), f.strFormEdit, f.strInputMask, f.strGrid, QString::number(f.nDecimals)};
}

// modMain.FormatGridRow <group value text> <count> <caption>: the group header's caption.
QZ_PROBE("modMain.FormatGridRow") {
    return modMain::GroupHeaderCaption(probe::arg(args, 0), int(probe::number(probe::arg(args, 1))),
                                       probe::arg(args, 2));
}

// modMain.GetFieldDisplayText <kind> [value]: kinds 7 and 20 take a byte count; "Null" is Null.
QZ_PROBE("modMain.GetFieldDisplayText") {
    const int kind = int(probe::number(probe::arg(args, 0)));
    QVariant v = args.size() > 1 ? valueArg(args[1]) : QVariant();
    if ((kind == 7 || kind == 20) && args.size() > 1)
        v = QByteArray(qsizetype(probe::number(args[1])), 'x');
    return modMain::CustomCellText(kind, v);
}

// modMain.FieldValueToBytes <text>: the bytes in upper-case hex.
QZ_PROBE("modMain.FieldValueToBytes") {
    return QString::fromLatin1(modMain::FieldValueToBytes(probe::arg(args, 0)).toHex().toUpper());
}

// modMain.CheckFieldRange <value or Null> <prompt> <minimum> <maximum> <type> [validation message]
QZ_PROBE("modMain.CheckFieldRange") {
    return modMain::RangeMessage(valueArg(probe::arg(args, 0)), probe::arg(args, 4), probe::arg(args, 2),
                                 probe::arg(args, 3), probe::arg(args, 1), args.value(5));
}

// modMain.MakeNullSafeKey <prefix> <value or Null> [<prefix> <value> ...]: one key per pair.
QZ_PROBE("modMain.MakeNullSafeKey") {
    QStringList out;
    for (int i = 0; i + 1 < args.size(); i += 2)
        out << modMain::MakeNullSafeKey(args[i], valueArg(args[i + 1]));
    return out;
}

// modMain.PadRight <text> <width>: the padded text between brackets.
QZ_PROBE("modMain.PadRight") {
    return QLatin1Char('[') + modMain::PadRight(probe::arg(args, 0), qint32(probe::number(probe::arg(args, 1)))) +
        QLatin1Char(']');
}
