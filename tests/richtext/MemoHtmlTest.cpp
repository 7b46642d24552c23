// Memo text as stored and as edited: reading stored HTML into link fields, storing them
// back, the progress window, link field numbering and protection, the sanitiser on
// what is stored, pictures of image links and page documents.
#include "core/CHtml.h"
#include "core/frmHtmlWait.h"
#include "grid/CellPictures.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a fresh fixture for each test, so link field numbers, undo steps and text
// start empty every time.
class MemoHtml : public ::testing::Test {
protected:
    MemoHtml() { tx.resize(500, 300); }
    void type(const QString& text) {
        // Each character goes as its own key press with key code 0, so the editor has only the
        // event's text to go by. Sent events are handled before sendEvent returns, so the text is
        // in the editor when this loop ends.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&tx, &press);
        }
    }
    QTextCharFormat formatOf(int field) {
        int start = 0, end = 0;
        tx.FieldRange(field, start, end);
        QTextCursor c(tx.document());
        // QTextCursor::charFormat gives the format of the character before the cursor. Position
        // start + 1 therefore reads the field's first character; start itself would read the text
        // in front of the field.
        c.setPosition(start + 1);
        return c.charFormat();
    }
    QString roundTrip(const QString& stored) {
        html.qzImportHtmlFromMemory(&tx, stored);
        return html.qzExtractHtmlFromTx(&tx);
    }
    RichTextEdit tx;
    CHtml html;
};

TEST_F(MemoHtml, LinksReadAsFieldsAndStoreBackVerbatim) {
    // One link of each sort: an anchor that shows less than its markup (Go), and a template word
    // whose markup is also what it shows.
    const QString stored = QStringLiteral("Hello <A HREF=\"http://x.org\">Go</A> and ««Name»»");
    html.qzImportHtmlFromMemory(&tx, stored);
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("Hello Go and ««Name»»"));
    ASSERT_EQ(tx.FieldNumbers(), (QVector<int>{1, 2}));
    EXPECT_EQ(tx.FieldTag(1), QStringLiteral("<A HREF=\"http://x.org\">Go</A>"));
    EXPECT_EQ(tx.FieldTag(2), QStringLiteral("««Name»»"));
    // An anchor is shown blue and underlined, while a template word keeps the look of the text
    // around it.
    EXPECT_EQ(formatOf(1).foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(formatOf(1).fontUnderline());
    EXPECT_NE(formatOf(2).foreground().color(), QColor(0, 0, 255));
    EXPECT_FALSE(formatOf(2).fontUnderline());
    // Loading is not an edit: the user must not be able to undo the memo back to what was there
    // before.
    EXPECT_EQ(tx.UndoState(), 0);
    // The upper-case A HREF comes back as it was stored, the same markup that the field tag holds.
    EXPECT_EQ(html.qzExtractHtmlFromTx(&tx), stored);
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("Hello Go and ««Name»»")); // fields show their content again
    EXPECT_EQ(tx.SelStart(), 0);
}

