// The record form's resizing and its body background.
#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"
#include "grid/CellPictures.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"
#include "recordform/form/FormBody.h"
#include "recordform/form/FormGeometry.h"
#include "recordform/form/TitlePanel.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>

using namespace modMain;

namespace recordform {

void frmSingle::registerWithSizer(FormControl* ctl, qint32 nKind, qint32 nClass, const QString& companion) {
    if (!m_oSizer || !ctl)
        return;
    // A fixed field keeps its pick button fixed; the other companions always follow.
    if (companion.isEmpty() || companion == QLatin1String("fldStrButton")) {
        if (nClass != 0)
            m_oSizer->AddNewSizableObj(ctl, companion.isEmpty() && nKind == kindGrid);
        return;
    }
    m_oSizer->AddNewSizableObj(ctl, false);
}

void frmSingle::Form_Resize() {
    if (!m_bFormBuilt || !m_oSizer)
        return;
    // Everything is measured and moved at its unscrolled place.
    m_picBox->horizontalScrollBar()->setValue(0);
    m_picBox->verticalScrollBar()->setValue(0);
    // The new size first: the bottom strip and the status line go to the body's new bottom,
    // not to where the last size had it.
    m_scaleWidth = m_body->width() * win::TwipsPerPixel;
    m_scaleHeight = m_body->height() * win::TwipsPerPixel;
    CenterBottomButtons();
    PlaceNavButtons();
    m_imgCaption->resize(m_body->width(), m_imgCaption->height());
    // Always from the registered design geometry, never from the last resize.
    m_oSizer->SetCurScale(m_scaleWidth, m_scaleHeight);
    m_oSizer->Scale_HeightAndWidth(m_picBox);
    if (m_bHasTabStrip)
        m_oSizer->Scale_HeightAndWidth(m_tabStrip);
    KeepAboveBottomStrip();
    m_picBox->update();
    FormControls& f = *m_controls;
    for (qint32 i = 0; i < f.nFieldInfoCount; ++i) {
        FormControl* c = f.ControlOf(i);
        if (!c)
            continue;
        const EditFieldInfo& fi = f.aFieldInfo[size_t(i)];
        switch (fi.nLayoutClass) {
            case 1:
                m_oSizer->Scale_HeightAndWidth(c);
                // A picture zooms to its new size when it paints.
                if (fi.nKind == kindImage || fi.nKind == kindImageLink)
                    c->widget()->update();
                break;
            case 2: m_oSizer->ScaleWidthOnly(c); break;
            case 3: m_oSizer->MoveTopPoint(c); break;
            default: break;
        }
    }
    // The scrolling page holds its fields and fills the container; it scrolls only the way
    // the fields overflow, so that one scroll bar does not bring the other. The fields of
    // every tab page count; hidden spare controls do not.
    QSet<const QWidget*> fieldWidgets;
    for (qint32 i = 0; i < f.nFieldInfoCount; ++i)
        if (const FormControl* c = f.ControlOf(i))
            fieldWidgets.insert(c->widget());
    QSize fields;
    for (QObject* child : m_page->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && (w->isVisibleTo(m_page) || fieldWidgets.contains(w)))
            fields = fields.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
    m_page->resize(ScrollPageSize(fields, m_picBox->maximumViewportSize(),
                                  m_picBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_picBox)));
    // The grid's toolbar row follows the grid's new width.
    ArrangePageSubGrid();
}

// The pages scale with the form while the bottom strip keeps its height: on a form made
// smaller they would reach under the buttons and the help line. They end above them and
// scroll instead.
void frmSingle::KeepAboveBottomStrip() {
    int top = m_body->height();
    for (const QPushButton* b : m_buttons)
        if (b && !b->isHidden())
            top = std::min(top, b->y());
    if (!m_status->isHidden())
        top = std::min(top, m_status->y());
    for (QWidget* w : {static_cast<QWidget*>(m_picBox), static_cast<QWidget*>(m_tabStrip)}) {
        if (w == m_tabStrip && !m_bHasTabStrip)
            continue;
        const QRect g = w->geometry();
        if (g.bottom() >= top - 2)
            w->resize(g.width(), std::max(0, top - 2 - g.top()));
    }
}

// With tabs, a page showing a loaded sub-grid lays out the grid's toolbar row and needs no
// scroll bars of the container (the grid scrolls itself); other pages scroll.
void frmSingle::ArrangePageSubGrid() {
    if (!m_bHasTabStrip || m_tabStrip->selected() < 1)
        return;
    const int slot = m_tabStrip->selected() - 1;
    // A page without a loaded grid does not make the grid's design element.
    const widgets::GridControl* grid = slot < kGridSlots && gridSlot(slot).bGridLoaded ? gridEditSingle(slot) : nullptr;
    const bool gridShown = grid && grid->isEnabled();
    try {
        if (gridShown)
            ArrangeSubGridFind(slot);
    } catch (const std::exception&) {
        // Placing the find controls only; the grid itself was resized.
    }
    const Qt::ScrollBarPolicy policy = gridShown ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_picBox->setHorizontalScrollBarPolicy(policy);
    m_picBox->setVerticalScrollBarPolicy(policy);
}

// Painted once, at the end of the build; the pictures stay with their widgets at every
// size. A watermark goes behind the pages (and the tab strip); the gradient also behind
// the form's body when there is no tab strip.
void frmSingle::PaintBackground() {
    if (!m_env)
        return;
    if (m_bHasTabStrip)
        m_tabStrip->setSelectedLook(true);
    try {
        const QPalette pal = QApplication::palette();
        if (m_env->nBodyWatermarkId() != 0) {
            m_background->setPicture(modMain::LoadPictureFromBytes(m_env->oBodyWatermark()),
                                     BodyPictureStyle(m_env->strBodyWatermarkStyle()));
        } else {
            // From the button colour down to the palette's light colour (the 3-D light of
            // Qt's palettes is darker than the buttons).
            const QColor face = win::OleToColor(win::vbButtonFace, pal);
            m_background->setPicture(GradientPicture(face, GradientEndColor(face, pal.color(QPalette::Light))), 1);
            if (!m_bHasTabStrip)
                m_background->paintOn(m_body);
        }
        if (m_bHasTabStrip)
            m_background->paintOn(m_tabStrip);
        m_background->paintOn(m_picBox->viewport());
    } catch (const std::exception&) {
        // The background picture only: the form works without it.
    }
    if (!m_env->bOverrideBodyColor())
        return;
    // The prompts and the tab captions take the body's text colour, the selected tab's in
    // bold; fields keep theirs.
    const auto color = win::OleColor(m_env->nBodyForeColor());
    for (FormControl* label : m_controls->arrays().elements(QStringLiteral("lblField")))
        if (label)
            label->setForeColor(color);
    if (m_bHasTabStrip) {
        m_tabStrip->setForeColor(color);
        m_tabStrip->setSelectedForeColor(color);
        m_tabStrip->setSelectedFontBold(true);
    }
}

} // namespace recordform
