/*
 * Turns picture files, scans and stored field bytes into new field bytes or a PDF. ShowForm
 * chooses the action; the imports decode their input into imaging pages, and takePicture decides
 * whether these start the field or are joined to it by AddPages. Viewing goes the other way:
 * WritePicturePdf decodes the field and PlacePicture lays out each page. The field buffer is
 * assigned only as an action's last step, so a failure or exception before that leaves the old
 * picture in place. The one state shared between calls is the list of viewed PDF files.
 */
#include "richtext/frmImportImage.h"

#include "core/CLang.h"
#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "core/ShellLauncher.h"
#include "grid/CellPictures.h"
#include "platform/imaging/Imaging.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/win/TempFiles.h"
#include "platform/win/Twips.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace richtext {

namespace {

const QString kAllFiles = QStringLiteral("All Files (*.*)|*.*");
const QString kNoPicture = QStringLiteral("The file is not a picture that can be read.");
const QString kTooLarge = QStringLiteral("The pictures are too large to be kept as pages of one field.");
const QString kNoViewer = QStringLiteral("The picture could not be shown: no program is set up to open PDF files.");

// A function-local static, so one list serves every instance and exists from its first use on.
// viewImage adds to it and removeViewedFiles empties it.
QStringList& viewed() {
    static QStringList files;
    return files;
}

void removeViewedFiles() {
    for (const QString& path : std::as_const(viewed()))
        win::removeOwnTempFile(path);
    viewed().clear();
}


// An empty field holds no bytes or the one zero byte of a deleted picture.
bool isEmptyField(const QByteArray& bytes) { return bytes.size() <= 1; }

// Rounds halves to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
// 4.
double roundEven(double v) { return std::nearbyint(v); }

// Anything but GIF and ICO, TIF included, falls through to the TIFF coder.
imaging::Coder containerCoder(const QString& type) {
    if (type == QLatin1String("GIF"))
        return imaging::Coder::Gif;
    if (type == QLatin1String("ICO"))
        return imaging::Coder::Ico;
    return imaging::Coder::Tiff;
}

} // namespace

QStringList frmImportImage::viewedFiles() { return viewed(); }

bool frmImportImage::ShowForm(qint32, qint32 lngOptIdx, QWidget* parent, QByteArray& bytCur) {
    try {
        switch (lngOptIdx) {
            case ImportFile: return importFile(parent, bytCur);
            case ImportScanner: return importScanner(parent, bytCur);
            case ViewImage: return viewImage(parent, bytCur);
            case DeleteImage: return deleteImage(bytCur);
            default: return false;
        }
    } catch (const std::exception&) {
        // The caller gets the same answer as for a cancelled action, and no message is shown.
        return false;
    }
}

// Decodes the field, appends the new pages behind its own and encodes the whole again. The field
// itself is not touched; takePicture stores the result.
QByteArray frmImportImage::AddPages(const QByteArray& field, const imaging::Picture& pages) {
    ui::WaitCursor wait;
    const modMain::LoadedPicture holder = modMain::LoadPicture(field);
    // The first three characters of the description serve as the type. A description under four
    // characters counts as TIF, so an empty one leads to a TIFF container.
    const QString type = holder.description.size() < 4 ? QStringLiteral("TIF") : holder.description.left(3);
    imaging::Picture all;
    imaging::Coder coder = imaging::Coder::Tiff;
    if (type == QLatin1String("TIF") || type == QLatin1String("GIF") || type == QLatin1String("ICO")) {
        all = holder.allPages();
        coder = containerCoder(type);
    } else {
        all = holder.allPages().pageAt(0); // rewritten as a one-page TIF
    }
    // A field picture the engine cannot hold is kept, not replaced by the new pages.
    if (!holder.type.isEmpty() && all.isNull())
        return {};
    all.append(pages);
    QByteArray out = all.write(coder);
    // An icon file takes no page beyond its size limit; such pages go into a TIF.
    if (out.isEmpty() && coder != imaging::Coder::Tiff)
        out = all.write(imaging::Coder::Tiff);
    // Still empty when the TIFF attempt failed too, which takePicture reports as false.
    return out;
}

// `asFirst` is used only when the field is empty and `asFirst` holds bytes. In the other cases
// AddPages builds the result, so a file of several pages put into an empty field becomes a TIF
// even if it was a GIF.
bool frmImportImage::takePicture(QByteArray& bytCur, const imaging::Picture& pages, const QByteArray& asFirst) {
    QByteArray result;
    if (isEmptyField(bytCur) && !asFirst.isEmpty())
        result = asFirst;
    else
        result = AddPages(isEmptyField(bytCur) ? QByteArray() : bytCur, pages);
    // Checked before the assignment, so that a failed encoding cannot wipe the picture the field
    // holds.
    if (result.isEmpty())
        return false;
    bytCur = result;
    return true;
}

