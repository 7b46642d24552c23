target_link_libraries(bench_report PRIVATE qz_reports Qt6::Widgets)
