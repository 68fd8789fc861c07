quarnell_benchmark(foundation LIBS foundation)
