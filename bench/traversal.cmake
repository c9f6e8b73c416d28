# The model walk writing synthetic assemblies of 100 to 10,000 part components into a scene file.
vistrel_bench(traversal_bench SOURCES traversal_bench.cpp LIBS vistrel_export)
