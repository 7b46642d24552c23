/*
 * Builds a modeless search window, runs its searches and lists what they find. ShowForm binds the
 * window to an owner object and resets it; the limit controls then pass through UpdateControls,
 * whose enabled pickers tell cmdFind_Click which limits count. cmdFind_Click copies the criteria
 * into a Search, walks the owner's appointments, tests each with matches and turns hits into rows
 * with NewRow. Because the walk lets events run, the window or the owner can vanish between two
 * appointments, so both are held by guarded pointers and looked up again. closeEvent ends a
 * running search and gives up the shared instance.
 */
#include "controls/schedule/frmFind.h"

#include "controls/schedule/FindTwips.h"
#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleFindOwner.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

using FindTwips::place;

namespace {
const QString kForm = QStringLiteral("frmFind");
// The guarded pointer turns null by itself if the dialog is destroyed, so existing() cannot return
// a dead window. closeEvent resets it earlier, at the moment of closing.
QPointer<frmFind> g_instance;

// Returns the widget it was given, so that creation, naming and assignment fit in one expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Fills a drop-down without choosing an entry and without running its click handler.
void fillLimit(QComboBox* combo, const QString& word) {
    const QSignalBlocker block(combo);
    combo->clear();
    // The empty first entry lets the user switch a limit off again: UpdateControls disables the
    // picker next to a combo whose text is empty.
    combo->addItem(QString());
    combo->addItem(word);
    combo->setCurrentIndex(-1);
}

// Adds an entry to an editable combo without changing the text being typed.
void appendKeepingText(QComboBox* combo, const QString& text) {
    // Adding the first item to an empty combo selects it and would replace the text in the edit
    // field, so the text is saved here and put back after the index is cleared.
    const QString typed = combo->currentText();
    const QSignalBlocker block(combo);
    combo->addItem(text);
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
}

// Gives the time as a fraction of a day and drops the seconds: 13:30 is 810 minutes, and 810 /
// 1440 = 0.5625.
double hourMinuteOf(const QDateTimeEdit* picker) {
    const QTime t = picker->time();
    return (t.hour() * 60 + t.minute()) / 1440.0;
}
} // namespace

// What one search tests, read from the dialog when it starts.
struct frmFind::Search {
    // When this list is not empty, matches decides by the words alone and looks at neither the
    // limits nor the advanced rows.
    QList<CIdNameCol::ElPtr> words;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    bool text = false, provider = false, category = false, room = false;
    bool specified = false;
    // A limit without a value is not tested. The times are fractions of a day, the dates are date
    // serials.
    std::optional<double> timeFrom, timeTo, dateFrom, dateTo;
    QList<AdvancedRow> advanced;
};

// The dialog has no parent and deletes itself on closing, so callers must neither delete it nor
// keep a plain pointer to it across a close.
frmFind* frmFind::instance() {
    if (!g_instance)
        g_instance = new frmFind;
    return g_instance;
}

frmFind* frmFind::existing() { return g_instance; }

// Does nothing when no dialog is loaded; it goes through existing state rather than instance(),
// which would create one just to close it.
void frmFind::Unload() {
    if (g_instance)
        g_instance->close();
}

frmFind::frmFind() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Find"));
    // The flags are set before create(), because changing them on an existing native window would
    // make Qt build that window again.
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    setModal(false);
    // The fixed places in twips were made for an 8-point sans serif of Arial's widths.
    QFont small(QStringLiteral("Liberation Sans"), 8);
    // If the named family is not installed, the hint makes Qt choose another sans serif face,
    // which keeps the text close to the widths the fixed places expect.
    small.setStyleHint(QFont::SansSerif);
    setFont(small);
    buildPages();
    // The native window now, so that its frame counts in the outer sizes set before showing.
    create();
}

frmFind::~frmFind() = default;

