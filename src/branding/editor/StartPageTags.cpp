#include "branding/editor/StartPageTags.h"

#include "core/CLang.h"
#include "core/SessionState.h"

namespace branding {

namespace {

int fieldCount(int kind) {
    switch (kind) {
        case 1: return 4;
        case 2: return 9;
        case 3: return 16;
        default: return 0;
    }
}

QStringList fieldsOf(const QString& tag) { return tag.isEmpty() ? QStringList() : tag.split(QLatin1Char('^')); }

QString lang(int number) { return Session().goLang ? Session().goLang->GetLang(number) : CLang().GetLang(number); }

} // namespace

QString NewObjectTag(int kind, const QString& text) {
    QStringList fields(fieldCount(kind));
    if (kind == 3)
        fields[4] = text;
    return JoinTag(fields);
}

QString JoinTag(const QStringList& fields) {
    QStringList clean;
    clean.reserve(fields.size());
    for (const QString& f : fields)
        clean << QString(f).remove(QLatin1Char('^'));
    return clean.join(QLatin1Char('^'));
}

QString SetTagField(const QString& tag, int field, const QString& value) {
    if (field < 0)
        return tag;
    QStringList fields = fieldsOf(tag);
    while (fields.size() <= field)
        fields << QString();
    fields[field] = value;
    return JoinTag(fields);
}

QString GetTagField(const QString& tag, int field) { return fieldsOf(tag).value(field); }

QString StatusHint(int view) {
    auto area = [](int w, int h) { return QStringLiteral("Image Area: Width %1 by Height %2 pixels.").arg(w).arg(h); };
    switch (view) {
        case 0: return area(347, 223);
        case 1: return area(518, 343);
        case 2:
            return QStringLiteral("To Move Or Resize Items Press The [Alt] ") +
                QStringLiteral("Key And Move Or Resize The Items With The Mouse.");
        default: return QString();
    }
}

QList<EditMenuItem> EditMenuItems(int undoKind, int redoKind, bool canCopy, bool canPaste) {
    const int undoText = undoKind == 1 ? 113 : undoKind == 2 ? 114 : undoKind == 3 ? 115 : 116;
    const int redoText = redoKind == 10 ? 117 : redoKind == 11 ? 118 : redoKind == 12 ? 119 : 120;
    const EditMenuItem separator{QString(), true};
    return {{lang(undoText), undoKind != 0},
            {lang(redoText), redoKind != 0},
            separator,
            {lang(108), canCopy},
            {lang(109), canCopy},
            {lang(110), canPaste},
            separator,
            {lang(111), canCopy},
            separator,
            {lang(112), true},
            separator,
            {QStringLiteral("Spell Check"), true},
            {QStringLiteral("Thesaurus"), true}};
}

} // namespace branding
