// The link dialogs: their texts and presets, what confirming adds or changes, refusals,
// deleting, and the progress window's look.
#include "core/CHtml.h"
#include "core/frmHtmlWait.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/HtmlCommands.h"
#include "richtext/LinkDialogs.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using richtext::HtmlLinkDialog;

namespace {

// Showing the widget and running the pending events lets it be laid out and painted before it is
// grabbed. The folder is made first because saving does not create it.
void shoot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

// The labels come back as a list, so comparing it checks their number and order as well as their
// texts.
QStringList labels(const QWidget* w) {
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}

// Every test starts with a fresh editor holding "see here"; the tests select in it, open a dialog
// on it and read the result back from its text and fields.
class LinkDialogs : public ::testing::Test {
protected:
    LinkDialogs() {
        tx.resize(500, 300);
        tx.setPlainText(QStringLiteral("see here"));
    }
    // Positions count from zero: select(4, 4) covers "here", since "see " takes the first four,
    // and select(0, 0) leaves just a cursor at the start.
    void select(int start, int length) {
        tx.setSelStart(start);
        tx.setSelLength(length);
    }
    RichTextEdit tx;
    CHtml html;
};

TEST_F(LinkDialogs, NewLinkFormsHaveTheirTextsAndPresets) {
    // One row holds everything that differs between the forms. The image form has a single label,
    // and its second text is expected to be empty even though a word is selected.
    struct Case {
        HtmlLinkDialog::Form form;
        const char* name;
        const char* caption;
        const char* frame;
        QStringList labels;
        const char* first;
        const char* second;
    };
    // The selection has to be made before the dialogs are built, because they read it when they
    // are constructed: "here" then appears as the display or button text.
    select(4, 4);
    const Case cases[] = {
        {HtmlLinkDialog::NewLink,
         "frmHtmlLinkNewLink",
         "New Link",
         "Link Properties",
         {"URL", "Display Text"},
         "",
         "here"},
        {HtmlLinkDialog::NewEmail,
         "frmHtmlLinkNewEmail",
         "New Email Link",
         "Email Properties",
         {"Email Name", "Display Name"},
         "",
         "here"},
        {HtmlLinkDialog::NewButLink,
         "frmHtmlLinkNewButLink",
         "New Button Link",
         "Button Link Properties",
         {"URL", "Button Text"},
         "http://",
         "here"},
        {HtmlLinkDialog::NewButDL,
         "frmHtmlLinkNewButDL",
         "New Download Now Button",
         "Download Now Button Properties",
         {"File URL", "Button Text"},
         "/download/samplefile.chm",
         "here"},
        {HtmlLinkDialog::NewImageLink,
         "frmHtmlLinkNewImageLink",
         "New Image Link",
         "Image Link",
         {"Graphic URL"},
         "http://www.example.com/picture.gif",
         ""},
    };
    for (const Case& c : cases) {
        HtmlLinkDialog dlg(c.form, &tx, 0, nullptr);
        EXPECT_EQ(dlg.objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(dlg.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dlg.findChild<QGroupBox*>()->title(), QString::fromLatin1(c.frame));
        EXPECT_EQ(labels(&dlg), c.labels);
        EXPECT_EQ(dlg.firstText(), QString::fromLatin1(c.first)) << c.name;
        EXPECT_EQ(dlg.secondText(), QString::fromLatin1(c.second)) << c.name;
        EXPECT_EQ(dlg.confirmButton()->text(), QStringLiteral("&Add"));
        EXPECT_EQ(dlg.cancelButton()->text(), QStringLiteral("&Cancel"));
        EXPECT_TRUE(dlg.confirmButton()->isDefault());
        // The object name doubles as the name of the picture file, so each form gets its own.
        shoot(&dlg, QString::fromLatin1(c.name));
    }
    // The download button offers its own text only without a selection.
    select(0, 0);
    HtmlLinkDialog dl(HtmlLinkDialog::NewButDL, &tx, 0, nullptr);
    EXPECT_EQ(dl.secondText(), QStringLiteral("Download Now"));
}

TEST_F(LinkDialogs, AddingPutsALinkFieldOverTheSelection) {
    select(4, 4);
    HtmlLinkDialog dlg(HtmlLinkDialog::NewLink, &tx, 0, nullptr);
    // The quotes typed around the address are dropped; without that they would end the href
    // attribute early in the tag checked below.
    dlg.setFirstText(QStringLiteral("\"http://x.org\""));
    dlg.setSecondText(QStringLiteral("X"));
    dlg.confirmButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The new text takes the place of the selected "here" and leaves "see " before it.
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("see X"));
    // Asserted, since the next line takes the first number from this list.
    ASSERT_EQ(tx.FieldNumbers().size(), 1);
    EXPECT_EQ(tx.FieldTag(tx.FieldNumbers()[0]), QStringLiteral("<a href=\"http://x.org\">X</a>"));

    // refused: the message, and the dialog stays
    HtmlLinkDialog mail(HtmlLinkDialog::NewEmail, &tx, 0, nullptr);
    // The bare prefix counts as no name at all, so confirming is refused although the box is not
    // empty.
    mail.setFirstText(QStringLiteral("mailto:"));
    mail.setSecondText(QStringLiteral("Bob"));
    qztest::dialogs().expectMsgBox();
    mail.confirmButton()->click();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Please enter an email name."));
    // A dialog that is still waiting has not been accepted, which tells a refusal apart from a
    // close after a warning.
    EXPECT_NE(mail.result(), QDialog::Accepted);
    // The same dialog is corrected and confirmed again, so its second box still says Bob. The name
    // is given without a prefix this time, and the tag gets the mailto: added.
    mail.setFirstText(QStringLiteral("bob@x.org"));
    mail.confirmButton()->click();
    EXPECT_EQ(mail.result(), QDialog::Accepted);
    // qzTxtLinkFindNew gives the number for the next link, so the one just added has the number
    // before it.
    EXPECT_EQ(tx.FieldTag(html.qzTxtLinkFindNew(&tx) - 1), QStringLiteral("<a href=\"mailto:bob@x.org\">Bob</a>"));

    // With nothing selected the image link is put in at the start and replaces no text.
    select(0, 0);
    HtmlLinkDialog image(HtmlLinkDialog::NewImageLink, &tx, 0, nullptr);
    image.setFirstText(QStringLiteral("\"srv/p.png\""));
    image.confirmButton()->click();
    const int n = html.qzTxtLinkFindNew(&tx) - 1;
    EXPECT_EQ(tx.FieldTag(n), QStringLiteral("<img src=\"file://///srv/p.png\" border=\"0\">"));
    // The editor shows this text in place of the picture; the tag carries the address until the
    // memo is loaded again.
    EXPECT_EQ(tx.FieldText(n), QStringLiteral("Image Shows On Reload"));
}

TEST_F(LinkDialogs, EditKeepsAnUnchangedButtonAndDeleteRemovesTheField) {
    const QString button = QStringLiteral("<form action=\"/f.zip\" method=\"get\" "
                                          "ENCTYPE=\"application/x-www-form-urlencoded\"><p><input type=\"submit\" "
                                          "name=\"submit\" value=\"Go\"></p></form>");
    html.qzImportHtmlFromMemory(&tx, QStringLiteral("a ") + button + QStringLiteral(" «Ref» <a href=\"u\">L</a>"));
    // The list follows the text while the numbers follow the parsing: the link at the end got 1,
    // the button 2 and the reference 3. The dialogs below are opened by these numbers.
    ASSERT_EQ(tx.FieldNumbers(), (QVector<int>{2, 3, 1})); // anchors are parsed first
    {
        HtmlLinkDialog dlg(HtmlLinkDialog::Edit, &tx, 2, nullptr);
        EXPECT_EQ(dlg.objectName(), QStringLiteral("frmHtmlLinkEdit"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Link Properties"));
        // For a button the first box holds the whole opening form tag instead of an address alone.
        EXPECT_EQ(
            dlg.firstText(),
            QStringLiteral("<form action=\"/f.zip\" method=\"get\" ENCTYPE=\"application/x-www-form-urlencoded\">"));
        EXPECT_EQ(dlg.confirmButton()->text(), QStringLiteral("&Ok"));
        EXPECT_EQ(dlg.deleteButton()->text(), QStringLiteral("&Delete"));
        shoot(&dlg, QStringLiteral("frmHtmlLinkEdit"));
        dlg.confirmButton()->click();
        // Confirming without an edit must give back the full button, including the paragraph and
        // input that the first box does not show.
        EXPECT_EQ(tx.FieldTag(2), button);
    }
    {
        HtmlLinkDialog ref(HtmlLinkDialog::Edit, &tx, 3, nullptr);
        // A reference has no address, so its first box is disabled, and confirming has to keep the
        // text with its guillemets.
        EXPECT_FALSE(ref.firstBox()->isEnabled());
        EXPECT_EQ(ref.secondText(), QStringLiteral("«Ref»"));
        ref.confirmButton()->click();
        EXPECT_EQ(tx.FieldTag(3), QStringLiteral("«Ref»"));
    }
    {
        HtmlLinkDialog a(HtmlLinkDialog::Edit, &tx, 1, nullptr);
        EXPECT_EQ(a.firstText(), QStringLiteral("u"));
        // The typed quote and angle brackets would end the attribute and start a new tag. They
        // come back as &quot;, &gt; and &lt;, so the whole entry stays inside href.
        a.setFirstText(QStringLiteral("http://x.org/\"><script>"));
        a.setSecondText(QStringLiteral("New"));
        a.confirmButton()->click();
        EXPECT_EQ(tx.FieldTag(1), QStringLiteral("<a href=\"http://x.org/&quot;&gt;&lt;script&gt;\">New</a>"));
        EXPECT_EQ(tx.FieldText(1), QStringLiteral("New"));
    }
    HtmlLinkDialog del(HtmlLinkDialog::Edit, &tx, 2, nullptr);
    del.deleteButton()->click();
    // The remaining fields keep their numbers after a delete: 3 and 1 are not counted anew, so
    // numbers held elsewhere still fit.
    EXPECT_EQ(tx.FieldNumbers(), (QVector<int>{3, 1}));
    // The button's text goes with its field, while the spaces on both sides of it stay, which
    // leaves two in a row.
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("a  «Ref» New"));
}

TEST_F(LinkDialogs, EditImageChangesThePictureAddress) {
    html.qzImportHtmlFromMemory(&tx, QStringLiteral("x<img src=\"file://///srv/a.png\" border=\"0\">"));
    HtmlLinkDialog dlg(HtmlLinkDialog::EditImage, &tx, 1, nullptr);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("frmHtmlLinkEditImage"));
    // The title carries the number passed to the dialog, here the first picture.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Display Image #1"));
    EXPECT_EQ(dlg.firstText(), QStringLiteral("file://///srv/a.png"));
    EXPECT_EQ(labels(&dlg), QStringList{"Image"});
    shoot(&dlg, QStringLiteral("frmHtmlLinkEditImage"));
    dlg.setFirstText(QStringLiteral("file://///srv/b.png"));
    dlg.confirmButton()->click();
    EXPECT_EQ(richtext::PictureSource(&tx, 1), QStringLiteral("file://///srv/b.png"));

    HtmlLinkDialog blank(HtmlLinkDialog::EditImage, &tx, 1, nullptr);
    // A single space counts as empty, so the old address must survive it.
    blank.setFirstText(QStringLiteral(" "));
    qztest::dialogs().expectMsgBox();
    blank.confirmButton()->click();
    EXPECT_EQ(qztest::dialogs().calls().last().text, QStringLiteral("Please enter an image URL."));
    EXPECT_EQ(blank.result(), QDialog::Accepted); // closes after the warning
    EXPECT_EQ(richtext::PictureSource(&tx, 1), QStringLiteral("file://///srv/b.png"));
}

// A step that fails says its dialog's sentence and the error: opening without an editor,
// and confirming or deleting once the editor is gone; the new image link says nothing.
TEST_F(LinkDialogs, AFailingStepSaysItsDialogsSentence) {
    const struct {
        HtmlLinkDialog::Form form;
        const char* opening;
        // A null pointer here marks the form that fails without a word when it is confirmed.
        const char* confirming;
    } cases[] = {
        {HtmlLinkDialog::NewLink, "Problem showing new link form.", "Problem closing/adding new link."},
        {HtmlLinkDialog::NewEmail, "Problem showing new email link form.", "Problem closing/adding new email link."},
        {HtmlLinkDialog::NewButLink, "Problem showing new link form.", "Problem closing/adding new link."},
        {HtmlLinkDialog::NewButDL, "Problem showing new link form.", "Problem closing/adding new link."},
        {HtmlLinkDialog::NewImageLink, "Problem showing new link form.", nullptr},
        {HtmlLinkDialog::Edit, "Problem showing link form.", "Problem with close."},
        {HtmlLinkDialog::EditImage, "Problem showing image link form.", "Problem with close."},
    };
    // Each message is the dialog's own sentence, a carriage return and this error text.
    const QString gone = QStringLiteral("\rObject variable or With block variable not set");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        // Forgets the messages of the step before, so the full list can be compared with exactly
        // one expected entry.
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        // Without an editor the opening itself fails, and the user must be told instead of the
        // program crashing.
        richtext::ShowLinkForm(c.form, nullptr, 1);
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{QString::fromLatin1(c.opening) + gone});
        EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbCritical);

        // Made on the heap so that it can be deleted while the dialog still exists.
        auto* editor = new RichTextEdit;
        // The text holds one link and one picture, so number 1 is valid for Edit as well as for
        // EditImage.
        html.qzImportHtmlFromMemory(editor,
                                    QStringLiteral("<a href=\"u\">L</a> x<img src=\"file://///srv/a.png\" border=\"0\">"));
        HtmlLinkDialog dlg(c.form, editor, 1, nullptr);
        // An email name and a display text are filled in so that the boxes are not empty; the
        // failure then comes from the missing editor and not from a refused entry.
        dlg.setFirstText(QStringLiteral("someone@example.org"));
        dlg.setSecondText(QStringLiteral("Text"));
        delete editor;
        qztest::dialogs().clear();
        // An answer is queued just where a box is due, since one left over would make the final
        // check fail.
        if (c.confirming)
            qztest::dialogs().expectMsgBox();
        dlg.confirmButton()->click();
        EXPECT_EQ(qztest::dialogs().messages(),
                  c.confirming ? QStringList{QString::fromLatin1(c.confirming) + gone} : QStringList());
        // Deleting is tried on the Edit form. Its message follows the one from confirming, which
        // is why the last entry is read.
        if (c.form == HtmlLinkDialog::Edit) {
            qztest::dialogs().expectMsgBox();
            dlg.deleteButton()->click();
            EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Problem with delete.") + gone);
        }
    }
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}

