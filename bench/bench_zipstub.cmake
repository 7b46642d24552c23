add_dependencies(bench_zipstub zipstub)
target_compile_definitions(bench_zipstub PRIVATE QZ_ZIPSTUB="$<TARGET_FILE:zipstub>")
