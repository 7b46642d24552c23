/*
 * Lets the user pick one report output type in a modal dialog and writes the answer back into the
 * request. The constructor builds the controls once at fixed positions given in twips. ShowForm
 * first runs Prepare, which clears earlier answers, preselects the request's type and closes the
 * gaps of hidden types, then waits for the dialog and reads the checked option back. Both go
 * through the table from typeOptions, which ties each option to its type and e-mail box.
 * optionClicked decides which boxes show beside the options.
 */
#include "reports/frmPrintPreviewType.h"

#include "reports/CPreviewManual.h"
#include "reports/ReportRequest.h"
#include "core/CLang.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

namespace {

constexpr int kPrintPreviewTypeTwipsPerPixel = 15;
// Captions here run wider than the form was drawn for: the frame and the buttons move
// right by this much so "Email As Attachment" fits beside its option.
constexpr int kPrintPreviewTypeWiden = 600;

// Sizes are in twips, 15 to a pixel, and the division drops any remainder: a height of 495 gives
// 33 pixels.
void printPreviewTypePlace(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / kPrintPreviewTypeTwipsPerPixel, top / kPrintPreviewTypeTwipsPerPixel, width / kPrintPreviewTypeTwipsPerPixel, height / kPrintPreviewTypeTwipsPerPixel);
}

} // namespace

int frmPrintPreviewType::topTwips(const QWidget* w) { return w->y() * kPrintPreviewTypeTwipsPerPixel; }

