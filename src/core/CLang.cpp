/*
 * Resolves interface texts and fonts for the session. A text number is looked up first among the
 * overrides read from the language table and then in a built-in English table, so texts are
 * available before any database is open. Font settings are split into a name and an optional
 * character set and put on freshly made font objects, while tool bars get just a family name.
 * Lang() hands out the one shared object, which InitFontDefaults and InitLangFromTable fill and
 * can fill again later.
 */
#include "core/CLang.h"

#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"

#include <QWidget>
#include <array>

namespace {

// The built-in texts by number; a number missing here has none.
struct BuiltInEntry {
    int number;
    const char* text;
};
// Gaps in the numbering are allowed, but a number must not appear twice: the lookup array is
// filled in list order, so a later entry would silently replace an earlier one. Texts are read as
// Latin-1, so characters outside that set cannot be written here directly.
constexpr BuiltInEntry kBuiltInTexts[] = {
    {1, "File"},
    {2, "New"},
    {3, "Edit"},
    {4, "Page Setup"},
    {5, "Print Preview"},
    {6, "Print"},
    {7, "Print Selected Items"},
    {8, "Exit"},
    {10, "View"},
    {11, "Current View"},
    {12, "Show Fields"},
    {13, "Sort"},
    {14, "Group By"},
    {15, "Format View"},
    {16, "Expand / Collapse Groups"},
    {17, "&Collapse All"},
    {18, "E&xpand All"},
    {19, "View Summary"},
    {20, "Icon Bar"},
    {21, "Folders List"},
    {22, "Group By &Box"},
    {23, "Help"},
    {24, "Create a new item"},
    {25, "Edit the current item"},
    {26, "Print the current view"},
    {27, "Display the scheduling options"},
    {28, "Filter the displayed items"},
    {30, "Apply or clear the filter"},
    {31, "Drag a column header here to group by that column."},
    {32, "Today"},
    {33, "None"},
    {40, "&Ok"},
    {41, "&Cancel"},
    {42, "&Delete"},
    {43, "&Apply"},
    {44, "Print the current schedule."},
    {47, "Print Schedule"},
    {48, "Orientation"},
    {49, "Portrait"},
    {50, "Landscape"},
    {51, "Copies"},
    {52, "Date Range"},
    {56, "&Font"},
    {57, "Move &Up"},
    {58, "Move &Down"},
    {59, "Available fields"},
    {60, "Show these fields in this order"},
    {62, "&Add"},
    {63, "&Remove"},
    {64, "Rows"},
    {65, "Column Headings"},
    {66, "Grid Lines"},
    {67, "Automatic column sizing"},
    {68, "Shade group headings"},
    {69, "No Grid Lines"},
    {70, "Small Dots"},
    {71, "Dashes"},
    {72, "Solid"},
    {73, "Grid line style"},
    {74, "Card Headings"},
    {75, "Card body"},
    {76, "Card settings"},
    {77, "Card width"},
    {78, "pixels"},
    {79, "All Expanded"},
    {80, "All Collapsed"},
    {81, "Clear &All"},
    {82, "Group Items By"},
    {83, "Then by"},
    {84, "Sort Items By"},
    {85, "&Ascending"},
    {86, "&Descending"},
    {87, "Fonts and other view settings"},
    {88, "&Fields"},
    {89, "&Sort"},
    {90, "&Group By"},
    {91, "For&mat"},
    {92, "Description"},
    {93, "Build Layouts"},
    {94, "Query Builder"},
    {96, "About"},
    {97, "Show Group By"},
    {98, "Show Schedule"},
    {99, "Branding And Packaging"},
    {100, "Compact And Repair MS Access Db"},
    {101, "Tools"},
    {102, "Filter Values Using This Field"},
    {103, "Filter Using This Operator"},
    {104, "Filter This Value"},
    {105, "Restart"},
    {106, "Log Off"},
    {107, "Edit"},
    {108, "Cut"},
    {109, "Copy"},
    {110, "Paste"},
    {111, "Delete"},
    {112, "Select All"},
    {113, "Undo Input"},
    {114, "Undo Delete"},
    {115, "Undo Formatting"},
    {116, "Undo"},
    {117, "Redo Input"},
    {118, "Redo Delete"},
    {119, "Redo Formatting"},
    {120, "Redo"},
    {122, "Find"},
    {123, "Replace"},
    {124, "File"},
    {125, "Load"},
    {126, "Save As"},
    {127, "Print"},
    {129, "Format"},
    {131, "Foreground Color"},
    {133, "Font Settings"},
    {135, "Reset Paragraph"},
    {136, "Table"},
    {138, "Insert Table"},
    {139, "Insert Column After Current Column"},
    {140, "Insert Column Before Current Column"},
    {141, "Insert Row After Current Row"},
    {142, "Insert Row Before Current Row"},
    {143, "Delete Current Column"},
    {144, "Delete Current Row"},
    {145, "Select Current Cell"},
    {146, "Select Current Row"},
    {147, "Select Current Table"},
    {148, "Table Attributes"},
    {149, "Insert"},
    {151, "Insert Standard Link"},
    {152, "Insert Button Link"},
    {153, "Insert Download Link"},
    {154, "Insert EMail Link"},
    {155, "Insert Image Link"},
    {156, "Import"},
    {157, "Do you want to save the changes you made?"},
    {158, "Are you sure?"},
    {159, "Delete Confirmation"},
    {160, "%1 %2 is not in the list."},
    {161, "Unable to update."},
    {162, "Unable to delete."},
    {163, "Unable to refresh list after delete."},
    {164, "Active edit screens detected."},
    {165, "Please close these screens first."},
    {166, "1 item selected."},
    {167, "%1 items selected."},
    {168, "A change has been started in the current row."},
    {169, "Please press <escape> to cancel the change, "},
    {170, "or move to another row to complete the change."},
    {171, "Please change only one row at a time."},
    {172, "%1 Is Required."},
    {173, "Adding is not allowed until after the primary record has been added."},
    {174, "Tip Of The Day"},
    {175, "Next >>"},
    {176, "Did You Know"},
    {177, "Show tips at startup"},
    {178, ""},
};

// Highest number in the table and the upper bound for lookups. Raise it together with a new
// highest entry, or the static_assert below stops the build.
constexpr int kLastText = 178;
// Evaluated at compile time. The numbers are used as array indexes without another check, so one
// outside the range would write outside the array in builtInTexts.
constexpr bool numbersInRange() {
    for (const BuiltInEntry& entry : kBuiltInTexts)
        if (entry.number < 1 || entry.number > kLastText)
            return false;
    return true;
}
static_assert(numbersInRange(), "a built-in text's number is outside 1..kLastText");

// Turns the list into an array indexed directly by text number, which is why it has one element
// more than kLastText and leaves element 0 unused. It is built once, on the first call, and shared
// from then on.
const std::array<const char*, kLastText + 1>& builtInTexts() {
    static const std::array<const char*, kLastText + 1> texts = [] {
        // The empty braces set every pointer to null, and a number without an entry keeps that
        // null. BuiltInText relies on it to recognise gaps such as 9.
        std::array<const char*, kLastText + 1> t{};
        for (const BuiltInEntry& entry : kBuiltInTexts)
            t[static_cast<size_t>(entry.number)] = entry.text;
        return t;
    }();
    return texts;
}

// One font from its setting: "name" keeps the name as given; "name, charset" trims both
// parts and reads the character set as a whole number (error 13 when it is none).
void applyFontSetting(StdFont& font, QString& defaultName) {
    // defaultName is both input and output. "Arial, 2" gives the font the name "Arial" and
    // character set 2 and leaves defaultName as "Arial"; a plain "Arial" leaves the character set
    // as the font object had it.
    if (defaultName.contains(QLatin1Char(','))) {
        const QStringList parts = defaultName.split(QLatin1Char(','));
        font.Name = parts.value(0).trimmed();
        // A setting that ends in a comma yields an empty part here, which goes through the same
        // conversion. When the conversion throws, the name is already on the font, but defaultName
        // still holds the whole setting and the size and weight below are not set.
        font.Charset = vb::CInt(parts.value(1).trimmed());
        defaultName = font.Name;
    } else {
        font.Name = defaultName;
    }
    font.Size = 8;
    font.SetBold(false);
}

} // namespace

