// orvScene_target: the output handle through which the plug-in writes its scene. It holds the
// scene interface in use (a scene-file writer during an export, the live library's scene object
// during a live transfer) and, during an export, the open scene file. It owns neither.
#ifndef ORVSCENE_TARGET_H
#define ORVSCENE_TARGET_H

#include <cstdio>

#include "scene/orvScene_api.h"

class orvScene_target {
 public:
  FILE* file = nullptr;         // the open scene file during an export
  orvScene_api* api = nullptr;  // the scene interface in use

  // Every operation but get_api calls through api without testing it.
  bool begin_group(const char* name);  // a plain group, never the definition form
  void end_group();
  // The anonymous "orv_envmap" environment shader, then the camera head whose first parameter,
  // "reflection map", holds that shader.
  void begin_camera_with_environment(const char* name);
  void camera_position(float x, float y, float z);
  void camera_direction(float x, float y, float z);
  void camera_up(float x, float y, float z);
  void camera_fov(float fov);
  void end_camera();
  orvScene_api* get_api() const { return api; }
  // Ends the live transfer on api and unloads the live library (orvLive_library.cpp); nothing
  // when api is null. api keeps its value, an object of the unloaded library. What end_live
  // answered: true when the transfer got through whole; false with a null api.
  bool close_live();
};

#endif
