pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(bench_subgrid PRIVATE qz_recordform Qt6::Widgets PkgConfig::SQLITE3)