// Creates the three pages, then the controls of the form, and makes the connections last. Adding
// the first tab, for example, already emits currentChanged, and a handler run that early would
// meet controls that are still null. The numbers given to place are twips; in the full-width rows
// the first and third add up to the same right edge, as in 1200 + 3015 = 120 + 4095 = 4215.
void frmFind::buildPages() {
    TabStrip1 = named(new QTabWidget(this), "TabStrip1");
    picBack1 = named(new QWidget, "picBack1");
    picBack2 = named(new QWidget, "picBack2");
    picBack3 = named(new QWidget, "picBack3");
    TabStrip1->addTab(picBack1, QStringLiteral("Items"));
    TabStrip1->addTab(picBack2, QStringLiteral("More Choices"));
    TabStrip1->addTab(picBack3, QStringLiteral("Advanced"));

    // Page 1: the text criteria.
    txtLabelFind = named(new QLabel(QStringLiteral("Find Text:"), picBack1), "txtLabelFind");
    txtLabelIn = named(new QLabel(QStringLiteral("In Fields:"), picBack1), "txtLabelIn");
    for (QLabel* l : {txtLabelFind, txtLabelIn})
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    cboSearch = named(new QComboBox(picBack1), "cboSearch");
    cboSearch->setEditable(true);
    // The combo must not add entries itself when Enter is pressed: cmdFind_Click does so, and
    // keeps the remembered list in step with the box.
    cboSearch->setInsertPolicy(QComboBox::NoInsert);
    chkText = named(new QCheckBox(QStringLiteral("Text"), picBack1), "chkText");
    // These three get no caption here, since their wording belongs to the owner; ShowForm sets it
    // from the headings.
    chkProvider = named(new QCheckBox(picBack1), "chkProvider");
    chkCategory = named(new QCheckBox(picBack1), "chkCategory");
    chkRoom = named(new QCheckBox(picBack1), "chkRoom");
    for (QCheckBox* c : {chkText, chkProvider, chkCategory, chkRoom})
        c->setChecked(true);
    chkMatchCase = named(new QCheckBox(QStringLiteral("Match Case"), picBack1), "chkMatchCase");
    chkMatchCase->setLayoutDirection(Qt::RightToLeft); // caption on the left
    place(txtLabelFind, 120, 540, 975, 315);
    place(cboSearch, 1200, 480, 3015, 315);
    place(txtLabelIn, 120, 1080, 975, 315);
    place(chkText, 1200, 1080, 3015, 255);
    place(chkProvider, 1200, 1440, 3015, 255);
    place(chkCategory, 1200, 1800, 3015, 255);
    place(chkRoom, 1200, 2160, 3015, 255);
    place(chkMatchCase, 3000, 2520, 1215, 255);

    // Page 2: the date and time limits.
    optAppointment[0] = named(new QRadioButton(QStringLiteral("All"), picBack2), "optAppointment0");
    optAppointment[1] = named(new QRadioButton(QStringLiteral("Specified"), picBack2), "optAppointment1");
    optAppointment[0]->setChecked(true);
    place(optAppointment[0], 120, 120, 2775, 255);
    place(optAppointment[1], 120, 480, 2775, 255);
    fraTimeDate = named(new QGroupBox(picBack2), "fraTimeDate");
    place(fraTimeDate, 120, 720, 4095, 1815);
    lblTime = named(new QLabel(QStringLiteral("Time:"), fraTimeDate), "lblTime");
    lblDate = named(new QLabel(QStringLiteral("Date:"), fraTimeDate), "lblDate");
    cboTimeStart = named(new QComboBox(fraTimeDate), "cboTimeStart");
    cboTimeEnd = named(new QComboBox(fraTimeDate), "cboTimeEnd");
    cboDateStart = named(new QComboBox(fraTimeDate), "cboDateStart");
    cboDateEnd = named(new QComboBox(fraTimeDate), "cboDateEnd");
    dtpTimeStart = named(new QDateTimeEdit(fraTimeDate), "dtpTimeStart");
    dtpTimeEnd = named(new QDateTimeEdit(fraTimeDate), "dtpTimeEnd");
    dtpDateStart = named(new QDateTimeEdit(fraTimeDate), "dtpDateStart");
    dtpDateEnd = named(new QDateTimeEdit(fraTimeDate), "dtpDateEnd");
    for (QDateTimeEdit* d : {dtpTimeStart, dtpTimeEnd})
        d->setDisplayFormat(ScheduleDates::timePickerPattern(m_timeFormat));
    for (QDateTimeEdit* d : {dtpDateStart, dtpDateEnd}) {
        d->setDisplayFormat(ScheduleDates::shortDatePattern());
        d->setCalendarPopup(true);
    }
    place(lblTime, 120, 240, 975, 255);
    place(cboTimeStart, 1080, 240, 1455, 315);
    place(dtpTimeStart, 2640, 240, 1335, 315);
    place(cboTimeEnd, 1080, 600, 1455, 315);
    place(dtpTimeEnd, 2640, 600, 1335, 315);
    place(lblDate, 120, 1080, 975, 255);
    place(cboDateStart, 1080, 1080, 1455, 315);
    place(dtpDateStart, 2640, 1080, 1335, 315);
    place(cboDateEnd, 1080, 1440, 1455, 315);
    place(dtpDateEnd, 2640, 1440, 1335, 315);

    // Page 3: the advanced criteria; widths come from the layout.
    txtlblAdvancedHeader =
        named(new QLabel(QStringLiteral("Find items that match these criteria:"), picBack3), "txtlblAdvancedHeader");
    lvwAdvanced = named(new QTreeWidget(picBack3), "lvwAdvanced");
    lvwAdvanced->setColumnCount(3);
    lvwAdvanced->setHeaderHidden(true);
    lvwAdvanced->setRootIsDecorated(false);
    lvwAdvanced->setAllColumnsShowFocus(true);
    cmdAdvancedRemove = named(new QPushButton(QStringLiteral("Remove"), picBack3), "cmdAdvancedRemove");
    txtlblDefineCrit = named(new QLabel(QStringLiteral("Define Criteria:"), picBack3), "txtlblDefineCrit");
    cboAdvancedField = named(new QComboBox(picBack3), "cboAdvancedField");
    cboAdvancedCondition = named(new QComboBox(picBack3), "cboAdvancedCondition");
    txtAdvancedValue = named(new QLineEdit(picBack3), "txtAdvancedValue");
    dtpAdvancedValue = named(new QDateTimeEdit(picBack3), "dtpAdvancedValue");
    dtpAdvancedValue->hide();
    cmdAdvancedAdd = named(new QPushButton(QStringLiteral("Add to list"), picBack3), "cmdAdvancedAdd");
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press the one
    // with the focus. Turning this off leaves Enter to cmdFind.
    for (QPushButton* b : {cmdAdvancedRemove, cmdAdvancedAdd})
        b->setAutoDefault(false);
    place(txtlblDefineCrit, 120, 1800, 1215, 195);
    picBack3->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, not at the view, so the filter has to
    // sit there to see double clicks.
    lvwAdvanced->viewport()->installEventFilter(this);

    // The form.
    cmdFind = named(new QPushButton(QStringLiteral("Find"), this), "cmdFind");
    cmdFind->setDefault(true);
    cmdStop = named(new QPushButton(QStringLiteral("Stop"), this), "cmdStop");
    cmdStop->setAutoDefault(false);
    cmdStop->setEnabled(false);
    Image1 = named(new QLabel(this), "Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(FindTwips::px(420)));
    Image1->setAlignment(Qt::AlignCenter);
    lvwAppointment = named(new QTreeWidget(this), "lvwAppointment");
    lvwAppointment->setRootIsDecorated(false);
    lvwAppointment->setAllColumnsShowFocus(true);
    // With automatic sorting on, the view would re-sort as batches arrive. Switching it off also
    // makes the header unclickable, so the next line must follow this one for sectionClicked to be
    // emitted.
    lvwAppointment->setSortingEnabled(false);
    lvwAppointment->header()->setSectionsClickable(true);
    lvwAppointment->hide();
    // Two filters are needed: key presses reach the list itself, double clicks reach its viewport.
    lvwAppointment->installEventFilter(this);
    lvwAppointment->viewport()->installEventFilter(this);
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    statusPanel = named(new QLabel(StatusBar1), "StatusPanel1");
    StatusBar1->addWidget(statusPanel, 1);

    connect(cmdFind, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmFind::cmdStop_Click);
    for (QRadioButton* o : optAppointment)
        connect(o, &QRadioButton::clicked, this, &frmFind::optAppointment_Click);
    for (QComboBox* c : {cboTimeStart, cboTimeEnd, cboDateStart, cboDateEnd})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(TabStrip1, &QTabWidget::currentChanged, this, &frmFind::TabStrip1_Click);
    // The header counts sections from 0 while the handler takes columns from 1, hence the added 1.
    connect(lvwAppointment->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { lvwAppointment_ColumnClick(section + 1); });
    connect(cboAdvancedField, &QComboBox::currentIndexChanged, this, &frmFind::cboAdvancedField_Click);
    connect(cboAdvancedCondition, &QComboBox::currentIndexChanged, this, &frmFind::cboAdvancedCondition_Click);
    connect(cmdAdvancedAdd, &QPushButton::clicked, this, &frmFind::cmdAdvancedAdd_Click);
    connect(cmdAdvancedRemove, &QPushButton::clicked, this, &frmFind::cmdAdvancedRemove_Click);
}

// Null when no owner is set, when it has been destroyed, or when it does not implement the
// interface. Callers test the result each time instead of keeping it across event processing.
ScheduleFindOwner* frmFind::owner() const { return qobject_cast<ScheduleFindOwner*>(m_owner.data()); }

// A null list is accepted; searches then run as usual but their texts are not remembered.
void frmFind::setSearchStrings(const std::shared_ptr<CIdNameCol>& list) {
    m_searchTextList = list;
    if (!list)
        return;
    for (const CIdNameCol::ElPtr& el : list->NewEnum())
        appendKeepingText(cboSearch, el->Name());
}

// Changes the pickers at once. Result rows already listed keep their old format, because NewRow
// writes the times as finished text.
void frmFind::setTimeFormat(int v) {
    m_timeFormat = v;
    for (QDateTimeEdit* d : {dtpTimeStart, dtpTimeEnd})
        d->setDisplayFormat(ScheduleDates::timePickerPattern(v));
}

// The order matters: the width is set and Layout run before BuildColumns, which divides the list's
// current width among the columns, and the field list is created before LoadAdvanced. Emptying the
// limit combos comes before UpdateControls, so the pickers start out disabled.
void frmFind::ShowForm(QObject* objSched) {
    m_advancedFieldList = std::make_shared<CIdNameCol>();
    m_owner = objSched;
    setFormWidth(6645);
    Layout();

    fillLimit(cboTimeStart, QStringLiteral("From"));
    fillLimit(cboDateStart, QStringLiteral("From"));
    fillLimit(cboTimeEnd, QStringLiteral("To"));
    fillLimit(cboDateEnd, QStringLiteral("To"));

    TabStrip1->setTabText(0, m_plural);
    chkProvider->setText(m_providerHeading);
    chkCategory->setText(m_catHeading);
    chkRoom->setText(m_roomsHeading);

    BuildColumns();
    LoadAdvanced();
    const QDate today = QDate::currentDate();
    dtpDateStart->setDate(today);
    dtpDateEnd->setDate(today);

    setIsSmallSize(true);
    UpdateControls();
    setFormHeight(4395);

    // The pages draw the tab strip's body themselves, so the criteria controls need no
    // colour taken from a picture of it.
    Layout();
    // Shifts the window by the distance between the two centres, which centres the frame and not
    // just the client area. With a screen centre of (960, 540), a frame centre of (400, 300) and a
    // position of (200, 100), it moves to (760, 340).
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - frameGeometry().center() + pos());
    show();
    Layout();
    ui::DoEvents();
    raise();
    activateWindow();
}