TEST_F(MemoHtml, StoredTextRoundTrips) {
    struct Case {
        const char* stored;
        const char* shown; // plain text in the editor
        int fields; // link fields made
        const char* back; // stored again; null: as read
    };
    // A null last column means the text must come back unchanged. In the first row «P» and the
    // form become the two fields, and the open anchor is closed just before the form when stored.
    // In the last row \xEF\xBF\xBC is the UTF-8 form of U+FFFC, the character a QTextDocument
    // holds for an image; the z after it is the text of the one field, whose javascript address is
    // gone from the stored markup.
    const Case cases[] = {
        // an anchor without its end tag stays HTML, later kinds are still parsed
        {"«P» <a href=\"x\">open <form action=\"y\"><input type=\"submit\" value=\"Go\" name=\"B1\"></form>",
         "«P» open <input type=\"submit\" value=\"Go\" name=\"B1\">", 2,
         "«P» <a href=\"x\">open </a><form action=\"y\"><input type=\"submit\" value=\"Go\" name=\"B1\"></form>"},
        {"<a href=\"x\">A</a><a href=\"x\">A</a>", "AA", 2, nullptr},
        // a link inside another link's markup stays in it and gets no field
        {"«see <a href=\"x\">y</a>»", "«see <a href=\"x\">y</a>»", 1, nullptr},
        {"a &lt; b<BR>x&lt;y", "a < b\nx<y", 0, nullptr},
        {"Tab&#09;here&nbsp;&nbsp;two", "Tab\there  two", 0, nullptr},
        {"<b>bold</b> &amp; «Name»", "bold & «Name»", 1, nullptr},
        {"safe<img src=x onerror=y><a href=\"javascript:y\">z</a>", "safe\xEF\xBF\xBCz", 1,
         "safe<img src=\"x\"><a>z</a>"},
    };
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        html.qzImportHtmlFromMemory(&tx, stored);
        EXPECT_EQ(tx.toPlainText(), QString::fromUtf8(c.shown)) << c.stored;
        EXPECT_EQ(tx.FieldNumbers().size(), c.fields) << c.stored;
        const QString back = html.qzExtractHtmlFromTx(&tx);
        // Rows with an own result compare with that, since reading already changed their markup;
        // the others compare with the input.
        EXPECT_EQ(back, c.back ? QString::fromUtf8(c.back) : stored) << c.stored;
        if (c.back)
            continue;
        // what was stored reads back the same
        html.qzImportHtmlFromMemory(&tx, back);
        // A second read and store must not change the text further, or a memo would drift each
        // time it is opened and saved.
        EXPECT_EQ(html.qzExtractHtmlFromTx(&tx), back) << c.stored;
    }
}

TEST_F(MemoHtml, TypedMarkupIsStoredLiveOnlyWhereSafe) {
    // Five kinds of input in one text: plain formatting, a script, an image with an event
    // attribute, a javascript link, and less-than signs that begin no tag.
    type(QStringLiteral("<b>bold</b> <script>x</script><img src=x onerror=y><a href=\"javascript:y\">z</a> a < b x<y"));
    const QString stored = html.qzExtractHtmlFromTx(&tx);
    // The script goes with its content, the image and the anchor lose the offending attribute but
    // stay, and the loose signs become &lt; so that they read back as text.
    EXPECT_EQ(stored, QStringLiteral("<b>bold</b> <img src=\"x\"><a>z</a> a &lt; b x&lt;y"));
    html.qzImportHtmlFromMemory(&tx, stored);
    QTextCursor c(tx.document());
    // Position 2 reads the format of the o in bold, which shows that the typed tag has become real
    // formatting.
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(tx.toPlainText().endsWith(QStringLiteral("z a < b x<y")));
}

TEST_F(MemoHtml, ProgressWindowOnlyForMoreThanTwoLinks) {
    // The record is shared and its count grows over all tests of the run, so the checks compare
    // with the count before. The reference stays bound to the record and shows later values
    // without asking again.
    frmHtmlWait::Shown& shown = frmHtmlWait::LastShown();
    const int before = shown.count;
    html.qzImportHtmlFromMemory(&tx, QStringLiteral("«a» «b»"));
    EXPECT_EQ(shown.count, before);
    html.qzExtractHtmlFromTx(&tx);
    EXPECT_EQ(shown.count, before);
    html.qzImportHtmlFromMemory(&tx, QStringLiteral("«a» «b» «c»"));
    EXPECT_EQ(shown.count, before + 1);
    EXPECT_EQ(shown.min, 1);
    // Reading three links runs the progress from 1 to 3, one step for each link.
    EXPECT_EQ(shown.max, 3);
    html.qzExtractHtmlFromTx(&tx);
    EXPECT_EQ(shown.count, before + 2);
    // Storing the same three fields has a range up to 6, twice the number of fields.
    EXPECT_EQ(shown.max, 6);
    // Neither the window nor a read-only state may outlast the work, or the user could not go on
    // editing.
    EXPECT_EQ(frmHtmlWait::Current(), nullptr);
    EXPECT_FALSE(tx.isReadOnly());
}

