// The designer window's query commands and its query files.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "tools/querydesigner/CRunSQL.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/frmSQLInternal.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QTreeWidget>

using namespace querydesigner;

void frmSQL::ExecuteQuery() {
    try {
        modQBDemo::SetStatusText(QStringLiteral("Executing Query..."), true);
        qbGridPane1->prepare();
        ado::Recordset rs;
        rs.setCursorLocation(ado::adUseClient);
        rs.Open(qbSQLPane1->text(), qbQueryBuilder1->connection(), ado::adOpenKeyset, ado::adLockReadOnly,
                ado::adCmdUnspecified);
        // Another query brings other columns: the grid makes its columns afresh from this one.
        grdQuery->clearFields();
        grdQuery->setAdoRecordset(rs);
        tabQuery->setSelected(2);
        tabQuery_Click();
        modQBDemo::SetStatusText(QString(), true);
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbInformation, kTitle);
        modQBDemo::SetStatusText(QString(), true);
    }
}

namespace {
const char* const kNoObject = "Object variable or With block variable not set";
}

widgets::qbTable& frmSQL::selectedTable() {
    const widgets::qbSelection s = qbDiagramPane1->selectedObject();
    if (s.kind != widgets::qbSelection::Table)
        throw vb::Error(91, QLatin1String(kNoObject));
    return qbQueryBuilder1->model().tables.at(size_t(s.index));
}

void frmSQL::SelectTopRecords() {
    guarded([&] { qbQueryBuilder1->setTop(modQBDemo::PromptSelectTop(qbQueryBuilder1->top())); });
}

void frmSQL::DistinctRecords() {
    guarded([&] { qbQueryBuilder1->setDistinct(!qbQueryBuilder1->distinct()); });
}

void frmSQL::UsePredictiveText() {
    guarded([&] { qbSQLPane1->setPredictiveText(!qbSQLPane1->predictiveText()); });
}

void frmSQL::SetAlias() {
    guarded([&] {
        const widgets::qbTable& t = selectedTable();
        const QString caption = t.caption;
        const QString answer = ui::InputBox(
            QStringLiteral("Enter an alias for the selected table (") + t.name + QStringLiteral("):"), kTitle, caption);
        if (answer.isEmpty())
            return;
        qbQueryBuilder1->model().renameTable(caption, answer);
        qbQueryBuilder1->modelChanged();
    });
}

void frmSQL::ParseSQL() {
    try {
        qbSQLPane1->parse(qbSQLPane1->text());
    } catch (const std::exception& e) {
        errorBox(e, ui::vbExclamation);
    }
}

void frmSQL::AddParentTable() {
    guarded([&] {
        const widgets::qbTable& t = selectedTable();
        if (t.selectedItem < 1 || size_t(t.selectedItem) > t.fields.size())
            throw vb::Error(91, QLatin1String(kNoObject));
        const QString fk = t.fields[size_t(t.selectedItem - 1)].properties.value(QStringLiteral("FK")).toString();
        if (fk.isEmpty())
            throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
        qbQueryBuilder1->addTable(fk.section(QLatin1Char('.'), 0, 0));
        qbQueryBuilder1->tablesAdded();
    });
}

void frmSQL::ClearTable() {
    guarded([&] {
        if (ui::MsgBox(QStringLiteral("Are you sure you want to clear all the tables?"), ui::vbQuestion | ui::vbYesNo,
                       kTitle) == ui::vbYes)
            qbDiagramPane1->clearTables();
    });
}

void frmSQL::ClearTable(const QString& Table) {
    guarded([&] { qbQueryBuilder1->removeTable(Table); });
}

void frmSQL::ZoomExpression() {
    guarded([&] {
        if (qbGridPane1->currentRowNumber() != 0 && qbGridPane1->currentColumnNumber() != 0)
            qbGridPane1->zoom();
        else
            ui::MsgBox(QStringLiteral("You have to select a cell in the grid before you can zoom an expression."),
                       ui::vbInformation, kTitle);
    });
}

