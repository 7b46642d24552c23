#pragma once
// What the record form's action toolbar makes of its button records, without the window:
// button and row keys, captions and pictures, the docking words and the designer's
// command buttons. The form (ActionToolbar.cpp) and the probe share these.

#include <QString>
#include <QStringList>
#include <functional>

namespace recordform::toolbar {

// Columns of a toolbar button record.
enum Column {
    cRow = 0,
    cRowName = 2,
    cDock = 3,
    cFloat = 4,
    cWideNumber = 5,
    cWideSwitch = 6,
    cWideText = 7,
    cPicture = 8,
    cPictureStyle = 9,
    cOwnColours = 10,
    cBackColour = 11,
    cForeColour = 12,
    cButton = 13,
    cSub = 14,
    cMode = 16,
    cCaption = 17,
    cToolTip = 18,
    cIcon = 19,
    cCatalog = 20,
    cArgument = 21,
    cTarget = 22,
    cCommand = 23,
    cFormat = 24,
    cPrintCatalog = 25,
    cNoAttachment = 26,
    cField1 = 27,
    cField2 = 28,
    cField3 = 29,
    cCatalogName = 30,
    cCatalogIcon = 31,
    cLink1 = 32,
};

// "K", row, group and sub ordinal, each padded to 10 (31 characters).
QString ButtonKey(int row, long group, long sub);
// The first 21 characters of a button key: the key of its group's menu.
QString GroupKey(const QString& buttonKey);

// The row's key: its name, "TOOL-" and the ordinal when blank, and "-" and the ordinal
// appended when `taken` says a row of that key already holds a tool.
QString RowKey(const QString& name, int ordinal, const std::function<bool(const QString&)>& taken);

// The docking word's value (any other text counts as "BOTTOM FIXED") and whether the
// user may move the row.
int DockValue(const QString& word);
bool DockMovable(const QString& word);

// A designer command button, found by its command word (any case); null for others.
struct DesignerButton {
    const char* word;
    const char* key;
    int icon;
};
const DesignerButton* FindDesignerButton(const QString& command);

bool IsViewMode(const QString& mode);
// The picture of a button: designer buttons their own, link buttons `icon` or their
// mode's default, catalog buttons `icon`, the catalog's, or 1.
int ToolIcon(const QString& command, const QString& mode, long catalogId, long icon, long catalogIcon);
// The caption a button is given. A catalog button without caption is named after its
// catalog ("Edit"/"New" and the name, a final "s" dropped); `message` hears the warning
// for other modes. "." on a catalog button leaves the picture alone.
QString ToolCaption(const QString& mode, long catalogId, const QString& caption, const QString& displayName,
                    const std::function<void(const QString&)>& message);

// Items 3 on of a link button's arguments: (argument, target) for MAIL, URL, DIR, DOC and
// PROG; three pairs of field and setting for the view buttons.
QStringList ModePairs(const QString& mode, const QString& argument, const QString& target, const QStringList& fields,
                      long printCatalog, long format, bool noAttachment);

// The start value of an empty number spun up or down within min and max.
double SpinStart(bool up, double min, double max);

} // namespace recordform::toolbar
