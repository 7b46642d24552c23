#pragma once
// The recordset Filter and Find language, evaluated in memory over a row's values:
// comparisons = <> < > <= >= LIKE, AND/OR with parentheses, [Name] and bare names,
// 'text' with doubled quotes, #m/d/yyyy# dates, numbers, Null tests, and LIKE patterns
// with the wildcards of the SQL text ("*" or "%" any run, "?" one character, "[*]" a
// star itself). Never turned into SQL.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace ado {

class FilterExpression {
public:
    FilterExpression();
    ~FilterExpression();
    FilterExpression(const FilterExpression&);
    FilterExpression& operator=(const FilterExpression&);
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // Parses criteria; throws vb::Error 3001 with a description naming the fault when
    // the text is malformed or nests parentheses deeper than 500. An empty text gives an
    // expression that matches every row.
    static FilterExpression parse(const QString& criteria);

    bool isEmpty() const;
    // The column names the criteria refer to, as written.
    QStringList columnNames() const;

    // Resolves every column name to its position in the row (case-insensitive lookup
    // done by the caller's function, which returns -1 for an unknown name); throws
    // vb::Error 3265 "Item cannot be found in the collection corresponding to the
    // requested name or ordinal." for an unknown column.
    void bind(const std::function<int(const QString& name)>& indexOf);

    // True when the row passes. `values` holds the row's values by column position;
    // comparisons are typed (numbers as numbers, dates as dates, text without regard to case).
    // The value's kind follows the field's: '12' against a number field is 12, 5 against a
    // text field is "5"; Null and Empty values pass only Null tests. Throws vb::Error 3001
    // when the criteria value cannot be read as the field's kind ('abc' for a number), and
    // 3265 when the expression was never bound.
    bool matches(const QVariant* values, qsizetype count) const;

    // A row whose values are made only when a test reaches them (AND and OR stop early).
    class Row {
    public:
        virtual ~Row() = default;
        virtual const QVariant& value(int column) = 0;
    };
    // As matches() above, over such a row.
    bool matches(Row& row) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> d; // immutable once parsed and bound; copies share it
};

} // namespace ado