void frmSQL::BuildExpression() {
    guarded([&] {
        if (qbGridPane1->currentRowNumber() != 0 && qbGridPane1->currentColumnNumber() != 0)
            qbGridPane1->expressionBuilder();
        else
            ui::MsgBox(
                QStringLiteral("You have to select a cell in the grid before you can use the expression builder."),
                ui::vbInformation, kTitle);
    });
}

void frmSQL::ViewQueryBuilder() {
    guarded([&] {
        tabQuery->setSelected(1);
        tabQuery_Click();
    });
}

void frmSQL::ViewQueryResults() {
    guarded([&] {
        tabQuery->setSelected(2);
        tabQuery_Click();
    });
}

QTreeWidgetItem* frmSQL::AddPropertyRow(const QString& label, const QString& value) {
    try {
        auto* item = new QTreeWidgetItem(lvwProp, {label, value});
        return item;
    } catch (const std::exception& e) {
        errorBox(e);
        return nullptr;
    }
}

// ---- query files ----

namespace {
const QString kFileTitle = QStringLiteral("Brackenfold Query");
const QString kFileFilter = QStringLiteral("Query File (*.qzq)|*.qzq");
constexpr int kFileFlags = 4100; // the file must exist; no read-only box
} // namespace

QString frmSQL::queryFolder() const {
    return m_fileName.isEmpty() ? ui::defaultFileFolder() : QFileInfo(m_fileName).absolutePath();
}

void frmSQL::setFileName(const QString& NewValue) {
    m_fileName = NewValue;
    setWindowTitle(NewValue);
}

void frmSQL::mnuLoad_Click() {
    guarded([&] {
        const QString path = ui::GetOpenFileName(kFileTitle, kFileFilter, queryFolder(), kFileFlags);
        if (path.isEmpty())
            return;
        auto* w = new frmSQL;
        w->show();
        // Query files hold no connection: the new window connects as the library does.
        w->mstrConn = Library().strConn;
        if (!w->mstrConn.isEmpty())
            w->Connect(w->mstrConn);
        w->LoadQuery(path);
    });
}

void frmSQL::LoadQuery(const QString& FileName) {
    try {
        QString why;
        const bool loaded = qbQueryBuilder1->loadQueryFile(FileName, &why);
        mblnQueryChanged = false;
        if (!loaded) {
            ui::MsgBox(QStringLiteral("The query file ") + QDir::toNativeSeparators(FileName) +
                           QStringLiteral(" cannot be loaded: ") + why + QLatin1Char('.'),
                       ui::vbExclamation, kTitle);
            close();
            return;
        }
        setFileName(FileName);
        FillBrowser();
    } catch (const std::exception& e) {
        mblnQueryChanged = false;
        errorBox(e);
        close();
    }
}

void frmSQL::SaveQuery(const QString& FileName) { saveQuery(FileName); }

bool frmSQL::saveQuery(const QString& path) {
    try {
        qbQueryBuilder1->saveQueryFile(path);
        setFileName(path);
        mblnQueryChanged = false;
        return true;
    } catch (const std::exception& e) {
        errorBox(e);
        return false;
    }
}

void frmSQL::mnuSave_Click() { exportQuery(); }

void frmSQL::mnuSaveAs_Click() { exportQueryAs(); }

frmSQL::ExportOutcome frmSQL::exportQuery() {
    if (m_fileName.isEmpty())
        return exportQueryAs();
    return saveQuery(m_fileName) ? Exported : ExportFailed;
}

frmSQL::ExportOutcome frmSQL::exportQueryAs() {
    QString path;
    try {
        path = ui::GetSaveFileName(kFileTitle, kFileFilter, m_fileName.isEmpty() ? queryFolder() : m_fileName,
                                   kFileFlags);
    } catch (const std::exception& e) {
        errorBox(e);
        return ExportCancelled;
    }
    if (path.isEmpty())
        return ExportCancelled;
    // A name typed without an extension is a query file all the same.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".qzq");
    return saveQuery(path) ? Exported : ExportFailed;
}
