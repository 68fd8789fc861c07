# The start-up bench: the parent, the program's main window and the bare window it is taken against.
add_executable(bench_start start.cpp)
target_link_libraries(bench_start PRIVATE platform_registry)
target_precompile_headers(bench_start REUSE_FROM quarnell_pch)
add_executable(bench_start_window start_window.cpp)
target_link_libraries(bench_start_window PRIVATE shell)
quarnell_subsystems_host(bench_start_window)
target_precompile_headers(bench_start_window REUSE_FROM quarnell_pch)
# Qt Widgets alone, as a bare program links.
add_executable(bench_start_bare start_bare.cpp)
target_link_libraries(bench_start_bare PRIVATE Qt6::Widgets)
target_include_directories(bench_start_bare PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(bench_start bench_start_window bench_start_bare)
