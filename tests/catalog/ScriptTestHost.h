#pragma once
// Fakes for the script engine tests: a host with command records, a placeholder map, a
// small formula reader (numbers joined by + - * /, left to right) and a recorded link
// executor; a record form that records what scripts do to it.

#include "catalog/ScriptEngine.h"

#include <QHash>
#include <QStringList>

namespace qztest {

class FakeForm : public ScriptRecordForm {
public:
    QString caption = QStringLiteral("Orders");
    int tabCount = 3;
    QStringList log; // what the scripts did, one entry per call

    QString Caption() const override { return caption; }
    void ReLoadField(const QString& field, const QVariant& value) override;
    ado::Recordset GetGridLink(const QString& code) override;
    void RequeryMini(int index) override;
    void GlobalRefreshLinkReplaceColumns() override;
    void SetTabVisible(int page, bool visible) override;
    void SetTabEnabled(int page, bool enabled) override;
};

class FakeHost : public ScriptEnvironment {
public:
    ado::Connection connection;
    QList<ScriptCommandRecord> records;
    QHash<QString, QString> placeholders; // "{Name}" -> value
    QStringList links;                    // link texts performed ("<none>" for no items)

    ado::Connection conn() const override { return connection; }
    QList<ScriptCommandRecord> commandRecords() const override { return records; }
    QString strScreenName() const override { return QStringLiteral("Orders"); }
    QString ExpandPlaceholders(const ScriptContext& ctx, const QString& text, bool bFromForm, bool forSql) override;
    QVariant SolveFormula(const QVariant& formula, const QString& type, ScriptRecordForm* form) override;
    void ExecuteLink(const ScriptLinkCall& call) override;
};

// A started engine over a FakeHost, with helpers to run a script and read variables.
struct EngineFixture {
    FakeHost host;
    ScriptEngine engine{host};
    ScriptContext ctx;

    EngineFixture() { engine.EventsStart(); }
    // Runs the script asking for a value; Empty when none came back.
    QVariant run(const QString& script);
    // Runs without asking for a value.
    void exec(const QString& script);
    double number(const QString& name) const;
    QString text(const QString& name) const;
};

} // namespace qztest
