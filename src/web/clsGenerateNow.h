#pragma once
// The generated web site's server-side helper, created by name as "qzWeb.clsGenerateNow":
// at log-on it writes the user's menu page and the catalog pages and returns the web
// session text; a list page has it prepare the record source of a request and turn each
// value into its cell's HTML. Every member returns a text (or fills its by-reference
// arguments) and throws nothing. Between calls it keeps only what the page files it wrote or
// compared hold, so that an unchanged file is not read again at the next log-on.

#include "web/GroupedColumn.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace ado {
class Connection;
}

namespace web {

class clsGenerateNow : public QObject {
    Q_OBJECT
public:
    // Writes "generated/NR<key>.html" and "generated/NS<id>.asp" under strGenerateDir and
    // returns "<key>,<-id-id-...>,<password token>,<connection token>", or "GenForUser: "
    // and the error text. varconCur holds the open ado::Connection.
    Q_INVOKABLE QString GenForUser(QVariant& varconCur, const QString& strGenerateDir, const QString& vstrUser,
                                   const QString& vstrPass, const QString& vstrDSN, const QString& strCompany,
                                   const QString& strSystemMode, const QString& strDeveSystem,
                                   const QString& strLogout);
    // GenForUser without the tokens, for a host that keeps the session itself: "<key>,<-id-id-...>"
    // or "GenForUser: " and the error text. A page file that already holds what it should
    // is left alone.
    static QString UserPages(const ado::Connection* conn, const QString& strGenerateDir, const QString& vstrUser,
                             const QString& strCompany, const QString& strSystemMode, const QString& strDeveSystem,
                             const QString& strLogout);
    // The text enciphered with the installation's key; "" when there is no key.
    Q_INVOKABLE QString GetDES(const QString& vstrIn);
    // The keyless field encoding of the text, and back ("abc" <-> "162636").
    Q_INVOKABLE QString ObfuscateString(const QString& vstrIn);
    Q_INVOKABLE QString UnobfuscateString(const QString& vstrIn);
    // Deletes the menu page of a user key (the session text's first field); a key that is
    // not made of 0-9 and A-F names no file.
    Q_INVOKABLE void LogOutUser(const QString& strGenerateDir, const QString& vstrUser);
    // varCur becomes the cell's HTML: the value formatted with the (encoded) mask and shown
    // by its data-type letter, every value made safe for the page.
    Q_INVOKABLE void MaskValue(const QVariant& vstrDataType, const QVariant& vstrMask, QVariant& varCur,
                               const QVariant& vlngMaxLen = 0);
    // The SQL to run for a list request: the record source decoded, its system variables
    // placed and the search condition joined in. The lookup sources, prompts, names and
    // title are decoded in place.
    Q_INVOKABLE QString PreProcess(const QVariant& varRs, const QVariant& varPhrase, const QVariant& varUser,
                                   const QVariant& varDataType, const QVariant& varDispList,
                                   const QVariant& varSearchFd, const QVariant& intLookUpTop, QVariant& varrLookUpSQL,
                                   QVariant& varrFieldPrompts, QVariant& varrFieldNames, QVariant& varPageTitle);

    // The stored values of a picked field with the text the list shows for each.
    using ShownValues = QList<std::pair<QVariant, QString>>;
    // The rows of a computed field (see GroupedColumn) that a search finds, found from the
    // other table's side: the values of their naming column `key`, or, when they are many,
    // the grouped statement that gives them with its bound values.
    struct GroupedMatches {
        QString key;
        QVariantList values;
        QString statement;
        QVariantList bound;
    };
    // PreProcess's search for a statement run with bound values: `sql` wrapped and filtered
    // by the conditions of the listed, searchable fields on its result columns (`names`,
    // decoded), their values appended to `bound`. A picked field (by its position) is
    // searched in the text it shows, a computed field found by its grouped search by the rows
    // found. A phrase no field can hold matches no row.
    static QString BoundSearch(const QString& sql, const QString& phrase, const QString& types,
                               const QStringList& names, const QString& listed, const QString& searchable,
                               QVariantList& bound, const QMap<qsizetype, ShownValues>& picked = {},
                               const QMap<qsizetype, GroupedMatches>& grouped = {});
    // The statement that gives the naming values of the rows whose computed `column` meets
    // the phrase's condition for a field of type `type`, in one grouped pass over the other
    // table; its values appended to `bound`. "" when the phrase gives such a field no condition.
    static QString GroupedSearch(const GroupedColumn& column, QChar type, const QString& phrase, QVariantList& bound);
    // The whole number the phrase searches a numeric field of type `type` for, whose
    // condition is equality with it; none for any other phrase or type.
    static std::optional<qint64> WholeNumberSearched(QChar type, const QString& phrase);
    // A lookup source as a statement: a table or view name becomes "SELECT * FROM [name]".
    static QString LookUpSource(const QString& source);
    // The search phrase on one line, without the characters and words a search ignores.
    static QString NormalizeSearchPhrase(const QString& phrase);
    // Every "{...}", "{{...}}" and "{{{...}}}" replaced: system variables by their values,
    // placed safely for where they stand in the SQL; anything else by nothing.
    static QString ExpandSystemVariables(const QString& sql, const QString& user);
    // A user key names files only when made of 0-9 and A-F.
    static bool IsUserKey(const QString& key);
};

} // namespace web
