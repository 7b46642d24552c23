target_link_libraries(qzprobe PRIVATE qz_catalog)
target_compile_definitions(qzprobe PRIVATE QZ_PROBE_SCRIPTS_DIR="${CMAKE_CURRENT_LIST_DIR}/scripts")
