#pragma once
// The configuration object of one catalog in one table set: read from the catalog's
// compiled record (never from the configuration tables) and shared by every window of
// the catalog through modMain::GetCodeEnv (CodeEnvCollection.h). It answers the
// catalog's settings, field definitions (CatDet), pick-list, custom-cell, must-input
// and enable/disable tables, the record form's control index, toolbar buttons, event
// commands, schedule settings, row-format rules, tabs and quick filters.
// Tables count from 0; their ...Count members return the last position, -1 when empty.

#include "catalog/CCatDet.h"
#include "catalog/RowFormatRules.h"
#include "catalog/ScriptHost.h"
#include "platform/ado/Connection.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

struct ScriptContext;

// Parts of a pick column, as DDGetPickColVal selects them.
enum enuPickCol {
    pcName = 1,
    pcShortPrompt = 2,
    pcDataType = 3,
    pcFormatName = 4,
    pcGridFormat = 5,
    pcWidth = 6,
    pcMaxChars = 7,
    pcDisplayChars = 8,
    pcGridColWidth = 9,
};

class cCodeEnv {
public:
    cCodeEnv();
    ~cCodeEnv();
    cCodeEnv(const cCodeEnv&) = delete;
    cCodeEnv& operator=(const cCodeEnv&) = delete;

    // --- Loading ---
    // Reads the catalog's compiled row of the set; true when the record was accepted.
    // Keeps the connection and the set flag in any case. A record read before with the
    // same bytes is not parsed again: its tables are copied from the last parse.
    bool InitCatConfig(long nCat, const ado::Connection& conCur, bool bSystemMode);
    // Parses a zipped compiled record into every table; the bytes are emptied. False
    // (after "Catalog information is not correct.  Please rebuild.") when the text does
    // not end in an XA line, or when the counts cannot be read.
    bool CatConfigCopyToArray(QByteArray& bytConfig);

    // --- Catalog values (XC) and object state ---
    const ado::Connection& conn() const { return m_conn; }
    bool bSystemMode() const { return m_bSystemMode; }
    long nCatalog() const;
    QString strCatalogType() const;
    QString strDataSource() const;
    QString strToolbarName() const;
    QString strCollection() const;
    QString strSchedule() const;
    long nIcon() const;
    bool bObjectFlag() const;
    long lngDescColumn() const;
    QString strScreenName() const;
    QString strRowFormat() const;
    // Any of the 19 catalog values by slot 0..18 (Empty when unset); for the values
    // without a getter of their own (filter set, locked columns, group-by column, ...).
    QVariant catalogValue(int slot) const;

    QIcon icoPicture() const { return m_icon; }
    void setIcoPicture(const QIcon& icon) { m_icon = icon; }
    QString strCollectionKey() const { return m_collectionKey; }
    void setStrCollectionKey(const QString& key) { m_collectionKey = key; }

    // --- General values (XG: the catalog's form-generator row) ---
    bool bAllowAdd() const { return generalBool(24); }
    bool bAllowDelete() const { return generalBool(25); }
    bool bAllowEdit() const { return generalBool(26); }
    bool bDisplayOnlyGrid() const { return generalBool(35); }
    bool bOverrideTitleColor() const { return generalBool(39); }
    long nTitleForeColor() const { return generalLong(40); }
    long nTitleBackColor() const { return generalLong(41); }
    bool bTitleDropShadow() const { return generalBool(42); }
    long nTitleWatermarkId() const { return generalLong(43); }
    QString strTitleWatermarkStyle() const { return generalText(44); }
    bool bOverrideDefaultStyle() const { return generalBool(54); }
    QString strEnabledEditStyle() const { return generalText(55); }
    QString strDisabledEditStyle() const { return generalText(56); }
    bool bOverrideStyleColors() const { return generalBool(57); }
    long nEnabledForeColor() const { return generalLong(58); }
    long nEnabledBackColor() const { return generalLong(59); }
    bool bEnabledBold() const { return generalBool(60); }
    long nDisabledOtherColor() const { return generalLong(61); }
    long nDisabledBackColor() const { return generalLong(62); }
    bool bDisabledBold() const { return generalBool(63); }
    long nBodyWatermarkId() const { return generalLong(64); }
    QString strBodyWatermarkStyle() const { return generalText(65); }
    bool bOverrideBodyColor() const { return generalBool(66); }
    long nBodyForeColor() const { return generalLong(67); }