frmPrintPreviewType::frmPrintPreviewType(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize((5535 + kPrintPreviewTypeWiden) / kPrintPreviewTypeTwipsPerPixel, 3345 / kPrintPreviewTypeTwipsPerPixel);
    fraViewFormat = new QGroupBox(QStringLiteral("View Format"), this);
    printPreviewTypePlace(fraViewFormat, 360, 240, 4815 + kPrintPreviewTypeWiden, 2895);
    const auto option = [this](const QString& caption, int top, int width) {
        auto* o = new QRadioButton(caption, fraViewFormat);
        o->setAutoExclusive(true);
        printPreviewTypePlace(o, 120, top, width, 495);
        // The clicked signal comes from a click and not from setChecked, so Prepare has to call
        // optionClicked itself for the option it preselects.
        connect(o, &QRadioButton::clicked, this, [this, o] { optionClicked(o, o->isChecked()); });
        return o;
    };
    optRegular = option(QStringLiteral("Regular Viewer"), 360, 1935);
    optGrid = option(QStringLiteral("Grid"), 840, 1935);
    optPdf = option(QStringLiteral("PDF"), 1320, 1215);
    optWord = option(QStringLiteral("Word"), 1800, 1215);
    optHtml = option(QStringLiteral("HTML"), 2280, 1215);
    const auto check = [this](const QString& caption, int top) {
        auto* c = new QCheckBox(caption, fraViewFormat);
        printPreviewTypePlace(c, 1440, top, 1815 + kPrintPreviewTypeWiden, 255);
        return c;
    };
    chkGridFitWidth = check(QStringLiteral("Fit Width On Page"), 960);
    chkEmailPdf = check(QStringLiteral("Email As Attachment"), 1440);
    chkEmailRtf = check(QStringLiteral("Email As Attachment"), 1920);
    cmdOk = new QPushButton(fraViewFormat);
    cmdCancel = new QPushButton(fraViewFormat);
    printPreviewTypePlace(cmdOk, 3480 + kPrintPreviewTypeWiden, 240, 1095, 375);
    printPreviewTypePlace(cmdCancel, 3480 + kPrintPreviewTypeWiden, 720, 1095, 375);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // ShowForm reads this flag and not the dialog's result, so Cancel, Escape and the title
        // bar's close button all count as no choice.
        m_okPressed = true;
        done(QDialog::Accepted);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void frmPrintPreviewType::optionClicked(QRadioButton* o, bool selected) {
    chkGridFitWidth->setVisible(o == optGrid);
    // An e-mail box needs its own option selected and e-mail allowed, so m_emailHidden must be set
    // before this runs.
    chkEmailPdf->setVisible(o == optPdf && selected && !m_emailHidden);
    chkEmailRtf->setVisible(o == optWord && selected && !m_emailHidden);
}

std::array<frmPrintPreviewType::TypeOption, 5> frmPrintPreviewType::typeOptions() const {
    // The order here is the order of the slots in Prepare. A null third member means the type has
    // no e-mail box.
    return {{{optRegular, ReportOutputType::Regular, nullptr},
             {optGrid, ReportOutputType::Grid, nullptr},
             {optPdf, ReportOutputType::Pdf, chkEmailPdf},
             {optWord, ReportOutputType::Word, chkEmailRtf},
             {optHtml, ReportOutputType::Html, nullptr}}};
}

void frmPrintPreviewType::Prepare(const ReportRequest& request, const CPreviewManual& pm) {
    m_okPressed = false;
    CLang& lang = modMain::Lang();
    setWindowTitle(lang.GetLang(5));
    cmdOk->setText(lang.GetLang(40));
    cmdCancel->setText(lang.GetLang(41));
    if (const auto font = lang.CaptionFont()) {
        cmdOk->setFont(font->toQFont());
        cmdCancel->setFont(font->toQFont());
    }
    for (QRadioButton* o : {optRegular, optGrid, optPdf, optWord, optHtml}) {
        // Qt will not uncheck the checked button of an auto-exclusive group, so exclusivity is
        // lifted while the old choice is cleared.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
        o->setVisible(true);
    }
    chkGridFitWidth->setVisible(false);
    chkEmailPdf->setVisible(false);
    chkEmailRtf->setVisible(false);
    chkGridFitWidth->setChecked(true);
    m_emailHidden = pm.blnHideEmail;

    int slot = 0;
    const int slotTops[] = {360, 840, 1320, 1800, 2280};
    for (const TypeOption& t : typeOptions()) {
        // A hidden type is skipped before the preselection. If it is the request's own type,
        // nothing starts out checked, and OK then leaves typView as it was.
        if (pm.HidesOutput(t.type)) {
            t.option->setVisible(false);
            continue;
        }
        if (request.typView == t.type) {
            t.option->setChecked(true);
            optionClicked(t.option, true);
            if (t.email && !m_emailHidden)
                t.email->setChecked(request.blnEmailOn);
        }
        // Visible options take the slots from the top, so a hidden type leaves no gap.
        const int top = slotTops[slot++];
        // The width is turned back into twips because the helper divides by 15 again. With PDF
        // hidden, Word moves up to 1320 and its e-mail box to 1440; the 120 centres a box of 255
        // in a row of 495.
        printPreviewTypePlace(t.option, 120, top, t.option->width() * kPrintPreviewTypeTwipsPerPixel, 495);
        if (t.email)
            printPreviewTypePlace(t.email, 1440, top + 120, 1815 + kPrintPreviewTypeWiden, 255);
    }
}

bool frmPrintPreviewType::ShowForm(QWidget* frmParent, ReportRequest& request, const CPreviewManual& pm) {
    request.blnGridFitWidth = true;
    try {
        Prepare(request, pm);
        if (frmParent) {
            // Passing the present flags keeps this a dialog window; setParent without them would
            // turn it into a child widget inside frmParent.
            setParent(frmParent, windowFlags());
            move(frmParent->geometry().center() - rect().center());
        }
        setModal(true);
        exec();
        if (!m_okPressed)
            return false;
        for (const TypeOption& t : typeOptions()) {
            if (!t.option->isChecked())
                continue;
            // The type is written only after OK, so a cancelled dialog leaves it untouched.
            request.typView = t.type;
            if (t.type == ReportOutputType::Grid)
                request.blnGridFitWidth = chkGridFitWidth->isChecked();
            if (t.email)
                request.blnEmailOn = t.email->isChecked();
            break;
        }
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error selecting preview type.\r") + QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace reports

#include "moc_frmPrintPreviewType.cpp"
