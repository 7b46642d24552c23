/*
 * Turns stored memo HTML into editor content with link fields, and back. On import each link or
 * template code is cut out into a tag list and a numbered placeholder takes its place; once the
 * editor has loaded the HTML, the placeholders become fields. On export the fields are written as
 * placeholders again and the tags are put back in their place. The number ties everything
 * together: it is the field's number and the index into the tag, target and content lists, whose
 * element 0 stays empty. The remaining methods insert, find and reset fields and build markup for
 * new links.
 */
#include "core/CHtml.h"

#include "core/frmHtmlWait.h"
#include "platform/widgets/common/HtmlSafe.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// The opening quote of the address is part of this text, and its closing quote begins kImageEnd.
const QString kImageStart = QStringLiteral("<img src=\"file://///");
const QString kImageEnd = QStringLiteral("\" border=\"0\">");
const QString kLinkMark = QStringLiteral("_L_I_N_K_");
const QString kMarkerMark = QStringLiteral("_M_A_R_K_E_R_");
const QString kImageShown = QStringLiteral("Image Shows On Reload");
const QString kSamplePicture = QStringLiteral("http://www.example.com/picture.gif");
constexpr int kMaxLinksPerKind = 999;
// A private use character, so it is not expected in real text.
const QChar kTabMark(0xE009);

// 1-based position of what in text at or after position from (1-based), ignoring case; 0 when absent.
qsizetype posOf(const QString& text, const QString& what, qsizetype from) {
    if (from < 1)
        from = 1;
    const qsizetype i = text.indexOf(what, from - 1, Qt::CaseInsensitive);
    return i < 0 ? 0 : i + 1;
}

// Characters from..to (1-based, inclusive); empty when to < from.
QString chars(const QString& text, qsizetype from, qsizetype to) {
    return to < from ? QString() : text.mid(from - 1, to - from + 1);
}

// While a conversion runs the editor takes no input and shows nothing half done.
class Conversion {
public:
    // The editor's own settings are saved here and given back by the destructor, so every return
    // path of a conversion restores them.
    explicit Conversion(RichTextEdit* tx) : m_tx(tx), m_readOnly(tx->isReadOnly()), m_updates(tx->updatesEnabled()) {
        m_tx->setReadOnly(true);
        m_tx->setUpdatesEnabled(false);
    }
    ~Conversion() {
        if (m_waiting) {
            frmHtmlWait::UnloadHtmlWait();
            QApplication::processEvents();
        }
        m_tx->setReadOnly(m_readOnly);
        m_tx->setUpdatesEnabled(m_updates);
        // The conversion leaves no current field and puts the cursor at the start with nothing
        // selected, wherever the user was before.
        m_tx->setFieldCurrent(0);
        m_tx->setSelStart(0);
        m_tx->setSelLength(0);
        m_tx->viewport()->update();
    }
    void progress(int max) {
        frmHtmlWait::ShowHtmlWait(m_tx->window(), max, 1);
        m_waiting = true;
    }
    void step() {
        // Without a call of progress() there is no wait window, and steps do nothing.
        if (!m_waiting)
            return;
        frmHtmlWait::UpdateHtmlProgress(++m_step);
        // Pending events run, but not so often that they cost more than the work.
        if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= 50) {
            // The timer is invalid until its first start, so the first step runs the events at
            // once and lets the wait window paint.
            QApplication::processEvents();
            m_sinceEvents.start();
        }
    }

private:
    RichTextEdit* m_tx;
    bool m_readOnly;
    bool m_updates;
    bool m_waiting = false;
    int m_step = 0;
    QElapsedTimer m_sinceEvents;
};

