// The property panel of the start-up page: a frame per kind of object and per link type,
// whose boxes write straight into the selected object's tag.
#include "branding/editor/StartPageTags.h"
#include "branding/editor/frmBrandingEditor.h"
#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/win/Twips.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The layout numbers in the builders are twips, 1440 to the inch, while Qt's geometry calls take
// pixels.
QRect px(int left, int top, int width, int height) { return win::TwipsToPixels(QRect(left, top, width, height)); }

// The right edge of the boxes in every frame.
constexpr int kFieldRight = 960 + 2055;

// The caption labels take what their texts need in this font (at least the width the
// layout gives them).
int captionTwips(const QWidget* panel, const QString& text, int least) {
    // The 6 spare pixels are added before the conversion to twips. Passing an earlier result as
    // least turns repeated calls into a running maximum, which BuildLinkPanel uses to find its
    // widest caption.
    return std::max(least, win::PixelsToTwips(QFontMetrics(panel->font()).horizontalAdvance(text) + 6));
}

} // namespace

// BuildPanelFrames has to run first because the other builders look up their parent frame in
// m_frames, and FitPanelFrames after them because it measures the finished children. The scroll
// area takes ownership of m_panel in setWidget.
void frmBrandingEditor::BuildPanel() {
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("picPropsArea"));
    BuildPanelFrames();
    BuildBoxAndReportPanel();
    BuildLinkPanel();
    BuildButtonStylePanel();
    FitPanelFrames();
    m_props->setWidget(m_panel);
    // placeFrames sizes the panel for the frames on show and the scroll range follows that size; a
    // resizable widget would be stretched by the scroll area instead.
    m_props->setWidgetResizable(false);
    connect(m_cboObjects, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        if (PageItem* item = selectedItem()) {
            // The focus goes to the object; its panel is loaded here, once.
            m_loading = true;
            // m_loading is set here so that a change of m_cboObjects during the focus move returns
            // at the check above and does not load the panel a second time. It is cleared before
            // LoadPropertyPanel, which sets and clears the flag itself.
            if (item->control)
                item->control->setFocus();
            m_loading = false;
            LoadPropertyPanel(*item);
        }
    });
}

void frmBrandingEditor::BuildPanelFrames() {
    const QList<QPair<QString, QString>> frames = {{"fraBox", "Box Style"},
                                                   {"fraGraph", "Report Info"},
                                                   {"fraButtonInfo", "Button Info"},
                                                   {"fraMainCatNew", "New"},
                                                   {"fraMainCatEdit", "Edit"},
                                                   {"fraLinkFilter", "Filter Link"},
                                                   {"fraLinkExternal", "External Link"},
                                                   {"fraButton", "Button Style"}};
    // The names serve as the keys of m_frames and are compared with the frame names PanelLayout
    // returns, so a rename must be carried through the builders and that layout. The top of 60 is
    // provisional: placeFrames moves a frame before showing it.
    for (const auto& [name, caption] : frames) {
        auto* frame = new QGroupBox(caption, m_panel);
        frame->setObjectName(name);
        const int width =
            name == QLatin1String("fraBox") || name == QLatin1String("fraGraph") || name == QLatin1String("fraButton")
            ? 3180
            : 3135;
        frame->setGeometry(px(0, 60, width, branding::PanelFrameHeight(name)));
        frame->hide();
        m_frames.insert(name, frame);
    }
}

