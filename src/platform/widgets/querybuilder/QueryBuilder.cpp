/*
 * Holds one QueryModel and one ADO connection, and keeps up to three linked panes in step with the
 * model. Edits change the model and then call modelChanged(), which redraws the panes and emits
 * queryChanged(). The fields of a table are read from the database schema by columnsOf(). parse()
 * and loadQueryFile() fill a separate model and put it in place only once reading has succeeded,
 * so a refused text or file leaves the query alone. addTable() does not redraw: callers finish a
 * batch with tablesAdded().
 */
#include "platform/widgets/querybuilder/QueryBuilder.h"

#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace widgets {

qbQueryBuilder::qbQueryBuilder(QObject* parent) : QObject(parent) {}

// This is the class's own disconnect(), which closes the database connection and hides QObject's
// function of that name. An exception leaving a destructor would end the program, so a failing
// close is swallowed.
qbQueryBuilder::~qbQueryBuilder() {
    try {
        disconnect();
    } catch (...) {
        // Closing at the end: nothing is left to tell.
    }
}

namespace {

// Links a pane to the engine in place of the one linked before.
template <typename Pane> void relink(QPointer<Pane>& slot, Pane* pane, qbQueryBuilder* engine) {
    // The slot is a QPointer, so a pane destroyed in the meantime reads as null and is not
    // touched. Linking the same pane again skips the unlinking.
    if (slot && slot != pane)
        slot->setEngine(nullptr);
    slot = pane;
    if (pane)
        pane->setEngine(engine);
}

} // namespace

void qbQueryBuilder::setDiagramPane(qbDiagramPane* pane) { relink(m_diagram, pane, this); }
void qbQueryBuilder::setGridPane(qbGridPane* pane) { relink(m_grid, pane, this); }
void qbQueryBuilder::setSQLPane(qbSQLPane* pane) { relink(m_sql, pane, this); }

void qbQueryBuilder::connect(const QString& connectionString) {
    emit progress(qbReadingConnection, QVariant());
    // The former connection is gone before the new one is tried, so a failed Open() leaves the
    // engine disconnected. The local c reaches m_conn only after it has opened.
    disconnect();
    ado::Connection c;
    c.Open(connectionString); // throws with the provider's message
    m_conn = c;
    emit progress(qbDone, QVariant());
}

void qbQueryBuilder::disconnect() {
    if (isConnected())
        m_conn.Close();
    m_conn = ado::Connection();
}

void qbQueryBuilder::setDistinct(bool on) {
    m_model.distinct = on;
    modelChanged();
}

void qbQueryBuilder::setTop(const QString& top) {
    // Digits with an optional percent sign pass: " 10 % " is stored as "10%", and a blank text as
    // "0". Anything else throws before the model is touched.
    static const QRegularExpression form(QStringLiteral("^\\s*\\d+\\s*%?\\s*$"));
    if (!top.trimmed().isEmpty() && !form.match(top).hasMatch())
        throw vb::Error(380, QStringLiteral("Invalid property value"));
    m_model.top = top.trimmed().isEmpty() ? QStringLiteral("0") : QString(top).remove(QLatin1Char(' '));
    modelChanged();
}

std::vector<qbField> qbQueryBuilder::columnsOf(const QString& table) {
    std::vector<qbField> out;
    if (!isConnected())
        return out;
    // The database's own spelling: a name written in another case still finds its columns.
    QString stored = table;
    // An exact match ends the search at once; otherwise the last name that differs only in case is
    // used. If neither turns up, the name stays as it was given.
    for (ado::Recordset t = m_conn.OpenSchema(ado::adSchemaTables); !t.IsEOF(); t.MoveNext()) {
        const QString name = t.Fields(QStringLiteral("TABLE_NAME")).Value().toString();
        if (name == table) {
            stored = name;
            break;
        }
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            stored = name;
    }
    const QVariantList restriction = {QVariant(), QVariant(), stored};
    // Keyed by ordinal position, so the columns come out in table order whatever order the schema
    // rows arrive in.
    std::map<int, qbField> ordered;
    ado::Recordset cols = m_conn.OpenSchema(ado::adSchemaColumns, restriction);
    for (; !cols.IsEOF(); cols.MoveNext()) {
        qbField f;
        f.name = cols.Fields(QStringLiteral("COLUMN_NAME")).Value().toString();
        f.type = cols.Fields(QStringLiteral("DATA_TYPE")).Value().toInt();
        ordered[cols.Fields(QStringLiteral("ORDINAL_POSITION")).Value().toInt()] = f;
    }
    QStringList keys;
    ado::Recordset pk = m_conn.OpenSchema(ado::adSchemaPrimaryKeys, restriction);
    for (; !pk.IsEOF(); pk.MoveNext())
        keys << pk.Fields(QStringLiteral("COLUMN_NAME")).Value().toString();
    QHash<QString, QString> references;
    // The sixth restriction is the name of the table holding the foreign key, so these are the
    // references going out of this table. Column names are upper-cased here and at the lookup
    // below, so case does not matter; a CustomerID column may end up with an "FK" property such as
    // "Customers.ID".
    ado::Recordset fk = m_conn.OpenSchema(ado::adSchemaForeignKeys,
                                          {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), stored});
    for (; !fk.IsEOF(); fk.MoveNext())
        references.insert(fk.Fields(QStringLiteral("FK_COLUMN_NAME")).Value().toString().toUpper(),
                          fk.Fields(QStringLiteral("PK_TABLE_NAME")).Value().toString() + QLatin1Char('.') +
                              fk.Fields(QStringLiteral("PK_COLUMN_NAME")).Value().toString());
    for (auto& [position, f] : ordered) {
        f.key = keys.contains(f.name, Qt::CaseInsensitive);
        f.pictureKey = f.key ? QStringLiteral("keyfield") : QStringLiteral("field");
        f.textColor = f.key ? 0x800000 : 0x80000008; // keys in dark blue
        f.attribute = f.key ? 1 : 0;
        if (const QString ref = references.value(f.name.toUpper()); !ref.isEmpty())
            f.properties.insert(QStringLiteral("FK"), ref);
        out.push_back(f);
    }
    return out;
}

