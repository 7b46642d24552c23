// The record form's action toolbar: rows of buttons built once from the catalog's toolbar
// button records. Rows that do not float dock in the top area; the docking word only says
// whether the user may move a row. Further entries of a drop-down group live in the group's
// menu tool, made right after the group's first entry so that tool numbers follow the
// records.

#include "recordform/form/frmSingle.h"
#include "recordform/toolbar/ToolbarRecords.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "core/Icons.h"
#include "core/SessionState.h"
#include "grid/CellPictures.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Twips.h"
#include "recordform/form/TitlePanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace recordform {

using namespace toolbar;
using widgets::ToolKind;

namespace {

constexpr int kPictureSize = 28;
constexpr int kTitleBarPixels = 26;

QString cr() { return QStringLiteral("\r"); }

widgets::PictureStyle pictureStyle(const QString& word) {
    const QString w = word.toUpper();
    if (w == QLatin1String("STRETCHED"))
        return widgets::PictureStyle::Stretched;
    if (w == QLatin1String("CENTERED"))
        return widgets::PictureStyle::Centred;
    return widgets::PictureStyle::Tiled;
}

} // namespace

bool frmSingle::ToolbarHasTools(const QString& strKey) const {
    try {
        return m_tlbSingle && m_tlbSingle->hasBand(strKey) && m_tlbSingle->bandToolCount(strKey) > 0;
    } catch (const vb::Error&) {
        return false;
    }
}

