quarnell_benchmark(shell_trees LIBS shell)
# The schema files the bench database is made from.
target_compile_definitions(bench_shell_trees PRIVATE QUARNELL_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
