target_link_libraries(bench_jethelper PRIVATE qz_jethelper Qt6::Widgets)