// Links of one kind replaced by placeholders, numbered on from the lists' size. The
// text is read once; a link found inside another link's markup stays in that markup.
void parseLinksOfKind(const CHtml& html, QString& text, const QString& start, const QString& end, QStringList& tags,
                      QStringList& targets, QStringList& contents) {
    // out collects the new text and pos marks how far the old one is used up. With empty lists, 'a
    // <a href="x">y</a> b' becomes 'a _L_I_N_K_1_M_A_R_K_E_R_ b', and the whole link goes into
    // tags[1].
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (int taken = 0; taken < kMaxLinksPerKind; ++taken) {
        const qsizetype a = text.indexOf(start, pos, Qt::CaseInsensitive);
        if (a < 0)
            break;
        // The first end after the start closes the link. When there is none, the rest stays as
        // plain text.
        const qsizetype e = text.indexOf(end, a, Qt::CaseInsensitive);
        if (e < 0)
            break;
        QString tag = text.mid(a, e + end.size() - a);
        // Links of earlier passes inside this one: their markup goes back into the tag,
        // and they get no field.
        if (tag.contains(kLinkMark)) {
            for (int i = 1; i < tags.size(); ++i)
                if (!tags.at(i).isEmpty() && tag.contains(CHtml::LinkPlaceholder(i))) {
                    tag.replace(CHtml::LinkPlaceholder(i), tags.at(i));
                    // The entry is emptied, not removed, because removing it would shift the
                    // numbers of all later links. An empty tag later means that no field is made.
                    tags[i].clear();
                }
        }
        tags << tag;
        targets << html.qzPrepareParseLink(tag, start);
        contents << html.qzPrepareParseContent(tag);
        out += QStringView(text).mid(pos, a - pos);
        // The three lists grow together, so the index just added is the link's number in each of
        // them.
        out += CHtml::LinkPlaceholder(int(tags.size() - 1));
        pos = e + end.size();
    }
    // A link taken moves pos past its end, so 0 means that none was found and the text can stay as
    // it is.
    if (pos == 0)
        return;
    out += QStringView(text).mid(pos);
    text = out;
}

// A zero-width space standing in a field that has no content to show; export takes it as equal to
// empty content.
const QChar kEmptyFieldMark(0x200B);

// Tags by field number; element 0 and numbers without a tagged field empty.
QStringList tagList(const QVector<RichTextEdit::FieldInfo>& fields) {
    QStringList tags{QString()};
    for (const RichTextEdit::FieldInfo& f : fields) {
        if (f.tag.isEmpty())
            continue;
        // Field numbers may have gaps: fields 1 and 3 give a list of four elements with element 2
        // empty.
        if (tags.size() <= f.number)
            tags.resize(f.number + 1);
        tags[f.number] = f.tag;
    }
    return tags;
}

// 0xAB is the opening guillemet, so both the single and the double template code match.
bool isTemplate(const QString& tag) { return tag.startsWith(QChar(0xAB)); }

// Each placeholder of a tag in the document becomes its link field; one pass over the text.
void insertLinksByMatch(RichTextEdit* tx, const QStringList& tags, const QStringList& contents, Conversion& conv) {
    const int n = int(tags.size()) - 1;
    if (n > 2)
        conv.progress(n);
    // The positions in this copy stay right while tabs are put in, because each mark is swapped
    // for exactly one character.
    const QString raw = tx->document()->toRawText();
    QTextCursor tabs(tx->document());
    tabs.beginEditBlock();
    // The search stops after position 0 by hand, since a start of -1 would make lastIndexOf begin
    // again at the end of the text.
    for (qsizetype at = raw.lastIndexOf(kTabMark); at >= 0; at = at > 0 ? raw.lastIndexOf(kTabMark, at - 1) : -1) {
        QTextCursor c(tx->document());
        c.setPosition(int(at));
        c.setPosition(int(at) + 1, QTextCursor::KeepAnchor);
        c.insertText(QStringLiteral("\t"));
    }
    tabs.endEditBlock();
    if (n <= 0)
        return;
    struct Hit {
        qsizetype pos;
        qsizetype length;
        int n;
    };
    QVector<Hit> hits;
    QVector<bool> seen(n + 1, false);
    for (qsizetype at = raw.indexOf(kLinkMark); at >= 0; at = raw.indexOf(kLinkMark, at + 1)) {
        qsizetype d = at + kLinkMark.size();
        int number = 0;
        // The limit on number keeps a long run of digits from overflowing the int.
        while (d < raw.size() && raw.at(d).isDigit() && number < 100000)
            number = number * 10 + raw.at(d++).digitValue();
        // Text that only resembles a placeholder stays as it is, and so does a second one with the
        // same number, because a number belongs to one field.
        if (number < 1 || number > n || seen[number] || QStringView(raw).mid(d, kMarkerMark.size()) != kMarkerMark)
            continue;
        seen[number] = true;
        // An empty tag belongs to a link that was put back into the markup of another one.
        if (!tags.at(number).isEmpty())
            hits.append({at, d + kMarkerMark.size() - at, number});
    }
    // One edit: the text is laid out once, not after every field.
    QTextCursor batch(tx->document());
    batch.beginEditBlock();
    // Working from the last hit to the first keeps the earlier positions right, as a field's
    // content is rarely as long as its placeholder.
    for (auto it = hits.crbegin(); it != hits.crend(); ++it) {
        const QString& tag = tags.at(it->n);
        tx->MakeField(int(it->pos), int(it->pos + it->length), contents.value(it->n), it->n,
                      isTemplate(tag) ? RichTextEdit::FieldWord : RichTextEdit::FieldLink, tag, !isTemplate(tag));
        conv.step();
    }
    batch.endEditBlock();
}

