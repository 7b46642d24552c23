// The find dialog's two sizes and the places of its controls, in twips.
#include "controls/schedule/frmFind.h"

#include "controls/schedule/FindTwips.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <cmath>

using FindTwips::place;
using FindTwips::px;
using FindTwips::tw;

namespace {
constexpr int kMargin = 120;
constexpr int kTabTop = 120;
constexpr int kTabHeight = 3495;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kImageSize = 420;
constexpr int kStatusHeight = 255;
// 120 + 3495 + 120 = 3735 twips, one margin below the tab strip.
constexpr int kListTop = kTabTop + kTabHeight + kMargin;
constexpr int kPageButtonWidth = 1575;
constexpr int kPageButtonHeight = 255;

// Whole twips, halves to the even one (the default rounding mode).
int roundTwips(double twips) { return static_cast<int>(std::nearbyint(twips)); }
} // namespace

// Width of each of the three editors in a row. A header of 6000 gives 6000 / 3 - 120 = 1880; the
// division drops any remainder.
int frmFind::AdvancedEditWidth(double headerWidth) { return roundTwips(headerWidth) / 3 - kMargin; }

// For a list of 6000 twips this is 5910 / 3 - 30 = 1940. A very narrow list gives a negative
// width, which the caller has to check.
int frmFind::AdvancedColumnWidth(double listWidth) { return roundTwips(listWidth - 90) / 3 - 30; }

int frmFind::nonClientHeight() const { return tw(frameGeometry().height() - height()); }
int frmFind::formHeight() const { return tw(frameGeometry().height()); }
int frmFind::ScaleWidth() const { return tw(width()); }
int frmFind::ScaleHeight() const { return tw(height()); }

// Takes the outer height, but resize sets the inner one, so the frame is subtracted first and the
// result held at 0 or more. Layout is called directly because resizing to the same size brings no
// resize event.
void frmFind::setFormHeight(int twips) {
    resize(width(), std::max(0, px(twips) - (frameGeometry().height() - height())));
    Layout();
}

void frmFind::setFormWidth(int twips) {
    resize(std::max(0, px(twips) - (frameGeometry().width() - width())), height());
    Layout();
}

// The small inner height is 255 + 120 + 3495 + 120 = 3990 twips. Layout then puts the status bar
// at 3735, which is kListTop, so the list gets a height of 0.
void frmFind::setIsSmallSize(bool small) {
    m_smallSize = small;
    if (small) {
        setFormHeight(kStatusHeight + kTabTop + kTabHeight + kMargin + nonClientHeight());
    } else {
        lvwAppointment->setVisible(true);
        // Only a dialog still at its opening height grows; one the user sized keeps its size.
        if (formHeight() == 4395)
            setFormHeight(static_cast<int>(std::lround(kListTop + tw(lvwAppointment->height()) + nonClientHeight() +
                                                       0.6 * kTabHeight + kStatusHeight)));
    }
    Layout();
}

void frmFind::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Layout();
}

void frmFind::Layout() {
    // Each step on its own: one that cannot be carried out is skipped (see place()).
    const int scaleWidth = ScaleWidth();
    // The buttons hang on the right edge and the tab strip takes the rest: a width of 6000 gives
    // 4665 here and a strip of 4425.
    const int findLeft = scaleWidth - kButtonWidth - kMargin;
    place(cmdFind, findLeft, 480, kButtonWidth, kButtonHeight);
    place(cmdStop, findLeft, 960, kButtonWidth, kButtonHeight);
    // Dividing by 2.0 keeps the half twip: 607.5 - 210 puts the image 397.5 to the right of
    // findLeft.
    place(Image1, findLeft + kButtonWidth / 2.0 - kImageSize / 2.0, 1440, kImageSize, kImageSize);
    place(TabStrip1, kMargin, kTabTop, findLeft - kMargin - kMargin, kTabHeight);
    const int statusTop = ScaleHeight() - kStatusHeight;
    place(StatusBar1, 0, statusTop, scaleWidth, kStatusHeight);
    place(lvwAppointment, 0, kListTop, scaleWidth, statusTop - kListTop);
    // The pages follow the tab strip's client area by themselves.
    layoutAdvancedPage();
}

// Measures from picBack3, so that page must already have its new width.
void frmFind::layoutAdvancedPage() {
    const int headerWidth = tw(picBack3->width()) - 2 * kMargin;
    place(txtlblAdvancedHeader, kMargin, 120, headerWidth, 195);
    place(lvwAdvanced, kMargin, 360, headerWidth, 975);
    // A page narrower than its margins counts as width 0 here, which holds the right edge at the
    // margin.
    const int listRight = kMargin + std::max(headerWidth, 0);
    place(cmdAdvancedRemove, listRight - kPageButtonWidth, 1440, kPageButtonWidth, kPageButtonHeight);
    const int w = AdvancedEditWidth(headerWidth);
    place(cboAdvancedField, kMargin, 2040, w, 315);
    const int conditionLeft = kMargin + w + kMargin;
    place(cboAdvancedCondition, conditionLeft, 2040, w, 315);
    const int valueLeft = conditionLeft + w + kMargin;
    place(txtAdvancedValue, valueLeft, 2040, w, 285);
    place(dtpAdvancedValue, valueLeft, 2040, w, 315);
    place(cmdAdvancedAdd, listRight - kPageButtonWidth, 2400, kPageButtonWidth, kPageButtonHeight);
    const int column = AdvancedColumnWidth(headerWidth);
    if (column >= 0)
        for (int c = 0; c < 3; ++c)
            lvwAdvanced->setColumnWidth(c, px(column));
}
