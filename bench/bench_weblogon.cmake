target_link_libraries(bench_weblogon PRIVATE qz_web)
target_sources(bench_weblogon PRIVATE ${PROJECT_SOURCE_DIR}/tests/web/WebFixture.cpp)
target_include_directories(bench_weblogon PRIVATE ${PROJECT_SOURCE_DIR}/tests)
