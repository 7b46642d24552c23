#pragma once
// Our query builder: an engine that holds the query (QueryModel) over a connection of the
// data layer, and three panes that show and edit it: the diagram (table boxes with their
// fields, joins field to field), the grid (one row per output column) and the SQL text.
// The panes work through the engine they are linked to; each change of the query is shown
// in every linked pane. Usable without any window of the program.

#include "platform/ado/Connection.h"
#include "platform/widgets/querybuilder/QueryModel.h"

#include <QHash>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>

class QPainter;

namespace widgets {

class qbDiagramPane;
class qbGridPane;

// The diagram's picture of a key field, for hosts that draw their own image list.
void drawKey(QPainter& painter, const QRect& rect);
class qbSQLPane;

// Progress actions of the engine.
enum qbProgress {
    qbDone = 0,
    qbReadingConnection = 1,
    qbTableAdded = 2,
    qbJoinCreated = 3,
    qbReadingObject = 4,
    qbSaving = 5,
    qbLoading = 6
};

class qbQueryBuilder : public QObject {
    Q_OBJECT
public:
    explicit qbQueryBuilder(QObject* parent = nullptr);
    ~qbQueryBuilder() override;

    void setDiagramPane(qbDiagramPane* pane);
    void setGridPane(qbGridPane* pane);
    void setSQLPane(qbSQLPane* pane);
    qbDiagramPane* diagramPane() const { return m_diagram; }
    qbGridPane* gridPane() const { return m_grid; }
    qbSQLPane* sqlPane() const { return m_sql; }

    // Opens the connection; throws vb::Error with the provider's message.
    void connect(const QString& connectionString);
    void disconnect();
    ado::Connection& connection() { return m_conn; }
    bool isConnected() const { return m_conn.State() == ado::adStateOpen; }
    // An ADO type code's name (3: "Integer"); empty when there is none.
    static QString dataTypeName(int adoType) { return qbDataTypeName(adoType); }

    bool distinct() const { return m_model.distinct; }
    void setDistinct(bool on);
    QString top() const { return m_model.top; }
    // "0" for none; a number, with "%" for a share. Throws vb::Error 380 for anything else.
    void setTop(const QString& top);

    // Adds a table (or view) by name: "*", then its columns in order, keys marked. A second
    // copy gets a caption of its own. Then call tablesAdded().
    qbTable& addTable(const QString& name);
    void tablesAdded();
    // Adds a join (inner unless said); raises progress qbJoinCreated.
    void addJoin(const qbJoin& join);
    void removeJoin(int index);
    // Asks for the join's kind (inner, left, right); true when changed.
    bool joinProperties(int index);
    void removeTable(const QString& caption);
    void clearTables();

    // The SQL pane's syntax (0 without a pane).
    int syntax() const;
    QString sql() const { return m_model.sql(syntax()); }
    // Replaces the query by a parsed text (an empty text: an empty query); throws vb::Error
    // and keeps the query otherwise.
    void parse(const QString& text);

    // True when loaded; false for a missing, foreign, damaged or newer file, `why`
    // saying what is wrong with it.
    bool loadQueryFile(const QString& path, QString* why = nullptr);
    // Throws vb::Error when it cannot be written.
    void saveQueryFile(const QString& path);

    QueryModel& model() { return m_model; }
    const QueryModel& model() const { return m_model; }
    // Shows a change made to model() in every pane.
    void modelChanged(QObject* from = nullptr);

    // The columns of a table in the database: its fields after "*".
    std::vector<qbField> columnsOf(const QString& table);

signals:
    void progress(int action, const QVariant& parameter);
    void queryChanged();

private:
    void placeNewTable(qbTable& t) const;

    ado::Connection m_conn;
    QueryModel m_model;
    QPointer<qbDiagramPane> m_diagram;
    QPointer<qbGridPane> m_grid;
    QPointer<qbSQLPane> m_sql;
};

// Selection of the diagram: a table or a join (by index), or nothing.
struct qbSelection {
    enum Kind { None, Table, Join } kind = None;
    int index = -1;
};

class qbDiagramPane : public QWidget {
    Q_OBJECT
public:
    explicit qbDiagramPane(QWidget* parent = nullptr);

