/*
 * Loads, saves, prints and formats a memo for the menu words LOAD, SAVEAS, PRINT, LIST, STYLE,
 * PARAGRAPH and ATTR. The file words ask for a path, turn its extension into a format number and
 * pass both to LoadMemoFile or SaveMemoFile. For printing, PrintMemo settles pages and copies and
 * calls back for each sheet, which is drawn from a laid-out copy of the document. The format words
 * open a MemoFormatDialog that changes the editor on Ok. RegisterMemoCommands has to run before
 * the menu words have any effect.
 */
#include "richtext/MemoCommands.h"

#include "core/CHtml.h"
#include "core/CommonDialogs.h"
#include "core/FileHelpers.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/WholeFile.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/HtmlCommands.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextTable>

#include <stdexcept>

namespace richtext {

namespace {

// A twip is 1/1440 inch, so this is a page 8.5 inches wide.
constexpr int kPrintWidthTwips = 12240;
// Begins with a separator because it is appended to a list of label and pattern pairs.
const QString kFileTypes = QStringLiteral("|Plain Text (*.txt)|*.txt|Rich Text (*.rtf)|*.rtf|Word (*.doc)|*.doc");

// The memo laid out on printed pages: a copy of the document at the printing width.
std::unique_ptr<QTextDocument> pagedCopy(RichTextEdit* tx, QPagedPaintDevice* device) {
    // A clone, so that setting a page size does not lay out the text in the editor anew. The
    // caller owns it.
    std::unique_ptr<QTextDocument> doc(tx->document()->clone());
    const qreal dpi = device ? device->logicalDpiX() : 96.0;
    // Twips become device pixels: 12240 / 1440 = 8.5 inches, which is 816 pixels at 96 dpi.
    // Without a device, 96 dpi is assumed.
    const QSizeF page(kPrintWidthTwips / 1440.0 * dpi, tx->pageHeightTwips() / 1440.0 * dpi);
    doc->setPageSize(page);
    return doc;
}

void saveAs(RichTextEdit* tx, QWidget* owner) {
    QString path, extension;
    modMain::ShowFileDialog(false, QStringLiteral("Save As"), QStringLiteral("html"), owner,
                            QStringLiteral("Hypertext Markup Language (*.htm,*.html)|*.htm;*.html") + kFileTypes,
                            QString(), path, extension);
    // An empty path means no file was chosen.
    if (path.isEmpty())
        return;
    ui::WaitCursor wait;
    SaveMemoFile(tx, path, MemoFileFormat(extension));
}

void load(RichTextEdit* tx, QWidget* owner) {
    QString path, extension;
    modMain::ShowFileDialog(
        true, QStringLiteral("Open"), QStringLiteral("html"), owner,
        QStringLiteral("All Files (*.*)|*.*|Hypertext Markup Language (*.htm,*.html)|*.htm;*.html") + kFileTypes,
        QString(), path, extension);
    if (path.isEmpty() || !modMain::FileExists(path))
        return;
    ui::WaitCursor wait;
    LoadMemoFile(tx, path, MemoFileFormat(extension));
}

// The callback starts the print job on its first call, and PrintMemo makes that call only after
// the dialog is confirmed, so cancelling creates no job.
void print(RichTextEdit* tx, QWidget* owner) {
    CComDlg32Print dlg;
    dlg.setHWndParent(owner);
    QPrinter printer(QPrinter::HighResolution);
    QPainter painter;
    std::unique_ptr<QTextDocument> doc;
    PrintMemo(tx, dlg, [&](int page, bool last) {
        if (!painter.isActive()) {
            // PrintMemo already calls once per page and copy. If the printer multiplied as well, 3
            // copies would come out as 9.
            printer.setCopyCount(1);
            if (!painter.begin(&printer))
                throw std::runtime_error("no printer");
            doc = pagedCopy(tx, &printer);
        }
        const QSizeF size = doc->pageSize();
        painter.save();
        // Moves the wanted page up to the top of the sheet: for page 3 the drawing shifts up by
        // two page heights. save and restore keep these shifts from adding up.
        painter.translate(0, -size.height() * (page - 1));
        doc->drawContents(&painter, QRectF(0, size.height() * (page - 1), size.width(), size.height()));
        painter.restore();
        // A new sheet is started only if another page follows, so no blank one comes out at the
        // end; after the last page the job is closed.
        if (!last)
            printer.newPage();
        else
            painter.end();
    });
}

} // namespace

// The numbers are what SaveMemoFile and LoadMemoFile expect. Case does not matter, and any other
// extension, "txt" or none included, counts as plain text.
int MemoFileFormat(const QString& extension) {
    const QString e = extension.toUpper();
    if (e == QLatin1String("HTM") || e == QLatin1String("HTML"))
        return 4;
    if (e == QLatin1String("RTF"))
        return 5;
    if (e == QLatin1String("DOC"))
        return 9;
    return 1;
}

void SaveMemoFile(RichTextEdit* tx, const QString& path, int format) {
    const CHtml html;
    if (format == 4 || format == 1) {
        modMain::WriteTextFile(path, format == 4 ? html.qzExtractHtmlFromTx(tx) : html.qzExtractPlainTextFromTx(tx),
                               false);
        return;
    }
    // Word files are not written here: ".doc" gets RTF, which Word reads.
    QString error;
    if (!win::WriteWholeBytes(path, tx->ExportRtf(), &error))
        ui::MsgBox(QStringLiteral("File Save Error.\r") + error, ui::vbCritical);
}

// Replaces the editor's content with the file's. HTML and plain text are read as text; the
// remaining formats are read as bytes and judged by their content.
void LoadMemoFile(RichTextEdit* tx, const QString& path, int format) {
    const CHtml html;
    if (format == 4) {
        html.qzImportHtmlFromMemory(tx, modMain::ReadTextFile(path));
        return;
    }
    if (format == 1) {
        const QString text = modMain::ReadTextFile(path);
        // The editor is emptied first and the text inserted through a cursor, so characters such
        // as "<" in a plain text file stay literal and are not read as markup.
        tx->LoadHtml(QString());
        QTextCursor(tx->document()).insertText(text);
        return;
    }
    QFile file(path);
    // A file that cannot be opened leaves the memo as it was, without a message.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // The first bytes decide, not the extension: a ".doc" written by SaveMemoFile holds RTF and
    // loads, while content with one of these openings is turned away before the memo is touched.
    if (bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4)) || bytes.startsWith("PK")) {
        ui::MsgBox(QStringLiteral("Word documents cannot be loaded; save the file as RTF or HTML."), ui::vbExclamation);
        return;
    }
    tx->LoadRtf(bytes);
}

