target_link_libraries(qzprobe PRIVATE qz_install_stub qz_platform_zip qz_platform_ui)
# The case file names fixture archives; tell the verbs where they are.
set(QZ_PROBE_STUB_FIXTURES "QZ_STUB_FIXTURES=${PROJECT_SOURCE_DIR}/tests/install/stub/fixtures")
cmake_language(DEFER CALL set_property TEST probe_cases_zipstub APPEND PROPERTY ENVIRONMENT "${QZ_PROBE_STUB_FIXTURES}")
