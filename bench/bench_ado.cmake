pkg_check_modules(QZBENCH_ADO_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(bench_ado PRIVATE qz_platform_ado PkgConfig::QZBENCH_ADO_SQLITE)
pkg_check_modules(QZBENCH_ADO_PQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(bench_ado PRIVATE PkgConfig::QZBENCH_ADO_PQ)
# The C reader runs as its own small process, linked to nothing but the engines' C APIs.
add_executable(bench_ado_reader ${CMAKE_CURRENT_SOURCE_DIR}/AdoReader.cpp)
target_link_libraries(bench_ado_reader PRIVATE PkgConfig::QZBENCH_ADO_SQLITE PkgConfig::QZBENCH_ADO_PQ)
target_compile_options(bench_ado_reader PRIVATE -Wall -Wextra -Wpedantic)
add_dependencies(bench_ado bench_ado_reader)
