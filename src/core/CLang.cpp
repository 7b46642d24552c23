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

// The built-in texts by number; nullptr where a number has none.
constexpr int kLastText = 178;
const std::array<const char*, kLastText + 1>& builtInTexts() {
    static const std::array<const char*, kLastText + 1> texts = [] {
        std::array<const char*, kLastText + 1> t{};
        t[1] = "File";
        t[2] = "New";
        t[3] = "Edit";
        t[4] = "Page Setup";
        t[5] = "Print Preview";
        t[6] = "Print";
        t[7] = "Print Selected Items";
        t[8] = "Exit";
        t[10] = "View";
        t[11] = "Current View";
        t[12] = "Show Fields";
        t[13] = "Sort";
        t[14] = "Group By";
        t[15] = "Format View";
        t[16] = "Expand / Collapse Groups";
        t[17] = "&Collapse All";
        t[18] = "E&xpand All";
        t[19] = "View Summary";
        t[20] = "Icon Bar";
        t[21] = "Folders List";
        t[22] = "Group By &Box";
        t[23] = "Help";
        t[24] = "Create a new item";
        t[25] = "Edit the current item";
        t[26] = "Print the current view";
        t[27] = "Display the scheduling options";
        t[28] = "Filter the displayed items";
        t[30] = "Apply or clear the filter";
        t[31] = "Drag a column header here to group by that column.";
        t[32] = "Today";
        t[33] = "None";
        t[40] = "&Ok";
        t[41] = "&Cancel";
        t[42] = "&Delete";
        t[43] = "&Apply";
        t[44] = "Print the current schedule.";
        t[47] = "Print Schedule";
        t[48] = "Orientation";
        t[49] = "Portrait";
        t[50] = "Landscape";
        t[51] = "Copies";
        t[52] = "Date Range";
        t[56] = "&Font";
        t[57] = "Move &Up";
        t[58] = "Move &Down";
        t[59] = "Available fields";
        t[60] = "Show these fields in this order";
        t[62] = "&Add";
        t[63] = "&Remove";
        t[64] = "Rows";
        t[65] = "Column Headings";
        t[66] = "Grid Lines";
        t[67] = "Automatic column sizing";
        t[68] = "Shade group headings";
        t[69] = "No Grid Lines";
        t[70] = "Small Dots";
        t[71] = "Dashes";
        t[72] = "Solid";
        t[73] = "Grid line style";
        t[74] = "Card Headings";
        t[75] = "Card body";
        t[76] = "Card settings";
        t[77] = "Card width";
        t[78] = "pixels";
        t[79] = "All Expanded";
        t[80] = "All Collapsed";
        t[81] = "Clear &All";
        t[82] = "Group Items By";
        t[83] = "Then by";
        t[84] = "Sort Items By";
        t[85] = "&Ascending";
        t[86] = "&Descending";
        t[87] = "Fonts and other view settings";
        t[88] = "&Fields";
        t[89] = "&Sort";
        t[90] = "&Group By";
        t[91] = "For&mat";
        t[92] = "Description";
        t[93] = "Build Layouts";
        t[94] = "Query Builder";
        t[96] = "About";
        t[97] = "Show Group By";
        t[98] = "Show Schedule";
        t[99] = "Branding And Packaging";
        t[100] = "Compact And Repair MS Access Db";
        t[101] = "Tools";
        t[102] = "Filter Values Using This Field";
        t[103] = "Filter Using This Operator";
        t[104] = "Filter This Value";
        t[105] = "Restart";
        t[106] = "Log Off";
        t[107] = "Edit";
        t[108] = "Cut";
        t[109] = "Copy";
        t[110] = "Paste";
        t[111] = "Delete";
        t[112] = "Select All";
        t[113] = "Undo Input";
        t[114] = "Undo Delete";
        t[115] = "Undo Formatting";
        t[116] = "Undo";
        t[117] = "Redo Input";
        t[118] = "Redo Delete";
        t[119] = "Redo Formatting";
        t[120] = "Redo";
        t[122] = "Find";
        t[123] = "Replace";
        t[124] = "File";
        t[125] = "Load";
        t[126] = "Save As";
        t[127] = "Print";
        t[129] = "Format";
        t[131] = "Foreground Color";
        t[133] = "Font Settings";
        t[135] = "Reset Paragraph";
        t[136] = "Table";
        t[138] = "Insert Table";
        t[139] = "Insert Column After Current Column";
        t[140] = "Insert Column Before Current Column";
        t[141] = "Insert Row After Current Row";
        t[142] = "Insert Row Before Current Row";
        t[143] = "Delete Current Column";
        t[144] = "Delete Current Row";
        t[145] = "Select Current Cell";
        t[146] = "Select Current Row";
        t[147] = "Select Current Table";
        t[148] = "Table Attributes";
        t[149] = "Insert";
        t[151] = "Insert Standard Link";
        t[152] = "Insert Button Link";
        t[153] = "Insert Download Link";
        t[154] = "Insert EMail Link";
        t[155] = "Insert Image Link";
        t[156] = "Import";
        t[157] = "Do you want to save the changes you made?";
        t[158] = "Are you sure?";
        t[159] = "Delete Confirmation";
        t[160] = "%1 %2 is not in the list.";
        t[161] = "Unable to update.";
        t[162] = "Unable to delete.";
        t[163] = "Unable to refresh list after delete.";
        t[164] = "Active edit screens detected.";
        t[165] = "Please close these screens first.";
        t[166] = "1 item selected.";
        t[167] = "%1 items selected.";
        t[168] = "A change has been started in the current row.";
        t[169] = "Please press <escape> to cancel the change, ";
        t[170] = "or move to another row to complete the change.";
        t[171] = "Please change only one row at a time.";
        t[172] = "%1 Is Required.";
        t[173] = "Adding is not allowed until after the primary record has been added.";
        t[174] = "Tip Of The Day";
        t[175] = "Next >>";
        t[176] = "Did You Know";
        t[177] = "Show tips at startup";
        t[178] = "";
        return t;
    }();
    return texts;
}

