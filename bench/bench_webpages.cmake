target_link_libraries(bench_webpages PRIVATE qz_web)
target_sources(bench_webpages PRIVATE ${PROJECT_SOURCE_DIR}/tests/web/WebFixture.cpp)
target_include_directories(bench_webpages PRIVATE ${PROJECT_SOURCE_DIR}/tests)