// At least 1, because PrintMemo clamps page numbers to the range from 1 to this count, and
// std::clamp needs a lower bound that is not above the upper.
int MemoPageCount(RichTextEdit* tx) { return std::max(1, pagedCopy(tx, nullptr)->pageCount()); }

// Prepares the dialog, shows it and calls printPage for each sheet. The last argument of printPage
// is true on the final sheet alone, which tells the callback to finish the job.
void PrintMemo(RichTextEdit* tx, CComDlg32Print& dlg, const PagePrinter& printPage) {
    tx->setPageWidthTwips(kPrintWidthTwips);
    const int pages = MemoPageCount(tx);
    // Values above zero that the caller has set are kept; only missing ones get a default.
    if (dlg.FromPage() <= 0)
        dlg.setFromPage(1);
    if (dlg.ToPage() <= 0)
        dlg.setToPage(qint16(pages));
    dlg.setMin(1);
    dlg.setMax(qint16(pages));
    if (dlg.Copies() <= 0)
        dlg.setCopies(1);
    dlg.setFlags(dlg.Flags() | 0x100000);
    try {
        if (dlg.Show()) {
            int first = 1, last = pages;
            // Without this bit the whole memo is printed and the dialog's page numbers are
            // ignored.
            if (dlg.Flags() & 2) {
                // last is bounded below by first, so a reversed range still prints one page: of 5
                // pages, from 4 to 2 gives 4 to 4.
                first = std::clamp<int>(dlg.FromPage(), 1, pages);
                last = std::clamp<int>(dlg.ToPage(), first, pages);
            }
            // Copies form the outer loop, so sets come out in order: two copies of pages 1 and 2
            // print as 1, 2, 1, 2.
            const int copies = std::max<int>(1, dlg.Copies());
            for (int copy = 1; copy <= copies; ++copy)
                for (int page = first; page <= last; ++page)
                    printPage(page, copy == copies && page == last);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Print Error.\r") + QString::fromLocal8Bit(e.what()), ui::vbCritical);
    }
    // Undoes the printing width set at the top; confirmed, cancelled and reported failed runs all
    // pass here.
    tx->setPageWidthTwips(0);
}

// Format dialogs.

MemoFormatDialog::MemoFormatDialog(const QString& word, RichTextEdit* tx, QWidget* owner)
    : QDialog(owner), m_word(word), m_tx(tx) {
    // word must not be empty, as its first character is read. "LIST" gives the name "frmMemoList".
    setObjectName(QStringLiteral("frmMemo") + word.at(0) + word.mid(1).toLower());
    auto* form = new QFormLayout(this);
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("cboChoice"));
    if (word == QLatin1String("LIST")) {
        setWindowTitle(QStringLiteral("List"));
        m_choice->addItems(
            {QStringLiteral("None"), QStringLiteral("Bullets"), QStringLiteral("Numbers"), QStringLiteral("Letters")});
        form->addRow(QStringLiteral("List Style"), m_choice);
    } else if (word == QLatin1String("STYLE")) {
        setWindowTitle(QStringLiteral("Style"));
        m_choice->addItem(QStringLiteral("Normal"));
        // The position in the list equals the heading level, with Normal at 0; apply relies on
        // that.
        for (int h = 1; h <= 6; ++h)
            m_choice->addItem(QStringLiteral("Heading %1").arg(h));
        form->addRow(QStringLiteral("Paragraph Style"), m_choice);
    } else if (word == QLatin1String("PARAGRAPH")) {
        setWindowTitle(QStringLiteral("Paragraph"));
        m_choice->addItems(
            {QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right"), QStringLiteral("Justify")});
        form->addRow(QStringLiteral("Alignment"), m_choice);
        m_number = new QSpinBox(this);
        m_number->setRange(100, 300);
        m_number->setSingleStep(50);
        m_number->setSuffix(QStringLiteral(" %"));
        // A spacing below 100 is shown as 100 %, the lowest choice, and apply turns 100 back into
        // 0.
        m_number->setValue(std::max(100, tx->LineSpacing()));
        form->addRow(QStringLiteral("Line Spacing"), m_number);
        // The mask drops the vertical alignment bits, which would otherwise make the comparisons
        // below fail.
        const Qt::Alignment a = tx->alignment() & Qt::AlignHorizontal_Mask;
        m_choice->setCurrentIndex(a == Qt::AlignHCenter ? 1 : a == Qt::AlignRight ? 2 : a == Qt::AlignJustify ? 3 : 0);
    } else {
        // Any word other than the three above ends up here, ATTR being the one registered.
        setWindowTitle(QStringLiteral("Table Attributes"));
        m_choice->addItems({QStringLiteral("No Lines"), QStringLiteral("Single Lines")});
        form->addRow(QStringLiteral("Grid Lines"), m_choice);
        m_number = new QSpinBox(this);
        m_number->setRange(0, 100);
        m_number->setSuffix(QStringLiteral(" px"));
        form->addRow(QStringLiteral("Cell Padding"), m_number);
        // Outside a table the controls keep their defaults, and apply then changes nothing.
        if (QTextTable* t = tx->currentTable()) {
            m_choice->setCurrentIndex(t->format().border() > 0 ? 1 : 0);
            m_number->setValue(qRound(t->format().cellPadding()));
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Carries the choice over to the editor by its position in the list, so the arrays here must keep
// the order in which the constructor added the entries.
void MemoFormatDialog::apply() {
    const int i = m_choice->currentIndex();
    if (m_word == QLatin1String("LIST")) {
        // qBound also covers an index of -1, which a combo box gives when nothing is selected.
        static const int styles[] = {0, QTextListFormat::ListDisc, QTextListFormat::ListDecimal,
                                     QTextListFormat::ListLowerAlpha};
        m_tx->ApplyList(styles[qBound(0, i, 3)]);
    } else if (m_word == QLatin1String("STYLE")) {
        m_tx->editAs(RichTextEdit::UndoFormatting, [&] {
            QTextCursor c = m_tx->textCursor();
            QTextBlockFormat b;
            b.setHeadingLevel(i);
            c.mergeBlockFormat(b);
            QTextCharFormat f;
            // A heading level alone does not change how existing text looks, so size and weight
            // are set as well. Heading 2, for example, becomes bold at 18 points; entry 0 is
            // unused, as Normal takes the document's default size.
            static const qreal sizes[] = {0, 24, 18, 14, 12, 10, 8};
            f.setFontWeight(i > 0 ? QFont::Bold : QFont::Normal);
            if (i > 0)
                f.setFontPointSize(sizes[i]);
            else
                f.setFontPointSize(m_tx->document()->defaultFont().pointSizeF());
            c.select(QTextCursor::BlockUnderCursor);
            c.mergeCharFormat(f);
        });
    } else if (m_word == QLatin1String("PARAGRAPH")) {
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        m_tx->ApplyAlignment(aligns[qBound(0, i, 3)]);
        m_tx->setLineSpacing(m_number->value() <= 100 ? 0 : m_number->value());
    } else if (QTextTable* t = m_tx->currentTable()) {
        m_tx->editAs(RichTextEdit::UndoFormatting, [&] {
            // Works on a copy of the table's present format, so properties not set here, such as
            // its column widths, stay as they are.
            QTextTableFormat f = t->format();
            f.setBorder(i == 1 ? 1 : 0);
            f.setBorderStyle(i == 1 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
            f.setCellPadding(m_number->value());
            t->setFormat(f);
        });
    }
}

void RegisterMemoCommands() {
    SetHtmlCommand(QStringLiteral("LOAD"), load);
    SetHtmlCommand(QStringLiteral("SAVEAS"), saveAs);
    SetHtmlCommand(QStringLiteral("PRINT"), print);
    // The word is captured as its own string, and a dialog is built on each click, so it shows the
    // editor's state at that moment.
    for (const char* word : {"LIST", "STYLE", "PARAGRAPH", "ATTR"})
        SetHtmlCommand(QString::fromLatin1(word), [w = QString::fromLatin1(word)](RichTextEdit* tx, QWidget* owner) {
            MemoFormatDialog dlg(w, tx, owner ? owner : tx->window());
            dlg.exec();
        });
}

} // namespace richtext

#include "moc_MemoCommands.cpp"
