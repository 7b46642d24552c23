// The designer window's query commands and query files, its schema browser and
// object-properties list, and its reactions to the query builder's reports and the
// diagram's events.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "tools/querydesigner/CRunSQL.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/frmSQLInternal.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QSet>
#include <QTreeWidget>

using namespace querydesigner;

// Runs the designer's query, keeps it in files and feeds the panes around the diagram. SQL text
// goes through a client-side recordset into the result grid, while builder reports and diagram
// events come back as status texts, key marks and property rows. The connection, the current file
// name and the changed flag are the state shared between these steps. Foreign keys found when a
// table is added are stored on its fields, and the property list and the parent-table command
// later read them there. Handlers catch failures and show them in a message box, so a failed
// command ends without reaching its caller.
void frmSQL::ExecuteQuery() {
    try {
        modQBDemo::SetStatusText(QStringLiteral("Executing Query..."), true);
        // The grid pane is prepared before the SQL text is read below, so the order of these two
        // calls matters.
        qbGridPane1->prepare();
        ado::Recordset rs;
        // ADO takes the cursor location into account only while the recordset is closed, so it is
        // set before Open.
        rs.setCursorLocation(ado::adUseClient);
        rs.Open(qbSQLPane1->text(), qbQueryBuilder1->connection(), ado::adOpenKeyset, ado::adLockReadOnly,
                ado::adCmdUnspecified);
        // Another query brings other columns: the grid makes its columns afresh from this one.
        grdQuery->clearFields();
        grdQuery->setAdoRecordset(rs);
        // The tab is selected in code and its click handler is then called explicitly, so the page
        // switch does not depend on the strip raising the event itself. The two View commands
        // below do the same.
        tabQuery->setSelected(2);
        tabQuery_Click();
        modQBDemo::SetStatusText(QString(), true);
    } catch (const std::exception& e) {
        // Written out rather than left to errorBox because the status text must also be cleared,
        // and the box carries the information icon instead of the critical one.
        ui::ResetWait();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbInformation, kTitle);
        modQBDemo::SetStatusText(QString(), true);
    }
}

namespace {
// Shared text for error 91, thrown both when no table is selected and when the selected table has
// no usable selected field.
const char* const kNoObject = "Object variable or With block variable not set";
}

// Turns the diagram's selection into the table in the model. It throws error 91 for a join or an
// empty selection, so call it inside a handler that catches. The result refers into the model's
// own list: copy what you need before adding, removing or renaming tables.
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
        // Copied because renameTable changes the very table that t refers to, and the old caption
        // is still needed as its lookup name.
        const QString caption = t.caption;
        const QString answer = ui::InputBox(
            QStringLiteral("Enter an alias for the selected table (") + t.name + QStringLiteral("):"), kTitle, caption);
        // An empty answer leaves the present alias untouched.
        if (answer.isEmpty())
            return;
        // The rename goes straight to the model, so the builder has to be told with modelChanged
        // afterwards.
        qbQueryBuilder1->model().renameTable(caption, answer);
        qbQueryBuilder1->modelChanged();
    });
}

// Like a guarded handler, except that a parse failure shows with the exclamation icon rather than
// the critical one.
void frmSQL::ParseSQL() {
    try {
        qbSQLPane1->parse(qbSQLPane1->text());
    } catch (const std::exception& e) {
        errorBox(e, ui::vbExclamation);
    }
}

// Adds the table that the selected field refers to. It relies on the FK property that MarkKeys
// stores as table.column: for a CustomerID field holding "Customers.ID", the part before the dot
// gives "Customers". A field without that property raises error 5, which the guard shows.
void frmSQL::AddParentTable() {
    guarded([&] {
        const widgets::qbTable& t = selectedTable();
        // selectedItem counts from 1, so 0 means no field is selected. With 5 fields the valid
        // values are 1 to 5, and value 3 reads fields[2].
        if (t.selectedItem < 1 || size_t(t.selectedItem) > t.fields.size())
            throw vb::Error(91, QLatin1String(kNoObject));
        const QString fk = t.fields[size_t(t.selectedItem - 1)].properties.value(QStringLiteral("FK")).toString();
        if (fk.isEmpty())
            throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
        qbQueryBuilder1->addTable(fk.section(QLatin1Char('.'), 0, 0));
        qbQueryBuilder1->tablesAdded();
    });
}

