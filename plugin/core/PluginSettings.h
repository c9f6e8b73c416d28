#pragma once
// The eight options that persist in the settings file, named as the file names them. The file
// is read and written by PluginState's loadSettings and saveSettings, in PluginSettings.cpp.

#include <cstdint>
#include <string>

struct PluginSettings {
  double tessellationQuality;  // 0 to 1; drives the chord height of part tessellation
  int32_t upAxis;              // 0 x, 1 y, 2 z, 3 -x, 4 -y, 5 -z
  int32_t selectionMode;       // 0 automatic, 1 manual
  bool promptForMechanism;     // show the animation dialog before every output
  std::wstring exportPath;     // the scene file of the last Export
  std::wstring fraPath;        // the last frame file read
  bool includeNURBS;           // exact surfaces with their trims besides the triangles
  bool separateMaterials;      // material names carry the part name
};
