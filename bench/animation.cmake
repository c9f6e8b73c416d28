# Reading frame files and writing their animation blocks, per frame, as the files grow.
vistrel_bench(animation_bench SOURCES animation_bench.cpp LIBS vistrel_export)
