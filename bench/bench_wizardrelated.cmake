pkg_check_modules(QZBENCH_WIZARDRELATED_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(QZBENCH_WIZARDRELATED_PQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(bench_wizardrelated PRIVATE qz_wizardlib qz_jethelper Qt6::Widgets PkgConfig::QZBENCH_WIZARDRELATED_SQLITE
                      PkgConfig::QZBENCH_WIZARDRELATED_PQ)
