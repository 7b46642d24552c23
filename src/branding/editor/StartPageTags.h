#pragma once
// The settings string of one start-page object: its fields joined with "^" (no "^" before
// the first or after the last). Kinds: 1 text box (4 fields), 2 report (9), 3 button link (16).

#include <QString>
#include <QStringList>

namespace branding {

// The empty tag of a kind; a button link's field 4 holds `text`. Empty for other kinds.
QString NewObjectTag(int kind, const QString& text);
// Joins the fields with "^", dropping any "^" inside a value.
QString JoinTag(const QStringList& fields);
// The tag with field `field` set. A field the tag does not have raises error 9 (Subscript
// out of range): a tag keeps the fields of its kind.
QString SetTagField(const QString& tag, int field, const QString& value);
// Field `field` of the tag; empty past its end.
QString GetTagField(const QString& tag, int field);

// The status bar's hint of a page view (0 About box, 1 splash screen, 2 start-up page).
QString StatusHint(int view);

// The property panel's frames for an object of `kind` (a button link of `linkType`): each
// frame's name and top (twips) from the top, and the scrollable area they need.
struct PanelFrame {
    QString name;
    int top = 0;
    int height = 0;
};
QList<PanelFrame> PanelLayout(int kind, int linkType, int& areaWidth, int& areaHeight);
// The frame's design height (twips); 0 for an unknown name.
int PanelFrameHeight(const QString& name);

// One entry of the text controls' pop-up Edit menu; a separator has an empty caption.
struct EditMenuItem {
    QString caption;
    bool enabled = true;
};
// The entries as they are set before each pop-up, from the control's undo and redo kinds
// and whether it can copy and paste.
QList<EditMenuItem> EditMenuItems(int undoKind, int redoKind, bool canCopy, bool canPaste);

} // namespace branding
