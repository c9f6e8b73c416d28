# A live transfer to the renderer stand-in against writing the same calls to a scene file.
vistrel_bench(live_bench SOURCES live_transfer_bench.cpp interleaved_comparison.h mesh_scene.h
              LIBS orvscene vistrel_live_common)
add_dependencies(live_bench orvvistrellive vistrel_renderer)
target_compile_definitions(live_bench PRIVATE
  LIVE_LIBRARY_DIR="$<TARGET_FILE_DIR:orvvistrellive>"
  RENDERER="$<TARGET_FILE:vistrel_renderer>")
