quarnell_benchmark(logon LIBS core users shell)
target_sources(bench_logon PRIVATE LargeLibrary.cpp)
# The schema and demo files the bench databases are made from, and the mapping file.
target_compile_definitions(bench_logon PRIVATE QUARNELL_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The log-on in a fresh process, in a program built as the tool is (it loads the subsystems' module).
add_executable(bench_logon_window logon_window.cpp)
target_link_libraries(bench_logon_window PRIVATE shell Qt6::PrintSupport)
target_precompile_headers(bench_logon_window REUSE_FROM quarnell_pch)
quarnell_subsystems_host(bench_logon_window)
add_dependencies(bench_logon bench_logon_window)
