// The site fonts' character sets on the panes' controls, and the find preset a start-page
// link hands the window.
#include "mainwindow/frmMain.h"

#include "controls/schedule/Schedule.h"
#include "core/CLang.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"

#include <QLabel>
#include <QTreeWidget>

// The site's fonts: a data font with a character set dresses the button bar and gives its
// set to the tree and the schedule pane; a caption font's set goes to the title pane, the
// filter tabs, the schedule caption and the status bar. Set 0 leaves the controls alone.
void frmMain::applyInterfaceFonts() {
    const std::shared_ptr<StdFont> data = modMain::Lang().DataFont(), caption = modMain::Lang().CaptionFont();
    const auto charset = [](QWidget* w, int set) {
        if (w)
            w->setProperty("FontCharset", set);
    };
    if (data && data->Charset != 0) {
        m_nav->bar()->setButtonFont(data->toQFont());
        if (caption)
            m_nav->bar()->setGroupFont(caption->toQFont());
        for (QWidget* w : {static_cast<QWidget*>(m_nav->tree()), static_cast<QWidget*>(m_schedPane->SchedMain()),
                           static_cast<QWidget*>(m_schedPane->datSelect())})
            charset(w, data->Charset);
    }
    if (caption && caption->Charset != 0)
        for (QWidget* w : {static_cast<QWidget*>(m_titlePane->lblfront()), m_titlePane->widget(),
                           static_cast<QWidget*>(m_gridPane->tabFilters()), static_cast<QWidget*>(m_schedPane->lblSched()),
                           static_cast<QWidget*>(m_status)})
            charset(w, caption->Charset);
}

void frmMain::SetFindPreset(bool bFilterOn, const QString& strField, const QString& strOperator,
                            const QString& strValue) {
    m_catalogs->setFindPreset(mainwindow::FindPreset{true, bFilterOn, strField, strOperator, strValue});
}