// Empties the whole diagram, but only after a Yes. The overload that takes a caption removes a
// single table and does not ask.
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
        // Both numbers must be non-zero: row 2 with column 0 is not a cell and brings the message
        // instead. BuildExpression applies the same test.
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

// Appends a row to the property list, which owns the new item. A failure is reported here and
// gives a null pointer, so a caller that goes on to format the row must test the result first.
QTreeWidgetItem* frmSQL::AddPropertyRow(const QString& label, const QString& value) {
    try {
        auto* item = new QTreeWidgetItem(lvwProp, {label, value});
        return item;
    } catch (const std::exception& e) {
        errorBox(e);
        return nullptr;
    }
}

void frmSQL::ExportToSpreadsheet() { ExportQueryWorkbook(qbQueryBuilder1->connection(), qbSQLPane1->text(), m_fileName); }

// ---- query files ----

namespace {
const QString kFileTitle = QStringLiteral("Brackenfold Query");
const QString kFileFilter = QStringLiteral("Query File (*.qzq)|*.qzq");
constexpr int kFileFlags = 4100; // the file must exist; no read-only box
} // namespace

// Folder in which the file dialogs start: for a query stored as C:/work/orders.qzq it is C:/work,
// and for one that has no file yet it is the default folder.
QString frmSQL::queryFolder() const {
    return m_fileName.isEmpty() ? ui::defaultFileFolder() : QFileInfo(m_fileName).absolutePath();
}

void frmSQL::setFileName(const QString& NewValue) {
    m_fileName = NewValue;
    setWindowTitle(NewValue);
}

// Opens the chosen file in a new designer window and leaves the query in this one alone. The new
// window is connected before it loads, and with an empty library connection string the Connect
// call is skipped but the load is still tried.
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

// Loads a file into this window. Failure can arrive in two ways, as a false result with a reason
// or as an exception, and both show a message and close the window. The file name is set only
// after success.
void frmSQL::LoadQuery(const QString& FileName) {
    try {
        QString why;
        const bool loaded = qbQueryBuilder1->loadQueryFile(FileName, &why);
        // Cleared after the load whatever its result, so the flag is already false when close()
        // runs. The catch branch clears it for the same reason.
        mblnQueryChanged = false;
        if (!loaded) {
            ui::MsgBox(QStringLiteral("The query file ") + QDir::toNativeSeparators(FileName) +
                           QStringLiteral(" cannot be loaded: ") + why + QLatin1Char('.'),
                       ui::vbExclamation, kTitle);
            close();
            return;
        }
        setFileName(FileName);
        // Without a folder argument this rebuilds the two top folders with their waiting rows. The
        // tables are read later, when a folder is expanded.
        FillBrowser();
    } catch (const std::exception& e) {
        mblnQueryChanged = false;
        errorBox(e);
        close();
    }
}

void frmSQL::SaveQuery(const QString& FileName) { saveQuery(FileName); }

// The name and the changed flag are updated only after the file has been written. If writing
// throws, the window keeps its former name and still counts as changed. SaveQuery drops the
// result, while the export methods turn it into an outcome.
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

// Saves under the current name, or asks for one when the query has no file yet. The outcome lets a
// caller tell a cancelled dialog from a failed write.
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
        // A dialog that fails is reported and then counts as cancelled, since nothing was written.
        // ExportFailed is kept for a save that went wrong.
        return ExportCancelled;
    }
    if (path.isEmpty())
        return ExportCancelled;
    // A name typed without an extension is a query file all the same.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".qzq");
    return saveQuery(path) ? Exported : ExportFailed;
}

// ---- the schema browser and the diagram ----


