/*
 * Turns host appearance records into colour keys, orders the keys, and writes a key into the scene
 * as a diffuse material. Keys keep the channels as unrounded doubles, and grouping and the diffuse
 * parameter work from those; rounding to whole numbers happens only for the material's name.
 */
#include "plugin/export/Materials.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

#include "plugin/core/PluginState.h"
#include "scene/orvScene_api.h"

// ---- Colour keys ----

bool MaterialKeyLess(const MaterialKey& a, const MaterialKey& b) {
  // The texture path decides only between equal colours; otherwise the first differing channel
  // does, so (0.2, 0.9, 0) sorts before (0.3, 0, 0).
  if (a.red == b.red && a.green == b.green && a.blue == b.blue)
    return a.texturePath < b.texturePath;
  if (a.red != b.red) return a.red < b.red;
  if (a.green != b.green) return a.green < b.green;
  return a.blue < b.blue;
}

namespace {

// What prodb_get_surface_props answers when it filled the record.
constexpr int kFilled = 1;

}  // namespace

const SurfaceProps* readModelAppearance(ProMdl model, SurfaceProps& record) {
  return prodb_get_surface_props(model, PROTK_ITEM_PART_APPEARANCE, -1, 0, &record) == kFilled
             ? &record
             : nullptr;
}

MaterialKey readSurfaceMaterial(ProMdl owner, int surfaceId, const SurfaceProps* modelAppearance) {
  MaterialKey key;
  key.baseName = "color";
  SurfaceProps rec{};
  if (prodb_get_surface_props(owner, PROTK_ITEM_SURFACE, surfaceId, 0, &rec) != kFilled) {
    if (modelAppearance) {
      rec = *modelAppearance;
    } else if (prodb_get_surface_props(nullptr, PROTK_ITEM_SURFACE, 0, 0, &rec) != kFilled) {
      // Returns before the scaling below, because no record was filled and its zeroed factor would
      // turn the grey black.
      key.red = key.green = key.blue = 0.5;
      return key;
    }
  }
  key.red = rec.colorFactor * rec.red;
  key.green = rec.colorFactor * rec.green;
  key.blue = rec.colorFactor * rec.blue;
  return key;
}

// ---- Material blocks ----

namespace {

// 0 to 1 becomes 0 to 255, halves going up, truncated toward zero. Channels are not clamped,
// but a value no int can hold (NaN, or a factor far out of range) is held to the int range
// instead of overflowing the conversion.
int nameChannel(double channel) {
  // Mid grey 0.5 gives 127.5 + 0.5 = 128.
  const double scaled = channel * 255.0 + 0.5;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483648.0) return INT_MAX;
  // Truncation drops the fraction, so anything above -2147483649 still lands on INT_MIN or higher;
  // hence the bound one below it.
  if (scaled <= -2147483649.0) return INT_MIN;
  return static_cast<int>(scaled);
}

}  // namespace

void PluginState::writeMaterial(const std::string& partName, const MaterialKey& key) {
  char name[1024] = {};
  const int r = nameChannel(key.red), g = nameChannel(key.green), b = nameChannel(key.blue);
  if (settings.separateMaterials)
    std::snprintf(name, sizeof name, "%s:%s:%d:%d:%d", partName.c_str(), key.baseName.c_str(), r, g,
                  b);
  else
    std::snprintf(name, sizeof name, "%s:%d:%d:%d", key.baseName.c_str(), r, g, b);
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // which non-ASCII bytes of a part name can be.
  for (char* c = name; *c; ++c)
    *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));

  orvScene_api* api = sceneTarget.get_api();
  api->begin_material(name, true);
  api->begin_shader(nullptr, "orv_diffuse");
  const float diffuse[3] = {static_cast<float>(key.red), static_cast<float>(key.green),
                            static_cast<float>(key.blue)};
  api->set_param("diffuse", PT_FLOAT3, diffuse);
  // The buffer is fetched while the shader block is open, then bound to slot 0 once that block is
  // closed.
  orvScene_buffer* shader = api->shader_buffer();
  api->end_shader(true);
  api->material_shader(0, shader);
  api->end_material();
}
