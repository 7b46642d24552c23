// Probe verbs of the report format, the output-type choice and the report model.
// Hidden output types are letters of RGPWHE (Regular, Grid, PDF, Word, HTML, E-mail), "-" for none.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "core/SessionState.h"
#include "platform/ado/Connection.h"
#include "reports/CPreviewManual.h"
#include "reports/PreviewSettings.h"
#include "reports/ReportRequest.h"
#include "reports/frmPrintPreviewType.h"

#include <QRadioButton>
#include <QCheckBox>

using reports::CPreviewManual;

namespace {

// Drives the report code from text arguments and prints what it leaves behind as lines of text.
// Each verb that needs a report builds its own CPreviewManual, fills it from the arguments, makes
// one call and then reads fields back from the objects it passed in. Hidden output types come in
// as letters through one shared helper, and both settings validators answer through another, so
// their results compare line for line. Arguments left out read as empty strings, so a short call
// still runs.
QString tf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Assigns all six flags, so a letter that is absent clears its flag as surely as a present one
// sets it. "GP" hides the grid and PDF types and shows the other four; "-" holds none of the
// letters and hides nothing. The match is case-sensitive, so "g" has no effect.
void applyHidden(CPreviewManual& pm, const QString& hidden) {
    pm.blnHideDefaultViewer = hidden.contains(QLatin1Char('R'));
    pm.blnHideGridViewer = hidden.contains(QLatin1Char('G'));
    pm.blnHidePdfViewer = hidden.contains(QLatin1Char('P'));
    pm.blnHideWordViewer = hidden.contains(QLatin1Char('W'));
    pm.blnHideHtmlViewer = hidden.contains(QLatin1Char('H'));
    pm.blnHideEmail = hidden.contains(QLatin1Char('E'));
}

// The e-mail text may be empty and still takes its line, so the result has three lines whatever
// the validator decided.
QStringList settingsLines(int type, bool emailOn, const QString& email) {
    return {QString::number(type), tf(emailOn), email};
}

} // namespace

// CPreviewManual.ExpandHeaderMacros <text> <site> <catalog name> <user>
QZ_PROBE("CPreviewManual.ExpandHeaderMacros") {
    return CPreviewManual::ExpandHeaderMacros(args.value(0), args.value(1), args.value(2), args.value(3));
}

// CPreviewManual.DefaultHtmlPageCode: the navigation bar of HTML pages.
QZ_PROBE("CPreviewManual.DefaultHtmlPageCode") { return CPreviewManual::DefaultHtmlPageCode(); }

