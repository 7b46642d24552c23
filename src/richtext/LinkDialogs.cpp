/*
 * Shows one dialog class in seven forms that add, change or delete links and pictures in the memo
 * editor. A table row for each form gives captions, boxes and failure sentences; the constructor
 * builds the widgets from it and fill sets their starting text, partly from the editor. Confirming
 * runs confirm and, for all but the image link, confirmStep, which write the result back to the
 * editor. ShowLinkForm runs a form modally, and RegisterLinkDialogs has to be called before menu
 * words and link clicks can reach it.
 */
#include "richtext/LinkDialogs.h"

#include "core/CHtml.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/vb/Error.h"
#include "richtext/HtmlCommands.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <memory>

namespace richtext {

namespace {

// Display text only, put in the address box in place of an image's address. confirmStep keeps the
// markup of such a field, so this sentence does not end up in it.
const QString kImageShown = QStringLiteral("Image Shows On Reload");

// What differs between the forms. The rows in shapeOf are filled by position, so a member added or
// moved here must be added or moved in each row too.
struct Shape {
    const char* name;
    const char* caption;
    const char* frame;
    const char* firstName;
    const char* firstLabel;
    // True for a box of several lines, false for a single line; secondLines works the same way for
    // the second box.
    bool firstLines;
    const char* secondLabel; // null: no second box
    bool secondLines;
    const char* confirm;
    // What a failing step says; null: nothing (the step is skipped).
    const char* showFailed;
    const char* confirmFailed;
    const char* cancelFailed;
};

// The form's enum value is the row index, with no range check, so rows must stand in the order of
// HtmlLinkDialog::Form. NewImageLink, for example, is 4 and takes the fifth row.
const Shape& shapeOf(HtmlLinkDialog::Form form) {
    static const Shape shapes[] = {
        {"frmHtmlLinkNewLink", "New Link", "Link Properties", "txtLink", "URL", false, "Display Text", true, "&Add",
         "Problem showing new link form.", "Problem closing/adding new link.", "Problem canceling new link form."},
        {"frmHtmlLinkNewEmail", "New Email Link", "Email Properties", "txtLink", "Email Name", false, "Display Name",
         false, "&Add", "Problem showing new email link form.", "Problem closing/adding new email link.",
         "Problem canceling new link form."},
        {"frmHtmlLinkNewButLink", "New Button Link", "Button Link Properties", "txtLink", "URL", false, "Button Text",
         true, "&Add", "Problem showing new link form.", "Problem closing/adding new link.",
         "Problem canceling new link form."},
        {"frmHtmlLinkNewButDL", "New Download Now Button", "Download Now Button Properties", "txtLink", "File URL",
         false, "Button Text", true, "&Add", "Problem showing new link form.", "Problem closing/adding new link.",
         "Problem canceling new link form."},
        {"frmHtmlLinkNewImageLink", "New Image Link", "Image Link", "txtGraphicLink", "Graphic URL", true, nullptr,
         false, "&Add", "Problem showing new link form.", nullptr, nullptr},
        {"frmHtmlLinkEdit", "Link Properties", "Link Properties", "txtLink", "URL", true, "Display Text", true, "&Ok",
         "Problem showing link form.", "Problem with close.", "Problem with cancel."},
        {"frmHtmlLinkEditImage", "Display Image #", nullptr, "txtImage", "Image", true, nullptr, false, "&Ok",
         "Problem showing image link form.", "Problem with close.", "Problem with cancel."},
    };
    return shapes[form];
}

QWidget* makeBox(bool lines, QWidget* parent) {
    if (lines) {
        auto* e = new QPlainTextEdit(parent);
        // Otherwise Tab would type a tab character into the text instead of moving to the next
        // control.
        e->setTabChangesFocus(true);
        e->setFixedHeight(60);
        return e;
    }
    return new QLineEdit(parent);
}

// The box may be of either kind, so its text is reached by casts. A null box or another widget
// type gives an empty string.
QString textOf(const QWidget* box) {
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(box))
        return e->toPlainText();
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    return QString();
}

void setTextOf(QWidget* box, const QString& text) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(box))
        e->setPlainText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setText(text);
}

// Locks by making the box read-only and greying it out. The box must not be null; fill calls this
// only for Edit, whose row has both boxes.
void lock(QWidget* box, bool locked) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(box))
        e->setReadOnly(locked);
    else if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setReadOnly(locked);
    box->setEnabled(!locked);
}

void warn(const QString& message) { ui::MsgBox(message, ui::vbExclamation); }