// The first table lands at x = 300. With one already at 300 the next gets 300 + 2400 + 300 = 3000.
// The table itself is skipped because addTable() has put it into the model before placing it.
void qbQueryBuilder::placeNewTable(qbTable& t) const {
    int right = 0;
    for (const qbTable& o : m_model.tables)
        if (&o != &t)
            right = std::max(right, o.place.x() + 2400);
    t.place = QPoint(right + 300, 300);
}

// The returned reference points into the model's vector, so it holds only until tables are added
// or removed; finish with one before adding the next. Without a connection the table gets just the
// "*" field.
qbTable& qbQueryBuilder::addTable(const QString& name) {
    qbTable t;
    t.name = name;
    t.caption = m_model.freeCaption(name);
    t.fields.push_back(qbAllFields());
    for (const qbField& f : columnsOf(name))
        t.fields.push_back(f);
    m_model.tables.push_back(t);
    placeNewTable(m_model.tables.back());
    emit progress(qbTableAdded, m_model.tables.back().caption);
    return m_model.tables.back();
}

void qbQueryBuilder::tablesAdded() {
    modelChanged();
    emit progress(qbDone, QVariant());
}

void qbQueryBuilder::addJoin(const qbJoin& join) {
    m_model.joins.push_back(join);
    emit progress(qbJoinCreated, int(m_model.joins.size()) - 1);
    modelChanged();
}

void qbQueryBuilder::removeJoin(int index) {
    if (index < 0 || index >= int(m_model.joins.size()))
        return;
    m_model.joins.erase(m_model.joins.begin() + index);
    modelChanged();
}

bool qbQueryBuilder::joinProperties(int index) {
    if (index < 0 || index >= int(m_model.joins.size()))
        return false;
    qbJoin& j = m_model.joins[size_t(index)];
    const QString src = j.source + QLatin1Char('.') + j.sourceField, tgt = j.target + QLatin1Char('.') + j.targetField;
    const QString title = QStringLiteral("Join Properties");
    // The position in this list is the value stored in the join's type: 0 keeps matches only, 1
    // all rows of the source, 2 all rows of the target. Reordering the texts would change the
    // meaning of existing joins.
    const QStringList choices = {
        QStringLiteral("Only rows where %1 equals %2").arg(src, tgt),
        QStringLiteral("All rows of %1 and those of %2 that match").arg(j.source, j.target),
        QStringLiteral("All rows of %1 and those of %2 that match").arg(j.target, j.source)};
    // The type indexes the radio buttons below, so a value outside 0 to 2 is held within them.
    const int current = std::clamp(j.type, 0, 2);
    int chosen = -1;
    if (ui::Answerer* answerer = ui::answerer()) {
        // The dialog seam: the join's kind as it stands in `flags`, the three choices in
        // `extra`; the answer is the chosen kind (0 to 2), anything else cancels.
        const QVariant answer =
            answerer->answer(ui::DialogCall{QStringLiteral("JoinProperties"), src + QStringLiteral(" = ") + tgt,
                                            current, title, choices});
        bool ok = false;
        const int kind = answer.toInt(&ok);
        chosen = ok && kind >= 0 && kind <= 2 ? kind : -1;
    } else {
        QDialog dialog(m_diagram ? m_diagram->window() : nullptr);
        dialog.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&dialog);
        QRadioButton* options[3];
        for (int k = 0; k < 3; ++k) {
            options[k] = new QRadioButton(choices[k], &dialog);
            layout->addWidget(options[k]);
        }
        options[current]->setChecked(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        // The qualification is needed: inside this class a bare connect() means the one that opens
        // a database.
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        if (dialog.exec() == QDialog::Accepted)
            for (int k = 0; k < 3; ++k)
                if (options[k]->isChecked())
                    chosen = k;
    }
    if (chosen < 0 || chosen == j.type)
        return false;
    j.type = chosen;
    modelChanged();
    return true;
}

