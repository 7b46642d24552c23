target_link_libraries(bench_memohtml PRIVATE qz_core Qt6::Widgets)
