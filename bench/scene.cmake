# The scene-file writer against plain fwrite of the same bytes.
vistrel_bench(scene_bench SOURCES scene_writer_bench.cpp interleaved_comparison.h mesh_scene.h
              LIBS orvscene)
