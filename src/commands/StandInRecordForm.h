#pragma once
// The record form used until the real one registers its factory: a window titled with the
// catalog's display name that lists the record's field names and values, read-only
// ("New record" when adding). It drives nothing; closing it drops its key.

#include "commands/RecordFormHost.h"

#include <QWidget>

class QLabel;
class QTableWidget;

class StandInRecordForm : public QWidget, public CommandRecordForm {
    Q_OBJECT
public:
    StandInRecordForm();
    ~StandInRecordForm() override;

    QString Key() const override { return m_key; }
    void setKey(const QString& key) override { m_key = key; }
    std::shared_ptr<cCodeEnv> oGlobalEnv() const override { return m_env; }
    void setOGlobalEnv(std::shared_ptr<cCodeEnv> env) override { m_env = std::move(env); }
    void EditRecord(const RecordFormOpen& open) override;
    void NewRecord(const RecordFormOpen& open) override;
    QString BuildWhere(const QString& strFilter1, const QString& strValue1, const QString& strFilter2,
                       const QString& strValue2, const QString& strFilter3, const QString& strValue3) override;
    void ViewSubHandler(RecordFormViewRequest&) override {}
    QWidget* window() override { return this; }

    // ScriptRecordForm
    QVariant FindControlValue(const QString& strControl, qint32& typCurFieldType, bool bGetOverlayType) override;
    QString GetSelectedTab() override { return QStringLiteral("0"); }
    QString GetMode() override { return m_adding ? QStringLiteral("A") : QStringLiteral("C"); }
    int actionToolCount() override;
    void setActionToolEnabled(int, bool) override {}
    void tlbSinglePushButton(qint32) override {}
    QString Caption() const override { return windowTitle(); }
    void ReLoadField(const QString&, const QVariant&) override {}
    ado::Recordset GetGridLink(const QString&) override { return ado::Recordset(); }
    void RequeryMini(int) override {}
    void GlobalRefreshLinkReplaceColumns() override {}
    void SetTabVisible(int nPage, bool) override;
    void SetTabEnabled(int nPage, bool) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void open(const RecordFormOpen& open, bool adding);
    void dropKey();
    // The value of the shown record's column; Empty while adding or without one.
    QVariant recordValue(const QString& field) const;

    QString m_key;
    std::shared_ptr<cCodeEnv> m_env;
    ado::Recordset m_rs;
    bool m_adding = false;
    QLabel* m_heading = nullptr;
    QTableWidget* m_fields = nullptr;
};