// One font from its setting: "name" keeps the name as given; "name, charset" trims both
// parts and reads the character set as a whole number (error 13 when it is none).
void applyFontSetting(StdFont& font, QString& defaultName) {
    if (defaultName.contains(QLatin1Char(','))) {
        const QStringList parts = defaultName.split(QLatin1Char(','));
        font.Name = parts.value(0).trimmed();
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
    if (number < 1 || number > kLastText)
        return QString();
    const char* text = builtInTexts()[static_cast<size_t>(number)];
    return text ? QString::fromLatin1(text) : QString();
}

QString CLang::GetLang(qint32 number) const {
    if (m_overrides) {
        const QString key = QString::number(number);
        if (m_overrides->Contains(key))
            return m_overrides->Item(key);
    }
    return BuiltInText(number);
}

void CLang::InitFontDefaults(const QString& strFontMenu, const QString& strFontData, const QString& strFontCaption) {
    try {
        m_dataFont = std::make_shared<StdFont>();
        m_captionFont = std::make_shared<StdFont>();
        m_defaultMenuFont = strFontMenu;
        m_defaultDataFont = strFontData.isEmpty() ? QStringLiteral("Tahoma") : strFontData;
        m_defaultCaptionFont = strFontCaption.isEmpty() ? QStringLiteral("Arial") : strFontCaption;
        // Tool bars take the data font's character set, so the menu setting's is dropped.
        if (strFontMenu.contains(QLatin1Char(',')))
            m_defaultMenuFont = strFontMenu.section(QLatin1Char(','), 0, 0).trimmed();
        applyFontSetting(*m_dataFont, m_defaultDataFont);
        applyFontSetting(*m_captionFont, m_defaultCaptionFont);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Default font initialization error.\r") + e.description(), ui::vbOKOnly);
    }
}

void CLang::InitLangFromTable(const ado::Connection& conn) {
    if (!m_overrides)
        m_overrides.emplace();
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
            const QVariant text = rs.Fields(QStringLiteral("qzCaptionOverride")).Value();
            if (key > 0 && !modMain::IsBlank(text))
                m_overrides->Add(vb::CStr(text), QString::number(key));
            rs.MoveNext();
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Language Setting Error.\r") + e.description(), ui::vbOKOnly);
    }
    try {
        rs.Close();
    } catch (const vb::Error&) {
        // Already closed; the texts read so far stay in use.
    }
}

namespace modMain {

CLang& Lang() {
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
        QFont f = toolbar->font();
        f.setFamily(lang.DefaultMenuFont());
        toolbar->setFont(f);
    }
    toolbar->update();
}

} // namespace modMain