QString frmFind::StatusText() const { return statusPanel->text(); }

// Brings the enabled states in line with the choices made. This is more than appearance:
// cmdFind_Click takes a limit into the search when its picker is enabled, so a picker must be
// disabled whenever its limit is off.
void frmFind::UpdateControls() {
    const bool specified = optAppointment[1]->isChecked();
    const QList<QPair<QComboBox*, QDateTimeEdit*>> limits = {
        {cboTimeStart, dtpTimeStart}, {cboTimeEnd, dtpTimeEnd}, {cboDateStart, dtpDateStart}, {cboDateEnd, dtpDateEnd}};
    for (const auto& [combo, picker] : limits) {
        combo->setEnabled(specified);
        picker->setEnabled(specified && !combo->currentText().isEmpty());
    }

    if (!cboAdvancedField->currentText().isEmpty()) {
        cboAdvancedCondition->setEnabled(true);
        txtAdvancedValue->setEnabled(true);
        LoadAdvancedCondition();
    } else {
        {
            // Clearing would otherwise run the condition's handler, which calls
            // UpdateAdvancedValue while this method is halfway; the call at the end covers it
            // once.
            const QSignalBlocker block(cboAdvancedCondition);
            cboAdvancedCondition->clear();
        }
        cboAdvancedCondition->setEnabled(false);
        txtAdvancedValue->clear();
        txtAdvancedValue->setEnabled(false);
    }
    UpdateAdvancedValue();
}