namespace {

constexpr int kKeyRole = Qt::UserRole; // the node's key
constexpr int kTagRole = Qt::UserRole + 1; // the node's tag
constexpr int kImageRole = Qt::UserRole + 2; // the node's image key
// Text of the placeholder row and also the mark by which tvwBrowser_Expand recognises a folder
// that has not been filled.
const QString kWait = QStringLiteral("Please wait...");
constexpr qint64 kBrightBlue = 0xFF0000; // OLE colour: blue 255


QVariant field(ado::Recordset& rs, const char* name) { return rs.Fields(QLatin1String(name)).Value(); }

} // namespace

// Sorts a schema entry into two words, the folder it belongs to and its image key, or the single
// word "hidden". The prefix test comes first and ignores case, so a name such as "qzUserPrefs" is
// hidden even when its type is TABLE. The type is compared exactly, and one not listed here, such
// as "LINK", goes under Tables with the link image.
QString frmSQL::BrowserNodeKind(const QString& name, const QString& type) {
    const QString upper = name.toUpper();
    if (upper.left(9) == QLatin1String("QZZSYSTEM") || upper.left(6) == QLatin1String("QZUSER"))
        return QStringLiteral("hidden");
    if (type == QLatin1String("TABLE"))
        return QStringLiteral("Tables table");
    if (type == QLatin1String("VIEW"))
        return QStringLiteral("Views view");
    if (type == QLatin1String("ACCESS TABLE") || type == QLatin1String("SYSTEM TABLE"))
        return QStringLiteral("hidden");
    return QStringLiteral("Tables link");
}

// Gives "Price (type)" from the builder's name for the ADO type, or "Price (unknown data type)"
// when the builder returns an empty name.
QString frmSQL::ColumnNodeText(const QString& name, int adoType) {
    const QString type = widgets::qbQueryBuilder::dataTypeName(adoType);
    return type.isEmpty() ? name + QStringLiteral(" (unknown data type)")
                          : name + QStringLiteral(" (") + type + QLatin1Char(')');
}

// Works in two modes. Without a folder it clears the tree and creates the two folders, each with a
// waiting row; with a folder it reads the schema and appends that folder's tables or views and
// their columns. Errors are shown here and do not reach the caller, and nodes added before a
// failure stay in the tree.
void frmSQL::FillBrowser(QTreeWidgetItem* folder) {
    modQBDemo::SetStatusText(QStringLiteral("Retrieving list of tables and views..."), true);
    try {
        // Keys are unique in the whole tree; only folders and their tables and views carry one.
        QSet<QString> keys;
        // An existing tree already holds keys, so they are collected first. In the other mode the
        // tree is about to be cleared and the set starts empty.
        if (folder)
            for (int i = 0; i < tvwBrowser->topLevelItemCount(); ++i) {
                QTreeWidgetItem* f = tvwBrowser->topLevelItem(i);
                keys.insert(f->data(0, kKeyRole).toString());
                for (int j = 0; j < f->childCount(); ++j)
                    keys.insert(f->child(j)->data(0, kKeyRole).toString());
            }
        const auto node = [this, &keys](QTreeWidgetItem* parent, const QString& key, const QString& text,
                                        const QString& image, const QString& tag) {
            // Waiting rows and columns pass an empty key and skip the check, so many of them can
            // coexist. A repeated key throws, which ends the fill.
            if (!key.isEmpty()) {
                if (keys.contains(key))
                    throw vb::Error(35602, QStringLiteral("Key is not unique in collection"));
                keys.insert(key);
            }
            auto* n = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tvwBrowser, {text});
            n->setData(0, kKeyRole, key);
            n->setData(0, kTagRole, tag);
            n->setData(0, kImageRole, image);
            if (!image.isEmpty())
                n->setIcon(0, QIcon(imlImages.value(image)));
            return n;
        };
        if (!folder) {
            tvwBrowser->clear();
            for (const auto& [key, text] : {std::pair{"TABLE", "Tables"}, std::pair{"VIEW", "Views"}})
                node(nullptr, QLatin1String(key), QLatin1String(text), QStringLiteral("folder"), QLatin1String(key));
            for (int i = 0; i < 2; ++i) {
                QTreeWidgetItem* f = tvwBrowser->topLevelItem(i);
                // Keeps the expand arrow on a folder even if it ends up with no children.
                f->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                node(f, QString(), kWait, QString(), QString());
            }
        } else {
            ado::Connection& conn = qbQueryBuilder1->connection();
            // The folder's tag, TABLE or VIEW, decides which schema rows this fill keeps.
            const QString wanted = folder->data(0, kTagRole).toString();
            ado::Recordset tables = conn.OpenSchema(ado::adSchemaTables);
            for (; !tables.IsEOF(); tables.MoveNext()) {
                const QString name = field(tables, "TABLE_NAME").toString();
                const QStringList kind = BrowserNodeKind(name, field(tables, "TABLE_TYPE").toString()).split(' ');
                const QString tag =
                    kind[0] == QLatin1String("Views") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
                // A hidden entry splits into one word only, so the size test drops it even though
                // the line above gave it the TABLE tag. The second test leaves out entries that
                // belong to the other folder.
                if (kind.size() < 2 || tag != wanted)
                    continue;
                // The "k" prefix keeps object names apart from the folder keys: a table called
                // TABLE gets the key "kTABLE".
                QTreeWidgetItem* t = node(folder, QStringLiteral("k") + name, name, kind[1], tag);
                // The restrictions are positional: catalog, schema, then table name. The first two
                // are left empty, so only the name narrows the result.
                ado::Recordset columns = conn.OpenSchema(ado::adSchemaColumns, {vb::Empty(), vb::Empty(), t->text(0)});
                for (; !columns.IsEOF(); columns.MoveNext()) {
                    const QVariant ordinal = field(columns, "ORDINAL_POSITION");
                    // A column's tag is its ordinal position, or "0" when the provider gives null.
                    // It therefore never equals TABLE or VIEW, which is how the drop handler tells
                    // columns from tables.
                    node(t, QString(),
                         ColumnNodeText(field(columns, "COLUMN_NAME").toString(), field(columns, "DATA_TYPE").toInt()),
                         QStringLiteral("field"), vb::IsNull(ordinal) ? QStringLiteral("0") : ordinal.toString());
                }
                columns.Close();
            }
            tables.Close();
        }
    } catch (const std::exception& e) {
        errorBox(e);
    }
    // Placed after the catch so that the waiting message also disappears when the fill fails.
    modQBDemo::SetStatusText(QString(), true);
}

