// The title panel's previous and next buttons, and the toolbar's navigation tools: each
// steps the record cycle to the calling grid's previous or next row, disabled meanwhile.

#include "recordform/form/frmSingle.h"

#include "recordform/form/TitlePanel.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QToolButton>

namespace recordform {

void frmSingle::EnableNavButtons(bool bEnabled) {
    m_cmdPrev->setEnabled(bEnabled);
    m_cmdNext->setEnabled(bEnabled);
}

void frmSingle::ConnectNavButtons() {
    connect(m_cmdPrev, &QToolButton::clicked, this, [this] {
        EnableNavButtons(false);
        NavigateRecord(-1);
        EnableNavButtons(true);
    });
    connect(m_cmdNext, &QToolButton::clicked, this, [this] {
        EnableNavButtons(false);
        NavigateRecord(1);
        EnableNavButtons(true);
    });
}

void frmSingle::PlaceNavButtons() {
    // At the title panel's right end, centred in its height.
    const int side = std::min(22, m_imgCaption->height() - 4);
    const int top = (m_imgCaption->height() - side) / 2;
    m_cmdNext->setGeometry(m_imgCaption->width() - side - 6, top, side, side);
    m_cmdPrev->setGeometry(m_imgCaption->width() - 2 * side - 8, top, side, side);
}

void frmSingle::NavigateTool(widgets::Tool* tool, int nDirection) {
    if (!tool->isEnabled())
        return;
    tool->setEnabled(false);
    NavigateRecord(nDirection);
    tool->setEnabled(true);
}

} // namespace recordform
