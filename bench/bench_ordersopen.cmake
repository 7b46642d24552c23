pkg_check_modules(QZBENCH_ORDERS_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(QZBENCH_ORDERS_PQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(bench_ordersopen PRIVATE qz_mainwindow qz_catalog_seed PkgConfig::QZBENCH_ORDERS_SQLITE
                      PkgConfig::QZBENCH_ORDERS_PQ)
