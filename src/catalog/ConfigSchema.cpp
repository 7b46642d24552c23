#include "catalog/ConfigSchema.h"

#include "platform/ado/SchemaDdl.h"

#include <QHash>

namespace catalog {

namespace {

// Column builders; Integer and Boolean columns default to 0 like the file databases
// the configurations come from, so rows added without them read as "none" or false.
ColumnDef Id(const char* n) { return {n, ColumnType::Integer, 0, QString(), true}; }
ColumnDef I(const char* n, const char* def = "0") { return {n, ColumnType::Integer, 0, def}; }
ColumnDef B(const char* n) { return {n, ColumnType::Boolean, 0, QStringLiteral("0")}; }
ColumnDef T(const char* n, int size = 255) { return {n, ColumnType::Text, size, QString()}; }
ColumnDef M(const char* n) { return {n, ColumnType::Memo, 0, QString()}; }
ColumnDef D(const char* n) { return {n, ColumnType::DateTime, 0, QString()}; }
ColumnDef Bin(const char* n) { return {n, ColumnType::Binary, 0, QString()}; }

TableDef Paired(const char* suffix, std::vector<ColumnDef> cols, QStringList key, QStringList order = {},
                QList<QStringList> indexes = {}) {
    TableDef t{suffix, true, std::move(cols), std::move(key), std::move(order), std::move(indexes)};
    if (t.naturalOrder.isEmpty())
        t.naturalOrder = t.primaryKey;
    return t;
}

TableDef Single(const char* name, std::vector<ColumnDef> cols, QStringList key, QStringList order = {},
                QList<QStringList> indexes = {}) {
    TableDef t = Paired(name, std::move(cols), std::move(key), std::move(order), std::move(indexes));
    t.paired = false;
    return t;
}

// ---- Paired tables (one per table set) ----

void addCatalogTables(std::vector<TableDef>& t) {
    t.push_back(Paired("Catalog", {Id("qzCatalogId"),
                                   T("qzCatalogType", 1),
                                   M("qzDataSource"),
                                   T("qzFormGenerator", 50),
                                   T("qzTabs", 50),
                                   T("qzToolbarName", 50),
                                   T("qzCollection", 50),
                                   T("qzFilter", 50),
                                   T("qzFormatRowName", 50),
                                   T("qzDisplayName"),
                                   I("qzDescriptionColumn"),
                                   T("qzGroupColumn"),
                                   I("qzLockColumns"),
                                   I("qzIconIndex"),
                                   I("qzIconSortOrder"),
                                   I("qzButtonGroup"),
                                   B("qzObjectFlag"),
                                   I("qzWebSettingId"),
                                   I("qzDropDownLinkColumnId"),
                                   I("qzDropDownLinkReplaceColumnId"),
                                   B("qzEnforceValidation"),
                                   T("qzWebTemplate")},
                       {"qzCatalogId"}));

    // The compiled record carries these 45 columns by position: the order is binding.
    t.push_back(Paired("CatalogDetails",
                       {I("qzCatalogId"),
                        Id("qzFieldId"),
                        T("qzFieldName", 64),
                        T("qzFieldPrompt"),
                        T("qzShortPrompt"),
                        I("qzFieldMaxChars"),
                        I("qzFieldDisplayChars"),
                        I("qzSubCatalogId"),
                        B("qzFieldBuddy"),
                        B("qzAlignRight"),
                        I("qzFieldTabDialogPage"),
                        I("qzFieldTabOrder"),
                        M("qzFieldDefaultValue"),
                        T("qzFieldDataType", 1),
                        B("qzFilterable"),
                        B("qzCalculated"),
                        B("qzNoChange"),
                        B("qzDisplayOnly"),
                        B("qzMustInput"),
                        T("qzMustInputErrorMsg"),
                        T("qzFormatName", 50),
                        B("qzVisibleInGrid"),
                        B("qzVisibleInEdit"),
                        I("qzFieldX"),
                        I("qzFieldY"),
                        I("qzFieldHeight"),
                        I("qzFieldWidth"),
                        B("qzPromptVisible"),
                        I("qzFieldPromptX"),
                        I("qzFieldPromptY"),
                        I("qzFieldPromptHeight"),
                        I("qzFieldPromptWidth"),
                        B("qzFieldAmendOnly"),
                        T("qzFieldControlType"),
                        M("qzFieldDescription"),
                        T("qzValidationMessage"),
                        B("qzNoGridEdit"),
                        B("qzDBZero"),
                        T("qzMinimumValue"),
                        T("qzMaximumValue"),
                        T("qzEnableIfFieldSet"),
                        T("qzDisableIfFieldSet"),
                        B("qzOverrideGridColWidth"),
                        I("qzGridColWidth"),
                        I("qzSkipLinesBefore")},
                       {"qzFieldId"}, {"qzCatalogId", "qzFieldTabDialogPage", "qzFieldTabOrder"},
                       {{"qzCatalogId", "qzFieldTabDialogPage", "qzFieldTabOrder"}}));

    // Positions 23-25, 34, 38-43 and 53-66 are read by position at run time; the
    // other columns are read by name and fill the free positions.
    t.push_back(Paired(
        "CatalogGenerator",
        {T("qzFormGenerator", 50),
         // 2-11: record-form layout
         I("qzMarginTop"), I("qzMarginLeft"), I("qzRowSpace"), I("qzColumnSpace"), I("qzRowHeight"),
         I("qzMaxBoxLength"), I("qzMinBoxLength"), I("qzNumericBoxLength"), I("qzCharacterScaleFactor"),
         I("qzMemoRows"),
         // 12-22: grid options
         B("qzShowGroupByBox"), B("qzShowRecordNavigator"), B("qzShowEvenOddColors"), B("qzShowRowHeaders"),
         B("qzShowColumnHeaders"), B("qzShowAutoPreview"), I("qzAutoPreviewIndent"), I("qzAutoPreviewLines"),
         B("qzOverrideDefaultRowColors"), I("qzColorRowEven"), I("qzColorRowOdd"),
         // 23-25
         B("qzAllowAdd"), B("qzAllowDelete"), B("qzAllowModify"),
         // 26-33: grid colours
         B("qzOverrideGridColors"), I("qzGridBackColor"), I("qzGridBackColorArea"), I("qzGridBackColorTop"),
         I("qzGridBackColorHeader"), I("qzGridBackColorGroupRow"), I("qzGridForeColor"), I("qzGridForeColorHeader"),
         // 34
         B("qzDisplayOnlyGrid"),
         // 35-37; 36 and 37 are our names for positions nothing reads
         I("qzGridForeColorGroupRow"), T("qzDescription"), I("qzReserved"),
         // 38-43 (38-41 named after the title settings they hold)
         B("qzOverrideTitleColor"), I("qzTitleForeColor"), I("qzTitleBackColor"), B("qzTitleDropShadow"),
         I("qzTitleWatermarkId"), T("qzTitleWatermarkStyle", 50),
         // 44-52: views
         T("qzDirectoryViewName", 50), T("qzCardViewName", 50), T("qzCardHeaderViewName", 50),
         B("qzPublicDirectoryView"), B("qzPublicCardView"), B("qzPublicHeaderView"), B("qzUserDirectoryView"),
         B("qzUserCardView"), B("qzUserHeaderView"),
         // 53-66: edit styles and body (names follow the settings they hold)
         B("qzOverrideDefaultStyle"), T("qzEnabledEditStyle", 50), T("qzDisabledEditStyle", 50),
         B("qzOverrideStyleColors"), I("qzEnabledForeColor"), I("qzEnabledBackColor"), B("qzEnabledBold"),
         I("qzDisabledOtherColor"), I("qzDisabledBackColor"), B("qzDisabledBold"), I("qzBodyWatermarkId"),
         T("qzBodyWatermarkStyle", 50), B("qzOverrideBodyColor"), I("qzBodyForeColor")},
        {"qzFormGenerator"}));

    // Columns 1-6 are binding; qzTabId numbers the rows so that "the order the rows
    // come back in" is the same on every backend.
    t.push_back(Paired("CatalogTabs",
                       {T("qzTabs", 50), I("qzPage"), T("qzName"), I("qzSubCatalogId"), T("qzComment"),
                        T("qzLastFieldOnPage", 64), Id("qzTabId")},
                       {"qzTabId"}, {"qzTabId"}, {{"qzTabs", "qzPage"}}));

    t.push_back(Paired("CatalogViews",
                       {Id("qzViewId"), I("qzCatalogId"), T("qzUserId", 50), T("qzGroup", 50), T("qzViewStyle", 1),
                        T("qzDisplayName"), Bin("qzLayout")},
                       {"qzViewId"}, {}, {{"qzCatalogId"}}));

    t.push_back(
        Paired("CatalogGroups", {I("qzCatalogId"), T("qzGroup", 50), I("qzSelect")}, {"qzCatalogId", "qzGroup"}));

    t.push_back(Paired("CatalogXe", {I("qzCatalogId"), Bin("qzConfig"), Bin("qzLD"), M("qzPage")}, {"qzCatalogId"}));

}

void addCatalogToolTables(std::vector<TableDef>& t) {
    // Columns 3 and 4 are read by position: our names for the caption and the expression.
    t.push_back(Paired("CatalogFilters", {T("qzFilter", 50), I("qzOrder"), T("qzFilterName"), M("qzFilterExpression")},
                       {"qzFilter", "qzOrder"}));

    // Exactly 15 columns, read by position from the third on; names follow their use
    // by the record form's toolbar.
    t.push_back(Paired("CatalogBar",
                       {Id("qzBarID"), T("qzToolbarName", 50), I("qzButtonRow"),
                        T("qzBarDescription"), // 4: not read
                        T("qzBandName", 50), // 5: row name
                        T("qzDocking", 20), // 6: docking word
                        B("qzFloating"), // 7: floating row
                        I("qzToolbarStyle"), // 8: toolbar-wide number
                        B("qzToolbarSwitch"), // 9: toolbar-wide switch
                        T("qzToolbarText"), // 10: toolbar-wide text
                        I("qzBackPictureId"), // 11: stored picture of the background
                        T("qzBackPictureStyle", 20), // 12: TILED, STRETCHED, CENTERED
                        B("qzUseDefaultColors"), // 13: keep the component's colours
                        I("qzBackColor"), I("qzForeColor")},
                       {"qzBarID"}, {}, {{"qzToolbarName"}}));

    t.push_back(Paired("CatalogBarDet",
                       {I("qzBarID"), I("qzToolID"), I("qzSubID"), I("qzButtonNumber"), I("qzSubButtonNumber")},
                       {"qzBarID", "qzToolID"}));

    // Exactly 16 columns, read by position; qzCatalogId is the seventh.
    t.push_back(Paired("CatalogTool",
                       {Id("qzToolID"),
                        T("qzToolDescription"), // 2: not read
                        T("qzToolMode", 20), // 3: link mode word
                        T("qzDisplayName"), // 4: caption
                        T("qzToolTip"), // 5: tooltip
                        I("qzIconIndex"), I("qzCatalogId"),
                        M("qzLinkField"), // 8: first link value
                        M("qzLinkValue"), // 9: second link value
                        T("qzLinkKey"), // 10: command word, or key / identifier / start folder
                        I("qzViewReportFormat"), // 11: view buttons: report format override
                        I("qzViewPrintCatalog"), // 12: view buttons: print catalog
                        B("qzViewNoAttachment"), // 13: view buttons: suppress attachment
                        T("qzViewField1", 64), T("qzViewField2", 64), T("qzViewField3", 64)},
                       {"qzToolID"}));

    t.push_back(Paired("CatalogToolParams", {I("qzToolId"), I("qzParamId"), T("qzLinkField"), M("qzLinkValue")},
                       {"qzToolId", "qzParamId"}));

    // Exactly 5 columns; the fourth and fifth are read by position.
    t.push_back(Paired("CatalogCollection",
                       {T("qzCollection", 50), I("qzCommandId"),
                        T("qzDescription"), // 3: not read
                        T("qzEventName", 50), T("qzQualifier")},
                       {"qzCollection", "qzCommandId"}));

}

void addCommandAndFormatTables(std::vector<TableDef>& t) {
    t.push_back(Paired("Events", {Id("qzCommandId"), T("qzCommandName"), M("qzCommand")}, {"qzCommandId"}));

    t.push_back(Paired("CatalogObjects", {Id("qzObjectID"), Bin("qzObject")}, {"qzObjectID"}));

    // The key column bears the user-set name in both sets. The wizard numbers new rows
    // itself; the designer's rows take the next number.
    t.push_back(Paired("ButtonGroup",
                       {Id("qzUserConfigButtonGroup"), T("qzUserConfigButtonDesc"), B("qzUseSmallIcons")},
                       {"qzUserConfigButtonGroup"}));

    t.push_back(Paired("Format",
                       {T("qzFormatName", 50), T("qzFormatString"), I("qzNumericDecimals"), T("qzInputMask"),
                        B("qzCalculator"), B("qzNumericSpin"), I("qzSpinIncrement"), B("qzTypeCurrency"),
                        B("qzTypeColor"), B("qzTypeTime"), B("qzTypeDateTime"), B("qzTypeOLE"), B("qzTypeHtml"),
                        B("qzTypePassword"), T("qzFooterFunction", 50), T("qzFooterFormat"), T("qzFooterPrefix")},
                       {"qzFormatName"}));

    // Columns 5-17 are read by position.
    t.push_back(Paired("FormatRow",
                       {T("qzFormatName", 50), I("qzOrder"),
                        T("qzRuleName"), // 3: not read
                        T("qzDescription"), // 4: loaded, not read
                        // 5-11: our names for the two conditions and their joiner
                        T("qzField1"), T("qzOperator1", 20), T("qzValue1"), T("qzJoiner", 10), T("qzField2"),
                        T("qzOperator2", 20), T("qzValue2"), I("qzForeColor"), I("qzBackColor"), B("qzFontBold"),
                        B("qzFontItalic"), B("qzFontStrikeThru"), B("qzFontUnderline")},
                       {"qzFormatName", "qzOrder"}));

    t.push_back(Paired("FormatReport",
                       {T("qzReportFormat", 50),
                        T("qzReportName"),
                        T("qzHeaderLeft"),
                        T("qzHeaderRight"),
                        T("qzHeader1Center"),
                        T("qzHeader2Center"),
                        T("qzFooterLeft"),
                        T("qzFooterRight"),
                        I("qzLogo"),
                        B("qzLogoAlignRight"),
                        B("qzDrawEditBoxLines"),
                        T("qzEmailToName"),
                        T("qzExportDirectory"),
                        T("qzExportFilePrefix", 50),
                        B("qzHideChoicesWindow"),
                        B("qzHideDefaultViewer"),
                        B("qzHideEmailAttachment"),
                        B("qzHideGridViewer"),
                        B("qzHideHtml"),
                        B("qzHidePdf"),
                        B("qzHideWord"),
                        I("qzHtmlGridLinesPerPage"),
                        M("qzHtmlPageCode"),
                        B("qzIncludeMainEditData")},
                       {"qzReportFormat"}));

    // Tips are shown in stored order: qzTipId fixes it.
    t.push_back(Paired("TipOfTheDay", {Id("qzTipId"), M("qzTipOfTheDay")}, {"qzTipId"}));

}

// ---- Tables that exist once ----

void addUserTables(std::vector<TableDef>& t) {
    t.push_back(Single("qzGroup", {T("qzGroup", 50), T("qzDescription")}, {"qzGroup"}));
    // qzUserPassword holds an Argon2id hash (an old plain value until its first log-on).
    t.push_back(Single("qzGroupUsers", {T("qzUserId", 50), T("qzUserPassword")}, {"qzUserId"}));
    t.push_back(Single("qzGroupUsersContainer", {T("qzUserId", 50), T("qzGroup", 50)}, {"qzUserId", "qzGroup"}, {},
                       {{"qzGroup"}}));
    t.push_back(Single("qzGroupUsersViewsLastUsed",
                       {T("qzUserId", 50), I("qzCatalogId"), I("qzViewId"), B("qzFilterOn"), T("qzFilterFieldName"),
                        T("qzFilterOperator", 2), T("qzFilterValue"), B("qzSchedOn"), I("qzSchedType")},
                       {"qzUserId", "qzCatalogId"}));

    // One row; qzSiteInfoId is our key so the row can be edited like any other.
    t.push_back(Single("qzUserConfigSiteInfo",
                       {Id("qzSiteInfoId"), T("qzUserConfigName"), T("qzAppName"), T("qzDefaultRepFormat", 50),
                        T("qzHelpFile"), T("qzHelpDescription"), T("qzSysHelpFile"), T("qzSysHelpDescription"),
                        T("qzDefaultMenuFont"), T("qzDefaultDataFont"), T("qzDefaultCaptionFont")},
                       {"qzSiteInfoId"}));

    // Copied whole into the compiled record, whose loader expects after the id: text,
    // date, flag, 5 texts, number, text, number, 7 texts; the order below gives that.
    t.push_back(Single("qzZSystemMasterSettings",
                       {Id("qzSettingId"), T("qzSettingDescription"), D("qzDailyStartTime"), B("qz24HourClock"),
                        T("qzUniqueIdColumn", 64), T("qzDescriptionColumn", 64), T("qzStartDateColumn", 64),
                        T("qzStartTimeColumn", 64), T("qzDurationHoursColumn", 64), I("qzDayLengthInHours"),
                        T("qzDateFormat", 50), I("qzTimeIncrementMinutes"), T("qzCategoryColumn", 64),
                        T("qzProviderColumn", 64), T("qzPivotColumn", 64), T("qzDateHeading"), T("qzCategoryHeading"),
                        T("qzProviderHeading"), T("qzPivotHeading")},
                       {"qzSettingId"}));

    // INT, not INTEGER: SQLite would make an INTEGER key the row id and number new rows
    // itself, where the designer types the text number.
    t.push_back(Single("qzZSystemLanguage",
                       {{"qzKey", ColumnType::Integer, 0, QStringLiteral("0"), false, true}, T("qzCaptionOverride")},
                       {"qzKey"}));

    // One row: the seed version the system set was built from.
    t.push_back(Single("qzZSystemSeedInfo", {I("qzSeedVersion")}, {"qzSeedVersion"}));

    // qzSeq numbers the rows (the build never writes it).
    t.push_back(Single("qzZSystemTempDetails",
                       {T("qzMachineName", 64), T("qzFormInstance", 64), I("qzNum1"), Id("qzSeq")}, {"qzSeq"}, {},
                       {{"qzMachineName", "qzFormInstance"}}));

}

void addWebTables(std::vector<TableDef>& t) {
    // qzPassword holds the enciphered password.
    t.push_back(
        Single("qzZSystemWebAccounts",
               {Id("qzAccountId"), T("qzAccountName"), T("qzDescription"), T("qzDomainName"), T("qzEmailName"),
                M("qzPassword"), T("qzPopServer"), I("qzPopPort", "110"), T("qzSmtpServer"), I("qzSmtpPort", "25")},
               {"qzAccountId"}));

    t.push_back(
        Single("qzZSystemWebCatSettings",
               {Id("qzWebSettingId"),      T("qzLinkText"),         T("qzKeyField", 64),     T("qzTitleField", 64),
                T("qzContentField", 64),   T("qzImage1Field", 64),  T("qzImage2Field", 64),  T("qzImage3Field", 64),
                T("qzHeader1Field", 64),   T("qzHeader2Field", 64), T("qzHeader3Field", 64), T("qzHeader1Prompt"),
                T("qzHeader2Prompt"),      T("qzHeader3Prompt"),    I("qzHeaderRowBgColor"), I("qzTableDarkColor"),
                I("qzTableLightColor"),    B("qzForceLink"),        I("qzTitleColor"),       I("qzTitleSize"),
                I("qzTitleBgColor"),       I("qzContentSize"),      I("qzContentColor"),     I("qzContentBgColor"),
                I("qzTableBorderColor"),   T("qzTableBannerText"),  I("qzTableBannerColor"), I("qzTableBannerSize"),
                I("qzTableBannerBgColor"), I("qzItemBorderColor"),  I("qzItemsPerPage"),     B("qzShowMailThis"),
                I("qzQuestionId")},
               {"qzWebSettingId"}));

    t.push_back(
        Single("qzZSystemWebRateQuestions",
               {Id("qzQuestionId"), T("qzSurveyQuestion"), T("qzSurvey1Prompt"), T("qzSurvey2Prompt"),
                T("qzSurvey3Prompt"), T("qzSurvey4Prompt"), B("qzSurveyShowResults"), B("qzSurveyReadComments")},
               {"qzQuestionId"}));

    // qzRateId is our key: one row per rating given. An item whose key is one whole number
    // is rated in qzContentId; any other key (a text, several columns) is kept whole in
    // qzContentKey, qzContentId then Null (see clsParse::ratedItem).
    t.push_back(Single("qzZSystemWebRate",
                       {Id("qzRateId"), I("qzContentId"), I("qzCatalogId"), I("qzQuestionId"), I("qzRateFirst"),
                        I("qzRateSecond"), I("qzRateThird"), I("qzRateFourth"), M("qzContentKey")},
                       {"qzRateId"}, {},
                       {{"qzContentId", "qzCatalogId", "qzQuestionId"}, {"qzContentKey", "qzCatalogId", "qzQuestionId"}}));

    // The comment columns are ours: who wrote what, when. Items are named as in qzZSystemWebRate.
    t.push_back(Single("qzZSystemWebComment",
                       {Id("qzCommentId"), I("qzContentId"), I("qzCatalogId"), I("qzQuestionId"), T("qzName"),
                        M("qzComment"), D("qzDateAdded"), M("qzContentKey")},
                       {"qzCommentId"}, {},
                       {{"qzContentId", "qzCatalogId", "qzQuestionId"}, {"qzContentKey", "qzCatalogId", "qzQuestionId"}}));

    // One row per rating or comment stored from the web site, by the one-time token its form
    // carried: the form sent again after its answer was lost is known, and not stored twice.
    // The user who sent it and the page it was answered with let a new session of that user,
    // after the host restarted, be answered as the first sending was.
    t.push_back(Single("qzZSystemWebWrite", {T("qzWriteToken", 64), D("qzDateAdded"), T("qzUserId", 50), M("qzAnswer")},
                       {"qzWriteToken"}));

    t.push_back(Single("qzZSystemWebMailingList", {Id("qzNameId"), I("qzListId"), T("qzEmail"), T("qzFullName")},
                       {"qzNameId"}, {}, {{"qzListId"}}));
    t.push_back(Single("qzZSystemWebMailingListLetters",
                       {Id("qzLetterId"), I("qzListId"), T("qzLetterName"), M("qzLetter"), D("qzDateSent")},
                       {"qzLetterId"}, {}, {{"qzListId"}}));
    // One row per message sent; qzSentId is our key (a letter may go to one person twice).
    t.push_back(Single("qzZSystemWebMailingListSent", {Id("qzSentId"), I("qzNameId"), I("qzLetterId"), D("qzDateSent")},
                       {"qzSentId"}, {}, {{"qzLetterId"}, {"qzNameId"}}));

    // The field properties a file database has no place for of its own (Caption,
    // Description, Format, ...), kept per table and field; qzPropertyType is the property's
    // type number as the source gave it.
    t.push_back(Single("qzZSystemFieldProperty",
                       {T("qzTableName", 64), T("qzFieldName", 64), T("qzPropertyName", 64), I("qzPropertyType", "10"),
                        M("qzPropertyValue")},
                       {"qzTableName", "qzFieldName", "qzPropertyName"}));
}

std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;
    addCatalogTables(t);
    addCatalogToolTables(t);
    addCommandAndFormatTables(t);
    addUserTables(t);
    addWebTables(t);
    return t;
}

ado::DdlType ddlType(ColumnType type) {
    switch (type) {
        case ColumnType::Integer: return ado::DdlType::Integer;
        case ColumnType::Boolean: return ado::DdlType::Boolean;
        case ColumnType::Text: return ado::DdlType::Text;
        case ColumnType::Memo: return ado::DdlType::Memo;
        case ColumnType::DateTime: return ado::DdlType::DateTime;
        case ColumnType::Double: return ado::DdlType::Double;
        case ColumnType::Binary: return ado::DdlType::Binary;
    }
    return ado::DdlType::Text;
}

// Table, key column, the protected name, the refusals' subject and the trigger's name.
struct Guard {
    const char* table;
    const char* column;
    const char* name;
    const char* subject;
    const char* trigger;
};
constexpr Guard kGuards[] = {
    {"qzGroupUsers", "qzUserId", "SYSTEM", "The user SYSTEM", "qzKeepSystemUser"},
    {"qzGroup", "qzGroup", "SYSTEM", "The group System", "qzKeepSystemGroup"},
};

ado::RowGuard rowGuard(const Guard& g) {
    const QString subject = QLatin1String(g.subject);
    return {QLatin1String(g.table),
            QLatin1String(g.column),
            QLatin1String(g.name),
            QLatin1String(g.trigger),
            QStringLiteral("%1 cannot be deleted.").arg(subject),
            QStringLiteral("%1 cannot be renamed.").arg(subject)};
}

} // namespace