CLang::CLang() = default;
CLang::~CLang() = default;

QString CLang::BuiltInText(qint32 number) {
    // Callers may pass any number, so the range is tested before it becomes an index. Both 0 and
    // 179 give an empty string.
    if (number < 1 || number > kLastText)
        return QString();
    const char* text = builtInTexts()[static_cast<size_t>(number)];
    return text ? QString::fromLatin1(text) : QString();
}

QString CLang::GetLang(qint32 number) const {
    // Without a loaded table this step is skipped. An override is not bound to the built-in range:
    // a row with key 500 makes GetLang(500) return its text although BuiltInText(500) is empty.
    if (m_overrides) {
        const QString key = QString::number(number);
        if (m_overrides->Contains(key))
            return m_overrides->Item(key);
    }
    return BuiltInText(number);
}

void CLang::InitFontDefaults(const QString& strFontMenu, const QString& strFontData, const QString& strFontCaption) {
    try {
        // New objects are made instead of changing the old ones, so whoever still holds a font
        // from an earlier call keeps it unchanged and has to fetch the new one.
        m_dataFont = std::make_shared<StdFont>();
        m_captionFont = std::make_shared<StdFont>();
        m_defaultMenuFont = strFontMenu;
        m_defaultDataFont = strFontData.isEmpty() ? QStringLiteral("Tahoma") : strFontData;
        m_defaultCaptionFont = strFontCaption.isEmpty() ? QStringLiteral("Arial") : strFontCaption;
        // Tool bars take the data font's character set, so the menu setting's is dropped.
        if (strFontMenu.contains(QLatin1Char(',')))
            m_defaultMenuFont = strFontMenu.section(QLatin1Char(','), 0, 0).trimmed();
        // The data font comes first, so an error in its setting also skips the caption font, which
        // then exists but has not received its name, size or weight.
        applyFontSetting(*m_dataFont, m_defaultDataFont);
        applyFontSetting(*m_captionFont, m_defaultCaptionFont);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Default font initialization error.\r") + e.description(), ui::vbOKOnly);
    }
}

