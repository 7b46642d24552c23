target_link_libraries(bench_reportviewer PRIVATE qz_reports Qt6::Widgets)
