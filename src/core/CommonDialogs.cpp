/*
 * Runs the font, colour, print and file dialogs for their property objects. Each Show copies the
 * properties into start values, calls the matching function of the ui layer, and writes back only
 * after a confirmed answer, so a cancelled dialog leaves the object's properties as they were.
 * Font sizes pass through the comdlg helpers, which convert between points and pixel heights at
 * the screen's resolution. A vb::Error inside Show is caught and shown in a message box, not
 * passed to the caller.
 */
#include "core/CommonDialogs.h"

#include "core/FileHelpers.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"

#include <QColorDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

// How every Show and the size helpers report a failure.
void report(const QString& title, const vb::Error& e) {
    ui::MsgBox(QStringLiteral("Error: ") + QString::number(e.number()) + QStringLiteral(". ") + e.description(),
               ui::vbOKOnly, title);
}

// Half to even as the runtime rounds; beyond a Long it is the runtime's Overflow, not a cast.
qint32 roundEven(double x) {
    const double r = vb::Round(x);
    // Written as a negated range test so that NaN, for which both comparisons are false, also ends
    // in Overflow.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw vb::Error::overflow();
    return static_cast<qint32>(r);
}

} // namespace

namespace comdlg {

qint32 PointsToHeight(double points, qint32 pixelsPerInch) {
    try {
        // 10 points at 96 pixels per inch give 13.33, so -13; HeightToPoints turns that into 9.75
        // and rounds it back to 10.
        return -roundEven(pixelsPerInch * points / 72.0);
    } catch (const vb::Error& e) {
        report(QStringLiteral("PointsToHeight"), e);
        return 0;
    }
}

qint32 HeightToPoints(qint32 height, qint32 pixelsPerInch) {
    try {
        if (pixelsPerInch == 0)
            throw vb::Error(11, QStringLiteral("Division by zero"));
        return roundEven(std::abs(double(height) * 72.0 / pixelsPerInch));
    } catch (const vb::Error& e) {
        report(QStringLiteral("HeightToPoints"), e);
        return 0;
    }
}

qint32 ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : win::StandardDpi;
    // Going through whole twips per pixel makes the result coarse: 96 dpi gives 15 and then 96
    // again, while 110 dpi gives 13 and then 111.
    const qint32 twipsPerPixel = roundEven(win::TwipsPerInch / (dpi > 0 ? dpi : win::StandardDpi));
    // From 2880 dpi up the twips per pixel round to 0, and the lower bound of 1 prevents a
    // division by zero.
    return roundEven(double(win::TwipsPerInch) / qMax(1, twipsPerPixel));
}

} // namespace comdlg

CComDlg32Font::CComDlg32Font() = default;

bool CComDlg32Font::Show() {
    bool confirmed = false;
    try {
        StdFont& font = *m_font;
        // The face name must fit the 32-byte name field with its terminating zero.
        if (font.Name.toLocal8Bit().size() > 31)
            throw vb::Error::subscriptOutOfRange();
        const qint32 ppi = comdlg::ScreenPixelsPerInch();
        const qint32 height = comdlg::PointsToHeight(font.Size, ppi);
        QFont start = font.toQFont();
        // Height 0 means a size that rounds to nothing or a failed conversion; the start font then
        // keeps the size toQFont gave it.
        if (height != 0)
            start.setPixelSize(std::abs(height));
        qint32 colour = m_color;
        const QVariant answer = ui::ChooseFont(QVariant(start), m_flags, &colour, m_min, m_max);
        if (!answer.isValid())
            return false;
        const QFont chosen = answer.value<QFont>();
        // Set before the results are converted, so an error from here on still reports that the
        // user confirmed.
        confirmed = true;
        // A QFont sized in points has a pixelSize of -1, so its point size is converted to a
        // height first; both forms then go through HeightToPoints and end as whole points.
        const qint32 chosenHeight =
            chosen.pixelSize() > 0 ? -chosen.pixelSize() : comdlg::PointsToHeight(chosen.pointSizeF(), ppi);
        const int weight = chosen.weight();
        font.Name = chosen.family();
        font.Bold = weight == 700;
        font.Italic = chosen.italic();
        font.Strikethrough = chosen.strikeOut();
        font.Underline = chosen.underline();
        font.Size = comdlg::HeightToPoints(chosenHeight, ppi);
        font.Weight = weight;
        m_color = colour;
    } catch (const vb::Error& e) {
        report(QStringLiteral("Show"), e);
    }
    return confirmed;
}

bool CComDlg32Color::Show() {
    try {
        // Custom colours last only while the dialog is open.
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, Qt::black);
        const QVariant answer = ui::ChooseColor(m_color, m_flags);
        if (!answer.isValid())
            return false;
        m_color = answer.toInt();
        return true;
    } catch (const vb::Error& e) {
        report(QStringLiteral("Show"), e);
        return false;
    }
}

bool CComDlg32Print::Show() {
    try {
        ui::PrintChoice choice;
        choice.flags = m_flags;
        choice.fromPage = m_fromPage;
        choice.toPage = m_toPage;
        choice.minPage = m_min;
        choice.maxPage = m_max;
        choice.copies = m_copies;
        if (!ui::PrintSetup(choice))
            return false;
        // The range and copies come back; the accepted pages (Min, Max) do not.
        m_flags = choice.flags;
        m_fromPage = qint16(choice.fromPage);
        m_toPage = qint16(choice.toPage);
        m_copies = qint16(choice.copies);
        return true;
    } catch (const vb::Error& e) {
        report(QStringLiteral("Show"), e);
        return false;
    }
}

bool CComDlg32File::Show(bool fOpen) {
    try {
        // The name buffers hold MaxFileSize characters; a longer preset cannot be padded.
        if (m_fileName.size() > m_maxFileSize || m_fileTitle.size() > m_maxFileSize)
            throw vb::Error::invalidProcedureCall();
        QString start = m_fileName;
        // filePath returns an absolute preset name unchanged, so the initial folder counts only
        // for a relative or empty one.
        if (!m_initialDir.isEmpty())
            start = start.isEmpty() ? m_initialDir : QDir(m_initialDir).filePath(start);
        int filterIndex = m_filterIndex;
        QString chosen = fOpen ? ui::GetOpenFileName(m_dialogTitle, m_filter, start, m_flags, &filterIndex)
                               : ui::GetSaveFileName(m_dialogTitle, m_filter, start, m_flags, &filterIndex);
        chosen = modMain::TrimAtNul(chosen);
        if (chosen.isEmpty())
            return false;
        // Only the name part is tested for a dot: report with default extension txt becomes
        // report.txt, report.v1 stays, and a dot in a folder name does not count.
        if (!fOpen && !m_defaultExt.isEmpty() && !modMain::FileBaseName(chosen).contains(QLatin1Char('.')))
            chosen += QLatin1Char('.') + m_defaultExt;
        // A name that does not fit the buffer with its terminating zero is the
        // platform's failure, not a confirmation.
        if (chosen.size() >= m_maxFileSize)
            return false;
        m_fileName = chosen;
        m_fileTitle = modMain::FileBaseName(chosen);
        m_filterIndex = qint16(filterIndex);
        return true;
    } catch (const vb::Error& e) {
        report(QStringLiteral("Show"), e);
        return false;
    }
}