// CPreviewManual.LoadRepFormatOptions <connection string> <set 1 system, 0 user> <key> <site>
// <catalog name> <user>: one name=value line per option.
QZ_PROBE("CPreviewManual.LoadRepFormatOptions") {
    // Stands ready before the connection is opened and the options are loaded, so that messages
    // raised by either end up in its lines.
    probe::PrintingAnswerer boxes;
    // LoadRepFormatOptions takes no user argument, so the name goes through the session instead.
    // It stays there after the verb ends and is seen by later code that reads the session.
    Session().gstrUser = args.value(5);
    ado::Connection conn;
    // A connection string that does not open is no error here: the load goes ahead with the
    // unopened connection, and the output shows the option values that result.
    try {
        conn.Open(args.value(0));
    } catch (...) {}
    CPreviewManual pm;
    // The arguments are taken out of order: the set choice is the verb's second argument but the
    // call's last. Only "1" picks the system set; other text, "True" included, picks the user set.
    pm.LoadRepFormatOptions(args.value(2), args.value(3), args.value(4), conn, args.value(1) == QLatin1String("1"));
    // Message lines come before the options, so a reader should find an option by its name= prefix
    // and not by its line number.
    return boxes.lines +
        QStringList{
            QStringLiteral("strReportFormat=") + pm.strReportFormat,
            QStringLiteral("strFormatDesc=") + pm.strFormatDesc,
            QStringLiteral("blnIncMainEditData=") + tf(pm.blnIncMainEditData),
            QStringLiteral("blnDrawBoxLines=") + tf(pm.blnDrawBoxLines),
            QStringLiteral("blnHideChoices=") + tf(pm.blnHideChoices),
            QStringLiteral("blnHideDefaultViewer=") + tf(pm.blnHideDefaultViewer),
            QStringLiteral("blnHideGridViewer=") + tf(pm.blnHideGridViewer),
            QStringLiteral("blnHideWordViewer=") + tf(pm.blnHideWordViewer),
            QStringLiteral("blnHideHtmlViewer=") + tf(pm.blnHideHtmlViewer),
            QStringLiteral("blnHidePdfViewer=") + tf(pm.blnHidePdfViewer),
            QStringLiteral("blnHideEmail=") + tf(pm.blnHideEmail),
            QStringLiteral("strEmailTo=") + pm.strEmailTo,
            QStringLiteral("strExportDir=") + pm.strExportDir,
            QStringLiteral("strExportPrefix=") + pm.strExportPrefix,
            QStringLiteral("strHeader1Center=") + pm.strHeader1Center,
            QStringLiteral("strHeader2Center=") + pm.strHeader2Center,
            QStringLiteral("strHeaderLeft=") + pm.strHeaderLeft,
            QStringLiteral("strHeaderRight=") + pm.strHeaderRight,
            QStringLiteral("strFooterLeft=") + pm.strFooterLeft,
            QStringLiteral("strFooterRight=") + pm.strFooterRight,
            QStringLiteral("blnLogoAlignRight=") + tf(pm.blnLogoAlignRight),
            QStringLiteral("lngLogo=") + QString::number(pm.lngLogo),
            QStringLiteral("lngHtmlLines=") + QString::number(pm.lngHtmlLines),
            QStringLiteral("strHtmlPageCode=") + pm.strHtmlPageCode,
            QStringLiteral("ExportFile=") + pm.ExportFile(),
        };
}

// modMain.ValidatePreviewSettings <hidden> <type> <e-mail choice> <e-mail value> <format address>
QZ_PROBE("modMain.ValidatePreviewSettings") {
    CPreviewManual pm;
    applyHidden(pm, args.value(0));
    pm.strEmailTo = args.value(4);
    reports::ReportRequest request;
    // The type goes in as a number and comes out as one through the reverse conversion. Text that
    // is not a number becomes 0 before it is converted.
    request.typView = reports::OutputTypeFromNumber(args.value(1).toInt());
    // Only the exact text "True" switches e-mail on; "true" or "1" leaves it off.
    request.blnEmailOn = args.value(2) == QLatin1String("True");
    request.strEmailFrom = args.value(3);
    modMain::ValidatePreviewSettings(pm, request);
    // Read from the request after the call, so the lines show whatever the validator changed in
    // it.
    return settingsLines(reports::OutputTypeNumber(request.typView), request.blnEmailOn, request.strEmailFrom);
}

// modMain.ValidateDefaultPreviewSettings <hidden> <format key> <type> <e-mail choice> <e-mail value>
QZ_PROBE("modMain.ValidateDefaultPreviewSettings") {
    CPreviewManual pm;
    applyHidden(pm, args.value(0));
    reports::ReportRequest request;
    // The format is named by its key here, where the verb above sets the address on the
    // CPreviewManual directly.
    request.strReportFormat = args.value(1);
    request.typView = reports::OutputTypeFromNumber(args.value(2).toInt());
    request.blnEmailOn = args.value(3) == QLatin1String("True");
    request.strEmailFrom = args.value(4);
    modMain::ValidateDefaultPreviewSettings(pm, request);
    return settingsLines(reports::OutputTypeNumber(request.typView), request.blnEmailOn, request.strEmailFrom);
}

