#pragma once
// What the event-script engine needs from the world around it, as small interfaces:
// the record form a script runs for, the context of one event, and the host (the
// catalog's configuration object) with its connection, its command records and the
// services of other subsystems (placeholders, formulas, links, record writes).
// The catalog's configuration object implements ScriptEnvironment; tests use fakes.

#include "catalog/PlaceholderSources.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

class QObject;

// The record form a script runs for (frmCur, frmCallingScreen): what placeholders and
// formulas read of it, and what the script commands drive. Failures throw vb::Error.
class ScriptRecordForm : public catalog::RecordForm {
public:
    // The form's caption: the title of the script's message boxes.
    virtual QString Caption() const = 0;
    // Shows varOverride in the control of the field instead of the record's value.
    virtual void ReLoadField(const QString& strUpdateField, const QVariant& varOverride) = 0;
    // A clone of the recordset of sub-grid number strCodeExpression (1 for the first), or a
    // new, unopened recordset when the text is not a number or the sub-grid has none.
    virtual ado::Recordset GetGridLink(const QString& strCodeExpression) = 0;
    // Reads sub-grid nIndex (0 for the first) again.
    virtual void RequeryMini(int nIndex) = 0;
    virtual void GlobalRefreshLinkReplaceColumns() = 0;
    // Tab page nPage (1 for the first) shown or hidden, enabled or disabled; throws when the
    // form has no such page.
    virtual void SetTabVisible(int nPage, bool bVisible) = 0;
    virtual void SetTabEnabled(int nPage, bool bEnabled) = 0;
};

// The context of one raised event, handed by reference to every script it runs; scripts
// may replace frmCur and frmCallingScreen, and the caller sees what they leave.
struct ScriptContext {
    QString strFormInstance;
    double nBeginTime = 0; // date serial of the form instance's begin
    ScriptRecordForm* frmCur = nullptr;
    ado::Recordset rsCur;
    ScriptRecordForm* frmCallingScreen = nullptr;
    catalog::GridView* grGrid = nullptr; // whether it is set decides where placeholders read
    QObject* frmParentShow = nullptr; // owner of forms and tools that links open
};

// One event binding of the catalog, in record order.
struct ScriptCommandRecord {
    QString strEventName;
    QString strQualifier;
    QString strCommandName;
    QString strScript;
};

// A link that a script performs (RUN, NEWITEM, EDITITEM). An empty linkText means no link
// items: the executor then finds no link mode.
struct ScriptLinkCall {
    QString linkText;
    int lngTool = 0; // the variable's slot
    QString strDisplayName;
    ScriptContext* context = nullptr;
    bool bFromForm = false;
};

class ScriptEnvironment {
public:
    virtual ~ScriptEnvironment() = default;

    // The catalog's connection (the one its grid and record forms share).
    virtual ado::Connection conn() const = 0;
    // The catalog's command records, in record order.
    virtual QList<ScriptCommandRecord> commandRecords() const = 0;
    // The catalog's display name, handed to links.
    virtual QString strScreenName() const = 0;
    // The catalog's field definitions as placeholders read them; none by default.
    virtual const catalog::CatalogFields* catalogFields() const { return nullptr; }
    // The cursor location of the session's recordsets.
    virtual int cursorLocation() const { return 3; }

    // Placeholders of one expression piece filled from the context; forSql makes inserted
    // values safe inside an SQL text or a find criterion.
    virtual QString ExpandPlaceholders(const ScriptContext& ctx, const QString& text, bool bFromForm, bool forSql);
    // The formula's value typed "N" (double), "D" (date-time) or "S" (text).
    virtual QVariant SolveFormula(const QVariant& formula, const QString& type, ScriptRecordForm* form);
    virtual void ExecuteLink(const ScriptLinkCall& call) = 0;

    // Writes the recordset's current row; shows its own message on failure.
    virtual void SaveRecord(ado::Recordset& rs, const QString& title);
    // Closes and reopens the recordset with its own source and returns to its row number;
    // failures are ignored.
    virtual void RequeryRecordset(ado::Recordset& rs, const QString& source);
};