TEST_F(LinkDialogs, WordsOpenTheirDialogsAndTheWaitWindowShows) {
    // Must come before the click below, which reaches the dialog by its word.
    richtext::RegisterLinkDialogs();
    QString seen;
    // The click blocks in the modal dialog, so the timer is set beforehand and runs in that
    // dialog's event loop. It notes the name and rejects the dialog, which lets the click return.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = d->objectName();
            d->reject();
        }
    });
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("INSLINKBUTTON"));
    EXPECT_EQ(seen, QStringLiteral("frmHtmlLinkNewButLink"));
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("see here")); // cancelled: unchanged

    frmHtmlWait::ShowHtmlWait(&tx, 6, 1);
    // Showing the window returns at once, and the test goes on while it is up. The pointer must
    // not be used after UnloadHtmlWait, when Current() gives null.
    frmHtmlWait* wait = frmHtmlWait::Current();
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->windowTitle(), QStringLiteral("Processing"));
    EXPECT_EQ(wait->Label1->text(), QStringLiteral("Parsing Embedded Links ... Please Wait"));
    EXPECT_EQ(wait->windowModality(), Qt::ApplicationModal);
    frmHtmlWait::UpdateHtmlProgress(3);
    // The static call reaches the window through the current instance, so callers need no pointer
    // to it.
    EXPECT_EQ(wait->ProgressBar1->value(), 3);
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    EXPECT_TRUE(wait->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmHtmlWait.png")));
    frmHtmlWait::UnloadHtmlWait();
    EXPECT_EQ(frmHtmlWait::Current(), nullptr);
}

} // namespace