// Counts the rows in the list, so during a search it shows the batches added so far. With the
// plural "Appointments", no rows give "No appointments found."
void frmFind::UpdateStatus() {
    const int rows = lvwAppointment->topLevelItemCount();
    if (rows == 0)
        statusPanel->setText(QStringLiteral("No ") + m_plural.toLower() + QStringLiteral(" found."));
    else if (rows == 1)
        statusPanel->setText(QStringLiteral("1 ") + m_singular.toLower() + QStringLiteral(" found."));
    else
        statusPanel->setText(QString::number(rows) + QLatin1Char(' ') + m_plural.toLower() + QStringLiteral(" found."));
}

void frmFind::TabStrip1_Click() { ClearAdvancedEditArea(); }

std::shared_ptr<CIdNameCol> frmFind::GetTexts(const QString& text) {
    auto words = std::make_shared<CIdNameCol>();
    if (text.isEmpty())
        return words;
    // Empty pieces are kept: "exam, , flu" gives "exam", "" and "flu". A text of blanks alone is
    // not empty either and gives one empty word.
    for (const QString& piece : text.split(QLatin1Char(',')))
        words->Add(piece.trimmed(), 0, QString());
    return words;
}

// Works in one of two ways. With search words, one word found in one ticked field is enough and
// nothing else is tested. Without them, the advanced rows must hold and then each limit that is
// set.
bool frmFind::matches(const CScheduleEl& el, const Search& search) const {
    if (!search.words.isEmpty()) {
        QStringList fields;
        // Fields that are not ticked are left out, so a word search with no box ticked finds
        // nothing.
        if (search.category)
            fields << el.Category();
        if (search.room)
            fields << el.Room();
        if (search.provider)
            fields << el.Provider();
        if (search.text)
            fields << el.DisplayText();
        for (const CIdNameCol::ElPtr& word : search.words) {
            for (const QString& field : std::as_const(fields)) {
                // An empty word is found in every field that is not empty.
                if (!field.isEmpty() && field.contains(word->Name(), search.cs))
                    return true;
            }
        }
        return false;
    }
    if (!CheckAdvanced(el, search.advanced))
        return false;
    if (!search.specified)
        return true;
    using Globals::DateMatch;
    // Both ends of a range use the same comparison mode; for the "To" limits the two arguments
    // change places. As an example of the end time, a start of 0.979167 (23:30) with a Length of
    // 60 gives 1.020833, above the latest picker value, 1439 / 1440 = 0.999306.
    if (search.timeFrom && !DateMatch(Globals::GetTime(el.StartTime()), *search.timeFrom, 2))
        return false;
    // Not wrapped at midnight: an appointment that runs past it fails every "To" time.
    if (search.timeTo && !DateMatch(*search.timeTo, el.StartTime() + el.Length() / 1440.0, 2))
        return false;
    if (search.dateFrom && !DateMatch(el.StartDate(), *search.dateFrom, 2))
        return false;
    if (search.dateTo && !DateMatch(*search.dateTo, el.StartDate(), 2))
        return false;
    return true;
}