bool allowedScheme(const QString& address, bool mail) {
    static const QRegularExpression scheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch m = scheme.match(address);
    if (!m.hasMatch())
        return true; // relative
    const QString s = m.captured(1).toLower();
    if (mail)
        return s == QLatin1String("mailto");
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("ftp") ||
        s == QLatin1String("mailto");
}

QString unquoted(QString v) {
    // Each end is handled by itself, so a quote on one side alone is removed too.
    if (v.startsWith(QLatin1Char('"')))
        v.remove(0, 1);
    if (v.endsWith(QLatin1Char('"')))
        v.chop(1);
    return v;
}

} // namespace

// Parsing.

QString CHtml::qzPrepareParseGetLinkEndTag(const QString& strTag) const {
    // The tests are not exclusive and a later match replaces an earlier one. The double guillemet
    // has to be tested before the single one, which would match it as well.
    QString end;
    if (strTag.endsWith(QStringLiteral("</a>"), Qt::CaseInsensitive))
        end = QStringLiteral("</a>");
    if (strTag.startsWith(kImageStart, Qt::CaseInsensitive))
        end = kImageEnd;
    if (strTag.endsWith(QStringLiteral("</form>"), Qt::CaseInsensitive))
        end = QStringLiteral("</form>");
    if (strTag.endsWith(QStringLiteral("»»")))
        end = QStringLiteral("»»");
    else if (strTag.endsWith(QStringLiteral("»")))
        end = QStringLiteral("»");
    return end;
}

QString CHtml::qzPrepareParseGetLinkStartTag(const QString& strEndTag) const {
    // The exact comparison is enough because the end tags come from qzPrepareParseGetLinkEndTag,
    // which returns its own spelling and not the one in the text.
    if (strEndTag == QLatin1String("</a>"))
        return QStringLiteral("<a href=");
    if (strEndTag == QLatin1String("</form>"))
        return QStringLiteral("<form");
    if (strEndTag == QStringLiteral("»»"))
        return QStringLiteral("««");
    if (strEndTag == QStringLiteral("»"))
        return QStringLiteral("«");
    if (strEndTag == kImageEnd)
        return kImageStart;
    return QString();
}

QString CHtml::qzPrepareParseLink(const QString& strTag, const QString& strTagStart) const {
    // s is the 1-based position right after the start tag. For '<a href="x.htm">Go</a>' it is 9
    // and the closing quote is at 15, so the result is '"x.htm"' with its quotes. For '««Name»»'
    // it runs from 3 to 6 and gives 'Name'. A missing end leaves e below s and gives an empty
    // text.
    const qsizetype s = strTagStart.size() + 1;
    qsizetype e = 0;
    if (strTag.startsWith(QStringLiteral("««")))
        e = posOf(strTag, QStringLiteral("»»"), s) - 1;
    else if (strTag.startsWith(QStringLiteral("«")))
        e = posOf(strTag, QStringLiteral("»"), s) - 1;
    else if (strTag.startsWith(QLatin1Char('<')))
        e = posOf(strTag, QStringLiteral("\">"), s);
    return e < s ? QString() : chars(strTag, s, e);
}

