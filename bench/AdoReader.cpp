// The floor bench_ado measures the recordset against: a minimal program on the engine's C
// API that runs a statement and reads every value of every row, run as its own process.
//   bench_ado_reader sqlite <file> <sql>
//   bench_ado_reader pq <conninfo> <sql>     (single-row mode: no whole result held)
// Prints the rows read; exits 1 on a failure.
#include "CReader.h"

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const long rows =
        std::strcmp(argv[1], "pq") == 0 ? bench::readPq(argv[2], argv[3]) : bench::readSqlite(argv[2], argv[3]);
    if (rows < 0)
        return 1;
    std::printf("%ld\n", rows);
    return 0;
}