    QByteArray oTitleWatermark() const { return m_titleWatermark; }
    void setOTitleWatermark(const QByteArray& bytes) { m_titleWatermark = bytes; }
    QByteArray oBodyWatermark() const { return m_bodyWatermark; }
    void setOBodyWatermark(const QByteArray& bytes) { m_bodyWatermark = bytes; }
    // A copy of the catalog's default grid layout; empty when there is none.
    QByteArray LoadViewLayoutFromXe() const { return m_defaultLayout; }

    // --- Field definitions ---
    CCatDet CatDet;
    // First field definition whose qzFieldName equals the name (case-sensitive); -1 when none.
    int CatDetFindName(const QString& strFieldName) const;

    // --- Pick lists ---
    int DDCount() const { return int(m_picks.size()) - 1; }
    void DDAddNext(const QString& strFieldName, long nCatDD, long nLinkRep, long nLinkCol, const QString& strSQLDD,
                   bool bEnforce, const QString& strFormatRow, long nColorCol, bool blnUnderSort,
                   const QString& strPickData);
    // Last pick column of entry nIndex, -1 when it has none. nIndex must be 0..DDCount.
    int DDPickColCount(int nIndex) const;
    // One part of a pick column: text for 1-5, a number for 6-9; Empty otherwise or out of range.
    QVariant DDGetPickColVal(int nIndex, int nPickRow, int enuPickCol) const;
    // Fills the outputs for 0 <= nIndex <= DDCount; otherwise leaves them as they were.
    void DDGet(int nIndex, QString& strFieldName, long& nCatDD, long& nLinkRep, long& nLinkCol, QString& strSQLDD,
               bool& bEnforce, QString& strFormatRow, long& nColorCol, bool& blnUnderSort) const;
    int DDFindName(const QString& strFieldName) const;
    bool DDGetEnforce(int nIndex) const;

    // --- Custom cells, must-input fields, enable/disable rules ---
    int CellCustomCount() const { return int(m_customCells.size()) - 1; }
    QString CellCustomGetFieldName(int nIndex) const;
    long CellCustomGetType(int nIndex) const;
    int MICount() const { return int(m_mustInput.size()) - 1; }
    QString MIGetFieldName(int nIndex) const;
    QString MIGetFieldPrompt(int nIndex) const;
    QString MIGetErrorMsg(int nIndex) const;
    int SFCount() const { return int(m_setRules.size()) - 1; }
    bool SFGetEnableIfSet(int nIndex) const;
    QString SFGetControlField(int nIndex) const;
    QString SFGetActOnField(int nIndex) const;
    QString SFGetCondition(int nIndex) const;

    // --- Control index of the record form ---
    void IXDone() { m_ixDone = true; }
    void IXAddNext(int nControlIndex, int tokDataType, int nArrayIndex, const QString& strFldName, int nCatDetIndex);
    // 0 for a position outside the group; vb::Error 9 for a kind without a control group.
    int IXGetArrayIndex(int nControlIndex, int tokDataType) const;
    int IXGetArrayIndexByRealFieldName(const QString& strFldName) const;
    int IXGetCatDetIndex(int nControlIndex, int tokDataType) const;
    // The control group of a field kind, -1 for none.
    static int IXGroupOf(int tokDataType);

    // --- Toolbar buttons (XB), 38 columns ---
    QString GetToolBarString(int column, int record) const;
    long GetToolBarLong(int column, int record) const;
    bool GetToolBarBool(int column, int record) const;
    int ToolBarsCount() const { return m_toolbarLast; }

    // --- Event commands (XL): the stored script records, for the script engine ---
    int CommandsCount() const { return m_commandLast; }
    QString GetCommandEventName(int record) const { return commandValue(record, 0); }
    QString GetCommandQualifier(int record) const { return commandValue(record, 1); }
    QString GetCommandName(int record) const { return commandValue(record, 2); }
    QString GetCommandScript(int record) const { return commandValue(record, 3); }

    // --- Schedule settings (XS): 18 slots, Empty when unset ---
    int ScheduleCount() const { return m_scheduleLast; }
    QVariant GetScheduleValue(int slot) const;

    // --- Row formats (XR) ---
    int FormRowsCount() const { return m_formRows.FormRowsCount(); }
    const catalog::RowFormatRules& FormRows() const { return m_formRows; }
    // "" when the catalog names no row format; "Style<n>" for the first rule n (from 1)
    // whose condition holds, else "Default". conditionHolds(field, operator, value)
    // evaluates one condition of a rule against the row; a failure counts as false.
    QString FormRowsGetStyleName(
        const std::function<bool(const QString& field, int op, const QString& value)>& conditionHolds) const;

