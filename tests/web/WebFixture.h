#pragma once
// A small application database for the generated site's catalog pages, the same on every
// engine: the configuration tables, a table Items of ten news items behind catalog 5
// (four per page, a rating question with four answers and ratings 1/1/2/0 for item 1),
// and catalogs that miss their settings or their question.

#include "platform/ado/Connection.h"

#include <QStringList>
#include <QVariantList>

namespace webtest {

// Catalog ids of the fixture.
enum : int {
    kNews = 5, // Items, settings 1, question 1 with results and comments shown
    kNoQuestion = 6, // settings 2 name question 99, which does not exist
    kNoSettings = 7, // names settings 42, which does not exist
    kPlaceholders = 8, // a record source holding "{@CurWebPage}" twice and "{@curwebpage}"
    kEmpty = 9, // settings 1 over a record source without rows
};

// Creates the tables and rows in the open, empty database.
void CreateWebFixture(ado::Connection& conn);
// A new SQLite file holding the fixture (an earlier file of that name goes first); returns
// its connection string.
QString CreateWebFixtureFile(const QString& file);
// Adds one row to a table.
void AddRow(ado::Connection& conn, const QString& table, const QStringList& names, const QVariantList& values);

} // namespace webtest