void frmSingle::CreateToolbar() {
    if (!m_tlbSingle)
        m_tlbSingle = new widgets::ToolbarManager(this);
    m_tlbSingle->removeAllBands();
    m_tlbSingle->removeAllTools();
    m_toolbarRows.clear();
    m_toolbarDropDowns.clear();
    m_toolbarMenuFont = false;
    const int last = m_env ? m_env->ToolBarsCount() : -1;
    m_bNoToolbar = last < 0;
    m_imgCaption->setVisible(m_bNoToolbar);
    for (QToolButton* b : {m_cmdPrev, m_cmdNext}) {
        b->setVisible(m_bNoToolbar);
        b->setEnabled(m_bNoToolbar);
    }
    if (m_bNoToolbar)
        return;
    const cCodeEnv& env = *m_env;
    int prevRow = -1, rowOrdinal = 0;
    long prevButton = -1, group = 0, sub = 0;
    QString row; // key of the current row, empty while none could be added
    try {
        for (int r = 0; r <= last; ++r) {
            const int rowNumber = int(qint16(env.GetToolBarLong(cRow, r)));
            if (rowNumber != prevRow) {
                prevRow = rowNumber;
                ++rowOrdinal;
                group = sub = 0;
                prevButton = -1;
                if (rowNumber == 1)
                    ApplyToolbarSettings(r);
                AddToolbarRow(row, rowOrdinal, env.GetToolBarString(cRowName, r), env.GetToolBarString(cDock, r),
                              env.GetToolBarBool(cFloat, r));
            }
            const long button = env.GetToolBarLong(cButton, r);
            if (button != prevButton) {
                prevButton = button;
                ++group;
                sub = 0;
            }
            if (env.GetToolBarLong(cSub, r) > 0)
                ++sub;
            QString key = ButtonKey(rowNumber, group, sub);
            const QString command = env.GetToolBarString(cCommand, r);
            const QString mode = env.GetToolBarString(cMode, r).toUpper();
            const long catalog = env.GetToolBarLong(cCatalog, r);
            QStringList args{command, mode, QString::number(std::max(0L, catalog))};
            QString caption;
            const int icon =
                ToolIcon(command, mode, catalog, env.GetToolBarLong(cIcon, r), env.GetToolBarLong(cCatalogIcon, r));
            bool enabled = true;
            if (const DesignerButton* d = FindDesignerButton(command)) {
                key = QString::fromLatin1(d->key);
                caption = command;
                enabled = !(m_cycle->bAddMode() && key == QLatin1String("ID_SYS_FULL_BUILD"));
            } else if (catalog <= 0) {
                caption = env.GetToolBarString(cCaption, r);
                args << ModePairs(mode, env.GetToolBarString(cArgument, r), env.GetToolBarString(cTarget, r),
                                  {env.GetToolBarString(cField1, r), env.GetToolBarString(cField2, r),
                                   env.GetToolBarString(cField3, r)},
                                  env.GetToolBarLong(cPrintCatalog, r), env.GetToolBarLong(cFormat, r),
                                  env.GetToolBarBool(cNoAttachment, r));
            } else {
                caption =
                    ToolCaption(mode, catalog, env.GetToolBarString(cCaption, r), env.GetToolBarString(cCatalogName, r),
                                [this](const QString& m) { ui::MsgBox(m, ui::vbOKOnly, windowTitle()); });
            }
            for (int p = 0; p < 3; ++p) {
                const QString first = env.GetToolBarString(cLink1 + 2 * p, r);
                const QString second = env.GetToolBarString(cLink1 + 2 * p + 1, r);
                if (!first.trimmed().isEmpty() || !second.trimmed().isEmpty())
                    args << first << second;
            }
            AddToolbarButton(row, group, sub, key, caption, icon, env.GetToolBarString(cToolTip, r), enabled, args);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error creating toolbar.") + cr() + e.description(), ui::vbCritical, windowTitle());
    }
}

void frmSingle::ApplyToolbarSettings(int r) {
    const cCodeEnv& env = *m_env;
    if (!env.GetToolBarBool(cOwnColours, r)) {
        m_tlbSingle->setBackColor(win::OleColor(env.GetToolBarLong(cBackColour, r)));
        m_tlbSingle->setForeColor(win::OleColor(env.GetToolBarLong(cForeColour, r)));
    }
    const long picture = env.GetToolBarLong(cPicture, r);
    if (picture >= 1) {
        const QByteArray bytes = modMain::LoadCatalogObject(env.conn(), env.bSystemMode(), picture);
        const QImage image = modMain::LoadPictureFromBytes(bytes);
        if (!image.isNull())
            m_tlbSingle->setBackgroundPicture(QPixmap::fromImage(image),
                                              pictureStyle(env.GetToolBarString(cPictureStyle, r)));
    }
    // The number, switch and text of the row are settings of another toolbar; they have
    // no counterpart here.
    m_toolbarMenuFont = true;
}

void frmSingle::AddToolbarRow(QString& row, int nRow, const QString& strName, const QString& strDock, bool bFloat) {
    try {
        const QString key = RowKey(strName, nRow, [this](const QString& k) { return ToolbarHasTools(k); });
        // Floating rows must be free to leave the dock.
        m_tlbSingle->addBand(key, widgets::BandKind::ToolBar, widgets::BandDock::Top, true,
                             !bFloat && !DockMovable(strDock));
        row = key;
        m_toolbarRows.push_back({key, strDock, bFloat});
        if (QToolBar* bar = m_tlbSingle->toolBar(key)) {
            bar->setIconSize(QSize(kPictureSize, kPictureSize));
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            if (m_toolbarMenuFont)
                modMain::ApplyMenuFont(bar);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(vb::WithDetails(QStringLiteral("A row of the form's toolbar could not be set up.") + cr() +
                                       e.description(),
                                   QStringLiteral("Error Adding Toolbar Row ") + QString::number(nRow)),
                   ui::vbOKOnly, windowTitle());
    }
}

void frmSingle::AddToolbarButton(const QString& row, long nGroup, long nSub, const QString& strKey,
                                 const QString& strCaption, int nIcon, const QString& strToolTip, bool bEnabled,
                                 const QStringList& LinkArgs) {
    try {
        if (row.isEmpty())
            throw vb::Error(91, QStringLiteral("No toolbar row to hold the button"));
        if (m_tlbSingle->findTool(strKey))
            throw vb::Error(35602, QStringLiteral("Key is not unique in collection"));
        const QString group = GroupKey(strKey);
        const bool entry = nSub > 0 && m_tlbSingle->findTool(group);
        widgets::Tool* tool =
            m_tlbSingle->addTool(strKey, nSub > 0 && !entry ? ToolKind::DropDownButton : ToolKind::Button);
        if (nSub > 0 && !entry)
            m_tlbSingle->addTool(group, ToolKind::Menu, group); // holds the group's further entries
        const bool captioned = !strCaption.trimmed().isEmpty();
        tool->setCaption(captioned ? strCaption : strKey);
        widgets::ToolDisplay display = captioned ? widgets::ToolDisplay::IconAndText : widgets::ToolDisplay::IconOnly;
        if (nIcon > 0)
            tool->setPicture(clsIcons::Picture(nIcon, kPictureSize));
        else
            display = widgets::ToolDisplay::TextOnly;
        tool->setDisplay(display);
        tool->setCategory(QStringLiteral("General"));
        tool->setToolTip(strToolTip.trimmed().isEmpty() ? QStringLiteral(" ") : strToolTip);
        tool->data() = LinkArgs;
        if (!bEnabled) {
            tool->setEnabled(false);
            tool->setVisible(false);
        }
        if (entry) {
            m_tlbSingle->addToMenu(group, strKey);
            // The drop-down button opens the group's menu: it shows the same tools.
            if (widgets::Tool* first = m_tlbSingle->findTool(m_toolbarDropDowns.value(group)))
                m_tlbSingle->addToMenu(first->id(), strKey);
        } else {
            m_tlbSingle->addToBand(row, strKey);
            if (nSub > 0)
                m_toolbarDropDowns.insert(group, strKey);
        }
    } catch (const vb::Error& e) {
        QString text = QStringLiteral("Error Adding Toolbar Button ") + QString::number(nGroup);
        if (nSub > 0)
            text += QStringLiteral(", Drop Down ") + QString::number(nSub);
        ui::MsgBox(text + cr() + e.description(), ui::vbOKOnly, windowTitle());
    }
}

qint32 frmSingle::MeasureToolbarHeight() {
    qint32 height = 0;
    for (const ToolbarRow& r : m_toolbarRows)
        if (r.bFloat)
            if (QToolBar* bar = m_tlbSingle->toolBar(r.key))
                height += win::PixelsToTwips(bar->sizeHint().height());
    return height;
}

qint32 frmSingle::DockedToolbarHeightHint() const {
    qint32 height = 0;
    for (const ToolbarRow& r : m_toolbarRows)
        if (!r.bFloat)
            if (QToolBar* bar = m_tlbSingle->toolBar(r.key))
                height += win::PixelsToTwips(bar->sizeHint().height());
    return height;
}

void frmSingle::PlaceFloatingToolbars() {
    if (!m_tlbSingle || m_toolbarRows.empty())
        return;
    try {
        int offset = 0;
        for (const ToolbarRow& r : m_toolbarRows) {
            if (!r.bFloat)
                continue;
            m_tlbSingle->setBandFloating(r.key, true);
            QToolBar* bar = m_tlbSingle->toolBar(r.key);
            offset += bar->sizeHint().height() + kTitleBarPixels;
            const int top = std::max(0, y() - offset);
            bar->move(x(), top);
            bar->hide();
            bar->show();
        }
    } catch (const vb::Error&) {
        // The floating bars stay where the toolbar host put them; every tool still works.
    }
}

qint32 frmSingle::TlbSingleGetDockedHeight() {
    try {
        return m_tlbSingle && !m_toolbarRows.empty() ? m_tlbSingle->dockedTopHeightTwips() : 0;
    } catch (const vb::Error&) {
        return 0;
    }
}

int frmSingle::actionToolCount() { return m_tlbSingle ? m_tlbSingle->toolCount() : 0; }

void frmSingle::setActionToolEnabled(int tool, bool enabled) {
    if (!m_tlbSingle)
        throw vb::Error(35601, QStringLiteral("Element not found"));
    m_tlbSingle->toolAt(tool)->setEnabled(enabled);
}

} // namespace recordform
