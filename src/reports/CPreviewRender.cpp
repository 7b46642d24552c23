// The report renderer: card reports laid out line by line, grid reports as tables with
// their group rows, and the field drawers, all into the page-layout document.
#include "reports/CPreviewManual.h"

#include "core/ValueReaders.h"
#include "grid/CellPictures.h"
#include "platform/widgets/common/HtmlSafe.h"
#include "reports/frmPrintPreviewWait.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/ReportOutputType.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPixmap>
#include <QPointer>

#include <exception>

using widgets::PageDocument;

// Resources of a static library are registered by name, outside any namespace.
static void initReportResources() { Q_INIT_RESOURCE(Reports); }

namespace reports {

namespace {

// The model's colours are BGR longs.
QRgb bgrToRgb(int bgr) { return qRgb(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Bytes or a picture object as a picture; a null picture for anything else.
QImage pictureOf(const QVariant& v) {
    if (v.userType() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.userType() == QMetaType::QPixmap)
        return v.value<QPixmap>().toImage();
    if (v.userType() == QMetaType::QByteArray)
        return modMain::LoadPictureFromBytes(v.toByteArray());
    return QImage();
}

} // namespace

// A blank value gives no text, a white ground and black letters. The text shows the BGR number as
// it stands: 255, which is red, reads 00 00 FF, and bgrToRgb turns the same number round for
// drawing.
void CPreviewManual::ColorToHex(const QVariant& varColor, QString& strHex, int& lngBackColor, int& lngTextColor) {
    lngBackColor = 0xFFFFFF;
    lngTextColor = 0;
    strHex.clear();
    if (modMain::IsBlank(varColor))
        return;
    bool ok = false;
    const qlonglong v = varColor.toString().trimmed().toLongLong(&ok);
    // A value that is no number, or does not fit an int, keeps the white set above and reads FF FF
    // FF.
    if (ok && v >= INT_MIN && v <= INT_MAX)
        lngBackColor = int(v);
    // Padding in front and cutting to the last six digits gives a fixed length: 255 becomes
    // 000000FF, then 0000FF. A negative number goes through its unsigned form, so -1 ends as
    // FFFFFF.
    strHex = (QStringLiteral("000000") + QString::number(quint32(lngBackColor), 16).toUpper()).right(6);
    // Changed after the text is built, so black still reads 00 00 00 while its fill becomes
    // 0x010101.
    if (lngBackColor == 0)
        lngBackColor = 0x010101;
    // The first digit of each pair tells how bright that channel is. If all three are 0 to 9, each
    // channel is below 0xA0 and the ground is dark enough for white letters: 000080 gets white,
    // 0000FF gets black. The spaces go in afterwards because these positions count without them.
    const auto dec = [&](int i) { return strHex.at(i).isDigit(); };
    lngTextColor = dec(0) && dec(2) && dec(4) ? 0xFFFFFF : 0;
    strHex = strHex.mid(0, 2) + QLatin1Char(' ') + strHex.mid(2, 2) + QLatin1Char(' ') + strHex.mid(4, 2);
}

// Keeps 700 twips in reserve at the foot. On a page 15840 high with a top margin of 1000 and no
// header or footer, the page is full once the position passes 14140.
bool CPreviewManual::IsPageFull(const PageDocument& vs) const {
    // The top margin, not the bottom one: the driver's margins are equal.
    return vs.currentY() > vs.pageHeight() - vs.marginTop() - vs.headerHeight() - vs.footerHeight() - 700;
}

// What differs between output formats is asked of this writer, so it must be set before anything
// is drawn; DoReport does it before its first drawing call.
void CPreviewManual::setOutputType(ReportOutputType type) { m_writer = ReportFormatWriter::For(type); }

// Card lines turn the page through the writer, which is given the section's row height. Grid
// reports call newPage on the document instead.
void CPreviewManual::NewReportPage(PageDocument& vs, int lngRep, int lngSec) {
    m_writer->breakPage(vs, section(lngRep, lngSec).lngRowHeight);
}

// Sorts a card's fields into the two passes of RenderCardReport: a field that answers false is
// drawn in the first, one that answers true in the second. A prompt standing right before an HTML
// field goes with it, so that a caption is not parted from its text.
bool CPreviewManual::IsRtfPageField(int lngRep, int lngSec, int lngCurFld) const {
    const SectionRecord& s = Reports.at(lngRep).Sections.at(lngSec);
    const int f = s.lngFields.at(lngCurFld);
    if (Fields.at(f).FieldDef == FieldHtml)
        return true;
    return Fields.at(f).FieldDef == FieldPrompt && f < s.lngFldMax && f + 1 <= lngFldMax &&
        Fields.at(f + 1).FieldDef == FieldHtml;
}

// Fields of one line share dblCardTop, and the tallest of them sets dblLineHeight. An error is
// shown and ends this field alone; the caller goes on with the next.
void CPreviewManual::RenderCardField(PageDocument& vs, int lngRep, int lngSec, int lngCurFld, bool blnRtfPage) {
    try {
        const FieldRecord& f = Fields.at(section(lngRep, lngSec).lngFields.at(lngCurFld));
        // A card top of 0 means no line has been started. With a line at 2000 whose tallest field
        // is 600, the next one starts at 2000 + 600 + 45 = 2645.
        if (dblCardTop == 0 || f.blnNewLine) {
            if (IsPageFull(vs) || dblLineTop > vs.currentY())
                NewReportPage(vs, lngRep, lngSec);
            else
                vs.setCurrentY(dblLineTop + dblLineHeight + 45);
            // Read back from the document, since a new page may have moved the position.
            dblCardTop = dblLineTop = vs.currentY();
            dblLineHeight = 0;
        }
        RenderField(vs, lngRep, lngSec, lngCurFld, vs.marginLeft() + f.lngLeft, dblCardTop, f.lngWidth, f.lngHeight,
                    f.varConstVal, f.varConstHtm, blnRtfPage);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Card field error.\r") + errorText(e));
    }
}

// Sets font and alignment, then hands the value to the drawer for its field type. A height of 0
// asks the text and colour drawers to measure the value first; any other height is taken as fixed.
void CPreviewManual::RenderField(PageDocument& vs, int lngRep, int lngSec, int lngCurFld, double dblLeft, double dblTop,
                                 double dblWidth, double dblDefHeight, const QVariant& varValue,
                                 const QVariant& varValueHtm, bool blnRtfPage) {
    try {
        const FieldRecord& f = Fields.at(section(lngRep, lngSec).lngFields.at(lngCurFld));
        double h = 0;
        // A fixed field counts towards the line here, because the drawers raise dblLineHeight
        // themselves just for heights they have measured.
        if (!f.blnCanGrow) {
            h = dblDefHeight;
            dblLineHeight = qMax(dblLineHeight, dblDefHeight);
        }
        vs.setFont(fntData()->toQFont());
        vs.setTextAlign(f.blnAlignRight ? widgets::PageAlignRight : widgets::PageAlignLeft);
        double defH = dblDefHeight;
        switch (f.FieldDef) {
            case FieldText: RenderTextField(vs, dblLeft, dblTop, dblWidth, h, varValue); break;
            case FieldHtml: m_writer->writeHtmlField(vs, varValue.toString(), varValueHtm.toString()); break;
            case FieldPicture: RenderPictureField(vs, dblLeft, dblTop, dblWidth, defH, varValue); break;
            case FieldBoolean:
                if (m_writer->ticksAsTextOnCards())
                    RenderTextField(vs, dblLeft, dblTop, dblWidth, h,
                                    varValue.toBool() ? QStringLiteral("Y") : QStringLiteral(" "));
                else
                    RenderBooleanField(vs, dblLeft, dblTop, dblWidth, defH, varValue);
                break;
            case FieldColour: RenderColorField(vs, dblLeft, dblTop, dblWidth, h, varValue); break;
            case FieldPrompt:
                vs.setFont(fntCaptions()->toQFont());
                // In the HTML pass a prompt is a left-aligned paragraph of its own; otherwise it
                // is right-aligned in its box, towards the field it names.
                if (blnRtfPage) {
                    vs.setTextAlign(widgets::PageAlignLeft);
                    vs.paragraph(varValue.toString());
                } else {
                    vs.setTextAlign(widgets::PageAlignRight);
                    vs.textBox(varValue.toString(), dblLeft, dblTop, dblWidth, dblDefHeight, true, false, false);
                }
                // For a prompt that can grow h is still 0, so the position stays and the field
                // beside it decides how far the line reaches.
                vs.setCurrentY(vs.currentY() + h);
                break;
            case FieldPictureFile: {
                double th = 300;
                // The path goes above the picture, in a box 300 high that ends 45 short of it:
                // with a top of 2000 it runs from 1655 to 1955. The height given is not 0, so
                // nothing is measured.
                RenderTextField(vs, dblLeft, dblTop - 345, dblWidth, th, varValue);
                // Without a path the line should take no room: -45 cancels the 45 that
                // RenderCardField adds, and the next line starts at the same top.
                if (varValue.toString().isEmpty())
                    dblLineHeight = -45;
                else
                    RenderPictureField(vs, dblLeft, dblTop, dblWidth, defH, varValue);
                break;
            }
            default: break;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Field error.\r") + errorText(e));
    }
}

// Works in two steps when the height is 0: one textBox call to measure, then one to draw at the
// height found, which also goes back to the caller. A null value draws nothing and leaves the
// position alone.
void CPreviewManual::RenderTextField(PageDocument& vs, double dblLeft, double dblTop, double dblWidth,
                                     double& dblHeight, const QVariant& varValue) {
    if (!varValue.isValid() || varValue.isNull())
        return;
    const QString text = varValue.toString();
    const double y = vs.currentY();
    if (dblHeight == 0) {
        vs.textBox(text, dblLeft, dblTop, dblWidth, 0, true, true, blnDrawBoxLines);
        // Short or empty text still gets 285 twips, or 19 pixels.
        dblHeight = qMax(285.0, vs.textHeight());
        dblLineHeight = qMax(dblLineHeight, dblHeight);
    }
    vs.textBox(text, dblLeft, dblTop, dblWidth, dblHeight, true, false, blnDrawBoxLines);
    // A box drawn above the position (a picture file's path) does not move it back up.
    vs.setCurrentY(qMax(y, dblTop + dblHeight));
}

void CPreviewManual::RenderColorField(PageDocument& vs, double dblLeft, double dblTop, double dblWidth,
                                      double& dblHeight, const QVariant& varValue) {
    QString hex;
    int back = 0, fore = 0;
    ColorToHex(varValue, hex, back, fore);
    if (!varValue.isValid() || varValue.isNull())
        return;
    if (dblHeight == 0) {
        vs.textBox(QLatin1Char(' ') + varValue.toString(), dblLeft, dblTop, dblWidth, 0, true, true, true);
        dblHeight = vs.textHeight();
        dblLineHeight = qMax(dblLineHeight, dblHeight);
    }
    vs.setFillStyle(0);
    vs.setFillColor(bgrToRgb(back));
    vs.setTextColor(bgrToRgb(fore));
    vs.textBox(QLatin1Char(' ') + hex, dblLeft, dblTop, dblWidth, dblHeight, true, false, true);
    // Fill and text colour belong to the document, not to the box, so they are put back here;
    // otherwise the next field would be drawn in this one's colours.
    vs.setFillStyle(1);
    vs.setFillColor(0xffffffff);
    vs.setTextColor(0xff000000);
    vs.setCurrentY(dblTop + dblHeight);
}

// A string is taken as a picture file's path; any other value goes through pictureOf. The writer's
// mode then decides between nothing, bare room, an HTML picture and a drawn one. Whatever yields
// no picture ends in the empty box.
void CPreviewManual::RenderPictureField(PageDocument& vs, double dblLeft, double dblTop, double dblWidth,
                                        double& dblHeight, const QVariant& varPicture, bool blnShared) {
    using Pictures = ReportFormatWriter::Pictures;
    const Pictures mode = m_writer->cardPictures();
    if (mode == Pictures::None)
        return;
    // A picture that is missing or cannot be read still takes 300 twips, so the line keeps some
    // height. The frame depends on the format.
    const auto emptyBox = [&] {
        dblHeight = dblLineHeight = 300;
        if (m_writer->framesEmptyPictures()) {
            vs.rectangle(dblLeft, dblTop, dblLeft + dblWidth, dblTop + 300);
            vs.setCurrentY(vs.currentY() + 300);
        }
    };
    const bool isPath = varPicture.userType() == QMetaType::QString;
    if (!isPath) {
        const QImage img = pictureOf(varPicture);
        if (img.isNull()) {
            emptyBox();
            // With a null picture this writes just the positioned DIV, which keeps the place in
            // the page and carries the border if box lines are on.
            if (mode == Pictures::Html)
                WriteHtmlPicture(vs, QImage(), qRound(dblLeft), qRound(dblTop), qRound(dblWidth), 300, blnShared);
            return;
        }
        if (mode == Pictures::RoomOnly) {
            dblLineHeight = 300;
        } else if (mode == Pictures::Html) {
            WriteHtmlPicture(vs, img, qRound(dblLeft), qRound(dblTop), qRound(dblWidth), qRound(dblHeight), blnShared);
        } else {
            // The offset moves the picture alone; the frame below stays on the field's own box.
            const QPointF offset = m_writer->pictureOffset();
            vs.picture(img, dblLeft + offset.x(), dblTop + offset.y(), dblWidth, dblHeight, 1);
            vs.rectangle(dblLeft, dblTop, dblLeft + dblWidth, dblTop + dblHeight);
            vs.setCurrentY(vs.currentY() + dblHeight);
        }
        return;
    }
    double h = 0, w = 0;
    // The sizes serve as the test whether the file gave a picture; the picture itself comes back
    // in imgThb.
    GetPictureFileSize(varPicture.toString(), h, w);
    if (h > 0 && w > 0) {
        if (mode == Pictures::RoomOnly) {
            dblLineHeight = 300;
        } else if (mode == Pictures::Html) {
            WriteHtmlPicture(vs, imgThb, qRound(dblLeft), qRound(dblTop), qRound(dblWidth), qRound(dblHeight),
                             blnShared);
        } else {
            vs.picture(imgThb, dblLeft, dblTop, dblWidth, dblHeight, 1);
            vs.setCurrentY(vs.currentY() + dblHeight);
        }
        // Cleared after drawing, as WriteHtmlPicture above is still working on a reference to it.
        imgThb = QImage();
        return;
    }
    emptyBox();
}

// Loaded on first use and kept. If loading fails the picture stays null, so the next call tries
// again and a ticked field meanwhile gets the empty box.
QImage CPreviewManual::tickPicture() {
    if (imgTick.isNull()) {
        // Resources in a static library have to be registered before they are read, or the path
        // below would not be found.
        initReportResources();
        imgTick.load(QStringLiteral(":/quillark/reports/tick.png"));
    }
    return imgTick;
}

QImage CPreviewManual::tickFor(const QFont& font) {
    // As high as a line of the table's text, so rows with a tick are no taller than others.
    const int px = qMax(8, int(QFontMetricsF(PageDocument::layoutFont(font)).lineSpacing() / 15));
    // The scaled tick is kept until a font asks for another height. A line spacing of 240 gives 16
    // pixels, and very small fonts get no less than 8.
    if (m_rowTick.height() != px)
        m_rowTick = tickPicture().scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return m_rowTick;
}

void CPreviewManual::RenderBooleanField(PageDocument& vs, double dblLeft, double dblTop, double dblWidth,
                                        double& dblHeight, const QVariant& varValue) {
    const bool on = varValue.isValid() && !varValue.isNull() && varValue.toBool();
    if (!on) {
        // Passed as not shared on purpose. A shared null picture would claim the common file name
        // without writing a file, and the ticks after it would then point at nothing.
        RenderPictureField(vs, dblLeft, dblTop, dblWidth + m_writer->untickedExtraWidth(), dblHeight, QVariant(),
                           false);
        return;
    }
    RenderPictureField(vs, dblLeft, dblTop, dblWidth, dblHeight, QVariant(tickPicture()), true);
}

// Builds one entry per detail field, separated by bars: a right-aligned column of 1200 and a
// left-aligned one of 900 give >_1200|<_900. The results also stay in members, because TableStart
// needs them again for each part of a divided table.
void CPreviewManual::CalcHeaderString(int lngRep, QString& strFormat, QString& strHeader) {
    try {
        const SectionRecord& s = section(lngRep, Reports.at(lngRep).lngDetSec);
        QStringList formats, headings;
        for (int e = 0; e <= s.lngFldMax; ++e) {
            const FieldRecord& f = Fields.at(s.lngFields.at(e));
            // A bar inside a caption would be read as the start of another column.
            headings << QString(f.strFldCaption).remove(QLatin1Char('|'));
            formats << (f.blnAlignRight ? QStringLiteral(">_") : QStringLiteral("<_")) + QString::number(f.lngWidth);
        }
        strHeader = headings.join(QLatin1Char('|'));
        strFormat = formats.join(QLatin1Char('|'));
        lngTableRep = lngRep;
        strTableFormat = strFormat;
        strTableHeader = strHeader;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error calculating header string.\r") + errorText(e));
    }
}

// Opens a table for the report in lngTableRep, where -1 stands for none. It runs again for each
// part of a divided table, so every part gets its headings and the gap of 150 above it.
void CPreviewManual::TableStart(PageDocument& vs) {
    if (lngTableRep == -1)
        return;
    const ReportRecord& rep = Reports.at(lngTableRep);
    const int n = section(lngTableRep, rep.lngDetSec).lngFldMax + 1;
    // Counts the body rows of this part. Row 0 is the heading row, so the first body row is 1.
    lngTableRows = 0;
    vs.setTextAlign(vs.orientation() == 0 ? widgets::PageAlignCenter : widgets::PageAlignLeft);
    vs.setCurrentY(vs.currentY() + 150);
    vs.startTable();
    vs.addTable(strTableFormat, strTableHeader, QString());
    // With no fields the last column would be -1.
    if (n > 0) {
        vs.setTableCell(widgets::TableBackColor, 0, 0, 0, n - 1, qlonglong(bgrToRgb(rep.grGrid->groupRowBackColor())));
        vs.setTableCell(widgets::TableForeColor, 0, 0, 0, n - 1, qlonglong(0));
        // The headings in the grid's caption font, which the column widths were made to hold:
        // in the table's own font made bold, a caption that fits its column broke in two.
        const QFont head = rep.grGrid->headerFont();
        vs.setTableCell(widgets::TableFontBold, 0, 0, 0, n - 1, head.bold());
        // A font whose size is set in pixels reports -1 points; the table's own size stays then.
        if (head.pointSizeF() > 0)
            vs.setTableCell(widgets::TableFontSize, 0, 0, 0, n - 1, head.pointSizeF());
    }
    // A table of limited length is told its rows as they come.
    vs.setTableCell(widgets::TableRows, 0, 0, 0, 0, m_writer->tableRowLimit() > 0 ? 0 : rep.grGrid->rowCount());
}

// Leaves lngTableRep set, so that TableStart can carry on with the same report. The caller that
// closes the last part sets it to -1.
bool CPreviewManual::TableEnd(PageDocument& vs) {
    if (lngTableRep == -1)
        return false;
    vs.endTable();
    return true;
}

// Fills the table's row lngTableRows from the grid's row. The two numbers part once a table is
// divided: with a limit of 100, grid row 101 lands in table row 1. Kind 0 is a data row, 1 a group
// heading and 2 a group footer; any other kind leaves the row blank.
void CPreviewManual::RenderTableRow(PageDocument& vs, int lngRep, int row) {
    using namespace widgets;
    const int r = lngTableRows;
    try {
        const ReportRecord& rep = Reports.at(lngRep);
        const ReportGridSource& grid = *rep.grGrid;
        const int d = rep.lngDetSec;
        const int n = section(lngRep, d).lngFldMax + 1;
        const int last = qMax(0, n - 1);
        const auto rowSet = [&](int setting, const QVariant& v) { vs.setTableCell(setting, r, 0, r, last, v); };
        const int kind = grid.rowType(row);
        // Sections lie in the order group headings, detail, group footers. With the detail section
        // at 2, the headings of levels 1 and 2 use sections 0 and 1, and their footers use 3 and
        // 4.
        int sec = d;
        if (kind == 0 && m_writer->keepsRowsTogether())
            rowSet(TableKeepTogether, false);
        if (kind == 1) {
            const int g = grid.groupLevel(row);
            sec = g - 1;
            if (m_writer->keepsRowsTogether())
                rowSet(TableKeepTogether, true);
            vs.setTableCell(TableColSpan, r, 0, r, 0, m_writer->groupCaptionSpan(n));
            rowSet(TableBackColor, qlonglong(bgrToRgb(section(lngRep, sec).lngBackColor)));
            rowSet(TableForeColor, qlonglong(0));
            // Keeps a group's heading from standing alone at the foot of a page.
            rowSet(TableKeepWithNext, true);
            if (m_writer->marksGroupRows() && g == 1) {
                rowSet(TableRowEmphasis, 1);
                rowSet(TableRuleAbove, 1);
            }
            // Four spaces for each level below the first, so level 3 is set in by 8.
            vs.setTableCell(TableCellText, r, 0, r, 0, QString(4 * (g - 1), QLatin1Char(' ')) + grid.groupCaption(row));
            vs.setTableCell(TableCellAlign, r, 0, r, 0, int(PageAlignLeft));
            return;
        }
        if (kind == 2) {
            sec = d + grid.groupLevel(row);
            // The last row above a footer goes with it to a new page.
            if (m_writer->marksGroupRows())
                vs.setTableCell(TableKeepWithNext, r - 1, 0, r - 1, last, true);
        } else if (kind != 0) {
            return;
        }
        const SectionRecord& s = section(lngRep, sec);
        rowSet(TableBackColor, qlonglong(bgrToRgb(kind == 0 ? 0xFFFFFF : s.lngBackColor)));
        rowSet(TableForeColor, qlonglong(0));
        for (int e = 0; e <= s.lngFldMax; ++e) {
            const FieldRecord& f = Fields.at(s.lngFields.at(e));
            // The table's columns follow the order of the section's fields, while the value is
            // read from the grid by the field's own column index.
            const int c = e;
            const QString text = grid.text(row, f.lngColIndex);
            vs.setTableCell(TableCellAlign, r, c, r, c,
                            int(kind == 2 || f.blnAlignRight ? PageAlignRight : PageAlignLeft));
            switch (f.FieldDef) {
                case FieldPicture:
                    if (!text.isEmpty()) {
                        const QImage img = pictureOf(grid.value(row, f.lngColIndex));
                        const ReportFormatWriter::Pictures mode = m_writer->tablePictures();
                        if (mode == ReportFormatWriter::Pictures::Html) {
                            // The cell shows the picture, not its file name.
                            const QString file = SaveGridPicture(vs, img, r, c);
                            if (!file.isEmpty())
                                vs.setTableCell(TableCellPictureFile, r, c, r, c, file);
                        } else if (mode == ReportFormatWriter::Pictures::Drawn && !img.isNull()) {
                            PutGridPicture(vs, img, r, c);
                        }
                    }
                    break;
                case FieldBoolean:
                    // Empty text, 0 and false in any letter case leave the cell empty; other text,
                    // -1 included, gets the tick.
                    if (QVariant(text).toBool() && text.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0) {
                        if (m_writer->ticksAsTextInTables())
                            vs.setTableCell(TableCellText, r, c, r, c, QStringLiteral("Y"));
                        else
                            vs.setTableCell(TableCellPicture, r, c, r, c, tickFor(vs.font()));
                    }
                    break;
                case FieldColour: {
                    QString hex;
                    int back = 0, fore = 0;
                    ColorToHex(grid.value(row, f.lngColIndex), hex, back, fore);
                    vs.setTableCell(TableCellText, r, c, r, c, hex);
                    // The cell's colours must be set after those of the whole row above, which
                    // would otherwise cover them.
                    vs.setTableCell(TableBackColor, r, c, r, c, qlonglong(bgrToRgb(back)));
                    vs.setTableCell(TableForeColor, r, c, r, c, qlonglong(bgrToRgb(fore)));
                    break;
                }
                case FieldPrompt: break;
                default: vs.setTableCell(TableCellText, r, c, r, c, kind == 2 ? f.strFooterPrefix + text : text); break;
            }
        }
    } catch (const std::exception&) {
        // The cells not yet set stay empty.
    }
}

// GetLogoSize puts the picture into imgThb; without a usable logo nothing changes, and the first
// report starts as if none had been asked for.
void CPreviewManual::DrawLogo(PageDocument& vs) {
    double h = 0, w = 0;
    GetLogoSize(h, w);
    if (h <= 0 || w <= 0)
        return;
    dblLineTop = vs.currentY();
    const ReportFormatWriter::Pictures logo = m_writer->logo();
    // With a top margin of 1440 and a logo 900 high, the logo starts at 1440 - 900 - 150 = 390.
    if (logo == ReportFormatWriter::Pictures::Drawn) {
        // In the top margin, above the first line; once per document.
        const double top = vs.marginTop() - h - 150;
        // On either side the logo reaches 100 twips into the side margin.
        const double left = blnLogoAlignRight ? vs.pageWidth() - w - vs.marginRight() + 100 : vs.marginLeft() - 100;
        vs.picture(imgThb, left, top, w, h, 1);
        vs.setCurrentY(vs.currentY() + 100);
    } else if (logo == ReportFormatWriter::Pictures::Html) {
        // Zeros for left and top mean the current position. The box is the logo's own size, so it
        // is not shrunk and gets no link page.
        WriteHtmlPicture(vs, imgThb, 0, 0, qRound(w), qRound(h), false);
    }
    // Tells the first report that something stands above it: a card goes on below the logo, and a
    // grid starts a new page where the format flows.
    m_rendered = true;
    imgThb = QImage();
}

namespace {
// Thrown between rows when the user cancelled the report.
struct ReportCancelled {};
} // namespace

// Draws the logo, then each report in order, as a card if it has no grid and as a table if it has
// one. The result is false when the user cancelled; an engine error is shown and still gives true.
// Either way, what was drawn so far stays in the document.
bool CPreviewManual::DoReport(PageDocument& vs, ReportOutputType typView, QWidget* parent) {
    ui::WaitCursor busy;
    setOutputType(typView);
    m_rendered = false;
    QPointer<frmPrintPreviewWait> wait;
    const auto closeWait = [&] {
        if (wait) {
            // Unloading may already delete the window, hence the second test before deleteLater.
            wait->UnloadPrintPreviewWait();
            if (wait)
                wait->deleteLater();
        }
    };
    try {
        // Grid rows alone are counted, and the progress number runs on from one report to the
        // next. A document of cards has a total of 0 and shows no wait window.
        int total = 0;
        for (int rep = 0; rep <= lngRepMax; ++rep)
            if (Reports.at(rep).grGrid)
                total += Reports.at(rep).grGrid->rowCount();
        if (total > 0) {
            wait = new frmPrintPreviewWait(parent ? parent->window() : nullptr);
            wait->AllowCancel();
            wait->ShowPrintPreviewWait(parent, total, 1, false);
        }
        vs.setHeaderFont(fntHeader()->toQFont());
        vs.setFont(fntData()->toQFont());
        if (lngLogo > 0)
            DrawLogo(vs);
        int progress = 0;
        for (int rep = 0; rep <= lngRepMax; ++rep) {
            if (!Reports.at(rep).grGrid)
                RenderCardReport(vs, rep);
            else
                RenderGridReport(vs, rep, wait, progress);
        }
    } catch (const ReportCancelled&) {
        closeWait();
        return false;
    } catch (const std::exception& e) {
        closeWait();
        // Gives the normal cursor back before the message waits for an answer.
        busy.reset();
        ui::MsgBox(QStringLiteral("Report engine error.\r") + errorText(e));
        return true;
    }
    closeWait();
    return true;
}

// Draws section 0 in two passes: first the placed fields line by line, then the HTML fields with
// their prompts.
void CPreviewManual::RenderCardReport(PageDocument& vs, int rep) {
    // When something was drawn before, such as the logo, its line top and height are kept and the
    // first line is placed below them. Otherwise the line starts at the current position.
    if (m_rendered) {
        m_rendered = false; // the first line follows on directly
    } else {
        dblLineTop = vs.currentY();
        dblLineHeight = 0;
    }
    const SectionRecord& s0 = section(rep, 0);
    for (int e = 0; e <= s0.lngFldMax; ++e) {
        if (!IsRtfPageField(rep, 0, e)) {
            m_rendered = true;
            RenderCardField(vs, rep, 0, e, false);
        }
    }
    // The HTML fields begin on a page of their own, unless the first pass drew nothing or the
    // format does not flow.
    if (m_rendered && m_writer->flows()) {
        NewReportPage(vs, rep, 0);
        // The old top belongs to the page just left; kept, it could lie beyond the new position
        // and make RenderCardField turn the page again.
        dblLineTop = 0;
    }
    m_rendered = false;
    for (int e = 0; e <= s0.lngFldMax; ++e) {
        if (IsRtfPageField(rep, 0, e)) {
            m_rendered = true;
            RenderCardField(vs, rep, 0, e, true);
        }
    }
}

void CPreviewManual::RenderGridReport(PageDocument& vs, int rep, frmPrintPreviewWait* wait, int& progress) {
    // The grid may close while rows are read (pending events run after every row): the
    // source holds it guarded and then has no rows, which ends the table.
    const ReportGridPtr grid = Reports.at(rep).grGrid;
    // The wait window can go away while events run as well, so it is tested before each use.
    QPointer<frmPrintPreviewWait> guardedWait(wait);
    QString fmt, head;
    // Must come before TableStart, which reads the members set here. The font set next is also the
    // one tickFor measures for the ticks.
    CalcHeaderString(rep, fmt, head);
    vs.setFont(grid->font());
    if (m_rendered && m_writer->flows()) {
        vs.newPage();
        dblLineTop = 0;
    }
    m_rendered = false;
    const int rows = grid->rowCount();
    // Without rows no table is opened, so the report number set by CalcHeaderString is taken back.
    if (rows < 1) {
        lngTableRep = -1;
        return;
    }
    TableStart(vs);
    // Rows count from 1. The first count caps the loop, so rows added meanwhile are not read; the
    // second ends it when the grid shrinks or closes.
    for (int row = 1; row <= rows && row <= grid->rowCount(); ++row) {
        try {
            if (guardedWait) {
                guardedWait->UpdatePrintPreviewProgress(++progress, true);
                // ReportCancelled is not a std::exception, so the handler below that passes over
                // failed rows lets it through to DoReport.
                if (guardedWait && guardedWait->Cancelled())
                    throw ReportCancelled();
            }
            // The progress call may have let the grid close, so the count is read again before the
            // row is.
            if (row > grid->rowCount())
                break;
            const int limit = m_writer->tableRowLimit();
            // With a limit of 100, a grid of 250 rows becomes three tables of 100, 100 and 50
            // rows, each on a new page with its own headings.
            if (limit > 0 && lngTableRows >= limit) {
                if (TableEnd(vs)) {
                    vs.newPage();
                    TableStart(vs);
                }
            }
            ++lngTableRows;
            // A limited table starts with 0 rows, so it is made one row longer before the cells of
            // that row are set.
            if (limit > 0)
                vs.setTableCell(widgets::TableRows, 0, 0, 0, 0, lngTableRows);
            RenderTableRow(vs, rep, row);
            // An open table breaks over pages itself when it is laid out.
            if (!vs.tableOpen() && IsPageFull(vs))
                vs.newPage();
        } catch (const std::exception&) {
            // A row that fails stays as far as it got; the next row follows.
        }
    }
    // No table is open from here on; a later TableStart or TableEnd does nothing until
    // CalcHeaderString names a report again.
    if (TableEnd(vs))
        lngTableRep = -1;
}

} // namespace reports
