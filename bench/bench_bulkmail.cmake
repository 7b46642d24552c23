target_link_libraries(bench_bulkmail PRIVATE qz_bulkmail Qt6::Widgets)