void frmFind::cmdFind_Click() {
    // The search lets events run, so this slot could be entered again before the first call has
    // returned.
    if (m_searching)
        return;
    m_searching = true;
    setIsSmallSize(false);
    // Stop and closing leave this flag set, so it is cleared before each search.
    m_stopRequested = false;
    cmdFind->setEnabled(false);
    cmdStop->setEnabled(true);

    // The dialog can be deleted while events run. This local pointer outlives it and tells, before
    // a member is touched, whether `this` still exists.
    const QPointer<frmFind> self(this);
    // Rows in here belong to this function until addTopLevelItems hands them to the list. The
    // early returns therefore have to delete them.
    QList<QTreeWidgetItem*> pending;
    const auto showPending = [&] {
        lvwAppointment->addTopLevelItems(pending);
        pending.clear();
        UpdateStatus();
    };
    try {
        // The criteria are copied once, so changes made in the dialog while the search runs do not
        // affect it.
        Search search;
        search.cs = chkMatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        search.text = chkText->isChecked();
        search.provider = chkProvider->isChecked();
        search.category = chkCategory->isChecked();
        search.room = chkRoom->isChecked();
        search.specified = optAppointment[1]->isChecked();
        if (dtpTimeStart->isEnabled())
            search.timeFrom = hourMinuteOf(dtpTimeStart);
        if (dtpTimeEnd->isEnabled())
            search.timeTo = hourMinuteOf(dtpTimeEnd);
        if (dtpDateStart->isEnabled())
            search.dateFrom = ScheduleDates::fromDate(dtpDateStart->date());
        if (dtpDateEnd->isEnabled())
            search.dateTo = ScheduleDates::fromDate(dtpDateEnd->date());
        search.advanced = advancedRows();

        const QString text = cboSearch->currentText();
        // The whole text is remembered, not its separate words, and only if the list does not hold
        // it yet.
        if (m_searchTextList && !m_searchTextList->Exists(text, false)) {
            m_searchTextList->Add(text, 0, QString());
            appendKeepingText(cboSearch, text);
        }
        search.words = GetTexts(text)->NewEnum();
        lvwAppointment->clear();

        // The owner and its appointments are asked for anew before each appointment: the
        // host may change them, or the control may go away, while the events run. Found
        // rows reach the list in batches, so that letting events run stays cheap.
        int n = 0;
        if (ScheduleFindOwner* o = owner())
            if (const auto items = o->ScheduleItems())
                n = items->Count();
        QElapsedTimer sinceShown;
        sinceShown.start();
        // Positions count from 1 to the number taken at the start. If the collection shrinks
        // meanwhile, the null test on the element covers the gap; appointments added beyond that
        // number are not visited.
        for (int i = 1; i <= n; ++i) {
            ui::DoEvents();
            // This test comes directly after the events and before owner() or any member is used.
            if (!self) {
                qDeleteAll(pending);
                return;
            }
            ScheduleFindOwner* o = owner();
            const std::shared_ptr<CScheduleCol> items = o ? o->ScheduleItems() : nullptr;
            // Leaves the loop rather than the function, so that rows found so far are shown and
            // the buttons are set back below.
            if (m_stopRequested || !items)
                break;
            const CScheduleCol::ElPtr el = items->ItemByCount(i);
            if (el && matches(*el, search)) {
                pending.append(NewRow(*el));
                // Rows are handed over at most about every 100 ms; what is left over after the
                // last batch is added after the loop.
                if (sinceShown.elapsed() >= 100) {
                    showPending();
                    sinceShown.restart();
                }
            }
        }
    } catch (const vb::Error& e) {
        Globals::ReportError(e, kForm, QStringLiteral("cmdFind_Click"));
    }
    if (!self) {
        qDeleteAll(pending);
        return;
    }
    // Also needed when nothing was found, because it writes the status text.
    showPending();
    // A column chosen earlier stays in force for later searches, and the rows are sorted once,
    // when all of them are in the list.
    if (m_sorted)
        lvwAppointment->sortItems(m_sortKey, m_sortOrder);
    cmdFind->setEnabled(true);
    cmdStop->setEnabled(false);
    m_searching = false;
}