QString TableDef::fullName(bool bSystemMode) const { return paired ? ConfigSchema::prefix(bSystemMode) + name : name; }

int TableDef::columnIndex(const QString& column) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const ColumnDef* TableDef::column(const QString& name) const {
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &columns[size_t(i)];
}

QStringList TableDef::columnNames() const {
    QStringList names;
    for (const ColumnDef& c : columns)
        names << c.name;
    return names;
}

QString TableDef::orderByClause() const {
    return naturalOrder.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + naturalOrder.join(QStringLiteral(", "));
}

namespace ConfigSchema {

QString prefix(bool bSystemMode) {
    return bSystemMode ? QStringLiteral("qzZSystemConfig") : QStringLiteral("qzUserConfig");
}

const std::vector<TableDef>& tables() {
    static const std::vector<TableDef> all = buildTables();
    return all;
}

const TableDef* find(const QString& name) {
    static const QHash<QString, const TableDef*> byName = [] {
        QHash<QString, const TableDef*> h;
        for (const TableDef& t : tables()) {
            h.insert(t.name.toLower(), &t);
            if (t.paired) {
                h.insert(t.fullName(true).toLower(), &t);
                h.insert(t.fullName(false).toLower(), &t);
            }
        }
        return h;
    }();
    return byName.value(name.toLower(), nullptr);
}

QStringList allTableNames() {
    QStringList names;
    for (const TableDef& t : tables()) {
        if (t.paired)
            names << t.fullName(true) << t.fullName(false);
        else
            names << t.name;
    }
    return names;
}

QString expandTemplate(const QString& sql, bool bSystemMode) {
    QString out = sql;
    return out.replace(QStringLiteral("%1_"), prefix(bSystemMode), Qt::CaseSensitive);
}

namespace {

bool singleIdentityKey(const TableDef& table) {
    return table.primaryKey.size() == 1 && table.column(table.primaryKey.first()) &&
        table.column(table.primaryKey.first())->identity;
}

QString columnDefinition(const TableDef& table, const ColumnDef& c, ado::SqlTarget target) {
    const ado::DdlHooks& ddl = ado::DdlFor(target);
    QString d = ado::QuoteIdentifier(c.name, target) + QLatin1Char(' ');
    if (c.identity) {
        // Numbers are never handed out twice: AUTOINCREMENT keeps the highest ever
        // used, an identity its sequence. Explicit numbers stay possible for seeding.
        d += ddl.identityColumn;
        if (singleIdentityKey(table) && table.primaryKey.first() == c.name)
            d += ddl.identityKey;
    } else {
        d += ddl.columnType(ddlType(c.type), c.size, c.typedKey);
        if (!c.defaultValue.isEmpty())
            d += QStringLiteral(" DEFAULT ") +
                (c.type == ColumnType::Boolean ? ddl.booleanDefault(c.defaultValue) : c.defaultValue);
        if (table.primaryKey.contains(c.name))
            d += QStringLiteral(" NOT NULL");
    }
    return d;
}

QString createIndexStatement(const QStringList& index, const QString& fullName, ado::SqlTarget target) {
    const auto q = [target](const QString& n) { return ado::QuoteIdentifier(n, target); };
    QStringList cols;
    for (const QString& c : index)
        cols << q(c);
    return QStringLiteral("CREATE INDEX ") + q(fullName + QStringLiteral("_") + index.join(QStringLiteral("_"))) +
        QStringLiteral(" ON ") + q(fullName) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

QStringList createTableStatements(const TableDef& table, const QString& fullName, ado::SqlTarget target) {
    const auto q = [target](const QString& n) { return ado::QuoteIdentifier(n, target); };
    QStringList defs;
    for (const ColumnDef& c : table.columns)
        defs << columnDefinition(table, c, target);
    if (!singleIdentityKey(table) && !table.primaryKey.isEmpty()) {
        QStringList key;
        for (const QString& k : table.primaryKey)
            key << q(k);
        defs << QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE ") + q(fullName) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
            QLatin1Char(')');
    for (const QStringList& index : table.indexes)
        out << createIndexStatement(index, fullName, target);
    return out;
}

QStringList addColumnStatements(const TableDef& table, const QString& fullName, const QStringList& present,
                                ado::SqlTarget target) {
    QStringList out;
    QStringList added;
    for (const ColumnDef& c : table.columns) {
        if (present.contains(c.name, Qt::CaseInsensitive))
            continue;
        // A column before one the table has is no later one: its place cannot be given.
        for (const ColumnDef& after : table.columns)
            if (table.columnIndex(after.name) > table.columnIndex(c.name) &&
                present.contains(after.name, Qt::CaseInsensitive))
                return {};
        if (c.identity || table.primaryKey.contains(c.name))
            return {};
        out << QStringLiteral("ALTER TABLE ") + ado::QuoteIdentifier(fullName, target) + QStringLiteral(" ADD COLUMN ") +
                columnDefinition(table, c, target);
        added << c.name;
    }
    for (const QStringList& index : table.indexes)
        for (const QString& c : added)
            if (index.contains(c)) {
                out << createIndexStatement(index, fullName, target);
                break;
            }
    return out;
}

QStringList createStatements(ado::SqlTarget target) {
    QStringList out = ado::DdlFor(target).prologue;
    out << ado::SchemaFunctionStatements(target);
    for (const TableDef& t : tables()) {
        if (t.paired) {
            out << createTableStatements(t, t.fullName(true), target);
            out << createTableStatements(t, t.fullName(false), target);
        } else {
            out << createTableStatements(t, t.name, target);
        }
    }
    return out;
}

QStringList protectionStatements(ado::SqlTarget target) {
    QStringList out;
    for (const Guard& g : kGuards)
        out << ado::DdlFor(target).guardRow(rowGuard(g));
    return out;
}

QStringList dropProtectionStatements(ado::SqlTarget target) {
    QStringList out;
    for (const Guard& g : kGuards)
        out << ado::DdlFor(target).dropGuard(rowGuard(g));
    return out;
}

QStringList resyncIdentityStatements(const TableDef& table, const QString& fullName, ado::SqlTarget target) {
    QStringList out;
    for (const ColumnDef& c : table.columns)
        if (c.identity)
            out << ado::DdlFor(target).resyncIdentity(fullName, c.name);
    return out;
}

QStringList resyncIdentityStatements(ado::SqlTarget target) {
    QStringList out;
    for (const QString& name : allTableNames())
        out << resyncIdentityStatements(*find(name), name, target);
    return out;
}

} // namespace ConfigSchema

} // namespace catalog
