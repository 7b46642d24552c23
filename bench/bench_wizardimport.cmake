target_link_libraries(bench_wizardimport PRIVATE qz_wizardlib Qt6::Widgets)
