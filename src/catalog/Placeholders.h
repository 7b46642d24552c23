#pragma once
// Placeholder expansion: field references between "{{{ }}}", "{{ }}", "{ }", "«« »»" and
// "« »" and the "@" constants, replaced by values of the record, the forms, the grid row
// or the session. The caller chooses the context; expansion keeps no state.
//
// Modes: Text inserts values as plain characters. Sql makes every value safe for the
// statement it lands in, as the target engine reads the statement: between quotes its
// quotes are doubled, between "#" signs or as a date it becomes an ISO date text, bare it
// is a number or else a quoted text literal (never a name or keyword). A value that cannot
// be placed safely (a dollar string holding its delimiter, an engine reading the text two
// ways) fails the expansion. In every mode inserted text is never expanded again.
// "@DATABASEPASSWORD" gives its value only in ConnectionString mode.
// A missing closer shows "Could not find trailing <closer> symbols in sql statement." once,
// any other failure shows its error, and the whole expansion gives "" with *complete false,
// so nothing shortened ever runs.

#include "catalog/PlaceholderSources.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace modMain {

enum class ExpandMode { Text, Sql, ConnectionString };

// Where one pass of a bracket pair takes its field values.
enum class MarkerSource { Recordset, CallingScreen, GridRow, OwnForm };

// Everything a pass reads besides the text. Pointers may be null ("nothing").
struct ExpansionSources {
    const ado::Recordset* recordset = nullptr;
    catalog::RecordForm* callingScreen = nullptr;
    catalog::RecordForm* form = nullptr;
    const catalog::GridRowValues* gridRow = nullptr;
    catalog::GridColumns* gridColumns = nullptr;
    const catalog::CatalogFields* env = nullptr;
    QString formInstance;
    double beginTime = 0;
    ExpandMode mode = ExpandMode::Text;
    std::optional<ado::SqlTarget> target; // the engine an Sql text goes to; unknown: both must agree
    bool shieldValues = false; // inserted values are hidden from later passes (unshield after)
    bool* sawNull = nullptr; // set when a grid row's field had no value (its default went in)
};

// The session values the constants read ("@USER", "@DATABASEPASSWORD", "@MODE").
struct PlaceholderSession {
    QString gstrUser;
    QString gstrDbPassword;
    QString gstrEditMode;
    int glngCursorLocation = 3;
};
// Replaces where the session values come from (by default the program's Session()).
void SetPlaceholderSession(std::function<PlaceholderSession()> source);

// The whole expansion: the five passes in order, then a final ";" dropped from a SELECT.
// fromForm true: record-form context; false: grid context (grid row from the grid).
// Returns "" and sets *complete false when a bracket is not closed or a value fails.
QString ExpandPlaceholders(const ado::Recordset* rs, catalog::RecordForm* frmCallingScreen, catalog::RecordForm* frm,
                           catalog::GridView* grid, const QString& strSQL, const QString& strFormInstance,
                           bool bFromForm, double nBeginTime, const catalog::CatalogFields* oEnv,
                           ExpandMode mode = ExpandMode::Text, bool* complete = nullptr,
                           std::optional<ado::SqlTarget> target = std::nullopt);

// One pass of one bracket pair. typeWord is set to the type word ("Date", "String",
// "Numeric") of the last field reference expanded, unchanged when there was none.
// A missing closer shows the message, sets *closed false and returns the output so far;
// any other failure shows its error, sets *closed false and returns "".
QString ExpandMarkerPair(const QString& opener, const QString& closer, MarkerSource source, bool display,
                         const ExpansionSources& sources, const QString& text, QString& typeWord,
                         bool* closed = nullptr);

// Splits a field reference (name, type letter, default, format); inner becomes the name.
// Kind lookups use the source and sources as one pass would.
void ParseFieldReference(const QString& preceding, QString& inner, QString& typeWord, QString& defaultValue,
                         bool& dateMarking, QString& format, MarkerSource source, const ExpansionSources& sources);

QString RecordsetFieldText(const ado::Recordset* rs, const QString& fieldName, catalog::GridColumns* columns,
                           bool display);
QString FormControlText(const QString& fieldName, catalog::RecordForm* frm, bool display);
QString GridRowFieldText(const QString& fieldName, const catalog::GridRowValues* row, catalog::GridColumns* columns,
                         const QString& typeWord);
// The value of an "@" constant, formatted when the inner text names a format.
QString ResolveConstant(const QString& inner, const QString& formInstance, double beginTime, catalog::RecordForm* frm,
                        ExpandMode mode = ExpandMode::Text);
// "name, format, more" -> text "name", format " format, more"; without a comma nothing changes.
void SplitNameAndFormat(QString& text, QString& format);
// The text a grid column's drop-down list shows for a stored value; "" when not found,
// "***" on error. typeWord may be changed to the type of the shown column.
QString DropDownDisplayValue(catalog::GridColumns* columns, const QString& columnKey, const QString& value,
                             QString& typeWord);
bool PickGridFind(const QString& value, int columnIndex, catalog::GridDropDown* dropDown);
// Opens a record source (a bare table name becomes SELECT * FROM it) with its placeholders
// expanded in Sql mode, keyset cursor and the given lock. Nothing after the message
// "Error getting recordset." or after an unclosed bracket.
std::optional<ado::Recordset> OpenExpandedRecordset(const ado::Recordset* rs, catalog::RecordForm* frmCallingScreen,
                                                    catalog::RecordForm* frm, catalog::GridView* grid,
                                                    const QString& strSQL, const ado::Connection& conn,
                                                    const QString& strFormInstance, double nBeginTime, bool bFromForm,
                                                    int lockType, const catalog::CatalogFields* oEnv);
// Every marker (exact case) in an SQL text replaced by its value, made safe where each
// one stands as Sql mode places values (quotes doubled inside a literal, a number or a
// quoted literal when bare), in one pass: an inserted value is never searched again.
// Throws vb::Error 5 where no value can be placed safely. With bareAsText a bare value is
// always a quoted literal, also where it reads as a number (a text key "0001").
QString ReplaceSqlMarkers(const QString& sql, const QList<std::pair<QString, QString>>& markerValues,
                          std::optional<ado::SqlTarget> target = std::nullopt, bool bareAsText = false);
// Sort type 1..5 -> "String", "Numeric", "Date", "DateTime", "Time"; others leave typeWord.
void SortTypeToAsType(int sortType, QString& typeWord);

} // namespace modMain
