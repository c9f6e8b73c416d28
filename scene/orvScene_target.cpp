/*
 * Turns the plug-in's group and camera calls into calls on the scene interface held in api, so the
 * same code serves whichever implementation is set there. A camera starts with its environment
 * shader, takes its position, direction, up vector and field of view as parameters, and is then
 * closed. close_live ends a live transfer and unloads the library behind it.
 */
#include "scene/orvScene_target.h"

#include "scene/orvLive_library.h"

namespace {

// PT_DOUBLE3 is read as three doubles, so the floats are widened into a local array first.
void setDouble3(orvScene_api* api, const char* name, float x, float y, float z) {
  const double value[3] = {x, y, z};
  api->set_param(name, PT_DOUBLE3, value);
}

// The environment map's orientation: rows (0 0 -1 0) (1 0 0 0) (0 1 0 0) (0 0 0 1).
const double environmentTransform[16] = {0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

}  // namespace

bool orvScene_target::begin_group(const char* name) { return api->begin_group(name, true); }

void orvScene_target::end_group() { api->end_group(); }

void orvScene_target::begin_camera_with_environment(const char* name) {
  // The shader comes before the camera head because the camera's parameter needs its handle.
  api->begin_shader(nullptr, "orv_envmap");
  api->set_param("texture", PT_STRING, "startup.hdr");
  const int format = 3;
  api->set_param("format", PT_INT, &format);
  const float radius = 25.0f;
  api->set_param("radius", PT_FLOAT, &radius);
  api->set_param("transform", PT_MATRIX, environmentTransform);
  orvScene_buffer* environment = api->shader_buffer();  // taken while the shader is still open
  api->end_shader(true);
  api->begin_camera(name);
  // A PT_SHADER_REF value is the address of the handle, not the handle.
  api->set_param("reflection map", PT_SHADER_REF, &environment);
}

void orvScene_target::camera_position(float x, float y, float z) {
  setDouble3(api, "position", x, y, z);
}

void orvScene_target::camera_direction(float x, float y, float z) {
  setDouble3(api, "direction", x, y, z);
}

void orvScene_target::camera_up(float x, float y, float z) { setDouble3(api, "up", x, y, z); }

void orvScene_target::camera_fov(float fov) { api->set_param("fov", PT_FLOAT, &fov); }

void orvScene_target::end_camera() { api->end_camera(); }

bool orvScene_target::close_live() {
  if (!api) return false;
  // Must run before the unload, since api is an object of that library.
  const bool whole = api->end_live();
  unload_live_library();
  return whole;
}
