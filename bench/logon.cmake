quarnell_benchmark(logon LIBS core users)
# The schema files the bench database is made from.
target_compile_definitions(bench_logon PRIVATE QUARNELL_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
