// vistrel_demo_scene: writes the demo scene to a scene file, as the plug-in's Export would.
//
//   vistrel_demo_scene OUT.vrz
#include <cstdio>

#include "examples/demo_scene_content.h"
#include "scene/orvScene_api_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.vrz\n", argv[0]);
    return 2;
  }
  orvScene_target target;
  target.file = std::fopen(argv[1], "wb+");
  if (!target.file) {
    std::perror(argv[1]);
    return 1;
  }
  target.api = new orvScene_api_file(target.file, true);
  writeDemoScene(target);
  delete target.api;  // closes the file
  target.api = nullptr;
  target.file = nullptr;
  return 0;
}
