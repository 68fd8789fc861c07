quarnell_benchmark(dialogs LIBS shell subsystems)
target_sources(bench_dialogs PRIVATE LargeLibrary.cpp)
# The schema and demo files the bench database is made from, and the mapping file.
target_compile_definitions(bench_dialogs PRIVATE QUARNELL_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
