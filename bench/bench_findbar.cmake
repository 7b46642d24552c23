pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(bench_findbar PRIVATE qz_grid PkgConfig::SQLITE3)