void frmBrandingEditor::BuildBoxAndReportPanel() {
    m_chkBorder = new QCheckBox(QStringLiteral("Show Box Lines"), m_frames.value(QStringLiteral("fraBox")));
    m_chkBorder->setGeometry(px(240, 360, 1575, 255));
    // clicked fires for the user's clicks but not for setChecked, so filling the panel does not
    // come through here.
    connect(m_chkBorder, &QCheckBox::clicked, this, [this](bool on) {
        PageItem* item = selectedItem();
        if (m_loading || !item || item->kind != 1)
            return;
        if (auto* box = qobject_cast<RichTextEdit*>(item->control.data()))
            box->setBorderStyle(on ? 1 : 0);
        updateTagFromControl(*item, 0, on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    QWidget* graph = m_frames.value(QStringLiteral("fraGraph"));
    auto* fileLabel = new QLabel(QStringLiteral("File Name:"), graph);
    fileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int fileLabelWidth = captionTwips(m_panel, fileLabel->text(), 900);
    fileLabel->setGeometry(px(120, 360, fileLabelWidth, 315));
    m_txtRepFileName = new QLineEdit(graph);
    // The box starts 60 twips after the label and ends at kFieldRight. With the least label width
    // of 900 it starts at 1080 and is 1935 wide, ending at 3015; a wider label shortens the box.
    m_txtRepFileName->setGeometry(px(180 + fileLabelWidth, 360, kFieldRight - 180 - fileLabelWidth, 315));
    connect(m_txtRepFileName, &QLineEdit::textChanged, this,
            [this](const QString& text) { panelTextChanged(2, text); });
    const QStringList reportFlags = {"Show Crystal Toolbar", "Show Crystal Group Tree", "Show Crystal Tabs",
                                     "Show Crystal Border", "Show Crystal Background Edge"};
    for (int i = 0; i < 5; ++i) {
        m_chkReport[i] = new QCheckBox(reportFlags[i], graph);
        m_chkReport[i]->setGeometry(px(240, 840 + 240 * i, 2800, 195));
        // Box i belongs to tag field 3 + i, so the flags take fields 3 to 7, and LoadPropertyPanel
        // reads them back by the same sum. They are stored as the words True and False, unlike the
        // border flag, which is 1 or 0.
        connect(m_chkReport[i], &QCheckBox::clicked, this, [this, i](bool on) {
            PageItem* item = selectedItem();
            if (!m_loading && item && item->kind == 2)
                setTagField(*item, 3 + i, on ? QStringLiteral("True") : QStringLiteral("False"));
        });
    }
}

void frmBrandingEditor::BuildLinkPanel() {
    // The boxes start after the widest caption (at least the 840 twips the layout gives
    // them) and keep their right edge.
    int labelWidth = 840;
    for (const char* caption : {"Link Type:", "Button Text:", "Button Tip:", "Catalog:", "Row:", "Filter Field:",
                                "Operator:", "Filter Value:", "External:"})
        labelWidth = captionTwips(m_panel, QString::fromLatin1(caption), labelWidth);
    // With the least label width, fieldLeft is 960 and a box is 3015 - 960 = 2055 twips wide. If
    // the widest caption needs 1000, the boxes start at 1120 and shrink to 1895.
    const int fieldLeft = 120 + labelWidth;
    auto label = [labelWidth](QWidget* frame, const QString& text, int top) {
        auto* l = new QLabel(text, frame);
        l->setGeometry(px(120, top, labelWidth, 315));
    };
    auto line = [&](const QString& frame, const QString& caption, int top, int field) {
        QWidget* f = m_frames.value(frame);
        label(f, caption, top);
        auto* box = new QLineEdit(f);
        box->setGeometry(px(fieldLeft, top, kFieldRight - fieldLeft, 315));
        // textChanged also fires when LoadPropertyPanel calls setText; panelTextChanged drops
        // those calls by testing m_loading. The slot captures field by value because it outlives
        // this builder's locals.
        connect(box, &QLineEdit::textChanged, this,
                [this, field](const QString& text) { panelTextChanged(field, text); });
        return box;
    };
    auto list = [&](const QString& frame, const QString& caption, int top, int width = 2055) {
        QWidget* f = m_frames.value(frame);
        label(f, caption, top);
        auto* combo = new QComboBox(f);
        // The default width of 2055 acts as a marker for "fill up to kFieldRight", not as a fixed
        // width. A list that passes another width, such as the operator list with 1095, keeps
        // exactly that.
        combo->setGeometry(px(fieldLeft, top, width == 2055 ? kFieldRight - fieldLeft : width, 315));
        return combo;
    };

    m_cboLinkType = list(QStringLiteral("fraButtonInfo"), QStringLiteral("Link Type:"), 240);
    m_txtCaption = line(QStringLiteral("fraButtonInfo"), QStringLiteral("Button Text:"), 600, 4);
    m_txtToolTip = line(QStringLiteral("fraButtonInfo"), QStringLiteral("Button Tip:"), 960, 5);
    connect(m_cboLinkType, &QComboBox::activated, this, [this](int index) {
        PageItem* item = selectedItem();
        if (m_loading || !item || item->kind != 3)
            return;
        // The list position is itself the stored link type. It must be in the tag before
        // ShowLinkFrames runs, because that method reads the type back from field 8 to choose the
        // frames.
        setTagField(*item, 8, QString::number(index));
        ShowLinkFrames(*item);
    });
    m_cboCatalogs[0] = list(QStringLiteral("fraMainCatNew"), QStringLiteral("Catalog:"), 240);
    m_cboCatalogs[1] = list(QStringLiteral("fraMainCatEdit"), QStringLiteral("Catalog:"), 240);
    m_txtMainCatRow = line(QStringLiteral("fraMainCatEdit"), QStringLiteral("Row:"), 600, 9);
    m_cboCatalogs[2] = list(QStringLiteral("fraLinkFilter"), QStringLiteral("Catalog:"), 240);
    m_cboFieldLink = list(QStringLiteral("fraLinkFilter"), QStringLiteral("Filter Field:"), 600);
    m_cboOperator = list(QStringLiteral("fraLinkFilter"), QStringLiteral("Operator:"), 960, 1095);
    m_txtValue = line(QStringLiteral("fraLinkFilter"), QStringLiteral("Filter Value:"), 1320, 13);
    m_txtWww = line(QStringLiteral("fraLinkExternal"), QStringLiteral("External:"), 240, 14);
    for (int i = 0; i < 3; ++i)
        connect(m_cboCatalogs[i], &QComboBox::activated, this, [this, i](int index) {
            PageItem* item = selectedItem();
            if (m_loading || !item || item->kind != 3)
                return;
            const int id = m_cboCatalogs[i]->itemData(index).toInt();
            // The three catalog lists share tag field 10, so a catalog chosen under one link type
            // is still selected after a switch to another. The id comes from the item data, not
            // from the list position. Only the filter link, list 2, has a field list that depends
            // on the catalog.
            setTagField(*item, 10, QString::number(id));
            if (i == 2)
                LoadLinkFields(id);
        });
    // The filter field and the operator are stored as their displayed text, not as positions, so
    // LoadPropertyPanel finds them again by text.
    connect(m_cboFieldLink, &QComboBox::activated, this,
            [this](int index) { panelTextChanged(11, m_cboFieldLink->itemText(index)); });
    connect(m_cboOperator, &QComboBox::activated, this,
            [this](int index) { panelTextChanged(12, m_cboOperator->itemText(index)); });
}

void frmBrandingEditor::BuildButtonStylePanel() {
    QWidget* style = m_frames.value(QStringLiteral("fraButton"));
    auto* apply = new QPushButton(QStringLiteral("Apply Style To All Buttons"), style);
    apply->setObjectName(QStringLiteral("cmdApplyButtons"));
    apply->setGeometry(px(480, 360, 2415, 375));
    connect(apply, &QPushButton::clicked, this, &frmBrandingEditor::ApplyStyleToAllButtons);
    auto* styleLabel = new QLabel(QStringLiteral("Style:"), style);
    const int styleLabelWidth = captionTwips(m_panel, styleLabel->text(), 600);
    styleLabel->setGeometry(px(120, 960, styleLabelWidth, 330));
    m_cboKind = new QComboBox(style);
    // Left edge and width change in opposite directions, so the right edge stays at 120 + 2775 =
    // 2895, level with the button above at 480 + 2415.
    m_cboKind->setGeometry(px(120 + styleLabelWidth, 960, 2775 - styleLabelWidth, 330));
    connect(m_cboKind, &QComboBox::activated, this, [this](int index) {
        PageItem* item = selectedItem();
        if (m_loading || !item || item->kind != 3)
            return;
        // The theme is a yes/no value: list entry 1 turns it on and any other entry turns it off.
        // LoadPropertyPanel maps it back the same way, while the tag receives the position itself.
        if (auto* b = qobject_cast<LinkButton*>(item->control.data()))
            b->setTheme(index == 1);
        updateTagFromControl(*item, 7, QString::number(index));
    });
}

// Check boxes take what their captions need, and a frame grows to what it holds.
void frmBrandingEditor::FitPanelFrames() {
    for (QGroupBox* frame : std::as_const(m_frames)) {
        int right = 0;
        // Only direct children are measured, because their geometry is relative to the frame;
        // widgets nested inside them use other coordinates.
        for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QCheckBox*>(w))
                w->resize(std::max(w->width(), w->sizeHint().width()), std::max(w->height(), w->sizeHint().height()));
            // QRect::right() is left + width - 1, hence the + 1. A child at 16 that is 200 pixels
            // wide has right() 215 and needs 216, to which a margin of 120 twips is added below.
            right = std::max(right, w->geometry().right() + 1);
        }
        frame->resize(std::max(frame->width(), right + win::TwipsToPixels(120)), frame->height());
    }
}

// Finds the object by the id stored with the list entry, so list order and m_objects order may
// differ. The result is null with no entry chosen, an unknown id or a control that is gone, and
// callers must test for it. The pointer refers into m_objects and must not be kept across changes
// to that list.
frmBrandingEditor::PageItem* frmBrandingEditor::selectedItem() {
    const int entry = m_cboObjects->currentIndex();
    if (entry < 0)
        return nullptr;
    const int id = m_cboObjects->itemData(entry).toInt();
    for (PageItem& item : m_objects)
        if (item.id == id && item.control)
            return &item;
    return nullptr;
}

QString frmBrandingEditor::tagOf(const PageItem& item) const {
    return item.control ? item.control->property("Tag").toString() : QString();
}

namespace {

// The fields of an object's tag; a tag that holds none is the empty tag of its kind.
QStringList tagFields(const QString& tag, int kind, int index) {
    // Empty parts are kept, so positions stay fixed: "a^^c" gives three fields with field 1 empty.
    // Dropping them would shift the later fields to wrong numbers.
    return (tag.isEmpty() ? branding::NewObjectTag(kind, QString::number(index)) : tag).split(QLatin1Char('^'));
}

void tagFailed(const char* sentence, const std::exception& e) {
    // A vb::Error carries its text in description(); other exceptions supply theirs through
    // what().
    const auto* v = dynamic_cast<const vb::Error*>(&e);
    ui::MsgBox(QString::fromLatin1(sentence) + QLatin1Char('\r') + (v ? v->description() : QString::fromUtf8(e.what())),
               ui::vbOKOnly);
}

} // namespace

// A field past the tag's last one is refused: the tag keeps its fields.
void frmBrandingEditor::writeTagField(PageItem& item, int field, const QString& value, const char* sentence) {
    // Errors end here in a message box, because the callers are mostly Qt slots and an exception
    // must not travel through Qt's event loop. On failure setProperty is not reached, so the old
    // tag stays.
    try {
        if (!item.control)
            return;
        const QString tag = tagOf(item);
        item.control->setProperty(
            "Tag",
            branding::SetTagField(tag.isEmpty() ? branding::NewObjectTag(item.kind, QString::number(item.index)) : tag,
                                  field, value));
    } catch (const std::exception& e) {
        tagFailed(sentence, e);
    }
}

// Differs from updateTagFromControl only in the sentence shown on failure; both write through
// writeTagField.
void frmBrandingEditor::setTagField(PageItem& item, int field, const QString& value) {
    writeTagField(item, field, value,
                  item.kind == 2 ? "Unable to update report tag item." : "Unable to update single button tag item.");
}

void frmBrandingEditor::updateTagFromControl(PageItem& item, int field, const QString& value) {
    writeTagField(item, field, value, "Unable to update tag.");
}

QString frmBrandingEditor::tagField(const PageItem& item, int field) const {
    try {
        const QStringList fields = tagFields(tagOf(item), item.kind, item.index);
        // The check comes before the indexing because QStringList does not throw for a bad
        // position. The error is caught just below, reported, and the caller gets empty text.
        if (field < 0 || field >= fields.size())
            throw vb::Error::subscriptOutOfRange();
        return fields[field];
    } catch (const std::exception& e) {
        tagFailed(item.kind == 2 ? "Unable to get report tag item." : "Unable to get single button tag item.", e);
        return QString();
    }
}

void frmBrandingEditor::panelTextChanged(int field, const QString& text) {
    PageItem* item = selectedItem();
    if (m_loading || !item)
        return;
    // Field numbers mean different things per kind: field 4 is a button's text but a report's
    // second flag. Reports therefore accept only field 2 here, and the rest of the method is
    // reserved for kind 3.
    if (item->kind == 2 && field == 2) {
        setTagField(*item, 2, text);
        return;
    }
    if (item->kind != 3)
        return;
    auto* button = qobject_cast<LinkButton*>(item->control.data());
    // Text and tip are applied to the button as well as the tag, so the page shows each keystroke
    // and LoadPropertyPanel can read both from the button.
    if (button && field == 4)
        button->setText(text);
    if (button && field == 5)
        button->setToolTip(text);
    setTagField(*item, field, text);
}

void frmBrandingEditor::HidePropertyFrames() {
    for (QGroupBox* frame : std::as_const(m_frames))
        frame->hide();
}

void frmBrandingEditor::placeFrames(int kind, int linkType) {
    int width = 0, height = 0;
    // PanelLayout returns the frames with their tops and sets width and height, all in twips.
    const QList<branding::PanelFrame> shown = branding::PanelLayout(kind, linkType, width, height);
    m_props->horizontalScrollBar()->setValue(0);
    m_props->verticalScrollBar()->setValue(0);
    // Only the frames that go are hidden: hiding the one with the focus would send the focus
    // on to the page's objects.
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        if (std::none_of(shown.begin(), shown.end(), [&](const branding::PanelFrame& f) { return f.name == it.key(); }))
            it.value()->hide();
    for (const branding::PanelFrame& f : shown)
        if (QGroupBox* frame = m_frames.value(f.name)) {
            frame->move(0, win::TwipsToPixels(f.top));
            frame->show();
        }
    // FitPanelFrames may have widened a frame beyond the layout's width, so the panel takes the
    // widest shown frame; otherwise its right side could not be scrolled into view.
    int pixels = win::TwipsToPixels(width);
    for (const branding::PanelFrame& f : shown)
        if (const QGroupBox* frame = m_frames.value(f.name))
            pixels = std::max(pixels, frame->width());
    m_panel->resize(pixels, win::TwipsToPixels(height));
}

// Shows the frames for the link type in tag field 8 and returns that type. A numeric value is used
// as it stands, even outside 0 to 3.
int frmBrandingEditor::ShowLinkFrames(PageItem& item) {
    bool numeric = false;
    int linkType = tagField(item, 8).toInt(&numeric);
    if (!numeric) {
        // A tag without a numeric type takes the list's current entry, or 3 when nothing is
        // selected, and the choice is written back. Merely selecting such a button therefore
        // changes its tag, since setTagField does not test m_loading.
        linkType = m_cboLinkType->currentIndex() < 0 ? 3 : m_cboLinkType->currentIndex();
        setTagField(item, 8, QString::number(linkType));
    }
    placeFrames(3, linkType);
    return linkType;
}

void frmBrandingEditor::LoadPropertyPanel(PageItem& item) {
    // Without the flag, each setText below would fire textChanged and write the value back into
    // the tag while the panel is only half filled.
    m_loading = true;
    auto field = [&](int n) { return tagField(item, n); };
    // findData gives -1 for an id that is not listed, which leaves the list with no selection.
    auto selectCatalog = [](QComboBox* list, int id) { list->setCurrentIndex(list->findData(id)); };
    if (item.kind == 1) {
        placeFrames(1, 0);
        auto* box = qobject_cast<RichTextEdit*>(item.control.data());
        // The border state is read from the box itself, not from tag field 0.
        m_chkBorder->setChecked(box && box->borderStyle() != 0);
    } else if (item.kind == 2) {
        placeFrames(2, 0);
        for (int i = 0; i < 5; ++i) {
            // Empty, 0 and False, in exactly this spelling, clear the box; any other text, such as
            // -1 or True, checks it.
            const QString flag = field(3 + i);
            m_chkReport[i]->setChecked(
                !(flag.isEmpty() || flag == QLatin1String("0") || flag == QLatin1String("False")));
        }
        m_txtRepFileName->setText(field(2));
    } else if (item.kind == 3) {
        const int linkType = ShowLinkFrames(item);
        // A type outside the list, for example 7, shows no selection, and the switch below then
        // fills none of the link boxes.
        m_cboLinkType->setCurrentIndex(linkType >= 0 && linkType <= 3 ? linkType : -1);
        auto* button = qobject_cast<LinkButton*>(item.control.data());
        m_cboKind->setCurrentIndex(button && button->theme() ? 1 : 0);
        m_txtCaption->setText(button ? button->text() : QString());
        m_txtToolTip->setText(button ? button->toolTip() : QString());
        const int catalog = modMain::ParseTagNumber(field(10), 0);
        switch (linkType) {
            case 0: selectCatalog(m_cboCatalogs[0], catalog); break;
            case 1:
                selectCatalog(m_cboCatalogs[1], catalog);
                m_txtMainCatRow->setText(field(9));
                break;
            case 2:
                selectCatalog(m_cboCatalogs[2], catalog);
                // The list has to be filled before findText can look in it. LoadLinkFields leaves
                // entry 0 selected; the next statement replaces that with the stored field, or
                // with no selection when the catalog does not list it.
                LoadLinkFields(catalog);
                m_cboFieldLink->setCurrentIndex(
                    m_cboFieldLink->findText(field(11), Qt::MatchExactly | Qt::MatchCaseSensitive));
                m_cboOperator->setCurrentIndex(
                    m_cboOperator->findText(field(12), Qt::MatchExactly | Qt::MatchCaseSensitive));
                m_txtValue->setText(field(13));
                break;
            case 3: m_txtWww->setText(field(14)); break;
            default: break;
        }
    }
    m_loading = false;
}

// Refills the filter field list for a catalog. The old entries are cleared first, so every early
// return and every failure leaves an empty list rather than another catalog's fields.
void frmBrandingEditor::LoadLinkFields(int catalogId) {
    m_cboFieldLink->clear();
    // A filter link whose catalog is not chosen yet has no fields (and no catalog to read).
    if (catalogId < 1)
        return;
    try {
        // The application's catalogs are read afresh, so the designer's latest changes show.
        modMain::RemoveCodeEnvs(false);
        // Must follow RemoveCodeEnvs, so that the environment is not one held from before. The
        // fields reference below points into it, so env has to stay in scope until the loop ends.
        const modMain::CodeEnvPtr env = modMain::GetCodeEnv(m_conCur, catalogId, false);
        if (!env)
            return;
        const CCatDet& fields = env->CatDet;
        // Top() is the last position, hence <=; it is -1 for an empty table and the loop does not
        // run. A field is offered only if it is filterable, visible in the grid and not
        // calculated.
        for (int n = 0; n <= fields.Top(); ++n)
            if (fields.qzFilterable(n) && fields.qzVisibleInGrid(n) && !fields.qzCalculated(n))
                m_cboFieldLink->addItem(fields.qzShortPrompt(n), n);
    } catch (const std::exception&) {
        // A catalog that cannot be read lists no fields.
    }
    if (m_cboFieldLink->count() > 0)
        m_cboFieldLink->setCurrentIndex(0);
}

// Only the style goes to the other buttons: field 7 of their tags, nothing else.
void frmBrandingEditor::ApplyStyleToAllButtons() {
    // The selected button is the pattern; with no selection, or one that is not a button, nothing
    // happens.
    PageItem* source = selectedItem();
    if (!source || source->kind != 3)
        return;
    auto* from = qobject_cast<LinkButton*>(source->control.data());
    for (PageItem& item : m_objects) {
        if (item.kind != 3 || item.id == source->id || !item.control)
            continue;
        if (auto* to = qobject_cast<LinkButton*>(item.control.data()); to && from) {
            // The widget takes over the pattern's size along with its theme, while the tag write
            // below touches the style field alone.
            to->resize(from->size());
            to->setTheme(from->theme());
        }
        // The number comes from the style list, which LoadPropertyPanel set to match the selected
        // button.
        updateTagFromControl(item, 7, QString::number(m_cboKind->currentIndex()));
    }
}
