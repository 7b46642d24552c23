/*
 * Sizes, fonts and shows dialogs designed in twips, while Qt works in pixels. The modal showing
 * has to come last, because it measures the placed controls and corrects the size from them. The
 * font helpers change nothing while the language settings hold no font.
 */
#include "grid/ViewDialogSupport.h"

#include "core/CLang.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Twips.h"

#include <QComboBox>
#include <QStyle>

#include <algorithm>

namespace viewdlg {

void makeFixedDialog(QDialog* dialog, int widthTwips, int heightTwips) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The outside size holds a caption bar and a frame the window manager adds.
    const int caption = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    dialog->setFixedSize(win::TwipsToPixels(widthTwips) - 6, win::TwipsToPixels(heightTwips) - caption - 6);
}

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(win::TwipsToPixels(QRect(left, top, width, height)));
}

void applyCaptionFont(QWidget* w) {
    if (const auto f = modMain::Lang().CaptionFont())
        w->setFont(f->toQFont());
}

void applyDataFont(QWidget* w) {
    if (const auto f = modMain::Lang().DataFont())
        w->setFont(f->toQFont());
}

void applyDataFontName(QWidget* w) {
    const QString name = modMain::Lang().DefaultDataFont();
    if (name.isEmpty())
        return;
    QFont f = w->font();
    f.setFamily(name);
    w->setFont(f);
}

bool showModal(QDialog* dialog) {
    // The designed outside size may leave the lowest controls under a tall caption bar.
    const QRect used = dialog->childrenRect();
    // The dialog only grows: a lowest control ending at pixel 299 asks for a height of 307.
    // childrenRect leaves hidden children out, so controls need their final visibility by now.
    const QSize need(std::max(dialog->width(), used.right() + 8), std::max(dialog->height(), used.bottom() + 8));
    if (need != dialog->size())
        dialog->setFixedSize(need);
    if (QWidget* owner = ui::defaultParent()) {
        const QRect o = owner->frameGeometry();
        dialog->move(o.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog->exec() == QDialog::Accepted;
}

int findData(const QComboBox* box, int value) {
    // The first match wins. toInt gives 0 for an entry without item data, so a search for 0 can
    // stop at one.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == value)
            return i;
    return -1;
}

} // namespace viewdlg