void frmSQL::tvwBrowser_Expand(QTreeWidgetItem* node) {
    guarded([&] {
        // Only a top-level folder whose single child is the waiting row is filled. Once it has
        // been replaced by, say, five tables, expanding the folder again returns here.
        if (node->parent() || node->childCount() != 1 || node->child(0)->text(0) != kWait)
            return;
        // Paints at once, because the fill below blocks the event loop and the waiting row would
        // otherwise not be drawn before it ends.
        tvwBrowser->repaint();
        FillBrowser(node);
        // New nodes are appended behind the waiting row, so that row is still child 0. takeChild
        // hands over ownership, hence the delete.
        delete node->takeChild(0);
    });
}

void frmSQL::qbDiagramPane1_DragDrop(QObject* source) {
    guarded([&] {
        // The drag may name either the tree or its viewport as its source; drops from elsewhere
        // are ignored without a message.
        if (source != tvwBrowser && source != tvwBrowser->viewport())
            return;
        QTreeWidgetItem* n = tvwBrowser->currentItem();
        const QString tag = n ? n->data(0, kTagRole).toString() : QString();
        // The folders carry the TABLE and VIEW tags too, so the parent test is what keeps a folder
        // from being added as a table. What is added is the tree's current item, not something
        // read from the drop itself.
        if (n && n->parent() && (tag == QLatin1String("TABLE") || tag == QLatin1String("VIEW"))) {
            qbQueryBuilder1->addTable(n->text(0));
            qbQueryBuilder1->tablesAdded();
        } else {
            ui::MsgBox(QStringLiteral("Only tables and views can be dragged onto the diagram pane."), ui::vbInformation,
                       kTitle);
        }
    });
}

