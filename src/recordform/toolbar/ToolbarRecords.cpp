/*
 * Turns the values of a toolbar button record into keys, captions, icons, docking values and
 * argument lists, with no window involved. The functions keep no state between calls; ToolCaption
 * alone reads the session, for its language texts. Command, docking and mode words are compared in
 * upper case. IsViewMode serves both ToolIcon and ModePairs, so a mode added to its list changes
 * the icon and the arguments together.
 */
#include "recordform/toolbar/ToolbarRecords.h"

#include "core/CLang.h"
#include "core/SessionState.h"
#include "grid/RecordChecks.h"

namespace recordform::toolbar {

namespace {

// The words must be upper case, because FindDesignerButton raises only the command it is given.
// SQL is a second word for the query designer, with the same key and icon.
constexpr DesignerButton kDesigner[] = {
    {"DEFINE DEFAULT", "ID_SYS_DEFINE_DEFAULT", 1}, {"TEST", "ID_SYS_TEST", 56},
    {"FULL BUILD", "ID_SYS_FULL_BUILD", 31},        {"QUICK BUILD", "ID_SYS_QUICK_BUILD", 62},
    {"QUERY DESIGNER", "ID_SYS_QUERY_DESIGN", 63},  {"SQL", "ID_SYS_QUERY_DESIGN", 63},
};

QString lang(int number) {
    const auto& l = Session().goLang;
    return l ? l->GetLang(number) : CLang::BuiltInText(number);
}

bool isBlank(const QString& s) { return s.trimmed().isEmpty(); }

} // namespace

QString ButtonKey(int row, long group, long sub) {
    using modMain::PadRight;
    // The widths are fixed by GroupKey, which cuts after 1 + 10 + 10 = 21 characters; a change
    // here must be made there too.
    return QStringLiteral("K") + PadRight(QString::number(row), 10) + PadRight(QString::number(group), 10) +
        PadRight(QString::number(sub), 10);
}

QString GroupKey(const QString& buttonKey) { return buttonKey.left(21); }

QString RowKey(const QString& name, int ordinal, const std::function<bool(const QString&)>& taken) {
    QString key = isBlank(name) ? QStringLiteral("TOOL-") + QString::number(ordinal) : name;
    // The longer key is not tested again: with ordinal 3 a blank name gives TOOL-3, or TOOL-3-3
    // when that is taken.
    if (taken && taken(key))
        key += QLatin1Char('-') + QString::number(ordinal);
    return key;
}

int DockValue(const QString& word) {
    // The position is the docking value, and DockMovable counts on both fixed words standing at 0
    // and 1.
    static const char* const words[] = {"TOP FIXED", "BOTTOM FIXED", "LEFT", "RIGHT", "TOP", "BOTTOM"};
    const QString w = word.toUpper();
    for (int i = 0; i < 6; ++i)
        if (w == QLatin1String(words[i]))
            return i;
    return 1;
}

bool DockMovable(const QString& word) { return DockValue(word) >= 2; }

const DesignerButton* FindDesignerButton(const QString& command) {
    const QString c = command.toUpper();
    for (const DesignerButton& b : kDesigner)
        if (c == QLatin1String(b.word))
            return &b;
    return nullptr;
}

bool IsViewMode(const QString& mode) {
    static const QStringList views = {"VIEW", "PMS", "PMS+", "PS", "PS+", "PM", "HMS", "HMS+", "HS", "HS+", "HM"};
    return views.contains(mode.toUpper());
}

int ToolIcon(const QString& command, const QString& mode, long catalogId, long icon, long catalogIcon) {
    if (const DesignerButton* d = FindDesignerButton(command))
        return d->icon;
    if (catalogId > 0)
        return int(icon != 0 ? icon : catalogIcon != 0 ? catalogIcon : 1);
    if (icon != 0)
        return int(icon);
    static const QHash<QString, int> defaults = {
        {"RADD", 543}, {"RFNT", 515}, {"RPRV", 376}, {"RNXT", 377}, {"SCRIPT", 152}, {"MAIL", 431},
        {"URL", 520},  {"DIR", 26},   {"DOC", 115},  {"PROG", 132}, {"WIZ", 120},    {"WIZM", 120},
    };
    const QString m = mode.toUpper();
    return IsViewMode(m) ? 500 : defaults.value(m, 1);
}

QString ToolCaption(const QString& mode, long catalogId, const QString& caption, const QString& displayName,
                    const std::function<void(const QString&)>& message) {
    if (catalogId <= 0)
        return caption;
    QString made = caption;
    if (isBlank(caption)) {
        const QString m = mode.toUpper();
        if (m == QLatin1String("EDIT"))
            made = lang(3) + QLatin1Char(' ') + displayName;
        else if (m == QLatin1String("ADD"))
            made = lang(2) + QLatin1Char(' ') + displayName;
        else {
            if (message)
                message(QStringLiteral("This button setup requires you specify a catalog."));
            made = displayName;
        }
        // Shortens only a made-up caption; one stored in the record keeps its final s.
        if (made.endsWith(QLatin1Char('s')))
            made.chop(1);
    }
    return made == QLatin1String(".") ? QString() : made;
}

QStringList ModePairs(const QString& mode, const QString& argument, const QString& target, const QStringList& fields,
                      long printCatalog, long format, bool noAttachment) {
    const QString m = mode.toUpper();
    static const QStringList launches = {"MAIL", "URL", "DIR", "DOC", "PROG"};
    if (launches.contains(m))
        return {argument, target};
    // value() gives an empty text past the end of a short list, so a view mode still gets six
    // items.
    if (IsViewMode(m))
        return {fields.value(0), QString::number(printCatalog),
                fields.value(1), QString::number(format),
                fields.value(2), noAttachment ? QStringLiteral("True") : QStringLiteral("False")};
    return {};
}

double SpinStart(bool up, double min, double max) {
    // Starts at 0 when the range holds 0 and at least 1 more in the spin direction, otherwise at
    // min going up and max going down: -5 to 10 gives 0 both ways, 5 to 10 gives 5 and 10.
    if (up)
        return max >= 1 && min <= 0 ? 0 : min;
    return max >= 0 && min <= -1 ? 0 : max;
}

} // namespace recordform::toolbar
