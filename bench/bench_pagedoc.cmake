target_link_libraries(bench_pagedoc PRIVATE qz_platform_widgets Qt6::Widgets)