// Optional columns appear for headings that are not empty. The three flags record that choice so
// that NewRow fills the same columns even if a heading property changes afterwards.
void frmFind::BuildColumns() {
    QStringList captions{m_plural};
    m_roomColumn = !m_roomsHeading.isEmpty();
    m_catColumn = !m_catHeading.isEmpty();
    m_providerColumn = !m_providerHeading.isEmpty();
    if (m_roomColumn)
        captions << m_roomsHeading;
    if (m_catColumn)
        captions << m_catHeading;
    if (m_providerColumn)
        captions << m_providerHeading;
    // The last column has no caption; it holds the end time, next to the start time under "Time".
    captions << QStringLiteral("Date") << QStringLiteral("Time") << QString();
    lvwAppointment->clear();
    lvwAppointment->setColumnCount(static_cast<int>(captions.size()));
    lvwAppointment->setHeaderLabels(captions);
    const int listWidth = FindTwips::tw(lvwAppointment->width());
    // Shares the width out in whole twips. With a list of 6300 twips and 7 columns, 6210 / 7 gives
    // 887, less 30 is 857. A very narrow list would give a negative number, which is raised to 0
    // below.
    const int width = static_cast<int>(std::lround(listWidth - 90.0)) / static_cast<int>(captions.size()) - 30;
    for (int c = 0; c < captions.size(); ++c)
        lvwAppointment->setColumnWidth(c, FindTwips::px(std::max(width, 0)));
}