QString CHtml::qzPrepareParseContent(const QString& strTag) const {
    // A double code also starts with a single guillemet, so both flags are true for it and the
    // double case has to be asked first below.
    const bool doubleCode = strTag.startsWith(QStringLiteral("««"));
    const bool code = strTag.startsWith(QStringLiteral("«"));
    // For markup s is the '>' that closes the opening tag, for a template code the code's first
    // character.
    const qsizetype s = code ? 1 : posOf(strTag, QStringLiteral(">"), 1);
    const QString end = qzPrepareParseGetLinkEndTag(strTag);
    const qsizetype p = end.isEmpty() ? 0 : posOf(strTag, end, s);
    if (s <= 0 || s >= p)
        return QString();
    // Template codes show themselves, delimiters included: '«A»' is returned whole. For '<a
    // href="x.htm">Go</a>' s is 16 and p is 19, so characters 17 and 18, 'Go', are returned.
    if (doubleCode)
        return chars(strTag, s, p + 1);
    if (code)
        return chars(strTag, s, p);
    return chars(strTag, s + 1, p - 1);
}

QString CHtml::LinkTarget(const QString& strTag) const {
    QString target = qzPrepareParseLink(strTag, qzPrepareParseGetLinkStartTag(qzPrepareParseGetLinkEndTag(strTag)));
    // A single character is left alone, so a lone quote is not reduced to nothing.
    return target.size() > 1 ? unquoted(target) : target;
}

QString CHtml::LinkPlaceholder(int n) { return kLinkMark + QString::number(n) + kMarkerMark; }

QString CHtml::qzPrepareMemoReplaceMatch(const QString& strContent, const QStringList& arrTags) const {
    // One pass over the placeholders.
    QString out;
    // last is the position behind the latest placeholder replaced; the text between it and the
    // next one is copied unchanged.
    qsizetype last = 0;
    for (qsizetype at = strContent.indexOf(kLinkMark); at >= 0; at = strContent.indexOf(kLinkMark, at + 1)) {
        qsizetype d = at + kLinkMark.size();
        int n = 0;
        while (d < strContent.size() && strContent.at(d).isDigit() && n < 100000)
            n = n * 10 + strContent.at(d++).digitValue();
        // A number without a tag leaves its placeholder in the text, and the search goes on behind
        // it.
        if (n < 1 || n >= arrTags.size() || arrTags.at(n).isEmpty() ||
            QStringView(strContent).mid(d, kMarkerMark.size()) != kMarkerMark)
            continue;
        if (out.isEmpty())
            out.reserve(strContent.size() + strContent.size() / 4);
        out += QStringView(strContent).mid(last, at - last);
        out += arrTags.at(n);
        last = d + kMarkerMark.size();
        // The loop adds one, so the search continues exactly at last. The tags go into out and are
        // not searched, so placeholder text within a tag is not replaced.
        at = last - 1;
    }
    if (last == 0)
        return strContent;
    out += QStringView(strContent).mid(last);
    return out;
}

void CHtml::PrepareMemoForEdit(int format, QString& text, QStringList& tags, QStringList& targets,
                               QStringList& contents) const {
    // Element 0 is filled with an empty text so that the first link gets number 1.
    tags = targets = contents = QStringList{QString()};
    if (format != 4)
        return;
    text = QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>");
    // The order of the four passes matters. Forms come after links, so that a link inside a form
    // is folded back into the form's tag. Double guillemets come before single ones, which would
    // otherwise match half of a double code.
    parseLinksOfKind(*this, text, QStringLiteral("<a href="), QStringLiteral("</a>"), tags, targets, contents);
    parseLinksOfKind(*this, text, QStringLiteral("<form"), QStringLiteral("</form>"), tags, targets, contents);
    parseLinksOfKind(*this, text, QStringLiteral("««"), QStringLiteral("»»"), tags, targets, contents);
    parseLinksOfKind(*this, text, QStringLiteral("«"), QStringLiteral("»"), tags, targets, contents);
}