void CLang::InitLangFromTable(const ado::Connection& conn) {
    if (!m_overrides)
        m_overrides.emplace();
    // Cleared before the query runs, so a failed open also drops the overrides of a previously
    // loaded table and leaves just the built-in texts.
    m_overrides->Clear();
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("SELECT qzKey, qzCaptionOverride FROM qzZSystemLanguage ") +
                    QStringLiteral("WHERE NOT qzCaptionOverride IS NULL"),
                conn, ado::adOpenKeyset, ado::adLockReadOnly);
    } catch (const vb::Error&) {
        return; // no language table: the built-in texts stay
    }
    try {
        while (!rs.IsEOF()) {
            const qint32 key = modMain::ReadLongValue(&rs, QStringLiteral("qzKey"), 0, true);
            // Rows with a blank text are passed over because GetLang prefers any override it
            // finds; a stored blank would hide the built-in text.
            const QVariant text = rs.Fields(QStringLiteral("qzCaptionOverride")).Value();
            // The key is the number in decimal text, the same form GetLang builds for its lookup.
            // Change both together.
            if (key > 0 && !modMain::IsBlank(text))
                m_overrides->Add(vb::CStr(text), QString::number(key));
            // Runs for skipped rows too; otherwise the loop would stay on the same row forever.
            rs.MoveNext();
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Language Setting Error.\r") + e.description(), ui::vbOKOnly);
    }
    // Reached after a complete load and after one ended by a bad row, so closing has its own
    // handler and cannot undo the texts already loaded.
    try {
        rs.Close();
    } catch (const vb::Error&) {
        // Already closed; the texts read so far stay in use.
    }
}

namespace modMain {

CLang& Lang() {
    // A reference to the session's own pointer, so the object made below is stored in the session
    // and later calls find it.
    std::shared_ptr<CLang>& lang = Session().goLang;
    if (!lang)
        lang = std::make_shared<CLang>();
    return *lang;
}

void ApplyMenuFont(QWidget* toolbar) {
    if (!toolbar)
        return;
    const CLang& lang = Lang();
    if (lang.DefaultMenuFont().isEmpty()) {
        toolbar->setFont(QFont()); // back to the inherited default
    } else {
        // Starts from the tool bar's current font so that its size and weight stay and just the
        // family changes.
        QFont f = toolbar->font();
        f.setFamily(lang.DefaultMenuFont());
        toolbar->setFont(f);
    }
    toolbar->update();
}

} // namespace modMain
