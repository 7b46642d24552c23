// The designer window's schema browser, its object-properties list, and its reactions to
// the query builder's reports and the diagram's events.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/frmSQLInternal.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTreeWidget>

using namespace querydesigner;

namespace {

constexpr int kKeyRole = Qt::UserRole; // the node's key
constexpr int kTagRole = Qt::UserRole + 1; // the node's tag
constexpr int kImageRole = Qt::UserRole + 2; // the node's image key
// The text does double duty: it is shown under a folder that has not been loaded, and
// tvwBrowser_Expand compares against it to recognise such a folder. Both uses must keep the same
// string.
const QString kWait = QStringLiteral("Please wait...");
// OLE colours hold blue in the high byte and red in the low one, so this value is pure blue,
// although read as RGB it would be red.
constexpr qint64 kBrightBlue = 0xFF0000; // OLE colour: blue 255

std::function<void(QMenu&)> g_popupDriver;

QVariant field(ado::Recordset& rs, const char* name) { return rs.Fields(QLatin1String(name)).Value(); }

} // namespace

// Gives the folder and the node's image as two words, which FillBrowser splits at the space;
// "hidden" is a single word and so fails its size check. The name prefixes are tested first and in
// any letter case, so "qzUser_1" of type "TABLE" is hidden, while the type must match exactly.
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
    // A type not named above lands here and is listed under Tables with the link picture, rather
    // than being dropped.
    return QStringLiteral("Tables link");
}

QString frmSQL::ColumnNodeText(const QString& name, int adoType) {
    const QString type = widgets::qbQueryBuilder::dataTypeName(adoType);
    return type.isEmpty() ? name + QStringLiteral(" (unknown data type)")
                          : name + QStringLiteral(" (") + type + QLatin1Char(')');
}

// Works in two modes. Without a folder it empties the tree and puts back the two folders, each
// with a placeholder child; with one it appends that folder's tables or views and their columns,
// leaving the placeholder to the caller. An error ends the load and is shown here, and nodes added
// before it stay in the tree.
void frmSQL::FillBrowser(QTreeWidgetItem* folder) {
    modQBDemo::SetStatusText(QStringLiteral("Retrieving list of tables and views..."), true);
    try {
        // Keys are unique in the whole tree; only folders and their tables and views carry one.
        QSet<QString> keys;
        // The keys already in the tree are collected from both folders, so a table and a view of
        // the same name would clash even though they are loaded at different times. A reset starts
        // with an empty set because it clears the tree.
        if (folder)
            for (int i = 0; i < tvwBrowser->topLevelItemCount(); ++i) {
                QTreeWidgetItem* f = tvwBrowser->topLevelItem(i);
                keys.insert(f->data(0, kKeyRole).toString());
                for (int j = 0; j < f->childCount(); ++j)
                    keys.insert(f->child(j)->data(0, kKeyRole).toString());
            }
        const auto node = [this, &keys](QTreeWidgetItem* parent, const QString& key, const QString& text,
                                        const QString& image, const QString& tag) {
            // The key is checked before the item is created, so a duplicate leaves no half-made
            // node behind. The error leaves the row loops and ends the whole load. An empty key is
            // not checked, which lets placeholders and columns share it.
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
                // Keeps the expand mark on the folder whatever its child count, so a folder that
                // turned out to be empty still shows it.
                f->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                node(f, QString(), kWait, QString(), QString());
            }
        } else {
            ado::Connection& conn = qbQueryBuilder1->connection();
            const QString wanted = folder->data(0, kTagRole).toString();
            ado::Recordset tables = conn.OpenSchema(ado::adSchemaTables);
            for (; !tables.IsEOF(); tables.MoveNext()) {
                const QString name = field(tables, "TABLE_NAME").toString();
                // For example "Tables link" becomes the folder "Tables" and the image "link". A
                // hidden row gives only one part and would get the tag "TABLE" below, so the size
                // check is what keeps it out of the Tables folder.
                const QStringList kind = BrowserNodeKind(name, field(tables, "TABLE_TYPE").toString()).split(' ');
                const QString tag =
                    kind[0] == QLatin1String("Views") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
                if (kind.size() < 2 || tag != wanted)
                    continue;
                // The "k" prefix keeps object keys apart from the folder keys: a table named
                // "TABLE" gets "kTABLE" and does not collide with its folder.
                QTreeWidgetItem* t = node(folder, QStringLiteral("k") + name, name, kind[1], tag);
                // The restrictions go by position: catalogue and schema are left open, and the
                // third limits the rowset to this table's columns. One such look-up runs for each
                // listed table.
                ado::Recordset columns = conn.OpenSchema(ado::adSchemaColumns, {vb::Empty(), vb::Empty(), t->text(0)});
                for (; !columns.IsEOF(); columns.MoveNext()) {
                    const QVariant ordinal = field(columns, "ORDINAL_POSITION");
                    // Column nodes carry no key, since the same column name may occur in many
                    // tables. Their tag is the ordinal position, or "0" when it is null, which
                    // also lets the drop handler tell them from tables and views.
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
    modQBDemo::SetStatusText(QString(), true);
}

// Loads a folder on its first expansion. Table nodes have a parent and loaded folders no longer
// hold the lone placeholder, so both return at once.
void frmSQL::tvwBrowser_Expand(QTreeWidgetItem* node) {
    guarded([&] {
        if (node->parent() || node->childCount() != 1 || node->child(0)->text(0) != kWait)
            return;
        // repaint() paints at once instead of waiting for the event loop, before the load starts.
        tvwBrowser->repaint();
        FillBrowser(node);
        // The loaded nodes were appended after the placeholder, so it is still child 0.
        // takeChild() gives up the tree's ownership, hence the delete.
        delete node->takeChild(0);
    });
}

void frmSQL::qbDiagramPane1_DragDrop(QObject* source) {
    guarded([&] {
        if (source != tvwBrowser && source != tvwBrowser->viewport())
            return;
        // The source only shows that the drag came from the browser; the node itself is taken from
        // the tree's current item.
        QTreeWidgetItem* n = tvwBrowser->currentItem();
        const QString tag = n ? n->data(0, kTagRole).toString() : QString();
        // The parent check is needed because the two folders carry the same tags, "TABLE" and
        // "VIEW", as the objects inside them.
        if (n && n->parent() && (tag == QLatin1String("TABLE") || tag == QLatin1String("VIEW"))) {
            qbQueryBuilder1->addTable(n->text(0));
            qbQueryBuilder1->tablesAdded();
        } else {
            ui::MsgBox(QStringLiteral("Only tables and views can be dragged onto the diagram pane."), ui::vbInformation,
                       kTitle);
        }
    });
}

void frmSQL::RemoveCurrent() {
    guarded([&] {
        const widgets::qbSelection s = qbDiagramPane1->selectedObject();
        if (s.kind == widgets::qbSelection::Table)
            ClearTable(qbQueryBuilder1->model().tables.at(size_t(s.index)).caption);
        else if (s.kind == widgets::qbSelection::Join)
            qbQueryBuilder1->removeJoin(s.index);
    });
}

// Builds the rows without touching any control. A table with the fields "*", "ID" and "CustID",
// the last with an "FK" property, gives seven rows: caption, name, a blank, the heading, the two
// fields, and a foreign key row under "CustID".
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

// Appends the rows from EntityRows and then applies their look. The list is emptied in
// qbDiagramPane1_SelectionCleared, not here.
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

// Writes into the model's table, and its "FK" property is what EntityRows and the diagram's popup
// menu read later. The pictures are set before the database is asked, so they remain when the
// look-up fails.
void frmSQL::MarkKeys(ado::Connection& connection, widgets::qbTable& table, bool images) {
    if (images) {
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
        // The six restrictions are catalogue, schema and table of the primary key side, then the
        // same for the foreign key side. Filling only the sixth finds the keys this table holds,
        // not those of other tables pointing at it.
        rs = connection.OpenSchema(ado::adSchemaForeignKeys,
                                   {vb::Empty(), vb::Empty(), vb::Empty(), vb::Empty(), vb::Empty(), table.name});
    } catch (const std::exception&) {
        return;
    }
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The try block sits inside the loop so that one unreadable row costs only its own mark
        // and the rest are still processed.
        try {
            // indexOf counts from 1, so a result of 3 means fields[2], and anything below 1 means
            // there is no such field.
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

// The meaning of the parameter depends on the action: a table's caption, a join's index, or a name
// to show in the status bar.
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
                // The table is looked up by caption and may be absent, in which case nothing is
                // marked. The marks change only the model, so the diagram is asked to redraw
                // afterwards.
                if (widgets::qbTable* t = qbQueryBuilder1->model().table(caption))
                    MarkKeys(qbQueryBuilder1->connection(), *t, true);
                qbDiagramPane1->update();
                modQBDemo::SetStatusText(QString(), true);
                break;
            }
            case widgets::qbJoinCreated: {
                const int index = parameter.toInt();
                const auto& joins = qbQueryBuilder1->model().joins;
                // A join with "*" at either end is removed as soon as it is reported, because "*"
                // stands for all fields and is no single column. The sign is tested first, since a
                // negative index cast to size_t would become a huge number.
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
        // Set on every selection, so going from a join to a table switches the button off again
        // without a cleared selection in between.
        tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), kind == widgets::qbSelection::Join);
        if (kind == widgets::qbSelection::Table)
            ShowEntityProperties(index);
        else if (kind == widgets::qbSelection::Join)
            ShowRelationshipProperties(index);
    });
}

