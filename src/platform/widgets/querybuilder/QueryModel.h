#pragma once
// The query a query builder holds: tables (each with "*" first, then its columns), joins
// from field to field, grid rows (one per output column), DISTINCT and TOP. It writes its
// SELECT text in one of five syntaxes and reads one back (ParseSql), and it is saved as
// our own query file (UTF-8 JSON, "format": "qzq").
//
// Expressions and criteria are kept in one neutral form: names quoted with brackets only
// where needed, dates #yyyy-mm-dd#, LIKE wildcards * and ?. Each syntax writes them its own
// way: names in brackets (MSSQL, Access), double quotes (Generic, Oracle) or bare (Open
// SQL), quoted only where needed; dates #yyyy-mm-dd# in Access, else 'yyyy-mm-dd';
// wildcards * and ? in Access, else % and _.

#include <QJsonObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace widgets {

enum qbSyntax { qbGeneric = 0, qbMSSQL = 1, qbOracle = 2, qbAccess = 3, qbOpenSQL = 4 };
enum qbJoinType { qbInnerJoin = 0, qbLeftJoin = 1, qbRightJoin = 2 };
enum qbSortType { qbSortNone = 0, qbSortAscending = 1, qbSortDescending = 2 };

// The syntax's name: "Generic", "MSSQL", "Oracle", "Access", "Open SQL".
QString qbSyntaxName(int syntax);
// The name of an ADO type code: its constant without "ad" (3: "Integer"); empty when unknown.
QString qbDataTypeName(int adoType);

struct qbField {
    QString name;
    bool key = false;
    int type = 0; // ADO type code; 0 for "*"
    qint64 textColor = 0x80000008; // OLE colour
    QString pictureKey; // "allfields", "keyfield", "field"
    int attribute = 0; // text attribute: 1 bold
    QVariantMap properties; // "FK": referenced table "." column
};

// The "*" item every table starts with.
qbField qbAllFields();

struct qbTable {
    QString caption; // the alias; the name when not aliased
    QString name; // in the database
    std::vector<qbField> fields; // item 1 (index 0) is "*"
    int selectedItem = 0; // 1-based; 0 none
    QPoint place; // twips, in the diagram
    // 1-based index of a field by name (ignoring case); 0 when missing.
    int indexOf(const QString& field) const;
};

struct qbJoin {
    QString source, sourceField; // table caption, field name
    QString target, targetField;
    int type = qbInnerJoin;
};

struct qbGridRow {
    QString expression; // a field name of `table`, "*", or an expression
    QString alias;
    QString table; // caption; empty for an expression
    bool output = true;
    int sortType = qbSortNone;
    int sortOrder = 0;
    QString groupBy; // "Group By", "Sum", "Avg", "Min", "Max", "Count", "Where", "Expression"; empty: none
    QString criteria, or1, or2;
};

class QueryModel {
public:
    std::vector<qbTable> tables;
    std::vector<qbJoin> joins;
    std::vector<qbGridRow> rows;
    bool distinct = false;
    QString top = QStringLiteral("0"); // a number, optional "%"; "0" none

    void clear();
    qbTable* table(const QString& caption);
    const qbTable* table(const QString& caption) const;
    // A caption not yet used for a copy of `name`: the name, then name_1, name_2, ...
    QString freeCaption(const QString& name) const;
    // Gives a table another caption (its alias), in its joins and grid rows too. Throws
    // vb::Error when another table already has that caption.
    void renameTable(const QString& caption, const QString& newCaption);
    // Removes a table with its joins and grid rows.
    void removeTable(const QString& caption);

    // The SELECT text in that syntax; empty without tables and rows.
    QString sql(int syntax) const;
    // Reads a SELECT text written in `syntax`; throws vb::Error (with what it could not
    // read) and leaves this model as it was. Each table gets "*", then the columns that
    // `columnsOf` gives for its name (unqualified names are found in them).
    void parse(const QString& text, int syntax,
               const std::function<std::vector<qbField>(const QString& table)>& columnsOf = {});

    QJsonObject toJson(int syntax) const;
    // False for a foreign, damaged or newer object (`why` says what is wrong); the model
    // is then unchanged.
    bool fromJson(const QJsonObject& o, int* syntax = nullptr, QString* why = nullptr);
};

// A neutral expression in a syntax, and back (names, dates, wildcards as above).
QString qbWriteExpression(const QString& neutral, int syntax);
QString qbReadExpression(const QString& text, int syntax);

// A neutral expression as the grid shows it, dates bare as yyyy-mm-dd; and a grid cell's
// text back, where a bare yyyy-mm-dd (with an optional time) is a date. Quoted texts and
// names are left as they are.
QString qbGridText(const QString& neutral);
QString qbGridRead(const QString& text);

// Writes the query file: a temporary file beside it, renamed over it. Throws vb::Error.
void qbSaveQueryFile(const QString& path, const QJsonObject& query);
// Reads it; false for a missing, foreign, damaged or newer file, `why` saying which.
bool qbLoadQueryFile(const QString& path, QJsonObject& query, QString* why = nullptr);

} // namespace widgets
