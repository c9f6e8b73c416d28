// The benchmarks' large part: a grid mesh of about a million triangles, and the scene calls with
// which the plug-in's Export writes such a part (its arrays as binary blocks).
#ifndef VISTREL_BENCH_MESH_SCENE_H
#define VISTREL_BENCH_MESH_SCENE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/orvScene_api.h"
#include "scene/orvScene_api_file.h"

// 708 x 708 cells: 1,002,528 triangles.
constexpr int millionTriangleCells = 708;

// A grid of cells x cells squares, two triangles each, with a normal and texture coordinates per
// vertex.
struct Mesh {
  std::vector<float> vertices, normals, uvs;
  std::vector<int32_t> triangles;

  explicit Mesh(int cells) {
    const int side = cells + 1;
    for (int j = 0; j < side; ++j) {
      for (int i = 0; i < side; ++i) {
        const float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
        vertices.insert(vertices.end(), {100 * u, 100 * v, 5 * u * v});
        normals.insert(normals.end(), {0, 0, 1});
        uvs.insert(uvs.end(), {u, v});
      }
    }
    for (int j = 0; j < cells; ++j) {
      for (int i = 0; i < cells; ++i) {
        const int32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
        triangles.insert(triangles.end(), {a, b, d, a, d, c});
      }
    }
  }
  size_t triangleCount() const { return triangles.size() / 3; }
};

inline void setArray(orvScene_api& api, const char* name, orvParamType base, const void* data,
                     size_t count) {
  const orvParamArray array{data, static_cast<uint32_t>(count)};
  api.set_param(name, PT_ARRAY | base, &array);
}

// The part's group, object and triangle geometry.
inline void writeMeshCalls(orvScene_api& api, const Mesh& mesh) {
  api.begin_group("part", true);
  api.set_flags(1024);
  api.begin_object("part", true);
  api.begin_geometry("triangles");
  setArray(api, "vertices", PT_FLOAT3, mesh.vertices.data(), mesh.vertices.size() / 3);
  setArray(api, "normals", PT_FLOAT3, mesh.normals.data(), mesh.normals.size() / 3);
  setArray(api, "uv_tex", PT_FLOAT, mesh.uvs.data(), mesh.uvs.size());
  setArray(api, "triangles", PT_INT, mesh.triangles.data(), mesh.triangles.size());
  api.end_geometry();
  api.end_object();
  api.end_group();
}

// The part written to a scene file, as the Export writes it.
inline void exportMesh(const std::string& path, const Mesh& mesh) {
  orvScene_api* api = new orvScene_api_file(std::fopen(path.c_str(), "wb"), true);
  writeMeshCalls(*api, mesh);
  delete api;  // closes the file
}

#endif
