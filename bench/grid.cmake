quarnell_benchmark(grid LIBS components)
