target_link_libraries(bench_richtext PRIVATE qz_richtext Qt6::Widgets)