// A vb::Error's what() is its description.
QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Runs one step of a dialog; a failure says `sentence` and its description, or nothing
// when there is no sentence. True when the step ran to its end.
template <class Fn> bool attempt(const char* sentence, Fn fn) {
    // Only std::exception and its descendants are caught. The message is the sentence, a line
    // break and the description, and the result lets ShowLinkForm leave out a dialog that could
    // not be built.
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        if (sentence)
            ui::MsgBox(QString::fromLatin1(sentence) + QLatin1Char('\r') + describe(e), ui::vbCritical);
        return false;
    }
}

// Calls fn(cursor over the image, format) for image `number` (from 1); false without it.
template <class Fn> bool withPicture(RichTextEdit* tx, int number, Fn fn) {
    // Images are counted in document order over all text blocks, so an image's number changes when
    // one is added or removed before it.
    int seen = 0;
    for (QTextBlock b = tx->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            // Neighbouring images of equal format share one fragment, one character each, so every
            // character counts. With 2 images seen and a fragment at position 10 of length 3,
            // number 4 is reached at i = 1 and the cursor selects 11 to 12.
            for (int i = 0; i < f.length(); ++i)
                if (++seen == number) {
                    QTextCursor c(tx->document());
                    c.setPosition(f.position() + i);
                    c.setPosition(f.position() + i + 1, QTextCursor::KeepAnchor);
                    // The walk ends right after this call. That matters because fn may change the
                    // document, after which the fragment and iterators can no longer be relied on.
                    fn(c, f.charFormat().toImageFormat());
                    return true;
                }
        }
    return false;
}

} // namespace

// Empty when there is no such image, which looks the same as an image without a name.
QString PictureSource(RichTextEdit* tx, int number) {
    QString name;
    withPicture(tx, number, [&](QTextCursor&, const QTextImageFormat& f) { name = f.name(); });
    return name;
}

void SetPictureSource(RichTextEdit* tx, int number, const QString& source) {
    withPicture(tx, number, [&](QTextCursor& c, QTextImageFormat f) {
        // Only the name changes in a copy of the whole format. setCharFormat replaces the format
        // outright, so a fresh one would lose the image's size and other properties.
        f.setName(source);
        tx->editAs(RichTextEdit::UndoFormatting, [&] { c.setCharFormat(f); });
    });
}

// Each word must also be in the list behind IsHandlerWord, or the menu command would not reach the
// form registered for it. Edit and EditImage have no word and give an empty string.
QString HtmlLinkDialog::Word(Form form) {
    switch (form) {
        case NewLink: return QStringLiteral("INSLINK");
        case NewEmail: return QStringLiteral("INSLINKEMAIL");
        case NewButLink: return QStringLiteral("INSLINKBUTTON");
        case NewButDL: return QStringLiteral("INSLINKDLBUT");
        case NewImageLink: return QStringLiteral("INSLINKIMGLNK");
        default: return QString();
    }
}

