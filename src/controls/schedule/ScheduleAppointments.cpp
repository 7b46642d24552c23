// Painting the appointments of the grid views: one box per visible appointment, the
// selected one again on top, and the "multiple" marker on boxes that share a corner.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/ScheduleCanvas.h"
#include "platform/win/OleColor.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace ScheduleGeometry;

namespace {
constexpr int kScheduleAppointmentsHighlightText = static_cast<int>(win::vbHighlightText);
constexpr int kScheduleAppointmentsHighlight = static_cast<int>(win::vbHighlight);
constexpr int kActiveCaption = static_cast<int>(win::vbActiveTitleBar);
constexpr int kWindowFrame = static_cast<int>(win::vbWindowFrame);

// The days whose appointments a grid view can show: those on show, and before them as many
// as the longest appointment lasts. A small schedule is walked whole.
std::pair<double, double> apptDays(const ViewState& s, const CScheduleCol& items) {
    constexpr double kAll = 1e8;
    if (items.Count() <= 20000 || ((s.viewMode == 2 || s.viewMode == 4) && s.roomCount == 0))
        return {-kAll, kAll};
    const double first = std::floor(GetFirstVisibleDay(s));
    return {first - 1 - items.LongestLength() / 1440, first + std::max(1, GetVisibleDayCount(s)) + 1};
}
} // namespace

QRect Schedule::DrawAppts(int id, bool selected) {
    QRect painted;
    const char* procedure = "DrawAppts";
    try {
        const ViewState s = viewState();
        switch (s.viewMode) {
            case 1:
            case 2: procedure = "DrawApptsTimeLeft"; break;
            case 3:
            case 4: procedure = "DrawApptsTimeTop"; break;
            case 5: procedure = "DrawApptsNoTimeDaysLeft"; break;
            case 6: procedure = "DrawApptsNoTimeDaysTop"; break;
            default: return painted;
        }
        if (!m_scheduleItems)
            return painted;
        CScheduleCol& items = *m_scheduleItems;
        if (id >= 1 && selected && id == m_drawnSelectedId)
            return painted;
        const bool asSelected = id != 0 && selected;
        const ApptPass pass = BeginApptPass(s);
        if (pass.nothingVisible)
            return painted;
        QList<CScheduleCol::ElPtr> els;
        if (id >= 1) {
            if (!items.Exists(id))
                return painted;
            els.append(items.Item(id));
        } else {
            // A box drawn before and off the view now is no longer there to be hit.
            for (const auto& el : items.HeldItems()) {
                el->setDrawnLeft(kNotDrawn);
                el->setDrawnTop(kNotDrawn);
            }
            const auto [from, to] = apptDays(s, items);
            els = items.ItemsOnDays(from, to);
        }
        ScheduleCanvas dc = canvas();
        for (const auto& el : els) {
            if (!el)
                continue;
            el->setDrawnLeft(kNotDrawn);
            el->setDrawnTop(kNotDrawn);
            ApptBox box;
            if (!LayoutAppt(s, pass, *el, box))
                continue;
            // A full pass leaves the markers to MarkSharedPositions, which knows this pass's boxes.
            DrawAppt(dc, *el, asSelected, box, id >= 1);
            painted |= QRect(box.left, box.top, box.width, box.height);
        }
        MarkSharedPositions(dc, els);
    } catch (const std::exception& e) {
        reportDrawing(e, procedure);
    }
    return painted;
}

int Schedule::listColour(bool provider, const CScheduleEl& el) const {
    // -1 for no colour: an entry the lists do not hold is not looked up.
    const int index = provider ? el.ProviderIndex() : el.CategoryIndex();
    const int count = provider ? m_scheduleItems->SpecialProviderCount() : m_scheduleItems->SpecialCategoryCount();
    if (index < 1 || index > count)
        return -1;
    return provider ? m_scheduleItems->SpecialProviderColor(index) : m_scheduleItems->SpecialCategoryColor(index);
}

