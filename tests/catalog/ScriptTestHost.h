#pragma once
// Fakes for the script engine tests: an environment with command records, a placeholder
// map and a recorded link executor (formulas are the real ones); a record form that
// records what scripts do to it.

#include "catalog/ScriptEngine.h"

#include <QHash>
#include <QStringList>

namespace qztest {

class FakeForm : public ScriptRecordForm {
public:
    QString caption = QStringLiteral("Orders");
    int tabCount = 3;
    QStringList log; // what the scripts did, one entry per call

    QVariant FindControlValue(const QString& control, qint32& kind, bool overlay) override;
    QString GetSelectedTab() override { return QStringLiteral("0"); }
    QString GetMode() override { return QStringLiteral("C"); }
    int actionToolCount() override { return 0; }
    void setActionToolEnabled(int, bool) override {}
    void tlbSinglePushButton(qint32) override {}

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
    bool realPlaceholders = false; // the system's expansion instead of the map
    QStringList links; // link texts performed ("<none>" for no items)

    ado::Connection conn() const override { return connection; }
    QList<ScriptCommandRecord> commandRecords() const override { return records; }
    QString strScreenName() const override { return QStringLiteral("Orders"); }
    QString ExpandPlaceholders(const ScriptContext& ctx, const QString& text, bool bFromForm, bool forSql) override;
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