TEST_F(MemoHtml, FieldsAreNumberedOnceProtectedAndNeverNested) {
    for (const char* code : {"«a»", "«b»", "«c»", "«d»", "«e»"}) {
        html.qzTxLinkInsertCurrent(&tx, QString::fromUtf8(code), QString::fromUtf8(code), false);
        // The space keeps neighbouring fields apart. The text becomes «a» «b» and so on, with
        // field 1 at positions 0 to 3.
        type(QStringLiteral(" "));
    }
    ASSERT_EQ(tx.FieldNumbers(), (QVector<int>{1, 2, 3, 4, 5}));
    // Two fields from the middle are deleted to see that the numbers of the others stay as they
    // are: «e» is still 5.
    tx.FieldDelete(3);
    tx.FieldDelete(4);
    const QStringList tags = html.CollectLinkTags(&tx);
    // The list is indexed by field number, so entry 0 is unused and the deleted 3 and 4 are empty
    // strings, which keeps «e» at index 5.
    EXPECT_EQ(tags, (QStringList{"", "«a»", "«b»", "", "", "«e»"}));
    // The next number follows the highest one in use, 5, and does not fill the gaps at 3 and 4.
    EXPECT_EQ(html.qzTxtLinkFindNew(&tx), 6);
    EXPECT_EQ(html.qzTxtLinkFindTag(&tx, 3, false), QString());
    EXPECT_EQ(html.CountLinkFields(&tx), 3);

    // typing or deleting inside a field changes nothing
    const QString text = tx.toPlainText();
    // Position 1 lies between « and a, inside field 1; both the typed x and the Backspace after it
    // must be refused.
    tx.setSelStart(1);
    type(QStringLiteral("x"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&tx, &back);
    tx.setSelStart(3); // after the first field: Backspace would cut into it
    QApplication::sendEvent(&tx, &back);
    EXPECT_EQ(tx.toPlainText(), text);

    // a link inserted inside a field lands after it
    tx.setSelStart(1);
    html.qzTxLinkInsertCurrent(&tx, QStringLiteral("<a href=\"u\">L</a>"), QStringLiteral("L"), true);
    // The insert was asked for at position 1 but L stands after the closing », in front of the
    // space, and field 1 keeps its whole text.
    EXPECT_TRUE(tx.toPlainText().startsWith(QStringLiteral("«a»L ")));
    EXPECT_EQ(tx.FieldText(1), QStringLiteral("«a»"));
}

TEST_F(MemoHtml, TemplateWordAndReadOnlyDelete) {
    // The lower-case word undo is inserted as a link field with that word as its tag and text; it
    // does not run a command.
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("undo"));
    ASSERT_EQ(tx.FieldNumbers().size(), 1);
    EXPECT_EQ(tx.FieldTag(1), QStringLiteral("undo"));
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("undo"));
    tx.setEditMode(1);
    tx.setSelStart(0);
    // A length of -1 selects to the end of the text, so the delete below has something to remove
    // if the edit mode did not stop it.
    tx.setSelLength(-1);
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("DELETE"));
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("undo"));
}

TEST_F(MemoHtml, ImageLinksShowTheirPictureAndPageDocumentsLoad) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    // The size of 4 by 4 is how the checks below tell this picture from a substitute.
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    // The loader is set on the class and so applies to every editor. It is taken away again below
    // to keep it from reaching other tests.
    RichTextEdit::setPictureLoader([](const QByteArray& b) { return modMain::LoadPictureFromBytes(b); });
    const QString link = QStringLiteral("<img src=\"file://///%1\" border=\"0\">").arg(picture);
    html.qzImportHtmlFromMemory(&tx, QStringLiteral("x") + link);
    // An image link is shown as a picture and gets no link field, unlike an anchor.
    EXPECT_TRUE(tx.FieldNumbers().isEmpty());
    const auto shown = [&](const QString& name) {
        return tx.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size();
    };
    EXPECT_EQ(shown(QStringLiteral("file://///") + picture), QSize(4, 4));
    EXPECT_NE(shown(QStringLiteral("file://///") + dir.path()), QSize(4, 4)); // a folder: an empty frame
    EXPECT_EQ(html.qzExtractHtmlFromTx(&tx), QStringLiteral("x") + link);
    RichTextEdit::setPictureLoader({});

    const QByteArray page = richtext::WritePageDocument(QStringLiteral("<p>On the page</p>"), {});
    // The import tells a page document by how its bytes begin, so this must hold before the next
    // step means anything.
    ASSERT_TRUE(page.startsWith(QByteArray("\x20\x03", 2)));
    html.qzImportHtmlFromMemory(&tx, page);
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("On the page"));
    // Bytes without that beginning are taken as text, even when they are just two digits.
    html.qzImportHtmlFromMemory(&tx, QByteArray("32"));
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("32"));
}

