#pragma once
// The surfaces of one model written as one group: one triangle object per colour, then the
// component's animation block and its placement.

#include <string>

#include "platform/toolkit/toolkit.h"

class PluginState;

// model: a part, or the sub-assembly or top model whose own surfaces are written.
// componentPath and placementPath only reach writeComponentAnimation; modelAppearance (the
// model's own appearance, or null) only reaches readSurfaceMaterial. groupName names the group
// and its animation; groupTransform is the group's placement in the enclosing group. With
// writeGeometry false the group holds only the animation block and the transform. A model with
// no visible surface writes nothing at all.
void exportPartGeometry(PluginState* state, ProMdl model, ProAsmcomppath componentPath,
                        ProAsmcomppath placementPath, const SurfaceProps* modelAppearance,
                        std::string groupName, const double groupTransform[16], bool writeGeometry);