bool frmImportImage::importFile(QWidget* parent, QByteArray& bytCur) {
    QString path, extension;
    modMain::ShowFileDialog(true, modMain::Lang().GetLang(156), QString(), parent, kAllFiles, QString(), path,
                            extension);
    // An empty path means that no file was chosen; that ends the action without a message.
    if (path.isEmpty() || !modMain::FileExists(path))
        return false;
    const QByteArray bytes = modMain::ReadFileBytes(path);
    modMain::LoadedPicture loaded;
    {
        // The inner scope ends the wait cursor before a message box can open.
        ui::WaitCursor wait;
        loaded = modMain::LoadPicture(bytes);
    }
    if (loaded.type.isEmpty()) {
        ui::MsgBox(kNoPicture, ui::vbExclamation);
        return false;
    }
    // A one-page file goes into an empty field byte for byte.
    if (isEmptyField(bytCur) && loaded.pageCount() <= 1) {
        bytCur = bytes;
        return true;
    }
    // Added pages go through the imaging engine, whose limits are tighter than the reader's.
    const imaging::Picture pages = loaded.allPages();
    // One message covers both failures: pages the engine could not take in, and a joined picture
    // that could not be written.
    if (pages.isNull() || !takePicture(bytCur, pages, QByteArray())) {
        ui::MsgBox(kTooLarge, ui::vbExclamation);
        return false;
    }
    return true;
}

bool frmImportImage::importScanner(QWidget* parent, QByteArray& bytCur) {
    const QList<imaging::ScanDevice> devices = imaging::scanDevices();
    if (devices.isEmpty())
        return false;
    // A single device is used without asking. Choose returns an empty name on cancel, which ends
    // the action below.
    const QString device = devices.size() == 1 ? devices[0].name : frmScanSource::Choose(devices, parent);
    if (device.isEmpty())
        return false;
    QImage image;
    {
        ui::WaitCursor wait;
        image = imaging::scan(device);
    }
    if (image.isNull())
        return false;
    // The JPEG is encoded even when the field is filled, where takePicture ignores it and appends
    // the picture instead. Should the encoding come back empty, an empty field gets the scan
    // through AddPages as a TIF.
    const imaging::Picture picture = imaging::Picture::fromImage(image);
    // A first scan is kept as a JPEG of quality 40, small enough for a record.
    return takePicture(bytCur, picture, picture.encodeJpeg(40));
}

