quarnell_benchmark(logon LIBS core users shell)
target_sources(bench_logon PRIVATE LargeLibrary.cpp)
# The schema and demo files the bench databases are made from.
target_compile_definitions(bench_logon PRIVATE QUARNELL_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The log-on in a fresh process of the shipped program and its set-up.
add_dependencies(bench_logon quarnell quarnell_setup)
# The password hash's yardstick: the crypto library's own digest.
target_link_libraries(bench_logon PRIVATE OpenSSL::Crypto)