// frmPrintPreviewType.Layout <hidden>: "<control>=<top>" of each visible option and its e-mail box.
QZ_PROBE("frmPrintPreviewType.Layout") {
    CPreviewManual pm;
    applyHidden(pm, args.value(0));
    reports::frmPrintPreviewType dlg;
    // The request is a default one, so the hidden letters are the only input that varies. The
    // positions below are read after this call because it is what hands those letters to the
    // dialog.
    dlg.Prepare(reports::ReportRequest(), pm);
    QStringList out;
    const auto line = [&](const char* name, QWidget* w) {
        out << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(reports::frmPrintPreviewType::topTwips(w));
    };
    // The flags decide which lines appear, not isVisible(): the dialog is never shown, and Qt
    // reports the children of an unshown window as not visible.
    if (!pm.blnHideDefaultViewer)
        line("optRegular", dlg.optRegular);
    if (!pm.blnHideGridViewer)
        line("optGrid", dlg.optGrid);
    // The e-mail box goes with its option: "P" removes both lines. The letter E alone removes no
    // line here.
    if (!pm.blnHidePdfViewer) {
        line("optPdf", dlg.optPdf);
        line("chkEmailPdf", dlg.chkEmailPdf);
    }
    if (!pm.blnHideWordViewer) {
        line("optWord", dlg.optWord);
        line("chkEmailRtf", dlg.chkEmailRtf);
    }
    if (!pm.blnHideHtmlViewer)
        line("optHtml", dlg.optHtml);
    return out;
}

// CPreviewManual.AddGridReport <view mode> <grouped keys "," or "-"> <key:letter:width[:hidden][:dropdown]>...
// ("-" as the letter: no catalog field): section types, detail fields key@left, alignments,
// field kinds, lngWidthActual.
QZ_PROBE("CPreviewManual.AddGridReport") {
    auto grid = std::make_shared<reports::ListGridSource>();
    grid->mode = args.value(0).toInt();
    QHash<QString, QString> letters;
    for (int i = 2; i < args.size(); ++i) {
        const QStringList parts = args.at(i).split(QLatin1Char(':'));
        reports::ReportGridColumn c;
        // Column indexes start at 1: the first column is argument 2 and gets index 1.
        c.index = i - 1;
        c.key = parts.value(0);
        c.caption = c.key;
        c.width = parts.value(2).toInt();
        // The flags are looked for among all the parts, so their order is free.
        // "Name:A:1200:dropdown:hidden" gives a hidden drop-down column of width 1200 with the
        // letter A.
        c.visible = !parts.contains(QStringLiteral("hidden"));
        c.dropDown = parts.contains(QStringLiteral("dropdown"));
        if (parts.value(1) != QLatin1String("-"))
            letters.insert(c.key, parts.value(1));
        grid->columns.push_back(c);
    }
    // The outer loop runs over the argument, so groups keep the order asked for and not that of
    // the columns: with columns A and B, "B,A" gives the indexes 2, 1. A key that matches no
    // column is passed over without a message.
    if (args.value(1) != QLatin1String("-"))
        for (const QString& key : args.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            for (const auto& c : grid->columns)
                if (c.key == key)
                    grid->groups.push_back(c.index);
    CPreviewManual pm;
    // A column given "-" has no entry in letters, so its lookup answers with a null string, which
    // stands for no catalog field.
    pm.AddGridReport(grid, [&](const QString& key) { return letters.contains(key) ? letters.value(key) : QString(); });
    const reports::ReportRecord& rep = pm.Reports.at(0);
    QStringList types, fields, aligns, kinds;
    for (const auto& s : rep.Sections)
        types << QString::number(s.typSec);
    // lngFields holds indexes into pm.Fields, not the fields themselves. The three lists grow
    // together, so the nth entry of each describes the same field.
    for (int f : rep.Sections.at(rep.lngDetSec).lngFields) {
        const reports::FieldRecord& fr = pm.Fields.at(f);
        fields << QStringLiteral("%1@%2").arg(fr.strFldName).arg(fr.lngLeft);
        aligns << (fr.blnAlignRight ? QStringLiteral("R") : QStringLiteral("L"));
        kinds << QString::number(fr.FieldDef);
    }
    return QStringList{types.join(QLatin1Char(',')), fields.join(QLatin1Char(',')), aligns.join(QLatin1Char(',')),
                       kinds.join(QLatin1Char(',')), QString::number(pm.lngWidthActual())};
}
