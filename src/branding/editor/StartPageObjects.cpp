/*
 * Turns stored tag strings into settings of live widgets, loads a report into its viewer and fits
 * text pages to the window. The tag functions fetch fields through field(), which raises error 9
 * for a missing one, and read numbers through ParseTagNumber. Errors of type vb::Error are caught
 * inside the functions that apply tags, load reports or move controls and end as a message box, so
 * callers get no failure result. Tags and page sizes are in twips while Qt geometry is in pixels,
 * so values are converted wherever the two meet.
 */
#include "branding/editor/StartPageObjects.h"

#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/win/Twips.h"

#include <QDir>
#include <QStyle>
#include <QTabWidget>

#include <cmath>
#include <limits>

// Flat is Qt's borderless look, hence the inverted flag.
void LinkButton::setTheme(bool on) {
    m_theme = on;
    setFlat(!on);
}

namespace modMain {

namespace {

// The tag's field, or error 9 when the tag has too few.
QString field(const QStringList& fields, int i) {
    // Only the upper end is tested, so callers must pass an index of 0 or more.
    if (i >= fields.size())
        throw vb::Error::subscriptOutOfRange();
    return fields[i];
}

void report(const QString& sentence, const vb::Error& e) {
    ui::MsgBox(sentence + QLatin1Char('\r') + e.description(), ui::vbOKOnly, Session().gstrAppTitle);
}

} // namespace

// Tries a number first, then the two words, and falls back on the default for other text.
qint32 ParseTagNumber(const QVariant& value, qint32 defaultValue) {
    try {
        if (!value.isNull() && vb::IsNumeric(value)) {
            const double d = vb::CDbl(value);
            // The limits allow for the rounding below: -2147483648.5 rounds to the even
            // -2147483648 and fits, while 2147483647.5 would round up to 2147483648 and does not.
            // That is why one test is < and the other >=.
            if (d < double(std::numeric_limits<qint32>::min()) - 0.5 ||
                d >= double(std::numeric_limits<qint32>::max()) + 0.5)
                return 0;
            return vb::CLng(d);
        }
        const QString text = value.toString().toUpper();
        if (text == QLatin1String("TRUE"))
            return -1;
        if (text == QLatin1String("FALSE"))
            return 0;
    } catch (const vb::Error&) {
        // A value that does not convert reads as 0, as the tag format says.
    }
    return defaultValue;
}

// The object must not be null. Settings are applied as the fields are read, so a short tag can
// leave some in place: a button with the tag "1215^375" is resized, then field 4 is missing, and
// it gets neither a caption nor the final setVisible.
void ApplyObjectTag(int kind, const QString& tag, QWidget* object) {
    // An empty tag has no fields at all.
    const QStringList fields = tag.isEmpty() ? QStringList() : tag.split(QLatin1Char('^'));
    try {
        switch (kind) {
            case 1:
                if (auto* box = qobject_cast<RichTextEdit*>(object)) {
                    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                    // Edit mode 0: the designer writes in it; the start page makes it read-only.
                    box->setReadOnly(false);
                    // Without scroll bars the text wraps at the box's own width.
                    box->setPageWidthTwips(0);
                    box->setBorderStyle(ParseTagNumber(field(fields, 0), 1));
                    box->setBackColor(0xFFFFFF);
                    box->setVisible(true);
                }
                break;
            case 2: object->setVisible(true); break;
            case 3: {
                // Text that is neither a number nor TRUE or FALSE gives the defaults, 1215 by 375
                // twips, which is 81 by 25 pixels at 96 dpi.
                const int w = ParseTagNumber(field(fields, 0), 1215), h = ParseTagNumber(field(fields, 1), 375);
                object->resize(win::TwipsToPixels(w), win::TwipsToPixels(h));
                if (auto* b = qobject_cast<LinkButton*>(object)) {
                    b->setText(field(fields, 4));
                    b->setToolTip(field(fields, 5));
                    b->setUrl(field(fields, 6));
                    const QString theme = field(fields, 7);
                    // Text that is not a number counts as themed, and so does 1; other numbers,
                    // such as 0, give the plain look. Reading field 7 means a button's tag needs
                    // at least eight fields.
                    b->setTheme(!vb::IsNumeric(theme) || vb::CLng(vb::CDbl(theme)) == 1);
                }
                object->setVisible(true);
                break;
            }
            default: break;
        }
        // Reached only when no field was missing. Unknown kinds get here too and have just their
        // tag stored.
        object->setProperty("Tag", tag);
    } catch (const vb::Error& e) {
        report(QStringLiteral("Error setting object properties."), e);
    }
}

void ApplyReportViewerTag(const QString& tag, ReportViewer* viewer) {
    const QStringList fields = tag.split(QLatin1Char('^'));
    try {
        // Any number that does not round to 0 switches a part on, as does TRUE, which reads as -1.
        // Unreadable text counts as off.
        auto on = [&fields](int i) { return ParseTagNumber(field(fields, i), 0) != 0; };
        // All five flags are read before the viewer is touched, so a tag with fewer than eight
        // fields leaves it as it was.
        const bool toolbar = on(3), groupTree = on(4), tabs = on(5), border = on(6), edge = on(7);
        viewer->setDisplay(toolbar, groupTree, tabs, border, edge);
        viewer->setVisible(true);
    } catch (const vb::Error& e) {
        report(QStringLiteral("Error setting crystal viewer properties."), e);
    }
}

void LoadReportIntoViewer(const QString& fileName, const ado::Connection& conn, reports::StoredReportPtr& slot,
                          ReportViewer* viewer) {
    const SessionState& s = Session();
    const QString path = QDir(s.gstrAppPath).filePath(fileName);
    // The name comes from a stored tag: only a plain name in the application folder opens.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QLatin1String("..")) || !FileExists(path))
        return;
    // Holds the sentence for the action about to run. It lives outside the try block so that the
    // handler can name the step that failed, and each new call needs its own sentence set before
    // it.
    QString step;
    try {
        step = QStringLiteral("Error with crystal report source file.");
        // The slot belongs to the caller and is filled here, so a failure in a later step leaves
        // the opened report in it.
        slot = reports::StoredReport::Open(path, 1);
        step = QStringLiteral("Unable to enable parameter prompting.");
        slot->setParameterPrompting(true);
        step = QStringLiteral("Unable to test for saved data.");
        // Rows saved inside the report file are dropped, so that the viewer shows rows read on the
        // connection.
        const bool saved = slot->HasSavedData();
        if (saved) {
            step = QStringLiteral("Unable to discard saved data.");
            slot->DiscardSavedData();
        }
        step = QStringLiteral("Unable to set property 'MorePrintEngineErrorMessages'.");
        slot->setMorePrintEngineErrorMessages(true);
        // The report reads on the session's open connection: no user name or password is
        // handed to it, whatever the connection string holds.
        step = QStringLiteral("Unable to load the report into the viewer.");
        // Thrown by hand so that a missing viewer is reported through the same message as the
        // other steps.
        if (!viewer)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        viewer->setReportSource(slot, conn);
        step = QStringLiteral("Unable to view the report.");
        viewer->ViewReport();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error Loading Report: ") + QDir::toNativeSeparators(path) + QLatin1Char('\r') +
                       step + QLatin1Char('\r') + e.description(),
                   ui::vbOKOnly, s.gstrAppTitle);
    }
}

