quarnell_benchmark(marc LIBS marc)
