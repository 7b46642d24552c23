target_link_libraries(bench_pictures PRIVATE qz_grid qz_richtext Qt6::Gui)