// Removes the selected table or join without asking, and does nothing when neither is selected.
// Tables are removed by caption, joins by index.
void frmSQL::RemoveCurrent() {
    guarded([&] {
        const widgets::qbSelection s = qbDiagramPane1->selectedObject();
        if (s.kind == widgets::qbSelection::Table)
            ClearTable(qbQueryBuilder1->model().tables.at(size_t(s.index)).caption);
        else if (s.kind == widgets::qbSelection::Join)
            qbQueryBuilder1->removeJoin(s.index);
    });
}

// Builds the property rows without touching the widget; ShowEntityProperties draws them. The empty
// entry is a blank separator line. The "*" entry is left out, and a field with an FK property gets
// a second, blue row naming the column it refers to.
QList<PropertyRow> frmSQL::EntityRows(const widgets::qbTable& table) {
    QList<PropertyRow> rows{{QStringLiteral("Caption"), table.caption},
                            {QStringLiteral("Table Name"), table.name},
                            {},
                            {QStringLiteral("Fields:"), QString(), PropertyRow::Bold}};
    for (const widgets::qbField& f : table.fields) {
        if (f.name == QLatin1String("*"))
            continue;
        rows << PropertyRow{f.name, QString()};
        const QString fk = f.properties.value(QStringLiteral("FK")).toString();
        if (!fk.isEmpty())
            rows << PropertyRow{QStringLiteral("  Foreign Key"), fk, PropertyRow::Blue};
    }
    return rows;
}

void frmSQL::ShowEntityProperties(int table) {
    guarded([&] {
        lblProp->setText(QStringLiteral(" Object Properties (Entity)"));
        for (const PropertyRow& r : EntityRows(qbQueryBuilder1->model().tables.at(size_t(table)))) {
            QTreeWidgetItem* item = AddPropertyRow(r.label, r.value);
            if (!item)
                continue;
            if (r.look == PropertyRow::Bold) {
                QFont f = item->font(0);
                f.setBold(true);
                item->setFont(0, f);
            } else if (r.look == PropertyRow::Blue) {
                item->setForeground(0, QColor(0, 0, 255));
                item->setForeground(1, QColor(0, 0, 255));
            }
        }
    });
}

void frmSQL::ShowRelationshipProperties(int join) {
    guarded([&] {
        lblProp->setText(QStringLiteral(" Object Properties (Relationship)"));
        const widgets::qbJoin& j = qbQueryBuilder1->model().joins.at(size_t(join));
        AddPropertyRow(QStringLiteral("Source Table"), j.source);
        AddPropertyRow(QStringLiteral("Source Field"), j.sourceField);
        AddPropertyRow(QStringLiteral("Target Table"), j.target);
        AddPropertyRow(QStringLiteral("Target Field"), j.targetField);
    });
}

// Sets the field images, if asked, and records on each foreign key column the table and column it
// refers to. For an Orders table whose CustomerID points to ID in Customers, that field receives
// "Customers.ID". AddParentTable and EntityRows depend on this exact form.
void frmSQL::MarkKeys(ado::Connection& connection, widgets::qbTable& table, bool images) {
    if (images) {
        // The first field takes the all-fields image whatever its key flag says; the others are
        // chosen by that flag.
        for (size_t i = 0; i < table.fields.size(); ++i)
            table.fields[i].pictureKey = i == 0 ? QStringLiteral("allfields")
                : table.fields[i].key           ? QStringLiteral("keyfield")
                                                : QStringLiteral("field");
    }
    // The foreign keys come from this look-up alone; from here on a failing step is
    // skipped: a provider without the rowset marks nothing.
    for (widgets::qbField& f : table.fields)
        f.properties.remove(QStringLiteral("FK"));
    ado::Recordset rs;
    try {
        // The sixth restriction is the name of the table holding the foreign key, so the rows
        // describe keys that leave this table, not keys of other tables pointing at it.
        rs = connection.OpenSchema(ado::adSchemaForeignKeys,
                                   {vb::Empty(), vb::Empty(), vb::Empty(), vb::Empty(), vb::Empty(), table.name});
    } catch (const std::exception&) {
        return;
    }
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The try sits inside the loop so that one unreadable row is skipped and the remaining
        // keys are still marked.
        try {
            // indexOf is used as a position counted from 1: a result of 3 means fields[2], and
            // anything below 1 means the column is not among the fields.
            const int i = table.indexOf(field(rs, "FK_COLUMN_NAME").toString());
            if (i < 1)
                continue;
            widgets::qbField& f = table.fields[size_t(i - 1)];
            if (f.properties.contains(QStringLiteral("FK")))
                continue; // a field in two keys keeps the first
            f.properties.insert(QStringLiteral("FK"),
                                field(rs, "PK_TABLE_NAME").toString() + QLatin1Char('.') +
                                    field(rs, "PK_COLUMN_NAME").toString());
            f.textColor = kBrightBlue;
        } catch (const std::exception&) {}
    }
    try {
        rs.Close();
    } catch (const std::exception&) {}
}

