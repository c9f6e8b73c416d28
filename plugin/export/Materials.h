#pragma once
// Materials: the colour of each surface as the key that groups a part's surfaces, and one material
// block per group, written by writeMaterial (a PluginState operation, defined in Materials.cpp).

#include <string>

#include "platform/toolkit/toolkit.h"

// A surface's colour: the key by which a part's surfaces are grouped, one material per group.
struct MaterialKey {
  std::string baseName;      // "color" in every key made here; not part of the order
  std::wstring texturePath;  // never set, so empty in every key
  double red = 0.0;          // channels as the host reports them times its factor, not clamped
  double green = 0.0;
  double blue = 0.0;
};

// Red, then green, then blue, then the texture path; the base name is not compared.
bool MaterialKeyLess(const MaterialKey& a, const MaterialKey& b);

// MaterialKeyLess as a map's comparator.
struct MaterialKeyOrder {
  bool operator()(const MaterialKey& a, const MaterialKey& b) const {
    return MaterialKeyLess(a, b);
  }
};

// The model's own appearance, read into record: &record when the host has one, else null.
const SurfaceProps* readModelAppearance(ProMdl model, SurfaceProps& record);

// The colour of surface surfaceId of owner: its own appearance, else modelAppearance (the part's
// own appearance record, or null), else the host's default appearance, else mid grey.
MaterialKey readSurfaceMaterial(ProMdl owner, int surfaceId, const SurfaceProps* modelAppearance);
