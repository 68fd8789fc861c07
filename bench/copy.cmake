quarnell_benchmark(copy LIBS copyparams)
# The programs' allocator outside the sanitizers: the bench hands its free memory back through it.
if(NOT QUARNELL_SANITIZE)
  target_compile_definitions(bench_copy PRIVATE QUARNELL_MIMALLOC_HEAP)
endif()
