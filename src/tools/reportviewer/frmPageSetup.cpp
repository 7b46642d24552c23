/*
 * Shows a report's four margins in inches and writes them back in twips once OK is pressed.
 * ShowForm does the whole round: it builds the dialog, applies the fonts and captions from the
 * thread's settings, fills the boxes through MarginText, runs the dialog and converts the texts
 * through MarginTwips. The buttons only hide the dialog, and `m_cancel` carries the answer back to
 * ShowForm, which deletes the dialog itself.
 */
#include "tools/reportviewer/frmPageSetup.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"
#include "tools/reportviewer/ReportSettings.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace reportviewer {

namespace {

QRect twips(int left, int top, int width, int height) { return win::TwipsToPixels(QRect(left, top, width, height)); }

// An empty name or a size of 0 or less keeps that part of `base`.
QFont fontOf(const QString& name, double size, const QFont& base) {
    QFont f = base;
    if (!name.isEmpty())
        f.setFamily(name);
    if (size > 0)
        f.setPointSizeF(size);
    return f;
}

// A label reaching up to the box beside it, its font made smaller where its caption would
// run under the box.
void fitBeforeBox(QLabel* label) {
    // The boxes start at 1440 twips, and 45 twips are kept free before them. A label at 120 twips
    // therefore has 1275 twips of room.
    const int room = win::TwipsToPixels(1440 - 45) - label->x();
    label->resize(qMax(label->width(), room), label->height());
    QFont f = label->font();
    // Shrinks in half point steps and stops at 6 points even if the text is still too wide. A font
    // sized in pixels reports -1 points and is left alone.
    while (QFontMetrics(f).horizontalAdvance(label->text()) > room && f.pointSizeF() > 6)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
}

} // namespace

frmPageSetup::frmPageSetup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    setFixedSize(win::TwipsToPixels(4905), win::TwipsToPixels(2805));
    const auto label = [this](const char* name, const char* text, const QRect& at) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(at);
        return l;
    };
    const auto box = [this](const char* name, const QRect& at) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(at);
        return e;
    };
    label("lblTop", "Top Margin", twips(120, 360, 1215, 255));
    txtTop = box("txtTop", twips(1440, 240, 975, 375));
    label("lblInch1", "inches", twips(2520, 360, 855, 255));
    label("lblLeft", "Left Margin", twips(120, 960, 1215, 375));
    txtLeft = box("txtLeft", twips(1440, 840, 975, 375));
    label("lblInch2", "inches", twips(2520, 960, 855, 255));
    label("lblBottom", "Bottom Margin", twips(120, 1560, 1215, 375));
    txtBottom = box("txtBottom", twips(1440, 1440, 975, 375));
    label("lblInch3", "inches", twips(2520, 1560, 855, 255));
    label("lblRight", "Right Margin", twips(120, 2160, 1215, 375));
    txtRight = box("txtRight", twips(1440, 2040, 975, 375));
    label("lblInch4", "inches", twips(2520, 2160, 855, 255));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(3480, 240, 1125, 345));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(3480, 720, 1125, 345));
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // This is the one place that turns the answer into OK. Hiding the dialog ends exec(), so
        // the flag must be set by then.
        m_cancel = false;
        hide();
    });
    // Leaves `m_cancel` true, as closing with Escape does.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::hide);
}

// 360 twips show as 0.25, and 1000 twips (0.694 inches) as 0.69.
QString frmPageSetup::MarginText(int twips) { return vb::CStr(vb::Round(twips / 1440.0, 2)); }

int frmPageSetup::MarginTwips(const QString& text) { return vb::CLng(vb::CDbl(text) * 1440.0); }

bool frmPageSetup::ShowForm(QWidget* frmParent, const reports::StoredReportPtr& report) {
    const ReportSettings& s = Settings();
    // The dialog is a child of `frmParent` and can be destroyed with it during exec(), which the
    // guarded pointer reveals.
    QPointer<frmPageSetup> dlg = new frmPageSetup(frmParent);
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    bool cancelled = true;
    try {
        dlg->m_cancel = true;
        // Captions and buttons get the caption font before the labels are fitted, since
        // fitBeforeBox measures with the font the label has.
        for (QWidget* w : dlg->findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w))
                w->setFont(fontOf(s.CaptionFontName, s.CaptionFontSize, w->font()));
        // The "inches" labels stand to the right of the boxes and are passed over.
        for (QLabel* l : dlg->findChildren<QLabel*>())
            if (l->x() < dlg->txtTop->x())
                fitBeforeBox(l);
        dlg->cmdCancel->setText(s.TextCancel);
        dlg->cmdOK->setText(s.TextOk);
        // Both arrays must keep the same order, because box i is filled from margin i.
        QLineEdit* const boxes[] = {dlg->txtTop, dlg->txtLeft, dlg->txtBottom, dlg->txtRight};
        const int margins[] = {report->topMargin(), report->leftMargin(), report->bottomMargin(),
                               report->rightMargin()};
        for (int i = 0; i < 4; ++i) {
            boxes[i]->setFont(fontOf(s.DataFontName, s.DataFontSize, boxes[i]->font()));
            boxes[i]->setText(MarginText(margins[i]));
        }
        dlg->setWindowTitle(s.TextFilePageSetup);
        dlg->setWindowModality(Qt::ApplicationModal);
        dlg->exec();
        if (!dlg)
            return true; // its owner went while it was shown
        cancelled = dlg->m_cancel;
        if (!cancelled) {
            // Each margin is converted and written in turn. With "abc" as the bottom margin, top
            // and left are already written when the conversion throws, bottom and right keep their
            // values, and the result is still false.
            report->setTopMargin(MarginTwips(dlg->txtTop->text()));
            report->setLeftMargin(MarginTwips(dlg->txtLeft->text()));
            report->setBottomMargin(MarginTwips(dlg->txtBottom->text()));
            report->setRightMargin(MarginTwips(dlg->txtRight->text()));
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("frmPageSetup"));
    }
    delete dlg.data();
    return cancelled;
}

} // namespace reportviewer

#include "moc_frmPageSetup.cpp"
