#pragma once
// The triangle mesh of one colour group, gathered in the state's mesh buffers from the
// tessellations of its surfaces and written as one triangle object.

#include "platform/toolkit/toolkit.h"

class PluginState;
struct MaterialKey;

// Appends the vertices (with their normals and parameters where the host gives them) and the
// facets of tessellation, the facets raised by vertexOffset, which then grows by the number of
// vertices. A tessellation without vertices or facets adds nothing. Frees the tessellation's
// arrays and the tessellation.
void appendTessellation(PluginState* state, ProTessellation tessellation, int* vertexOffset);

// The object partName with the "triangles" geometry of the mesh buffers and the material of key.
void writeTriangleObject(PluginState* state, const char* partName, const MaterialKey& key);
