// The camera block that orvScene_target writes at the top level, as the tests of the scene
// library and of the plug-in's cameras expect it.
#pragma once

#include <string>

// The "reflection map" parameter with its environment shader, inside a block at indentation 0.
inline const std::string kReflectionMapLines =
    "  reflection map   \"orv_envmap\" {\n"
    "    \"texture\" \"startup.hdr\",\n"
    "    \"format\" 3,\n"
    "    \"radius\" 25,\n"
    "    \"transform\" 0 0 -1 0 1 0 0 0 0 1 0 0 0 0 0 1,\n"
    "  }\n";

// The whole block: the head (a quoted or hexadecimal name), the reflection map, the position,
// direction, up vector and field of view that the plug-in gives every camera, then the further
// lines `more`, and the closing brace.
inline std::string cameraBlock(const std::string& head, const std::string& more = "") {
  return "\ncamera " + head + " {\n" + kReflectionMapLines +
         "  position 0 0 2000\n"
         "  direction 0 0 -1\n"
         "  up 0 1 0\n"
         "  fov 55\n" +
         more + "}\n";
}
