target_link_libraries(qzprobe PRIVATE qz_web)
target_sources(qzprobe PRIVATE ${PROJECT_SOURCE_DIR}/tests/web/WebFixture.cpp)
