// The record form's resizing and its body background.
#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"
#include "grid/CellPictures.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"
#include "recordform/form/FormBody.h"
#include "recordform/form/FormGeometry.h"
#include "recordform/form/TitlePanel.h"

#include <QApplication>
#include <QScrollArea>
#include <QSet>
#include <QStyle>

using namespace modMain;

namespace recordform {

void frmSingle::registerWithSizer(FormControl* ctl, qint32 nKind, qint32 nClass, const QString& companion)
{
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

void frmSingle::Form_Resize()
{
    if (!m_bFormBuilt || !m_oSizer)
        return;
    m_scaleWidth = m_body->width() * win::TwipsPerPixel;
    m_scaleHeight = m_body->height() * win::TwipsPerPixel;
    m_oSizer->SetCurScale(m_scaleWidth, m_scaleHeight);
    m_oSizer->Scale_HeightAndWidth(m_picBox);
    if (m_bHasTabStrip)
        m_oSizer->Scale_HeightAndWidth(m_tabStrip);
    FormControls& f = *m_controls;
    for (qint32 i = 0; i < f.nFieldInfoCount; ++i) {
        FormControl* c = f.ControlOf(i);
        if (!c)
            continue;
        switch (f.aFieldInfo[size_t(i)].nLayoutClass) {
        case 1: m_oSizer->Scale_HeightAndWidth(c); break;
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
    m_imgCaption->resize(m_body->width(), m_imgCaption->height());
    PlaceNavButtons();
    CenterBottomButtons();
}

void frmSingle::PaintBackground()
{
    if (!m_env)
        return;
    const QPalette pal = QApplication::palette();
    if (m_env->nBodyWatermarkId() != 0) {
        m_background->setWatermark(modMain::LoadPictureFromBytes(m_env->oBodyWatermark()),
                                   BodyPictureStyle(m_env->strBodyWatermarkStyle()));
    } else {
        const QColor face = win::OleToColor(win::vbButtonFace, pal);
        m_background->setGradient(face, GradientEndColor(face, win::OleToColor(win::vb3DLight, pal)));
        if (!m_bHasTabStrip)
            m_background->paintOn(m_body);
    }
    if (m_bHasTabStrip)
        m_background->paintOn(m_tabStrip);
    m_background->paintOn(m_picBox->viewport());
    if (m_env->bOverrideBodyColor()) {
        const win::OleColor color = win::OleColor(m_env->nBodyForeColor());
        FormControls& f = *m_controls;
        for (qint32 i = 0; i < f.nFieldInfoCount; ++i)
            if (f.aFieldInfo[size_t(i)].nKind == kindPrompt)
                if (FormControl* c = f.ControlOf(i))
                    c->setForeColor(color);
        if (m_bHasTabStrip)
            m_tabStrip->setForeColor(color);
    }
}

} // namespace recordform