// Turns the builder's reports into status texts and follow-up work. The meaning of parameter
// depends on the action: a caption for an added table, an index for a new join, and text to
// display for reading, saving and loading. Those last messages stay until a later report replaces
// or clears them.
void frmSQL::qbQueryBuilder1_Progress(int action, const QVariant& parameter) {
    guarded([&] {
        switch (action) {
            case widgets::qbDone: modQBDemo::SetStatusText(QString(), true); break;
            case widgets::qbReadingConnection:
                modQBDemo::SetStatusText(QStringLiteral("Retrieving connection information..."), true);
                break;
            case widgets::qbTableAdded: {
                const QString caption = parameter.toString();
                modQBDemo::SetStatusText(QStringLiteral("Retrieving Table Keys (") + caption + QStringLiteral(")..."),
                                         true);
                // The caption is looked up again in the model, and if no table has it the marking
                // is skipped while the diagram is still refreshed.
                if (widgets::qbTable* t = qbQueryBuilder1->model().table(caption))
                    MarkKeys(qbQueryBuilder1->connection(), *t, true);
                qbDiagramPane1->update();
                modQBDemo::SetStatusText(QString(), true);
                break;
            }
            case widgets::qbJoinCreated: {
                const int index = parameter.toInt();
                const auto& joins = qbQueryBuilder1->model().joins;
                // The index is checked against the list before use. A join with "*" on either side
                // does not link two real columns, so it is removed as soon as it is reported.
                if (index >= 0 && size_t(index) < joins.size() &&
                    (joins[size_t(index)].sourceField == QLatin1String("*") ||
                     joins[size_t(index)].targetField == QLatin1String("*")))
                    qbQueryBuilder1->removeJoin(index);
                break;
            }
            case widgets::qbReadingObject:
                modQBDemo::SetStatusText(QStringLiteral("Retrieving Object Information: ") + parameter.toString() +
                                             QStringLiteral("..."),
                                         true);
                break;
            case widgets::qbSaving:
                modQBDemo::SetStatusText(
                    QStringLiteral("Saving query: ") + parameter.toString() + QStringLiteral("..."), true);
                break;
            case widgets::qbLoading:
                modQBDemo::SetStatusText(
                    QStringLiteral("Loading query: ") + parameter.toString() + QStringLiteral("..."), true);
                break;
            default: break;
        }
    });
}

void frmSQL::qbDiagramPane1_ObjectSelected(int kind, int index) {
    guarded([&] {
        // The join properties button follows the selection: choosing a join enables it, and
        // choosing a table disables it again.
        tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), kind == widgets::qbSelection::Join);
        if (kind == widgets::qbSelection::Table)
            ShowEntityProperties(index);
        else if (kind == widgets::qbSelection::Join)
            ShowRelationshipProperties(index);
    });
}

// Returns the panel to its neutral state: no rows, the plain heading and the join button disabled.
void frmSQL::qbDiagramPane1_SelectionCleared() {
    guarded([&] {
        tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), false);
        lvwProp->clear();
        lblProp->setText(QStringLiteral(" Object Properties"));
    });
}

void frmSQL::qbDiagramPane1_MouseButton(int button, int x, int y) {
    Q_UNUSED(x);
    Q_UNUSED(y);
    // Only the right button opens the menu, and the click position plays no part in the call.
    if (button == Qt::RightButton)
        m_menus->popUp();
}
