pkg_check_modules(QZBENCH_GRIDDELETE_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(QZBENCH_GRIDDELETE_PQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(bench_griddelete PRIVATE qz_platform_widgets qz_platform_ado Qt6::Widgets
                      PkgConfig::QZBENCH_GRIDDELETE_SQLITE PkgConfig::QZBENCH_GRIDDELETE_PQ)
