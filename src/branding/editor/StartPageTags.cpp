/*
 * Builds and edits the tag strings of start-page objects, and works out the hints, panel layout
 * and menu entries for editing them. It touches no widget: results go back as plain values for the
 * caller to apply. Tags are written through JoinTag, which keeps the separator out of the values,
 * so the field positions stay fixed.
 */
#include "branding/editor/StartPageTags.h"

#include "core/CLang.h"
#include "core/SessionState.h"
#include "platform/vb/Error.h"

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

// Splitting an empty string would give one empty field, so the empty tag is handled apart and has
// none.
QStringList fieldsOf(const QString& tag) { return tag.isEmpty() ? QStringList() : tag.split(QLatin1Char('^')); }

// Without a language object in the session, a default-constructed one supplies the text.
QString lang(int number) { return Session().goLang ? Session().goLang->GetLang(number) : CLang().GetLang(number); }

} // namespace

// Starts with empty fields, so kind 1 gives "^^^". The text is used for kind 3 alone, in field 4,
// which ApplyObjectTag reads as the button's caption.
QString NewObjectTag(int kind, const QString& text) {
    QStringList fields(fieldCount(kind));
    if (kind == 3)
        fields[4] = text;
    return JoinTag(fields);
}

// A "^" within a value is removed, not escaped: "a^b" is stored as "ab".
QString JoinTag(const QStringList& fields) {
    QStringList clean;
    clean.reserve(fields.size());
    for (const QString& f : fields)
        clean << QString(f).remove(QLatin1Char('^'));
    return clean.join(QLatin1Char('^'));
}

// Replaces existing fields only and never lengthens a tag, so an empty tag raises the error for
// any index. GetTagField returns an empty string in that case instead.
QString SetTagField(const QString& tag, int field, const QString& value) {
    QStringList fields = fieldsOf(tag);
    if (field < 0 || field >= fields.size())
        throw vb::Error::subscriptOutOfRange();
    fields[field] = value;
    return JoinTag(fields);
}

QString GetTagField(const QString& tag, int field) { return fieldsOf(tag).value(field); }

QString StatusHint(int view) {
    // The About box and the splash show one picture and nothing else: the hint says so.
    auto area = [](int w, int h) {
        return QStringLiteral("Image Area: Width %1 by Height %2 pixels.").arg(w).arg(h) +
            QStringLiteral(" A picture only (Background, Insert Image): no text is shown.");
    };
    switch (view) {
        case 0: return area(347, 223);
        case 1: return area(518, 343);
        case 2:
            return QStringLiteral("To Move Or Resize Items Press The [Alt] Or [Ctrl] ") +
                QStringLiteral("Key And Move Or Resize The Items With The Mouse.");
        default: return QString();
    }
}

// An unknown name gives 0, so a frame added to PanelLayout needs an entry here too.
int PanelFrameHeight(const QString& name) {
    static const QList<QPair<QString, int>> heights = {
        {QStringLiteral("fraBox"), 720},          {QStringLiteral("fraGraph"), 2160},
        {QStringLiteral("fraButtonInfo"), 1335},  {QStringLiteral("fraMainCatNew"), 615},
        {QStringLiteral("fraMainCatEdit"), 975},  {QStringLiteral("fraLinkFilter"), 1695},
        {QStringLiteral("fraLinkExternal"), 615}, {QStringLiteral("fraButton"), 1425}};
    for (const auto& [frame, height] : heights)
        if (frame == name)
            return height;
    return 0;
}

// Stacks frames downwards; add returns the bottom edge of the frame it placed. For kind 3 with
// link type 2, fraButtonInfo spans 60 to 1395, fraLinkFilter 1425 to 3120 and fraButton 3150 to
// 4575, so the area height is 4635. A link type outside 0 to 3 leaves out the middle frame. Other
// kinds give no frames and a 0 by 0 area.
QList<PanelFrame> PanelLayout(int kind, int linkType, int& areaWidth, int& areaHeight) {
    constexpr int kTop = 60, kGap = 30, kWidth = 3180;
    QList<PanelFrame> frames;
    auto add = [&](const QString& name, int top) {
        frames.append({name, top, PanelFrameHeight(name)});
        return top + frames.last().height;
    };
    areaWidth = kWidth;
    areaHeight = 0;
    if (kind == 1 || kind == 2) {
        areaHeight = add(kind == 1 ? QStringLiteral("fraBox") : QStringLiteral("fraGraph"), kTop) + kTop;
    } else if (kind == 3) {
        static const char* const linkFrames[] = {"fraMainCatNew", "fraMainCatEdit", "fraLinkFilter", "fraLinkExternal"};
        int bottom = add(QStringLiteral("fraButtonInfo"), kTop);
        if (linkType >= 0 && linkType <= 3)
            bottom = add(QString::fromLatin1(linkFrames[linkType]), bottom + kGap);
        areaHeight = add(QStringLiteral("fraButton"), bottom + kGap) + kTop;
    } else {
        areaWidth = 0;
    }
    return frames;
}

QList<EditMenuItem> EditMenuItems(int undoKind, int redoKind, bool canCopy, bool canPaste) {
    // Undo kinds 1 to 3 and redo kinds 10 to 12 have texts of their own; other values share 116
    // and 120. Kind 0 still gets a text, but its entry's flag is false.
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
