#pragma once
// What the view dialogs (Group By, Sort, summary, format, Show Fields) share: a fixed
// dialog window sized in twips and centred over the program's window, controls placed
// in twips, the interface fonts, and the modal showing with no owner of its own.

#include <QDialog>

class QComboBox;

namespace viewdlg {

// A fixed dialog without minimise and maximise boxes, `width` x `height` twips outside.
void makeFixedDialog(QDialog* dialog, int widthTwips, int heightTwips);
// Places a control by its design place in twips, inside its parent.
void place(QWidget* w, int left, int top, int width, int height);
// The interface caption font, or the data font; nothing when none is set yet.
void applyCaptionFont(QWidget* w);
void applyDataFont(QWidget* w);
// Only the data font's face name, the size staying.
void applyDataFontName(QWidget* w);
// Shows the dialog modally over the ui seam's default parent; true when accepted.
bool showModal(QDialog* dialog);
// Entry of a list whose item data is `value`; -1 when none.
int findData(const QComboBox* box, int value);

} // namespace viewdlg