QString CHtml::PrepareMemoForWriting(const QString& exported, const QStringList& tags, int format) const {
    if (format != 4)
        return exported;
    QString text = exported;
    // These replacements run while the links are still placeholders, so they cannot alter the
    // stored markup of a link. The tab's "&#09;" is the form that the import looks for.
    text.replace(QStringLiteral("&laquo;"), QStringLiteral("«"))
        .replace(QStringLiteral("&raquo;"), QStringLiteral("»"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("\t"), QStringLiteral("&#09;"))
        .replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"))
        .replace(QStringLiteral("<br>"), QStringLiteral("<BR>"));
    // The link look is the editor's, not the link's.
    text.replace(QStringLiteral(" color=\"#0000FF\"><u>_L_I_N_K"), QStringLiteral(">_L_I_N_K"))
        .replace(QStringLiteral("_M_A_R_K_E_R_</u>"), QStringLiteral("_M_A_R_K_E_R_"));
    // With colour and underline gone, a field that had no other font setting is left in an empty
    // font element: '<font>_L_I_N_K_1_M_A_R_K_E_R_</font>' becomes the placeholder alone.
    static const QRegularExpression bareFont(QStringLiteral("<font>(_L_I_N_K_\\d+_M_A_R_K_E_R_)</font>"));
    text.replace(bareFont, QStringLiteral("\\1"));
    text = qzPrepareMemoReplaceMatch(text, tags);
    if (const qsizetype b = text.indexOf(QStringLiteral("<body bgcolor="), 0, Qt::CaseInsensitive); b >= 0) {
        // 14 is the length of '<body bgcolor='. Only what stands between the body tags is kept,
        // since the import wraps the text in a body of its own.
        const qsizetype g = text.indexOf(QLatin1Char('>'), b + 14);
        const qsizetype h = text.indexOf(QStringLiteral("</body>"), 0, Qt::CaseInsensitive);
        if (g >= 0 && h >= 0)
            text = text.mid(g + 1, h - g - 1);
    }
    if (text.startsWith(QStringLiteral("\r\n")))
        text.remove(0, 2);
    // Sanitizing comes last so that it also covers the tags just put back.
    return widgets::sanitizedHtml(text);
}

// Conversions.

void CHtml::qzImportHtmlFromMemory(RichTextEdit* tx, const QVariant& varHtml) const {
    if (!tx)
        return;
    Conversion conv(tx);
    const bool bytes = varHtml.typeId() == QMetaType::QByteArray;
    const QByteArray data = bytes ? varHtml.toByteArray() : QByteArray();
    // Bytes starting with 0x20 0x03 are a page document: it has its own parser, and its HTML is
    // loaded without making link fields. Other bytes are read as UTF-8 text.
    if (bytes && data.size() >= 2 && data.at(0) == 0x20 && data.at(1) == 0x03) {
        QString html;
        QList<richtext::PageObject> objects;
        richtext::ParsePageDocument(data, html, objects);
        tx->LoadHtml(html);
        return;
    }
    QString text = bytes ? QString::fromUtf8(data) : varHtml.toString();
    QStringList tags, targets, contents;
    PrepareMemoForEdit(4, text, tags, targets, contents);
    // HTML reading folds tabs into blanks: they stand in as a mark until the fields are made.
    text.replace(QStringLiteral("&#09;"), QString(kTabMark));
    // The callback holds tags, contents and conv by reference, so it has to run before this method
    // returns. Fields can be made only once the placeholders are in the document.
    tx->LoadHtml(text, [&] { insertLinksByMatch(tx, tags, contents, conv); });
}

QString CHtml::qzExtractHtmlFromTx(RichTextEdit* tx) const {
    if (!tx)
        return QString();
    Conversion conv(tx);
    // This list is taken before the export; its positions and tags serve to restore the fields
    // afterwards.
    const QVector<RichTextEdit::FieldInfo> fields = tx->Fields();
    const QStringList tags = tagList(fields);
    const int tagged = int(std::count_if(tags.begin(), tags.end(), [](const QString& t) { return !t.isEmpty(); }));
    // Two steps are planned for each tagged field, one before the export and one after. Two links
    // give 4 and show no wait window, three give 6 and do.
    if (2 * tagged > 4)
        conv.progress(2 * tagged);
    for (int i = 0; i < tagged; ++i)
        conv.step();
    // The export asks for each field's text by number and gets the placeholder, which
    // PrepareMemoForWriting then exchanges for the tag.
    const QString text =
        PrepareMemoForWriting(tx->ExportHtml([](int field) { return LinkPlaceholder(field); }), tags, 4);
    // Every field shows its content again; from the end, so that the places found stay.
    QTextCursor batch(tx->document());
    batch.beginEditBlock();
    for (auto it = fields.crbegin(); it != fields.crend(); ++it) {
        conv.step();
        const QString content = qzPrepareParseContent(it->tag);
        // Only a field whose text differs from its content is made again, so a field that already
        // shows the right text causes no edit.
        if (it->text != content && !(content.isEmpty() && it->text == QString(kEmptyFieldMark)))
            tx->MakeField(it->start, it->end, content, it->number, it->kind, it->tag, false);
    }
    batch.endEditBlock();
    return text;
}

QString CHtml::qzExtractPlainTextFromTx(RichTextEdit* tx) const {
    // The zero-width spaces of empty fields are the editor's aid and do not belong in the text.
    return tx ? tx->toPlainText().remove(QChar(0x200B)) : QString();
}

QString CHtml::qzExtractRtfFromTx(RichTextEdit* tx) const {
    // Latin-1 maps every byte to one character, so the RTF comes through unchanged.
    return tx ? QString::fromLatin1(tx->ExportRtf()) : QString();
}

// Link fields.

void CHtml::qzTxLinkInsertCurrent(RichTextEdit* txCur, const QString& strTag, const QString& strContent,
                                  bool blnHtmlLink) const {
    if (!txCur)
        return;
    // Never inside another field: behind it.
    if (const int inside = txCur->FieldAtInputPos(); inside > 0) {
        int start = 0, end = 0;
        if (txCur->FieldRange(inside, start, end)) {
            QTextCursor c = txCur->textCursor();
            // Moving the cursor also drops the selection, so the new field replaces no text of the
            // old one.
            c.setPosition(end);
            txCur->setTextCursor(c);
        }
    }
    QTextCursor c = txCur->textCursor();
    // Selected text is replaced by the field. With nothing selected both positions are equal and
    // the field is inserted there.
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    const int number = txCur->NextFieldNumber();
    txCur->editAs(RichTextEdit::UndoTyping, [&] {
        // Words and template codes are no links; image links are.
        const bool link = blnHtmlLink || strTag.startsWith(kImageStart, Qt::CaseInsensitive);
        txCur->MakeField(start, end, strContent, number, link ? RichTextEdit::FieldLink : RichTextEdit::FieldWord,
                         strTag, blnHtmlLink, true);
    });
}

void CHtml::qzResetOneHtmlField(RichTextEdit* txCur, int n) const {
    // The lookup also makes field n the current one. It returns an empty text for a null editor or
    // an unknown field, and the test below then skips the change.
    const QString tag = qzTxtLinkFindTag(txCur, n, false);
    int start = 0, end = 0;
    if (txCur && txCur->FieldRange(n, start, end))
        txCur->SetFieldText(n, qzPrepareParseContent(tag));
}

QString CHtml::qzTxtLinkFindTag(RichTextEdit* txCur, int n, bool blnAlterField) const {
    int start = 0, end = 0;
    if (!txCur || !txCur->FieldRange(n, start, end))
        return QString();
    txCur->setFieldCurrent(n);
    // On request the field shows its placeholder in place of its content until it is reset, for
    // which qzResetOneHtmlField can be used.
    if (blnAlterField)
        txCur->SetFieldText(n, LinkPlaceholder(n));
    return txCur->FieldTag(n);
}

int CHtml::qzTxtLinkFindNew(RichTextEdit* txCur) const {
    if (!txCur)
        return 0;
    int highest = 0;
    for (const RichTextEdit::FieldInfo& f : txCur->Fields())
        highest = std::max(highest, f.number);
    // Gaps are not filled: fields 1 and 4 give 5. A text without fields gives 1.
    return highest + 1;
}

int CHtml::CountLinkFields(RichTextEdit* txCur) const {
    if (!txCur)
        return 0;
    const QVector<RichTextEdit::FieldInfo> fields = txCur->Fields();
    return int(std::count_if(fields.begin(), fields.end(), [](const auto& f) { return !f.tag.isEmpty(); }));
}

QStringList CHtml::CollectLinkTags(RichTextEdit* txCur) const {
    // Without an editor the list still has its element 0, as the code that counts tags by number
    // expects.
    return txCur ? tagList(txCur->Fields()) : QStringList{QString()};
}

// New links.

QString CHtml::QuotedAddress(const QString& address) {
    // Quotes already around the address are taken off first, so they are not escaped and doubled.
    // '"a<b"' comes out as '"a&lt;b"', and an address without quotes gets them. An ampersand is
    // left as it is, so entities already in the address survive.
    QString v = unquoted(address);
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

CHtml::NewLink CHtml::NewLinkMarkup(const QString& key, const QString& first, const QString& second) {
    NewLink out;
    // A refusal is told by the empty markup; shown then carries the message for the user instead
    // of the link's text.
    auto refuse = [&out](const char* message) {
        out.markup.clear();
        out.shown = QString::fromUtf8(message);
        return out;
    };
    const QString url = first.trimmed();
    if (key == QLatin1String("INSLINK") || key == QLatin1String("INSLINKBUTTON") ||
        key == QLatin1String("INSLINKDLBUT")) {
        // The preset is the text an input field starts with, so an address still equal to it
        // counts as not entered. A plain link has no preset.
        const QString preset = key == QLatin1String("INSLINKBUTTON") ? QStringLiteral("http://")
            : key == QLatin1String("INSLINKDLBUT")                   ? QStringLiteral("/download/samplefile.chm")
                                                                     : QString();
        if (url.isEmpty() || (!preset.isEmpty() && url == preset) || !allowedScheme(unquoted(url), false))
            return refuse("Please enter an URL.");
        if (second.trimmed().isEmpty())
            return refuse(key == QLatin1String("INSLINK") ? "Please enter some display text."
                                                          : "Please enter some text to place on the button.");
        const QString u = QuotedAddress(first);
        if (key == QLatin1String("INSLINK")) {
            out.markup = QStringLiteral("<a href=") + u + QLatin1Char('>') + second + QStringLiteral("</a>");
            out.shown = second;
        } else if (key == QLatin1String("INSLINKBUTTON")) {
            // The button becomes the form's content, so qzPrepareParseContent later gets the same
            // text back from the markup.
            out.shown = QStringLiteral("<input type=\"submit\" value=") + QuotedAddress(second) +
                QStringLiteral(" name=\"B1\">");
            out.markup = QStringLiteral("<form action=") + u + QLatin1Char('>') + out.shown + QStringLiteral("</form>");
        } else {
            out.shown = QStringLiteral("<p><input type=\"submit\" name=\"submit\" value=") + QuotedAddress(second) +
                QStringLiteral("></p>");
            out.markup = QStringLiteral("<form action=") + u +
                QStringLiteral(" method=\"get\" ENCTYPE=\"application/x-www-form-urlencoded\">") + out.shown +
                QStringLiteral("</form>");
        }
        return out;
    }
    if (key == QLatin1String("INSLINKEMAIL")) {
        if (url.isEmpty() || url == QLatin1String("mailto:") || !allowedScheme(unquoted(url), true))
            return refuse("Please enter an email name.");
        if (second.trimmed().isEmpty())
            return refuse("Please enter a display name.");
        // The scheme is added before quoting, so that it ends up inside the quotes.
        QString name = unquoted(first);
        if (!name.startsWith(QLatin1String("mailto:")))
            name.prepend(QLatin1String("mailto:"));
        out.markup =
            QStringLiteral("<a href=") + QuotedAddress(name) + QLatin1Char('>') + second + QStringLiteral("</a>");
        out.shown = second;
        return out;
    }
    if (key == QLatin1String("INSLINKIMGLNK")) {
        if (url.isEmpty() || url == kSamplePicture)
            return refuse("Please enter the name and url of a graphic image.");
        out.markup = kImageStart + QuotedAddress(url).mid(1) + QStringLiteral(" border=\"0\">");
        out.shown = kImageShown;
        // qzTxLinkInsertCurrent still makes a link field of it, because it recognises the image
        // start in the tag.
        out.htmlLink = false;
        return out;
    }
    // An unknown key gives neither markup nor a message.
    return refuse("");
}
