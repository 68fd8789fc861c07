quarnell_benchmark(oracle_layer LIBS platform_oracle)
# Instruction counts (--instructions) need callgrind's client requests.
find_file(QUARNELL_CALLGRIND_HEADER valgrind/callgrind.h)
if(QUARNELL_CALLGRIND_HEADER)
  target_compile_definitions(bench_oracle_layer PRIVATE QUARNELL_CALLGRIND)
endif()