void PrepareReportSlot(int n, QList<reports::StoredReportPtr>& held) {
    try {
        if (n < 0)
            throw vb::Error::subscriptOutOfRange();
        // A smaller n also drops the slots above it: with three slots, n = 1 leaves slots 0 and 1,
        // and slot 1 is then emptied. A negative n only shows the message.
        held.resize(n + 1);
        held[n].reset();
    } catch (const vb::Error& e) {
        report(QStringLiteral("Error Loading Report."), e);
    }
}

bool ReportViewersBusy(bool notice, const QList<ReportViewer*>& viewers) {
    bool busy = false;
    for (qsizetype i = 1; i < viewers.size(); ++i) {
        const ReportViewer* v = viewers[i];
        // A viewer that cannot be asked counts as not busy.
        if (v && v->hasReportSource() && v->isBusy()) {
            busy = true;
            // Without the notice the loop runs on, but the result stays true.
            if (notice) {
                ui::MsgBox(QStringLiteral("Processing - please wait"), ui::vbInformation);
                break;
            }
        }
    }
    return busy;
}

void ClearTextControl(RichTextEdit* page) {
    if (page)
        page->ResetContents();
}

void ResetTextControl(RichTextEdit* page) {
    if (!page)
        return;
    ClearTextControl(page);
    // 8.5 by 11 inches at 1440 twips to the inch.
    page->setPageWidthTwips(12240);
    page->setPageHeightTwips(15840);
    page->setBackColor(0xFFFFFF);
    if (page->foreColor() != 0)
        page->setForeColor(0);
}

void FitToTabClientArea(RichTextEdit* page, QTabWidget* tabs, int marginTwips) {
    if (!page || !tabs)
        return;
    // The parent of the current tab page is the area inside the tab control that holds the pages,
    // so the tab bar is not counted. With no current page the whole control's contents area is
    // used.
    const QWidget* client = tabs->currentWidget() ? tabs->currentWidget()->parentWidget() : nullptr;
    const QRect area = client ? client->contentsRect() : tabs->contentsRect();
    if (area.height() <= 0)
        return;
    FitToClientArea(page, win::PixelsToTwips(area), marginTwips);
}

void FitToClientArea(RichTextEdit* page, const QRect& clientTwips, int marginTwips) {
    if (!page || clientTwips.height() <= 0)
        return;
    // The margin comes off the width only: a client 9000 wide with a margin of 300 gives a page
    // width of 8700.
    page->setPageWidthTwips(clientTwips.width() - marginTwips);
    page->setPageHeightTwips(clientTwips.height());
}

void MoveControlOverWindow(QWidget* container, QWidget* control) {
    try {
        if (!container || !control)
            return;
        const QRect box(container->mapToGlobal(QPoint(0, 0)), container->size());
        const QRect own(control->mapToGlobal(QPoint(0, 0)), control->size());
        const int frame = container->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // Both corners are in screen coordinates, so their difference is the place within the
        // container, less its frame. A container at 100,50 and a control at 140,90 with a frame of
        // 1 give 39,39.
        const QRect twips = win::PixelsToTwips(
            QRect(own.left() - box.left() - frame, own.top() - box.top() - frame, own.width(), own.height()));
        control->setGeometry(win::TwipsToPixels(twips));
    } catch (const vb::Error& e) {
        report(QStringLiteral("Error moving control."), e);
    }
}

} // namespace modMain

#include "moc_StartPageObjects.cpp"
