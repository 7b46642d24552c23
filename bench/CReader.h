/*
 * Two independent readers, one per engine, each open their own connection, fetch one row at a time
 * and return the row count, or -1 on failure. Both also tally the values that hold something,
 * which gives every read a use and feeds the final check on the result.
 */
#pragma once
// Reading a statement's rows through the engines' C APIs alone, touching every value: the
// floor the recordset and the main window are measured against.

#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace bench {

inline long readSqlite(const char* file, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    const int columns = sqlite3_column_count(st);
    long n = 0, touched = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: touched += sqlite3_column_int64(st, c) != 0; break;
                case SQLITE_FLOAT: touched += sqlite3_column_double(st, c) != 0; break;
                case SQLITE_TEXT:
                    // The text call comes first because it may convert the value to UTF-8, and the
                    // byte count then measures that form.
                    touched += sqlite3_column_text(st, c) != nullptr && sqlite3_column_bytes(st, c) > 0;
                    break;
                case SQLITE_BLOB: touched += sqlite3_column_bytes(st, c) > 0; break;
                default: break;
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // An empty result returns 0, but three rows holding only NULL, 0 or empty values return -1.
    return touched == 0 && n > 0 ? -1 : n;
}

inline long readPq(const char* conninfo, const char* sql) {
    PGconn* conn = PQconnectdb(conninfo);
    // Single-row mode has to be chosen after the send and before the first result is fetched.
    if (PQstatus(conn) != CONNECTION_OK || !PQsendQuery(conn, sql) || !PQsetSingleRowMode(conn))
        return -1;
    long n = 0, touched = 0;
    bool failed = false;
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        // Each row arrives as its own result; a final PGRES_TUPLES_OK without rows ends the set
        // and is not counted.
        if (status == PGRES_SINGLE_TUPLE) {
            ++n;
            const int columns = PQnfields(r);
            for (int c = 0; c < columns; ++c)
                touched += !PQgetisnull(r, 0, c) && PQgetlength(r, 0, c) > 0 && *PQgetvalue(r, 0, c) != 0;
        } else if (status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "libpq: %s\n", PQresultErrorMessage(r));
            failed = true;
        }
        PQclear(r);
    }
    PQfinish(conn);
    return failed || (touched == 0 && n > 0) ? -1 : n;
}

} // namespace bench
