#pragma once
// The common dialogs behind plain property objects: make one, set what you need, call
// Show, and when it returns true read the results from the same properties. A cancelled
// dialog returns false and changes nothing. A failure inside Show shows "Error: <n>.
// <description>" titled "Show" and returns false (true when the user had confirmed).
//
//   CComDlg32File dlg; dlg.setFilter("Text (*.txt)|*.txt"); if (dlg.Show(true)) use(dlg.FileName());
//
// Flags pass to the dialog seam unchanged. hWndParent is kept for the caller; the seam
// parents every dialog to the program's window.

#include "core/StdFont.h"

#include <QString>
#include <memory>

class QWidget;

namespace comdlg {

// Character height of a size in points on a screen of `pixelsPerInch` (96 at 15 twips
// per pixel): -(L * points / 72) rounded half to even. Negative: a character height.
qint32 PointsToHeight(double points, qint32 pixelsPerInch);
// Whole points of a height: |height| * 72 / L rounded half to even.
qint32 HeightToPoints(qint32 height, qint32 pixelsPerInch);
// The screen's pixels per logical inch: 1440 / its twips per pixel, rounded.
qint32 ScreenPixelsPerInch();

} // namespace comdlg

class CComDlg32Font {
public:
    CComDlg32Font();
    // Offered and chosen only with the effects flag (0x100).
    qint32 Color() const { return m_color; }
    void setColor(qint32 value) { m_color = value; }
    qint32 Flags() const { return m_flags; }
    void setFlags(qint32 value) { m_flags = value; }
    // The font the dialog starts from and, once confirmed, the chosen one.
    std::shared_ptr<StdFont> Font() const { return m_font; }
    qint32 FontType() const { return 0; }
    QWidget* hWndParent() const { return m_parent; }
    void setHWndParent(QWidget* value) { m_parent = value; }
    // The sizes offered, in points, when the flags limit them (0x2000).
    qint16 Max() const { return m_max; }
    void setMax(qint16 value) { m_max = value; }
    qint16 Min() const { return m_min; }
    void setMin(qint16 value) { m_min = value; }
    bool Show();

private:
    qint32 m_color = 0;
    qint32 m_flags = 67; // screen fonts, printer fonts, start from the given font
    std::shared_ptr<StdFont> m_font = std::make_shared<StdFont>();
    QWidget* m_parent = nullptr;
    qint16 m_max = 0;
    qint16 m_min = 0;
};

class CComDlg32Color {
public:
    // 0x00BBGGRR.
    // Offered and chosen only with the effects flag (0x100).
    qint32 Color() const { return m_color; }
    void setColor(qint32 value) { m_color = value; }
    qint32 Flags() const { return m_flags; }
    void setFlags(qint32 value) { m_flags = value; }
    QWidget* hWndParent() const { return m_parent; }
    void setHWndParent(QWidget* value) { m_parent = value; }
    // The custom colours start black at every showing.
    bool Show();

private:
    qint32 m_color = 0;
    qint32 m_flags = 3; // start from the given colour, custom part open
    QWidget* m_parent = nullptr;
};

// Once confirmed, FromPage, ToPage, Copies and Flags (whether a range or the selection
// was chosen) hold the user's choice; Min and Max only bound the pages offered.
class CComDlg32Print {
public:
    qint16 Copies() const { return m_copies; }
    void setCopies(qint16 value) { m_copies = value; }
    qint32 Flags() const { return m_flags; }
    void setFlags(qint32 value) { m_flags = value; }
    qint16 FromPage() const { return m_fromPage; }
    void setFromPage(qint16 value) { m_fromPage = value; }
    qint32 hdc() const { return 0; }
    QWidget* hWndParent() const { return m_parent; }
    void setHWndParent(QWidget* value) { m_parent = value; }
    qint16 Max() const { return m_max; }
    void setMax(qint16 value) { m_max = value; }
    qint16 Min() const { return m_min; }
    void setMin(qint16 value) { m_min = value; }
    qint16 ToPage() const { return m_toPage; }
    void setToPage(qint16 value) { m_toPage = value; }
    bool Show();

private:
    qint16 m_copies = 0;
    qint32 m_flags = 0;
    qint16 m_fromPage = 0;
    QWidget* m_parent = nullptr;
    qint16 m_max = 9999;
    qint16 m_min = 1;
    qint16 m_toPage = 0;
};

class CComDlg32File {
public:
    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& value) { m_defaultExt = value; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& value) { m_dialogTitle = value; }
    // The name shown at the start; once confirmed the full path chosen.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& value) { m_fileName = value; }
    // Once confirmed the chosen file's name without its folder.
    QString FileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString& value) { m_fileTitle = value; }
    // Description and pattern pairs, every part separated by "|".
    QString Filter() const { return m_filter; }
    void setFilter(const QString& value) { m_filter = value; }
    // The 1-based pair selected at the start (0: the first); once confirmed, the user's.
    qint16 FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(qint16 value) { m_filterIndex = value; }
    qint32 Flags() const { return m_flags; }
    void setFlags(qint32 value) { m_flags = value; }
    QWidget* hWndParent() const { return m_parent; }
    void setHWndParent(QWidget* value) { m_parent = value; }
    QString InitialDir() const { return m_initialDir; }
    void setInitialDir(const QString& value) { m_initialDir = value; }
    // Characters of the name buffers: a preset or chosen name must be shorter.
    qint16 MaxFileSize() const { return m_maxFileSize; }
    void setMaxFileSize(qint16 value) { m_maxFileSize = value; }
    // fOpen: an open dialog, else a save dialog.
    bool Show(bool fOpen);

private:
    QString m_defaultExt;
    QString m_dialogTitle;
    QString m_fileName;
    QString m_fileTitle;
    QString m_filter;
    qint16 m_filterIndex = 0;
    qint32 m_flags = 0;
    QWidget* m_parent = nullptr;
    QString m_initialDir;
    qint16 m_maxFileSize = 260;
};
