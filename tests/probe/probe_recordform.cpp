// Probe verbs of the record form's control set: element numbering and tab order, field
// state settings, number masks and number formats.
#include "Probe.h"

#include "core/FieldKinds.h"
#include "recordform/editors/FieldFormats.h"
#include "recordform/layout/ControlCreation.h"
#include "recordform/layout/FieldStyles.h"

#include <QSet>

namespace {

// Loads elements into a set; an element loaded twice fails as the form's arrays do.
class SetLoader : public recordform::ControlLoader {
public:
    void Load(const QString& array, qint32 index) override {
        const QString key = array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
        if (loaded.contains(key))
            throw vb::Error(360, QStringLiteral("Object already loaded"));
        loaded.insert(key);
    }
    QSet<QString> loaded;
};

QString ref(const QString& array, qint32 index) {
    return array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QString shown(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::UInt)
        return QStringLiteral("&H") + QString::number(v.toUInt(), 16).toUpper();
    return v.toString();
}

} // namespace

// frmSingle.PutControlOnPage KIND[:PAGE][+] ...: one call per argument ("+" a drop-down
// catalog); prints "array(index) tab" per tab position handed out, and any message.
QZ_PROBE("frmSingle.PutControlOnPage") {
    recordform::ControlCounters counters;
    SetLoader loader;
    qint32 tab = 0;
    QStringList out;
    for (QString a : args) {
        const bool pick = a.endsWith(QLatin1Char('+'));
        if (pick)
            a.chop(1);
        const QStringList parts = a.split(QLatin1Char(':'));
        const qint32 kind = qint32(probe::number(parts.value(0)));
        const qint32 page = parts.size() > 1 ? qint32(probe::number(parts.at(1))) : 1;
        qint32 index = -1;
        const recordform::PlacedControls placed =
            recordform::PutControlOnPage(counters, loader, kind, page, pick, index, tab);
        for (const recordform::TabAssignment& t : placed.tabs)
            out << ref(t.control.array, t.control.index) + QLatin1Char(' ') + QString::number(t.tab);
        if (!placed.strError.isEmpty())
            out << QStringLiteral("MsgBox: ") +
                    QString(placed.strError).replace(QLatin1Char('\r'), QStringLiteral(" | "));
    }
    return out;
}

// frmSingle.SetFieldState KIND ENABLED LEFT SUBCAT: the settings of element 0 with the
// default styles.
QZ_PROBE("frmSingle.SetFieldState") {
    recordform::FieldStateInput in;
    in.nKind = qint32(probe::number(probe::arg(args, 0)));
    in.bEnabled = probe::number(probe::arg(args, 1)) != 0;
    in.nLeft = qint32(probe::number(probe::arg(args, 2)));
    in.nSubCatalogId = qint32(probe::number(probe::arg(args, 3)));
    QStringList out;
    for (const recordform::PropertySetting& s : recordform::FieldStateSettings(in, recordform::EditStyleSet())) {
        QString line = s.array.isEmpty() ? QString() : ref(s.array, s.index) + QLatin1Char('.');
        line += s.property;
        if (s.value.isValid())
            line += QLatin1Char('=') + shown(s.value);
        out << line;
    }
    return out;
}

// frmSingle.BuildNumberMask FORMAT
QZ_PROBE("frmSingle.BuildNumberMask") {
    QString format = probe::arg(args, 0);
    recordform::BuildNumberMask(format);
    return format;
}

// frmSingle.NumericFormats KIND DISPEDIT MASK DECIMALS DBZERO
QZ_PROBE("frmSingle.NumericFormats") {
    const recordform::NumberFormats f = recordform::NumberFormatRules(
        qint32(probe::number(probe::arg(args, 0))), probe::arg(args, 1), probe::arg(args, 2),
        qint32(probe::number(probe::arg(args, 3))), probe::number(probe::arg(args, 4)) != 0);
    return QStringList{QStringLiteral("ClearAction=") + QString::number(f.nClearAction),
                       QStringLiteral("DisplayFormat=") + f.strDisplayFormat, QStringLiteral("Format=") + f.strFormat};
}