// The caller owns the new row until it is put into a list. Columns are counted along as they are
// filled: with a category heading alone, category is 1, date 2, start 3 and end 4.
QTreeWidgetItem* frmFind::NewRow(const CScheduleEl& el) const {
    auto* row = new QTreeWidgetItem;
    row->setText(0, el.DisplayText());
    row->setToolTip(0, el.DisplayText());
    int column = 1;
    if (m_roomColumn)
        row->setText(column++, el.Room());
    if (m_catColumn)
        row->setText(column++, el.Category());
    if (m_providerColumn)
        row->setText(column++, el.Provider());
    row->setText(column++, ScheduleDates::formatShortDate(el.StartDate()));
    // Events leave both time columns blank. For others the end is the start plus the minutes as
    // part of a day: 0.375 (9:00) and 30 minutes give 0.395833 (9:30).
    if (!el.IsEvent()) {
        row->setText(column, ScheduleDates::formatTime(el.StartTime(), m_timeFormat));
        row->setText(column + 1, ScheduleDates::formatTime(el.StartTime() + el.Length() / 1440.0, m_timeFormat));
    }
    // The Id travels with the row, so that sorting cannot separate them; lvwAppointment_DblClick
    // passes it to GoEdit.
    row->setData(0, Qt::UserRole, el.Id());
    return row;
}

// Takes a column counted from 1, while m_sortKey counts from 0. Clicking the current column
// reverses the order; another column takes over the order in use. Column 3 with key 0 sets key 2,
// and a second click reverses it.
void frmFind::lvwAppointment_ColumnClick(int column) {
    if (column == m_sortKey + 1)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_sortKey = column - 1;
    m_sorted = true;
    lvwAppointment->header()->setSortIndicatorShown(true);
    lvwAppointment->header()->setSortIndicator(m_sortKey, m_sortOrder);
    lvwAppointment->sortItems(m_sortKey, m_sortOrder);
}

// Serves Enter as well as the double click. Without a selection or a living owner it does nothing.
void frmFind::lvwAppointment_DblClick() {
    const QList<QTreeWidgetItem*> selected = lvwAppointment->selectedItems();
    if (selected.isEmpty())
        return;
    if (ScheduleFindOwner* o = owner())
        o->GoEdit(selected.first()->data(0, Qt::UserRole).toInt());
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwAppointment->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lvwAppointment_DblClick();
        return true;
    }
    if (watched == lvwAppointment && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on a selected row opens it and is consumed here; passed on, it would reach the
        // dialog and press the default Find button.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !lvwAppointment->selectedItems().isEmpty()) {
            lvwAppointment_DblClick();
            return true;
        }
    }
    if (watched == lvwAdvanced->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lvwAdvanced_DblClick();
        return true;
    }
    // The resize is acted on but not consumed, so the page still handles it itself.
    if (watched == picBack3 && event->type() == QEvent::Resize)
        layoutAdvancedPage();
    return QDialog::eventFilter(watched, event);
}

// Escape ends here too, since reject() calls close(). The work is done now rather than in the
// destructor because deletion comes later, and a search still on the stack may resume before it.
void frmFind::closeEvent(QCloseEvent* event) {
    // Form_Unload: a running search stops; the search texts stay, they are the control's.
    // The next opening loads a new dialog, also before this one is deleted.
    if (g_instance == this)
        g_instance = nullptr;
    m_stopRequested = true;
    // This list was made by ShowForm for the dialog and is emptied with it, unlike
    // m_searchTextList, which is shared with the control.
    if (m_advancedFieldList)
        m_advancedFieldList->Clear();
    m_advancedFieldList.reset();
    lvwAppointment->clear();
    lvwAppointment->setColumnCount(0);
    lvwAdvanced->clear();
    for (QComboBox* c :
         {cboAdvancedField, cboAdvancedCondition, cboTimeStart, cboTimeEnd, cboDateStart, cboDateEnd, cboSearch}) {
        // Without the block, clearing the combos would run their handlers, which would update
        // controls in the middle of being emptied.
        const QSignalBlocker block(c);
        c->clear();
    }
    // From here owner() returns null, which by itself also ends a search that resumes before the
    // dialog is deleted.
    m_owner = nullptr;
    event->accept();
}

#include "moc_frmFind.cpp"
