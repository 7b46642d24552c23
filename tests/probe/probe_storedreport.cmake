target_link_libraries(qzprobe PRIVATE qz_reports)
# Report files of the cases: relative names are found in the fixtures, then the samples.
target_compile_definitions(qzprobe PRIVATE QZ_PROBE_REPORT_DIRS="${CMAKE_CURRENT_LIST_DIR}/reports|${PROJECT_SOURCE_DIR}/data/reports")