void qbQueryBuilder::removeTable(const QString& caption) {
    m_model.removeTable(caption);
    modelChanged();
}

void qbQueryBuilder::clearTables() {
    m_model.clear();
    modelChanged();
}

int qbQueryBuilder::syntax() const { return m_sql ? m_sql->syntax() : qbGeneric; }

void qbQueryBuilder::parse(const QString& text) {
    // Done is reported whether the text was read or refused, so no progress text stays behind.
    const auto done = qScopeGuard([this] { emit progress(qbDone, QVariant()); });
    if (text.trimmed().isEmpty()) {
        // No statement: an empty query (the designer opened without a catalog's text).
        m_model.clear();
        modelChanged();
        return;
    }
    // The text is read into a copy, so if parsing throws, m_model and the panes still show the
    // former query.
    QueryModel m = m_model;
    m.parse(text, syntax(), [this](const QString& table) {
        emit progress(qbReadingObject, table);
        return columnsOf(table);
    });
    // Tables keep their places in the diagram; new ones go to the right.
    for (qbTable& t : m.tables) {
        // Both the caption and the table name must agree; a caption now used for another table
        // counts as new and loses the old place.
        if (const qbTable* old = m_model.table(t.caption); old && old->name == t.name)
            t.place = old->place;
    }
    m_model = std::move(m);
    for (size_t i = 0; i < m_model.tables.size(); ++i) {
        qbTable& t = m_model.tables[i];
        // A null point, (0, 0), stands for a table with no place yet. It goes to the right of the
        // tables that come before it in the list.
        if (t.place.isNull()) {
            int right = 0;
            for (size_t k = 0; k < i; ++k)
                right = std::max(right, m_model.tables[k].place.x() + 2400);
            t.place = QPoint(right + 300, 300);
        }
    }
    modelChanged();
}

bool qbQueryBuilder::loadQueryFile(const QString& path, QString* why) {
    emit progress(qbLoading, path);
    const auto done = qScopeGuard([this] { emit progress(qbDone, QVariant()); });
    QJsonObject o;
    QueryModel m;
    int s = qbGeneric;
    // Both steps must succeed before the engine changes anything; on failure the query, the syntax
    // and the panes stay as they are.
    if (!qbLoadQueryFile(path, o, why) || !m.fromJson(o, &s, why))
        return false;
    for (qbTable& t : m.tables)
        for (const qbField& f : columnsOf(t.name))
            t.fields.push_back(f);
    m_model = std::move(m);
    // The syntax is set before modelChanged(), so that sql() already uses the file's syntax when
    // the panes are redrawn. The typed text has to follow that call, because reformat() writes the
    // SQL pane anew and would replace it.
    if (m_sql)
        m_sql->setSyntax(s);
    modelChanged();
    // A text typed in the SQL pane and saved before it was read comes back as it was typed.
    if (const QString typed = o.value(QStringLiteral("sql")).toString(); m_sql && !typed.isEmpty())
        m_sql->setText(typed);
    return true;
}

void qbQueryBuilder::saveQueryFile(const QString& path) {
    emit progress(qbSaving, path);
    const auto done = qScopeGuard([this] { emit progress(qbDone, QVariant()); });
    // The model is saved beside the pane's text, which goes under the "sql" key that
    // loadQueryFile() reads back. Without a SQL pane, syntax() gives qbGeneric and no text is
    // added here.
    QJsonObject query = m_model.toJson(syntax());
    // The SQL pane's text is the user's latest word, even when it has not been read back into
    // the diagram and the grid.
    if (m_sql)
        query.insert(QStringLiteral("sql"), m_sql->text());
    qbSaveQueryFile(path, query);
}

// A pane that made the change itself passes itself as `from` and is not redrawn, so its own
// contents are left alone; null redraws every linked pane. queryChanged() is emitted either way,
// after the panes have caught up.
void qbQueryBuilder::modelChanged(QObject* from) {
    if (m_diagram && m_diagram != from)
        m_diagram->refresh();
    if (m_grid && m_grid != from)
        m_grid->refresh();
    if (m_sql && m_sql != from)
        m_sql->reformat();
    emit queryChanged();
}

} // namespace widgets

#include "moc_QueryBuilder.cpp"
