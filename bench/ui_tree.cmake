quarnell_benchmark(ui_tree LIBS platform_ui)
