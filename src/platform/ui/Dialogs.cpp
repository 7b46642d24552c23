/*
 * Puts one front before Qt's message boxes, input boxes and common dialogs, the hourglass and the
 * progress box of long work. A dialog function describes its request in a DialogCall; an installed
 * answerer replies to it, otherwise Qt's dialog opens over the default parent once
 * KeepFocusAcrossBoxes has run. Cancelling comes back as a null or empty string, an invalid
 * QVariant or false, depending on the function. The answerer, title, parent, fault list and wait
 * counters are plain globals shared by these functions, with no locking, so they belong to the GUI
 * thread.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/SaveNames.h"
#include "platform/ui/ScriptedAnswerer.h"
#include "platform/vb/Error.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QDateTime>

namespace ui {
namespace {

Answerer* g_answerer = nullptr;
QString g_title;
// A QPointer turns null when the widget is destroyed, so a later dialog opens without a parent
// instead of over a dangling one.
QPointer<QWidget> g_parent;
// Counts the waits in progress. However deep it goes, only one override cursor is pushed for them,
// by the wait that takes it from 0 to 1.
int g_waitDepth = 0;
// Only ever grows. A WaitCursor remembers the value it started with and compares it at its end.
int g_waitResets = 0;

QVariant ask(const DialogCall& call) { return g_answerer ? g_answerer->answer(call) : QVariant(); }

QString effectiveTitle(const QString& title) { return title.isEmpty() ? g_title : title; }

} // namespace

// "Text (*.txt)|*.txt|All Files (*.*)|*.*" -> "Text (*.txt)", "All Files (*)": a file
// dialog reads its patterns from the label's brackets, and "*.*" is every file, as on
// Windows, names without a dot included.
QStringList NameFilters(const QString& filter) {
    // Labels and patterns alternate, so the loop walks in steps of two. A last label without a
    // pattern is dropped, and an empty filter gives an empty list.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // "*.jpg; *.png" becomes two trimmed patterns, which are joined by a space below, the
        // separator Qt expects: "Images (*.jpg *.png)".
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        const QString label = parts[i];
        // The label is cut at its first bracket, since the patterns are written anew behind it:
        // "Text (*.txt)" gives "Text" and then "Text (*.txt)", not the patterns twice.
        const QString name = label.contains(QLatin1Char('(')) ? label.left(label.indexOf(QLatin1Char('('))).trimmed()
                                                              : label.trimmed();
        out << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

namespace {

// The extensions a name filter "Label (*.a *.b)" names, without their dots: "a", "b".
QStringList filterExtensions(const QString& filter) {
    QStringList out;
    // The last pair of brackets holds the patterns, as NameFilters puts them at the end. A filter
    // without such a pair names no extensions.
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return out;
    // Only a plain "*.ext" counts. "*", "*.*" and patterns with a further wildcard fix no
    // extension, so a filter made of those alone gives an empty list, and NameForFilter then
    // leaves the name as it is.
    for (const QString& p : filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (p.startsWith(QLatin1String("*.")) && p.size() > 2 && p.indexOf(QLatin1Char('*'), 1) < 0 &&
            !p.contains(QLatin1Char('?')))
            out << p.mid(2).toLower();
    return out;
}

} // namespace

// Swaps the extension of a typed name for the first one of the chosen filter, but only if the old
// extension belongs to one of the dialog's filters. With "*.txt" and "*.csv" offered and the
// second chosen, "report.txt" becomes "report.csv".
QString NameForFilter(const QString& name, const QStringList& filters, const QString& chosen) {
    const QStringList wanted = filterExtensions(chosen);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or with its only dot in front (".profile"), has no extension to
    // replace.
    if (wanted.isEmpty() || dot <= 0)
        return name;
    const QString suffix = name.mid(dot + 1).toLower();
    if (wanted.contains(suffix))
        return name;
    // An ending that no filter knows is taken as part of the name: "v1.2" keeps its "2" whichever
    // type is picked.
    for (const QString& f : filters)
        if (filterExtensions(f).contains(suffix))
            return name.left(dot + 1) + wanted.first();
    return name;
}

namespace {

// Red sits in the lowest byte, the reverse of the usual RGB order: red 255, green 128, blue 0
// gives 255 + 128 * 256 = 33023. fromOle takes the same bytes apart again and ignores anything
// above the third.
int toOle(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
QColor fromOle(int ole) { return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF); }

} // namespace

void setAnswerer(Answerer* answerer) { g_answerer = answerer; }
Answerer* answerer() { return g_answerer; }
void setApplicationTitle(const QString& title) { g_title = title; }
QString applicationTitle() { return g_title; }
void setDefaultParent(QWidget* parent) { g_parent = parent; }
QWidget* defaultParent() { return g_parent; }

namespace {

// The first text in this list that a message contains is the one shown, so the order matters when
// one text is part of another.
QStringList g_soleFaults;
bool g_faultTold = false; // one was shown in this action

// The answer of a box closed without a choice.
int dismissed(int buttons) {
    // The low three bits hold the button set. Sets with a Cancel button answer vbCancel; Yes/No
    // and Abort/Retry/Ignore have none and answer No and Abort.
    switch (buttons & 7) {
        case vbOKOnly: return vbOK;
        case vbAbortRetryIgnore: return vbAbort;
        case vbYesNo: return vbNo;
        default: return vbCancel;
    }
}

// Marks the fault as told until the event loop next goes to sleep, which is when the program waits
// for the user again. Without a dispatcher nothing would clear the mark, so it is not set.
void faultTold() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || g_faultTold)
        return;
    g_faultTold = true;
    // The connection is single-shot: it clears the mark once and is gone, so a later action starts
    // with no leftover handler.
    QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] { g_faultTold = false; },
        Qt::SingleShotConnection);
}

int showMsgBox(const QString& prompt, int buttons, const QString& title);

} // namespace

void setSoleFaults(const QStringList& texts) { g_soleFaults = texts; }
// Ends the action by hand, for a caller that cannot wait for the event loop to block.
void endAction() { g_faultTold = false; }

// Filters messages before showMsgBox shows them: a sole fault is cut down to its own text and told
// once, and its echoes are answered without a box. Matching uses the body alone, so a fault text
// found only in the details does not count.
int MsgBox(const QString& prompt, int buttons, const QString& title) {
    const QString body = vb::WithoutDetails(prompt);
    const auto sole = std::find_if(g_soleFaults.cbegin(), g_soleFaults.cend(),
                                   [&](const QString& text) { return body.contains(text); });
    if (sole != g_soleFaults.cend()) {
        if (g_faultTold)
            return dismissed(buttons);
        // The mask clears the icon bits and keeps the buttons and the default button: vbCritical +
        // vbYesNo (20) becomes 4, then 52 with the exclamation mark.
        const int answer = showMsgBox(*sole, (buttons & ~0x70) | vbExclamation, title);
        faultTold(); // after the box: its own wait for the user is not the action's end
        return answer;
    }
    // Only a box with OK alone can be skipped, as its answer is known beforehand. A box that
    // offers a choice is still shown after a fault, because the caller acts on the answer.
    if (g_faultTold && (buttons & 7) == vbOKOnly)
        return vbOK;
    return showMsgBox(prompt, buttons, title);
}

namespace {

int showMsgBox(const QString& text, int buttons, const QString& title) {
    QString prompt = vb::WithoutDetails(text);
    // The line break before details that went under them goes too.
    while (text.endsWith(QChar(vb::kDetailsClose)) &&
           (prompt.endsWith(QLatin1Char('\r')) || prompt.endsWith(QLatin1Char('\n'))))
        prompt.chop(1);
    // The answerer gets the call before any widget is made, with body and details already apart
    // and the title filled in.
    const DialogCall call{QStringLiteral("MsgBox"), prompt, buttons, effectiveTitle(title), {}, vb::DetailsOf(text)};
    if (g_answerer)
        return g_answerer->answer(call).toInt();

    using B = QMessageBox::StandardButton;
    // The order follows the values of vbOKOnly (0) to vbRetryCancel (5), as the low bits are used
    // directly as an index. The values 6 and 7 name no set and fall back to OK alone.
    static const QList<QList<B>> sets = {
        {B::Ok},         {B::Ok, B::Cancel},   {B::Abort, B::Retry, B::Ignore}, {B::Yes, B::No, B::Cancel},
        {B::Yes, B::No}, {B::Retry, B::Cancel}};
    const QList<B>& set = sets.value(buttons & 7, sets[0]);
    KeepFocusAcrossBoxes();
    QMessageBox box(g_parent);
    box.setWindowTitle(call.title);
    box.setText(prompt);
    if (!call.details.isEmpty())
        box.setDetailedText(call.details);
    // A splash that stays on top (the start's) must not hide what the user has to answer.
    const QWidgetList tops = QApplication::topLevelWidgets();
    if (std::any_of(tops.begin(), tops.end(), [](const QWidget* w) {
            return w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        }))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The icon values are multiples of 16 within this mask, not separate flags: vbExclamation (48)
    // has the bits of both vbCritical and vbQuestion, so they have to be compared whole.
    switch (buttons & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    QMessageBox::StandardButtons all;
    for (B b : set)
        all |= b;
    box.setStandardButtons(all);
    // vbDefaultButton2 (256) gives index 1, so vbYesNo with it starts on No. An index past the end
    // of the set, such as the third button of Yes/No, falls back to the first.
    const int defaultIndex = (buttons & 0x300) >> 8;
    box.setDefaultButton(set.value(defaultIndex, set.first()));
    switch (box.exec()) {
        case B::Ok: return vbOK;
        case B::Cancel: return vbCancel;
        case B::Abort: return vbAbort;
        case B::Retry: return vbRetry;
        case B::Ignore: return vbIgnore;
        case B::Yes: return vbYes;
        case B::No: return vbNo;
        default: return (set.contains(B::Cancel) ? vbCancel : vbOK);
    }
}

} // namespace

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    const DialogCall call{QStringLiteral("InputBox"), prompt, 0, effectiveTitle(title), {defaultText}};
    if (g_answerer) {
        const QVariant v = g_answerer->answer(call);
        // An invalid answer stands for Cancel and gives a null string; a valid one counts as
        // typed, even when empty.
        return v.isValid() ? v.toString() : QString();
    }
    bool ok = false;
    KeepFocusAcrossBoxes();
    const QString text = QInputDialog::getText(g_parent, call.title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Callers tell Cancel from an empty entry by isNull(), so an accepted text must never be null.
    return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
}

QString PasswordBox(const QString& prompt, const QString& title) {
    const DialogCall call{QStringLiteral("PasswordBox"), prompt, 0, effectiveTitle(title), {}};
    if (g_answerer) {
        const QVariant v = g_answerer->answer(call);
        return v.isValid() ? v.toString() : QString();
    }
    bool ok = false;
    KeepFocusAcrossBoxes();
    const QString text = QInputDialog::getText(g_parent, call.title, prompt, QLineEdit::Password, QString(), &ok);
    return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
}

namespace {

// One open or save dialog; the filter pair by its 1-based index in and out.
QString fileDialog(bool open, const QString& title, const QString& filter, const QString& start, int flags,
                   int* filterIndex) {
    // The flags are only passed on to the answerer; the Qt dialog below does not use them.
    DialogCall call{open ? QStringLiteral("Open") : QStringLiteral("Save"), title, flags, title, {filter, start}};
    if (filterIndex)
        call.extra << QString::number(*filterIndex);
    if (g_answerer) {
        const QVariant a = ask(call);
        // A plain answer is the path alone and leaves *filterIndex as it was. A list also carries
        // the index, which is taken only with a path that is not empty, so a cancel changes
        // nothing.
        if (a.typeId() != QMetaType::QVariantList)
            return a.toString();
        const QVariantList parts = a.toList();
        const QString path = parts.value(0).toString();
        if (filterIndex && !path.isEmpty() && parts.size() > 1)
            *filterIndex = parts[1].toInt();
        return path;
    }
    KeepFocusAcrossBoxes();
    QFileDialog dialog(g_parent, title);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A name without a folder is a name in the documents, not in the program's folder.
    const QFileInfo info(start.isEmpty() || QDir::isAbsolutePath(start) ? start
                                                                        : QDir(defaultFileFolder()).filePath(start));
    // An existing folder is opened with no name selected. Anything else is split into folder and
    // name: "report.txt" opens the default folder with "report.txt" filled in.
    if (start.isEmpty() || info.isDir()) {
        dialog.setDirectory(start.isEmpty() ? defaultFileFolder() : info.absoluteFilePath());
    } else {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    const QStringList filters = NameFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = filterIndex ? *filterIndex : 0;
        // Turns the 1-based index into a list position: 2 picks filters[1]. Zero, a missing
        // pointer or an index past the end picks the first.
        dialog.selectNameFilter(filters.value(index > 0 ? index - 1 : 0, filters.first()));
        // Saving, the name typed follows the type picked.
        if (!open)
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& f) {
                // The edit is looked up by the object name it has inside Qt's own file dialog.
                // Where none is found, the typed name stays as it is.
                if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->setText(NameForFilter(edit->text(), filters, f));
            });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Written only after the user has confirmed. A filter not found in the list gives -1 + 1 = 0,
    // the value that means the first pair on the next call.
    if (filterIndex && !filters.isEmpty())
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().first();
}

} // namespace

QString GetOpenFileName(const QString& title, const QString& filter, const QString& initialDir, int flags,
                        int* filterIndex) {
    return fileDialog(true, title, filter, initialDir, flags, filterIndex);
}

QString GetSaveFileName(const QString& title, const QString& filter, const QString& initialPath, int flags,
                        int* filterIndex) {
    return fileDialog(false, title, filter, initialPath, flags, filterIndex);
}

QStringList GetOpenFileNames(const QString& title, const QString& filter, const QString& initialDir) {
    const DialogCall call{QStringLiteral("Open"), title, kOpenMultiple, title, {filter, initialDir}};
    if (g_answerer) {
        const QVariant a = ask(call);
        // Either kind of list is taken as several files. A single string becomes a list of one,
        // and an empty one means cancelled.
        if (a.typeId() == QMetaType::QStringList || a.typeId() == QMetaType::QVariantList)
            return a.toStringList();
        return a.toString().isEmpty() ? QStringList() : QStringList{a.toString()};
    }
    KeepFocusAcrossBoxes();
    QFileDialog dialog(g_parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A start folder that does not exist is replaced by the default, not handed to Qt.
    dialog.setDirectory(initialDir.isEmpty() || !QFileInfo(initialDir).isDir() ? defaultFileFolder() : initialDir);
    if (const QStringList filters = NameFilters(filter); !filters.isEmpty())
        dialog.setNameFilters(filters);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString defaultFileFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that is not there, hence the check on the disk before
    // it is used.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString BrowseForFolder(const QString& title, const QString& initialDir) {
    const DialogCall call{QStringLiteral("Folder"), title, 0, title, {initialDir}};
    if (g_answerer)
        return ask(call).toString();
    KeepFocusAcrossBoxes();
    return QFileDialog::getExistingDirectory(g_parent, title, initialDir.isEmpty() ? defaultFileFolder() : initialDir);
}

QVariant ChooseColor(int initialOleColor, int flags) {
    const DialogCall call{QStringLiteral("Color"), QString(), flags, QString(), {QString::number(initialOleColor)}};
    if (g_answerer)
        return ask(call);
    KeepFocusAcrossBoxes();
    const QColor c = QColorDialog::getColor(fromOle(initialOleColor), g_parent);
    // Black is 0 in OLE form and a real choice, so a cancel is told by an invalid QVariant and not
    // by a number.
    return c.isValid() ? QVariant(toOle(c)) : QVariant();
}

namespace {

// The size of a chosen font in points, whether it was given in points or pixels.
double fontPoints(const QFont& f) {
    // Qt gives a point size of -1 for a font set in pixels. Such a size is converted by the
    // screen's resolution: 16 pixels at 96 dots an inch are 16 * 72 / 96 = 12 points.
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    return f.pixelSize() * 72.0 / dpi;
}

QVariant chooseFontOnce(const QVariant& initialFont, int flags, int* oleColor, int minSize, int maxSize);

} // namespace

QVariant ChooseFont(const QVariant& initialFont, int flags, int* oleColor, int minSize, int maxSize) {
    // Limits that no size could meet (smallest above largest) or without a positive largest are
    // ignored; with them the loop below could end only by a cancel.
    const bool limited = (flags & cfLimitSize) && maxSize > 0 && minSize <= maxSize;
    QVariant start = initialFont;
    for (;;) {
        // chooseFontOnce writes the colour as soon as its dialog is confirmed, before the size is
        // checked, so the old colour is kept here to undo that on a refusal.
        const int colourBefore = oleColor ? *oleColor : 0;
        const QVariant chosen = chooseFontOnce(start, flags, oleColor, minSize, maxSize);
        if (!chosen.isValid() || !limited)
            return chosen;
        // The size is rounded before the check: with a largest size of 72, 72.4 points pass as 72,
        // while 72.5 round to 73 and are refused.
        const long points = std::lround(fontPoints(chosen.value<QFont>()));
        if (points >= minSize && points <= maxSize)
            return chosen;
        // Refused as the platform's dialog refuses it: nothing is taken, the user tries again.
        if (oleColor)
            *oleColor = colourBefore;
        MsgBox(QStringLiteral("Size must be between %1 and %2 points.").arg(minSize).arg(maxSize), vbExclamation,
               QFontDialog::tr("Select Font"));
        // The next round opens on the refused font, so the user corrects the size without picking
        // the family and style again.
        start = chosen;
    }
}

namespace {

QVariant chooseFontOnce(const QVariant& initialFont, int flags, int* oleColor, int minSize, int maxSize) {
    KeepFocusAcrossBoxes();
    // The colour is offered only if the caller both set cfEffects and gave a place to write it;
    // otherwise the plain Qt dialog is enough.
    const bool withColour = oleColor && (flags & cfEffects);
    DialogCall call{QStringLiteral("Font"), QString(), flags, QString(), {initialFont.toString()}};
    if (withColour)
        call.extra << QString::number(*oleColor);
    if (flags & cfLimitSize) {
        // A blank holds the colour's place, so that the limits stay the third and fourth extra
        // values whether or not a colour is offered.
        if (!withColour)
            call.extra << QString();
        call.extra << QString::number(minSize) << QString::number(maxSize);
    }
    if (g_answerer) {
        const QVariant a = ask(call);
        if (a.typeId() != QMetaType::QVariantList)
            return a;
        const QVariantList parts = a.toList();
        if (withColour && parts.size() > 1)
            *oleColor = parts[1].toInt();
        return parts.value(0);
    }
    if (!withColour) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initialFont.value<QFont>(), g_parent);
        return ok ? QVariant(f) : QVariant();
    }
    // Qt's font dialog has no colour: it sits in a dialog of ours beside a colour button.
    QDialog dialog(g_parent);
    dialog.setWindowTitle(QFontDialog::tr("Select Font"));
    auto* fonts = new QFontDialog(initialFont.value<QFont>(), &dialog);
    // QFontDialog is a window by default. As a plain widget it can sit in the layout, and without
    // buttons of its own the outer dialog alone decides between OK and Cancel.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOption(QFontDialog::NoButtons);
    auto* colour = new QPushButton(QObject::tr("&Colour..."), &dialog);
    // A working copy: the button changes this one, and *oleColor is written only after OK, so
    // Cancel leaves the caller's colour alone.
    int chosen = *oleColor;
    auto paint = [&] {
        QPixmap swatch(16, 16);
        swatch.fill(fromOle(chosen));
        colour->setIcon(QIcon(swatch));
    };
    paint();
    // The lambdas hold references to locals of this function. That holds because exec() runs the
    // dialog to its end before they go out of scope.
    QObject::connect(colour, &QPushButton::clicked, &dialog, [&] {
        const QColor c = QColorDialog::getColor(fromOle(chosen), &dialog);
        if (c.isValid()) {
            chosen = toOle(c);
            paint();
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->addButton(colour, QDialogButtonBox::ActionRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* box = new QVBoxLayout(&dialog);
    box->addWidget(fonts);
    box->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return QVariant();
    *oleColor = chosen;
    // The embedded font dialog is never accepted itself, so the font is read from its current
    // state and not from a final selection.
    return QVariant(fonts->currentFont());
}

} // namespace

bool PrintSetup(PrintChoice& choice) {
    const DialogCall call{QStringLiteral("Print"),
                          QString(),
                          choice.flags,
                          QString(),
                          {QString::number(choice.fromPage), QString::number(choice.toPage),
                           QString::number(choice.minPage), QString::number(choice.maxPage),
                           QString::number(choice.copies)}};
    if (g_answerer) {
        const QVariant a = ask(call);
        if (a.typeId() != QMetaType::QVariantList)
            return a.toBool();
        const QVariantList parts = a.toList();
        if (!parts.value(0).toBool())
            return false;
        // Values the answer leaves out keep what the caller passed in, so a list of {true}
        // confirms the choice unchanged.
        choice.fromPage = parts.value(1, choice.fromPage).toInt();
        choice.toPage = parts.value(2, choice.toPage).toInt();
        choice.copies = parts.value(3, choice.copies).toInt();
        choice.flags = parts.value(4, choice.flags).toInt();
        return true;
    }
    // This printer serves only to carry values into and out of the dialog. It goes when the
    // function returns, and the caller keeps just the numbers and flags copied to `choice`.
    QPrinter printer;
    printer.setCopyCount(qMax(1, choice.copies));
    KeepFocusAcrossBoxes();
    QPrintDialog dialog(&printer, g_parent);
    // Keeps the range valid for odd input: the smallest page is at least 1 and the largest not
    // below it, so 5 to 3 becomes 5 to 5.
    dialog.setMinMax(qMax(1, choice.minPage), qMax(qMax(1, choice.minPage), choice.maxPage));
    const bool ranges = !(choice.flags & pdNoPageNums);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, ranges);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, (choice.flags & pdSelection) != 0);
    if (ranges && choice.fromPage > 0) {
        // The last page is first raised to the first, then both are clamped: with pages 1 to 10
        // allowed, 8 to 20 becomes 8 to 10, and 4 to 0 becomes 4 to 4.
        printer.setFromTo(qBound(dialog.minPage(), choice.fromPage, dialog.maxPage()),
                          qBound(dialog.minPage(), qMax(choice.fromPage, choice.toPage), dialog.maxPage()));
        if (choice.flags & pdPageNums)
            printer.setPrintRange(QPrinter::PageRange);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both range bits are cleared first, so that they tell what the user chose and not what the
    // caller asked for. Other flags stay, and the page numbers change only when a page range was
    // chosen.
    choice.flags &= ~(pdPageNums | pdSelection);
    if (printer.printRange() == QPrinter::PageRange) {
        choice.flags |= pdPageNums;
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    } else if (printer.printRange() == QPrinter::Selection) {
        choice.flags |= pdSelection;
    }
    choice.copies = printer.copyCount();
    return true;
}

// For callers that need only the yes or no: the pages and copies chosen are dropped with the local
// `choice`.
bool PrintSetup(int flags) {
    PrintChoice choice;
    choice.flags = flags;
    return PrintSetup(choice);
}

// Unlike PrintSetup, this works on the caller's own printer, so the settings the user confirms are
// in it when the caller prints.
bool PrintDialog(QPrinter* printer, QWidget* parent) {
    const DialogCall call{QStringLiteral("Print"), QString(), 0, QString(), {QStringLiteral("dialog")}};
    if (g_answerer)
        return ask(call).toBool();
    KeepFocusAcrossBoxes();
    QPrintDialog dialog(printer, parent ? parent : g_parent.data());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

void BeginWait() {
    // Two nested waits take the depth through 1, 2, 1, 0: the pointer is set at the first step and
    // restored at the last. The depth is counted without a QApplication too, so the pairs still
    // match.
    if (g_waitDepth++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWait() {
    // An end without a begin, such as one after ResetWait, is ignored. Otherwise the depth would
    // go below zero and the next BeginWait would not show the hourglass.
    if (g_waitDepth == 0)
        return;
    if (--g_waitDepth == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

void ResetWait() {
    // Counted even when no wait is in progress. After a reset, an older WaitCursor sees a changed
    // count and skips EndWait, so it cannot end a wait begun since.
    ++g_waitResets;
    if (g_waitDepth == 0)
        return;
    g_waitDepth = 0;
    // One restore is enough for any depth, as BeginWait pushed only one cursor.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

int WaitResets() { return g_waitResets; }

void DoEvents() {
    // Event handlers run inside this call, so state that the caller shares with them may have
    // changed when it returns.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

namespace {
// One value for all LongWork objects, read at each step until the box is due, so a change also
// reaches work already running.
qint64 g_longWorkShownAfterMs = 1000;
} // namespace

void LongWork::setShownAfterMs(int ms) { g_longWorkShownAfterMs = ms; }

bool AskCancel(const QString& label) {
    return g_answerer &&
        g_answerer->answer({QStringLiteral("Progress"), label, 0, g_title, {}, {}}).toString() ==
        QLatin1String("Cancel");
}

// Defined here so that the header needs only the name and users of LongWork do not pull in the
// progress dialog.
struct LongWork::Box {
    QProgressDialog dialog;
    explicit Box(QWidget* parent) : dialog(parent) {}
};

LongWork::LongWork(const QString& label, int total)
    : m_label(label), m_total(total), m_started(QDateTime::currentMSecsSinceEpoch()) {}

// The box stays until the work object goes, so the object's scope decides how long it is shown.
// Work too short for a box deletes a null pointer, which does nothing.
LongWork::~LongWork() { delete m_box; }

// Until the time is up, a step only looks at the clock and runs no events. The step that finds it
// up asks the answerer once or creates the box; later steps update the box, if there is one. Once
// cancelled, it returns false for good.
bool LongWork::step(int done) {
    if (m_cancelled)
        return false;
    if (!m_asked) {
        if (QDateTime::currentMSecsSinceEpoch() - m_started < g_longWorkShownAfterMs)
            return true;
        m_asked = true;
        if (g_answerer) {
            m_cancelled = AskCancel(m_label);
            return !m_cancelled;
        }
        KeepFocusAcrossBoxes();
        m_box = new Box(g_parent);
        QProgressDialog& d = m_box->dialog;
        d.setWindowTitle(g_title);
        d.setLabelText(m_label);
        d.setCancelButtonText(QStringLiteral("Cancel"));
        // A total of 0 would give the range 0 to 0, which Qt shows as a busy bar without progress,
        // so the end is at least 1.
        d.setRange(0, qMax(1, m_total));
        d.setWindowModality(Qt::ApplicationModal);
        // The delay has already been waited out above, so Qt's own delay before showing is
        // switched off.
        d.setMinimumDuration(0);
        // By default the dialog resets and hides on reaching its maximum. Both are off, so the box
        // stays while the work finishes after its last item.
        d.setAutoClose(false);
        d.setAutoReset(false);
    }
    if (m_box) {
        // A count beyond the total is held at the end of the bar: 12 of 10 shows as 10.
        m_box->dialog.setValue(qBound(0, done, m_box->dialog.maximum()));
        // A click on Cancel arrives only while events are processed, so this must come before the
        // dialog is asked. The box is modal, which keeps input from the other windows meanwhile.
        QCoreApplication::processEvents();
        m_cancelled = m_box->dialog.wasCanceled();
    }
    return !m_cancelled;
}

} // namespace ui