    // --- Tabs (XT) and quick filters (XF) ---
    int TabsInfoCount() const { return m_tabLast; }
    QVariant GetTabValue(int column, int record) const; // 0 page, 1 name, 2 sub-catalog, 3 comment, 4 last field
    int FiltersCount() const { return m_filterLast; }
    QString GetFilterName(int lngRecNumber) const;
    QString GetFilter(int lngRecNumber) const;

    // --- Event scripts ---
    // Makes the script host through the installed factory (ScriptHost.h), else the
    // catalog's own script engine (CodeEnvScripts.h).
    void EventsStart();
    const std::shared_ptr<ScriptHost>& scriptHost() const { return m_scriptHost; }
    // Runs every script bound to the event and qualifier (ScriptEngine.h); a value the
    // scripts hand back sets bSetReturnValue and vReturnValue.
    void qzEvents(int tokEvent, const QString& strQualifier, ScriptContext& ctx, bool bGetReturnValue,
                  bool& bSetReturnValue, QVariant& vReturnValue);
    void RunScript(const QString& strScript, ScriptContext& ctx, bool bGetReturnValue, bool& bSetReturnValue,
                   QVariant& vReturnValue);

private:
    struct PickColumn {
        QString name, dataType, shortPrompt, formatName, gridFormat;
        qint32 width = 0, maxChars = 0, displayChars = 0, gridColWidth = 0;
    };
    struct PickEntry {
        QString strFieldName;
        long nCatDD = 0, nLinkRep = 0, nLinkCol = 0;
        QString strSQLDD;
        bool bEnforce = false;
        QString strFormatRow;
        long nColorCol = 0;
        bool blnUnderSort = false;
        std::vector<PickColumn> columns;
    };
    struct CustomCell {
        QString name;
        long kind = 0;
    };
    struct MustInput {
        QString name, prompt, message;
    };
    struct SetRule {
        QString controlField, actOnField, condition;
        bool enable = false;
    };
    using SlotRecord = std::vector<QVariant>;

    bool generalBool(int position) const;
    long generalLong(int position) const;
    QString generalText(int position) const;
    QString commandValue(int record, int column) const;

    void LoadCatalogRecord(const QStringList& cols);
    void LoadGeneralRecord(const QStringList& cols);
    void LoadSlotRecord(std::vector<SlotRecord>& table, int& last, const QStringList& cols, long count, int columns,
                        const std::function<int(int position)>& slotOf, const std::function<int(int slot)>& typeOf);
    void LoadScheduleRecord(const QStringList& cols);
    void BuildFieldRules();
    void AddFieldSetRules(const QString& actOnField, const QString& ruleText, bool bEnableIfSet);
    void clearTables();
    // Every table a compiled record fills, named once for copying to and from the cache.
    auto parsedTables() {
        return std::tie(CatDet, m_catalog, m_general, m_customCells, m_mustInput, m_setRules, m_toolbars, m_commands,
                        m_tabs, m_filters, m_toolbarLast, m_commandLast, m_tabLast, m_filterLast, m_schedule,
                        m_scheduleLast, m_formRows);
    }
    bool parseCached(long nCat, const QByteArray& zipped);
    const QVariant* toolbarSlot(int column, int record) const;

    ado::Connection m_conn;
    bool m_bSystemMode = false;
    QString m_collectionKey;
    QIcon m_icon;
    std::array<QVariant, 19> m_catalog;
    std::array<QVariant, 68> m_general;
    QByteArray m_titleWatermark, m_bodyWatermark, m_defaultLayout;

    std::vector<PickEntry> m_picks;
    std::vector<CustomCell> m_customCells;
    std::vector<MustInput> m_mustInput;
    std::vector<SetRule> m_setRules;

    bool m_ixDone = false;
    std::array<std::vector<std::pair<int, int>>, 11> m_ixGroups; // (descriptor, field definition)
    QHash<QString, int> m_ixNames; // keys case-folded

    std::vector<SlotRecord> m_toolbars, m_commands, m_tabs, m_filters;
    int m_toolbarLast = -1, m_commandLast = -1, m_tabLast = -1, m_filterLast = -1;
    SlotRecord m_schedule;
    int m_scheduleLast = -1;
    catalog::RowFormatRules m_formRows;

    std::shared_ptr<ScriptHost> m_scriptHost;
};