    void setEngine(qbQueryBuilder* engine);
    qbQueryBuilder* engine() const { return m_engine; }
    // Field pictures by key: "allfields", "keyfield", "field".
    void setImages(const QHash<QString, QPixmap>& images);
    qbSelection selectedObject() const { return m_selection; }
    void selectTable(int index);
    void selectJoin(int index);
    void clearSelection();
    // Removes every table without a question.
    void clearTables();
    void refresh();

    // Where a table's box stands (pixels) and where a field row of it stands.
    QRect tableRect(int index) const;
    QRect fieldRect(int table, int field) const; // 1-based field

    QColor entityBackColor = QColor(Qt::white), entityTextColor = QColor(Qt::black),
           entityFrameColor = QColor(0xf0, 0xf0, 0xf0), workspaceColor = QColor(0xab, 0xab, 0xab);

signals:
    void selectionCleared();
    void objectSelected(int kind, int index);
    void mouseButton(int button, int shift, int x, int y);
    // Something of this program was dropped on the pane (place in twips).
    void dragDrop(QObject* source, int x, int y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    int rowHeight() const;
    // The table and field under a point (field 0: the caption); false when none.
    bool hit(const QPoint& p, int& table, int& field) const;
    int joinAt(const QPoint& p) const;
    void select(qbSelection s);

    QPointer<qbQueryBuilder> m_engine;
    QHash<QString, QPixmap> m_images;
    qbSelection m_selection;
    int m_dragTable = -1, m_dragField = 0;
    QPoint m_dragStart, m_dragOffset, m_dragNow;
};

class qbGridPane : public QTableWidget {
    Q_OBJECT
public:
    // Grid columns, 0-based.
    enum Column {
        ColExpression,
        ColAlias,
        ColTable,
        ColOutput,
        ColSortType,
        ColSortOrder,
        ColGroupBy,
        ColCriteria,
        ColOr1,
        ColOr2,
        ColumnCount
    };
    explicit qbGridPane(QWidget* parent = nullptr);

    void setEngine(qbQueryBuilder* engine);
    void refresh();
    // Before a run: an edit in progress goes into the query.
    void prepare();
    // 1-based; 0 none.
    int currentRowNumber() const;
    int currentColumnNumber() const;
    void setCurrentCell1(int row, int column);
    // A larger box for the current cell's text (a prompt through the dialog seam).
    void zoom();
    void expressionBuilder();
    bool showGroupBy() const { return m_showGroupBy; }
    // Hiding is refused while the query groups (its column then tells the rows apart).
    void setShowGroupBy(bool show);
    // True when a row of the query has a Group By entry.
    bool grouped() const;
    // The grid shows dates as yyyy-mm-dd, and reads them so.
    QString dateFormat() const { return QStringLiteral("yyyy-mm-dd"); }

private:
    void cellEdited(int row, int column);
    void editCurrent(const QString& title);

    QPointer<qbQueryBuilder> m_engine;
    bool m_showGroupBy = false;
    bool m_filling = false;
};

class qbSQLPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit qbSQLPane(QWidget* parent = nullptr);

    void setEngine(qbQueryBuilder* engine);
    QString text() const { return toPlainText(); }
    // Sets the text without a change event.
    void setText(const QString& text);
    // Replaces the query in every pane; throws vb::Error (the query stays) when it can't.
    void parse(const QString& text);
    bool predictiveText() const { return m_predictive; }
    void setPredictiveText(bool on) { m_predictive = on; }
    bool locked() const { return isReadOnly(); }
    void setLocked(bool on) { setReadOnly(on); }
    // 0 "Generic", 1 "MSSQL", 2 "Oracle", 3 "Access", 4 "Open SQL".
    int syntax() const { return m_syntax; }
    void setSyntax(int syntax);
    // Writes the query again in the current syntax.
    void reformat();
    QString selectedText() const;
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString likeWildcard() const { return m_syntax == qbAccess ? QStringLiteral("*") : QStringLiteral("%"); }

signals:
    // The user changed the text (never a text the program set).
    void change();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<qbQueryBuilder> m_engine;
    int m_syntax = qbGeneric;
    bool m_predictive = true;
    bool m_setting = false;
};

} // namespace widgets