TEST(NewLinks, MarkupOfTheDialogsBoxes) {
    struct Case {
        const char* key;
        const char* first;
        const char* second;
        const char* markup; // empty: refused with the message in shown
        const char* shown;
    };
    const Case cases[] = {
        {"INSLINK", "\"http://x.org\"", "X", "<a href=\"http://x.org\">X</a>", "X"},
        {"INSLINK", "\"", "X", "<a href=\"\">X</a>", "X"},
        {"INSLINK", "http://x.org/\" onclick=\"y", "X", "<a href=\"http://x.org/&quot; onclick=&quot;y\">X</a>", "X"},
        {"INSLINK", "javascript:alert(1)", "X", "", "Please enter an URL."},
        {"INSLINK", " ", "X", "", "Please enter an URL."},
        {"INSLINK", "page.htm", " ", "", "Please enter some display text."},
        {"INSLINKEMAIL", "bob@x.org", "Bob", "<a href=\"mailto:bob@x.org\">Bob</a>", "Bob"},
        {"INSLINKEMAIL", "mailto:bob@x.org", "Bob", "<a href=\"mailto:bob@x.org\">Bob</a>", "Bob"},
        {"INSLINKEMAIL", "mailto:", "Bob", "", "Please enter an email name."},
        {"INSLINKEMAIL", "javascript:x", "Bob", "", "Please enter an email name."},
        {"INSLINKEMAIL", "bob@x.org", "", "", "Please enter a display name."},
        {"INSLINKBUTTON", "http://", "Go", "", "Please enter an URL."},
        {"INSLINKBUTTON", "http://x.org", "Go",
         "<form action=\"http://x.org\"><input type=\"submit\" value=\"Go\" name=\"B1\"></form>",
         "<input type=\"submit\" value=\"Go\" name=\"B1\">"},
        {"INSLINKDLBUT", "/download/samplefile.chm", "Go", "", "Please enter an URL."},
        {"INSLINKDLBUT", "/f.zip", "", "", "Please enter some text to place on the button."},
        {"INSLINKDLBUT", "/f.zip", "Download Now",
         "<form action=\"/f.zip\" method=\"get\" ENCTYPE=\"application/x-www-form-urlencoded\"><p><input "
         "type=\"submit\" name=\"submit\" value=\"Download Now\"></p></form>",
         "<p><input type=\"submit\" name=\"submit\" value=\"Download Now\"></p>"},
        {"INSLINKIMGLNK", "\"srv/p.png\"", "", "<img src=\"file://///srv/p.png\" border=\"0\">",
         "Image Shows On Reload"},
        {"INSLINKIMGLNK", "http://www.example.com/picture.gif", "", "",
         "Please enter the name and url of a graphic image."},
    };
    for (const Case& c : cases) {
        // The key picks the kind of link, and no editor is needed. On refusal the markup is empty
        // and the message takes the place of the shown text, so a caller must look at the markup
        // first.
        const CHtml::NewLink l =
            CHtml::NewLinkMarkup(QString::fromUtf8(c.key), QString::fromUtf8(c.first), QString::fromUtf8(c.second));
        EXPECT_EQ(l.markup, QString::fromUtf8(c.markup)) << c.key << " " << c.first;
        EXPECT_EQ(l.shown, QString::fromUtf8(c.shown)) << c.key << " " << c.first;
    }
}

} // namespace