void Schedule::DrawAppt(ScheduleCanvas& dc, CScheduleEl& el, bool selected, const ApptBox& box, bool markerNow) {
    // Each step on its own: a failing colour or picture leaves the rest of the box painted.
    const int left = box.left, top = box.top, width = box.width, height = box.height;
    const int tab = SelTab();
    int textColour = el.ForeColor(), fill = el.BackColor(), border = kWindowFrame;
    try {
        int colour = -1;
        if (tab == 1 && m_providerBar)
            colour = listColour(true, el);
        else if (tab != 1 && m_appointmentCategoryBar)
            colour = listColour(false, el);
        if (colour >= 0)
            fill = colour;
    } catch (...) {
        // No category colour: the appointment keeps its own.
    }
    if (selected) {
        textColour = kScheduleAppointmentsHighlightText;
        fill = kScheduleAppointmentsHighlight;
        border = kActiveCaption;
    }
    try {
        dc.rectangle(left, top, left + width, top + height, border);
        dc.rectangle(left + 1, top + 1, left + width - 1, top + height - 1, fill, fill);
    } catch (...) {
        // Drawing only; the next paint draws it again.
    }
    el.setDrawnLeft(left);
    el.setDrawnTop(top);
    try {
        if (markerNow)
            DrawApptIconsLeft(dc, el);
    } catch (...) {
        // Drawing only; the next paint draws it again.
    }
    try {
        const int flags = height - 5 > 22 ? Globals::DT_WORDBREAK
            : width > 60                  ? Globals::DT_SINGLELINE | Globals::DT_WORD_ELLIPSIS
                                          : Globals::DT_SINGLELINE;
        dc.text(el.DisplayText(), RECT{left + 11, top + 5, left + width - 1, top + height}, textColour, flags);
    } catch (...) {
        // Drawing only; the next paint draws it again.
    }
    try {
        int bar = -1;
        bool applies = false;
        if (tab == 2 && m_providerBar) {
            applies = true;
            bar = listColour(true, el);
        } else if (tab != 2 && m_appointmentCategoryBar) {
            applies = true;
            bar = listColour(false, el);
        }
        if (applies && bar >= 0)
            dc.rectangle(left, top, std::min(left + 5, left + width), top + height, border, bar);
    } catch (...) {
        // Drawing only; the next paint draws it again.
    }
    el.setDrawnLeft(left);
    el.setDrawnTop(top);
    el.setDrawnWidth(width);
    el.setDrawnHeight(height);
    m_drawnSelectedId = selected ? el.Index() : 0;
}

void Schedule::DrawApptIconsLeft(ScheduleCanvas& dc, const CScheduleEl& el) {
    try {
        if (el.IsFlagged())
            dc.image(el.DrawnLeft(), el.DrawnTop() + 5, ImageList1(QStringLiteral("multiple")));
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawApptIconsLeft");
    }
}

void Schedule::MarkSharedPositions(ScheduleCanvas& dc, const QList<CScheduleCol::ElPtr>& els) {
    if (els.size() < 2)
        return;
    try {
        QHash<quint64, int> corners;
        auto key = [](const CScheduleEl& el) {
            return (static_cast<quint64>(static_cast<quint32>(el.DrawnLeft())) << 32) |
                static_cast<quint32>(el.DrawnTop());
        };
        for (const auto& el : els) {
            if (!el)
                continue;
            el->setIsFlagged(false);
            if (el->DrawnLeft() > 0) {
                int& n = corners[key(*el)];
                n = std::min(n + 1, 2);
            }
        }
        for (const auto& el : els) {
            if (el && el->DrawnLeft() > 0 && corners.value(key(*el)) == 2) {
                el->setIsFlagged(true);
                DrawApptIconsLeft(dc, *el);
            }
        }
    } catch (...) {
        // Drawing only; the next paint draws it again.
    }
}
