// The schedule control's print picture and print preview.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "controls/schedule/frmPrint.h"

using namespace ScheduleGeometry;

// Month and list view supply their own picture. The grid views give a deep copy of the surface,
// which later drawing does not touch. An error yields a null image.
QImage Schedule::GetPrintImage() {
    try {
        if (m_viewMode == vmcMonth)
            return m_month->GetPrintImage();
        if (m_viewMode == vmcList)
            return m_list->GetPrintImage();
        return m_picScreen->image().copy();
    } catch (...) {
        return QImage();
    }
}

void Schedule::PrintPreview() {
    const QSize before = m_picScreen->size();
    try {
        // Size first, then redraw, then capture: the surface's picture has to be drawn at print
        // size before it is copied. The old size was saved beforehand and is restored below even
        // after a reported error.
        SetupPrintSize();
        Refresh();
        const QImage picture = GetPrintImage();
        frmPrint::instance(this)->ShowForm(picture, m_viewMode, GetFirstVisibleDay(-1), Title(), Font());
    } catch (const std::exception& e) {
        report(e, QStringLiteral("PrintPreview"));
    }
    // The grid views get their size and scroll bars back.
    if (m_viewMode != vmcMonth && m_viewMode != vmcList) {
        m_picScreen->setGeometry(0, 0, before.width(), before.height());
        SetupScroll();
    }
}