bool frmImportImage::viewImage(QWidget* parent, const QByteArray& bytCur) {
    if (isEmptyField(bytCur))
        return false;
    // The file exists from here on, so the failure branches below remove it again. After a
    // successful launch it has to stay, since the viewer reads it.
    const QString path = win::createUniqueFile(win::tempFolder(), QStringLiteral("~qz"), QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    if (!WritePicturePdf(bytCur, path)) {
        win::removeOwnTempFile(path);
        return false;
    }
    // LaunchShell is True when nothing took the file: the user is told, else the click
    // would seem to do nothing.
    if (CShellExecute().LaunchShell(parent, path)) {
        win::removeOwnTempFile(path);
        ui::MsgBox(kNoViewer, ui::vbExclamation);
        return false;
    }
    // The list is empty only before the first view, so the clean-up is registered once. Qt runs it
    // when the application object is destroyed.
    if (viewed().isEmpty())
        qAddPostRoutine(removeViewedFiles);
    viewed().append(path);
    return false; // viewing never changes the picture
}

bool frmImportImage::deleteImage(QByteArray& bytCur) {
    const CLang& lang = modMain::Lang();
    // The second button, No, is the default, so pressing Enter at once deletes nothing.
    if (ui::MsgBox(lang.GetLang(158), ui::vbYesNo | ui::vbDefaultButton2 | ui::vbExclamation, lang.GetLang(159)) !=
        ui::vbYes)
        return false;
    // One zero byte, not an empty array, marks a deleted picture; isEmptyField treats both alike.
    bytCur = QByteArray(1, '\0');
    return true;
}

QRect frmImportImage::PlacePicture(const QSize& usable, const QSize& pixels) {
    const double W = usable.width(), H = usable.height(), tpp = win::TwipsPerPixel;
    QSize px = pixels;
    double w = roundEven(px.width() * tpp), h = roundEven(px.height() * tpp), x = 0, y = 0;
    // Only a picture too large in some direction is scaled; a smaller one keeps its size and is
    // never enlarged.
    if (w > W || h > H) {
        // FitSize gives pixels, so the size in twips has to be worked out again from its result.
        px = modMain::FitSize(px, qint32(W), qint32(H), tpp, tpp);
        w = roundEven(px.width() * tpp);
        h = roundEven(px.height() * tpp);
        if (h == H) {
            x = roundEven(W - w);
            if (x < 0 || x > 1440)
                x = 0;
        }
        if (w == W) {
            y = roundEven(H - h);
            if (y < 0 || y > 1440)
                y = 0;
        }
    }
    if (x == 0 && w < W) {
        x = roundEven(W - w);
        if (x > 0)
            x = roundEven(x / 2);
    }
    if (y == 0 && h < H) {
        y = roundEven(H - h);
        // On a page of 12240 by 15840 twips, a picture 3000 high leaves 12840 and stands at 1440.
        // One 13840 high leaves 2000 and stands at 1000.
        y = y > 2880 ? 1440 : roundEven(y / 2);
        if (y < 0)
            y = 0;
    }
    return QRect(int(x), int(y), int(w), int(h));
}

bool frmImportImage::WritePicturePdf(const QByteArray& bytes, const QString& path) {
    ui::WaitCursor wait;
    const modMain::LoadedPicture loaded = modMain::LoadPicture(bytes);
    if (loaded.type.isEmpty())
        return false;
    widgets::PageDocument doc;
    // With no margins and empty header and footer texts, the picture can use the page up to its
    // edges.
    doc.setMargins(0, 0, 0, 0);
    doc.setHeader(QString());
    doc.setFooter(QString());
    bool started = false;
    const imaging::Picture pages = loaded.allPages();
    for (int i = 0; i < pages.pageCount(); ++i) {
        // Every page goes in as a JPEG of quality 40, to keep the file small.
        const QImage page = QImage::fromData(pages.pageAt(i).encodeJpeg(40), "JPEG");
        // A page that cannot be encoded or decoded is left out; the others are still written.
        if (page.isNull())
            continue;
        if (!started) {
            // The first usable page sets the orientation for the document, before startDoc. It
            // turns only if the picture is wider than high and also wider than the page: at 15
            // twips a pixel, a 12240 twip page holds 816 pixels, so 1000 by 600 turns it and 600
            // by 400 does not.
            const bool wide =
                page.width() > page.height() && doc.pageWidth() < roundEven(page.width() * double(win::TwipsPerPixel));
            doc.setOrientation(wide ? 1 : 0);
            doc.startDoc();
            started = true;
        } else {
            doc.newPage();
        }
        const QSize usable(doc.pageWidth() - doc.marginLeft() - doc.marginRight(),
                           doc.pageHeight() - doc.marginTop() - doc.marginBottom() - doc.headerHeight() -
                               doc.footerHeight());
        const QRect at = PlacePicture(usable, page.size());
        doc.picture(page, at.x(), at.y(), at.width(), at.height());
    }
    // Leaves before writePdf, so a picture without a usable page produces no PDF content.
    if (!started)
        return false;
    doc.endDoc();
    const SessionState& s = Session();
    widgets::PdfDocumentInfo info;
    info.author = s.gstrUser + QStringLiteral(", ") + s.gstrCompanyName;
    info.creator = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    info.title = s.gstrAppTitle;
    return widgets::writePdf(doc, path, info);
}

// Each row shows the device's description but carries its name, the value imaging::scan needs, as
// user data.
frmScanSource::frmScanSource(const QList<imaging::ScanDevice>& devices, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Select Source"));
    for (const imaging::ScanDevice& d : devices) {
        auto* item = new QListWidgetItem(d.description, m_list);
        item->setData(Qt::UserRole, d.name);
    }
    // Preselects the first device, so that Select works without a click in the list.
    m_list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Select"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Sources:"), this));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

QString frmScanSource::Choose(const QList<imaging::ScanDevice>& devices, QWidget* parent) {
    frmScanSource dialog(devices, parent);
    // An accepted dialog may still have no current row, for instance with an empty device list;
    // that counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || !dialog.m_list->currentItem())
        return QString();
    return dialog.m_list->currentItem()->data(Qt::UserRole).toString();
}

} // namespace richtext

#include "moc_frmImportImage.cpp"
