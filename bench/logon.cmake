quarnell_benchmark(logon LIBS core users shell subsystems)
target_sources(bench_logon PRIVATE LargeLibrary.cpp)
# The schema and demo files the bench databases are made from, and the mapping file.
target_compile_definitions(bench_logon PRIVATE QUARNELL_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