void frmSQL::qbDiagramPane1_SelectionCleared() {
    guarded([&] {
        tbrQuery->setButtonEnabled(QStringLiteral("join_prop"), false);
        lvwProp->clear();
        lblProp->setText(QStringLiteral(" Object Properties"));
    });
}

void frmSQL::setPopupDriver(std::function<void(QMenu&)> driver) { g_popupDriver = std::move(driver); }

// Shows the popup menu for a right click. The parent table entry is offered only while a field
// with an "FK" property is selected in the selected table, so it depends on MarkKeys having run
// for that table.
void frmSQL::qbDiagramPane1_MouseButton(int button, int x, int y) {
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (button != Qt::RightButton)
        return;
    guarded([&] {
        PreparePopupMenu();
        mnuAddParentTable->setVisible(false);
        const widgets::qbSelection s = qbDiagramPane1->selectedObject();
        if (s.kind == widgets::qbSelection::Table) {
            const widgets::qbTable& t = qbQueryBuilder1->model().tables.at(size_t(s.index));
            // selectedItem counts from 1, so 3 refers to fields[2]; the bounds check leaves the
            // entry hidden when no valid field is selected.
            if (t.selectedItem > 0 && size_t(t.selectedItem) <= t.fields.size())
                mnuAddParentTable->setVisible(
                    t.fields[size_t(t.selectedItem - 1)].properties.contains(QStringLiteral("FK")));
        }
        mnuPopup->setDefaultAction(mnuAddParentTable->isVisible() ? mnuAddParentTable : nullptr);
        if (g_popupDriver)
            g_popupDriver(*mnuPopup);
        else
            mnuPopup->exec(QCursor::pos());
        // exec() returns only once the menu has closed, so this reset does not disturb the choice.
        // It leaves the entry hidden and the menu without a default until the next right click.
        mnuAddParentTable->setVisible(false);
        mnuPopup->setDefaultAction(nullptr);
    });
}
