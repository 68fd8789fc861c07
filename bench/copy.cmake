quarnell_benchmark(copy LIBS copyparams)