// The window flags ask for a title bar without a close button, so the dialog is left through its
// buttons or Escape. Construction ends with fill, and what fill throws leaves the constructor.
HtmlLinkDialog::HtmlLinkDialog(Form form, RichTextEdit* tx, int number, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_form(form), m_tx(tx), m_number(number) {
    const Shape& s = shapeOf(form);
    setObjectName(QString::fromLatin1(s.name));
    // The caption ends in "#", so picture 3 gives "Display Image #3".
    setWindowTitle(form == EditImage ? QString::fromLatin1(s.caption) + QString::number(number)
                                     : QString::fromLatin1(s.caption));
    auto* layout = new QVBoxLayout(this);
    QWidget* frame = this;
    auto* grid = new QGridLayout;
    // Without a frame caption the grid goes straight into the dialog, and the boxes then have the
    // dialog itself as parent.
    if (s.frame) {
        auto* box = new QGroupBox(QString::fromLatin1(s.frame), this);
        box->setObjectName(QStringLiteral("Frame1"));
        box->setLayout(grid);
        layout->addWidget(box);
        frame = box;
    } else {
        layout->addLayout(grid);
    }
    m_first = makeBox(s.firstLines, frame);
    m_first->setObjectName(QString::fromLatin1(s.firstName));
    grid->addWidget(new QLabel(QString::fromLatin1(s.firstLabel), frame), 0, 0, Qt::AlignTop);
    grid->addWidget(m_first, 0, 1);
    // Forms without a second label leave m_second null; secondText and setSecondText allow for
    // that.
    if (s.secondLabel) {
        m_second = makeBox(s.secondLines, frame);
        m_second->setObjectName(QStringLiteral("txtDisplay"));
        grid->addWidget(new QLabel(QString::fromLatin1(s.secondLabel), frame), 1, 0, Qt::AlignTop);
        grid->addWidget(m_second, 1, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdClose = new QPushButton(QString::fromLatin1(s.confirm), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter in a single-line box confirms, while in a box of several lines it starts a new line.
    cmdClose->setDefault(true);
    buttons->addWidget(cmdClose);
    // Only an existing link field can be deleted here, so the other forms leave cmdDelete null.
    if (form == Edit) {
        cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
        cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
        buttons->addWidget(cmdDelete);
        connect(cmdDelete, &QPushButton::clicked, this, &HtmlLinkDialog::remove);
    }
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &HtmlLinkDialog::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &HtmlLinkDialog::cancel);
    setMinimumWidth(420);

    // Comes last because it writes into the boxes made above.
    fill();
}

// m_tx turns null by itself when the editor is destroyed, so each step fetches the editor through
// here instead of keeping a pointer while the dialog is open.
RichTextEdit* HtmlLinkDialog::tx() const {
    if (!m_tx)
        throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
    return m_tx;
}

// Sets the starting text of the boxes. The forms that add a link with display text offer the
// selected text for it; Edit takes the field's markup apart, and EditImage looks up the picture's
// address.
void HtmlLinkDialog::fill() {
    RichTextEdit* tx = this->tx();
    const int number = m_number;
    const QString selected = tx->textCursor().selectedText();
    const CHtml html;
    switch (m_form) {
        case NewLink:
        case NewEmail: setSecondText(selected); break;
        case NewButLink:
            setFirstText(QStringLiteral("http://"));
            setSecondText(selected);
            break;
        case NewButDL:
            setFirstText(QStringLiteral("/download/samplefile.chm"));
            setSecondText(selected.isEmpty() ? QStringLiteral("Download Now") : selected);
            break;
        case NewImageLink: setFirstText(QStringLiteral("http://www.example.com/picture.gif")); break;
        case Edit: {
            // The order matters: the end tag is found from the field's markup, the start tag from
            // the end tag, and the target from the markup and start tag. The end tag then stands
            // for the kind of link, both below and in confirmStep.
            const QString tag = html.qzTxtLinkFindTag(tx, number, false);
            m_endTag = html.qzPrepareParseGetLinkEndTag(tag);
            m_startTag = html.qzPrepareParseGetLinkStartTag(m_endTag);
            const QString target = html.qzPrepareParseLink(tag, m_startTag);
            lock(m_first, false);
            lock(m_second, false);
            if (m_endTag == QLatin1String("</form>")) {
                // The address box holds the complete opening part, closing bracket included,
                // because confirmStep rebuilds the field by joining this box, the display text and
                // "</form>".
                setFirstText(m_startTag + target + QLatin1Char('>'));
            } else if (m_endTag == QLatin1String("</a>")) {
                setFirstText(html.LinkTarget(tag));
            } else if (m_endTag == QStringLiteral("»»") || m_endTag == QStringLiteral("»")) {
                // Fields with these end marks can be viewed but not edited. Confirming writes the
                // display text back as their markup.
                setFirstText(target);
                lock(m_first, true);
                lock(m_second, true);
            } else if (m_endTag == html.qzPrepareParseGetLinkEndTag(QStringLiteral("<img src=\"file://///"))) {
                // CHtml is asked which end tag belongs to such an image, so the text of that tag
                // is not repeated here.
                setFirstText(kImageShown);
            } else {
                setFirstText(target);
            }
            setSecondText(html.qzPrepareParseContent(tag));
            break;
        }
        case EditImage: setFirstText(PictureSource(tx, number)); break;
    }
}

QString HtmlLinkDialog::firstText() const { return textOf(m_first); }
void HtmlLinkDialog::setFirstText(const QString& text) { setTextOf(m_first, text); }
// Empty for a form without a second box, which is what NewLinkMarkup then gets as display text.
QString HtmlLinkDialog::secondText() const { return m_second ? textOf(m_second) : QString(); }
void HtmlLinkDialog::setSecondText(const QString& text) {
    if (m_second)
        setTextOf(m_second, text);
}

// The image link is handled here since its steps fail silently; the other forms run confirmStep
// under the failure sentence of their row.
void HtmlLinkDialog::confirm() {
    const char* sentence = shapeOf(m_form).confirmFailed;
    if (m_form == NewImageLink) {
        // Each step that fails is passed over: the dialog still closes.
        CHtml::NewLink link;
        // If this throws, link keeps its empty start value, so neither test below applies and the
        // dialog just closes.
        attempt(nullptr, [&] { link = CHtml::NewLinkMarkup(Word(m_form), firstText(), secondText()); });
        // No markup but a text in shown means the input was refused and shown holds the reason.
        // The dialog stays open for another try.
        if (link.markup.isEmpty() && !link.shown.isEmpty()) {
            warn(link.shown);
            return;
        }
        if (!link.markup.isEmpty())
            attempt(nullptr, [&] { CHtml().qzTxLinkInsertCurrent(tx(), link.markup, link.shown, link.htmlLink); });
        accept();
        return;
    }
    // accept is the last call on each path of confirmStep, so a step that throws before it shows
    // its message and leaves the dialog open with the typed text.
    attempt(sentence, [&] { confirmStep(); });
}

// Writes the boxes back to the editor: the picture's address for EditImage, new markup at the
// cursor for the New forms, and replaced markup of field m_number for Edit.
void HtmlLinkDialog::confirmStep() {
    const CHtml html;
    if (m_form == EditImage) {
        if (firstText().trimmed().isEmpty())
            warn(QStringLiteral("Please enter an image URL."));
        else
            SetPictureSource(tx(), m_number, firstText());
        accept();
        return;
    }
    if (m_form != Edit) {
        const CHtml::NewLink link = CHtml::NewLinkMarkup(Word(m_form), firstText(), secondText());
        // A refusal again: shown carries the message, and returning without accept keeps the input
        // on screen.
        if (link.markup.isEmpty()) {
            warn(link.shown);
            return;
        }
        html.qzTxLinkInsertCurrent(tx(), link.markup, link.shown, link.htmlLink);
        accept();
        return;
    }
    // Blanks are trimmed only to test for missing input; the text goes on as typed.
    const QString url = firstText();
    const QString display = secondText();
    if (url.trimmed().isEmpty()) {
        warn(QStringLiteral("Please enter an URL."));
        return;
    }
    if (display.trimmed().isEmpty()) {
        warn(QStringLiteral("Please enter some display text."));
        return;
    }
    QString markup = html.qzTxtLinkFindTag(tx(), m_number, false); // kept for images and unknown kinds
    if (m_endTag == QLatin1String("</form>")) {
        // url already holds the whole opening tag, as fill put it there.
        markup = url + display + m_endTag;
    } else if (m_endTag == QLatin1String("</a>")) {
        // A changed hyperlink is built by the same function as a new one, so both pass the same
        // checks and have the same form.
        const CHtml::NewLink link = CHtml::NewLinkMarkup(QStringLiteral("INSLINK"), url, display);
        if (link.markup.isEmpty()) {
            warn(link.shown);
            return;
        }
        markup = link.markup;
    } else if (m_endTag == QStringLiteral("»»") || m_endTag == QStringLiteral("»")) {
        markup = display;
    }
    // The display text reaches the field only inside the markup, so the tag is set before the
    // field is reset.
    tx()->SetFieldTag(m_number, markup);
    html.qzResetOneHtmlField(tx(), m_number);
    accept();
}

// accept follows the deletion, so a failed delete shows its message and the dialog stays open.
void HtmlLinkDialog::remove() {
    attempt("Problem with delete.", [&] {
        RichTextEdit* editor = tx();
        editor->setFieldCurrent(m_number);
        editor->FieldDelete(m_number);
        accept();
    });
}

void HtmlLinkDialog::cancel() {
    attempt(shapeOf(m_form).cancelFailed, [&] { reject(); });
}

// Building the dialog lies inside attempt, so a missing editor or a failing fill is reported with
// the form's sentence. exec lies outside, as the buttons report their own failures. The New forms
// do not use number.
void ShowLinkForm(HtmlLinkDialog::Form form, RichTextEdit* tx, int number) {
    // A dialog that cannot be filled is not shown.
    std::unique_ptr<HtmlLinkDialog> dlg;
    if (!attempt(shapeOf(form).showFailed, [&] {
            if (!tx)
                throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
            dlg = std::make_unique<HtmlLinkDialog>(form, tx, number,
                                                   form == HtmlLinkDialog::EditImage ? nullptr : tx->window());
        }))
        return;
    dlg->exec();
}

// Each handler captures its form by value, as the loop variable is gone when a menu calls it. The
// parent window passed by the menu is ignored; ShowLinkForm works out the owner from the editor.
void RegisterLinkDialogs() {
    for (HtmlLinkDialog::Form form : {HtmlLinkDialog::NewLink, HtmlLinkDialog::NewEmail, HtmlLinkDialog::NewButLink,
                                      HtmlLinkDialog::NewButDL, HtmlLinkDialog::NewImageLink})
        SetHtmlCommand(HtmlLinkDialog::Word(form), [form](RichTextEdit* tx, QWidget*) { ShowLinkForm(form, tx); });
    SetLinkDialogs([](RichTextEdit* tx, int field) { ShowLinkForm(HtmlLinkDialog::Edit, tx, field); },
                   [](RichTextEdit* tx, int image) { ShowLinkForm(HtmlLinkDialog::EditImage, tx, image); });
}

} // namespace richtext

#include "moc_LinkDialogs.cpp"
