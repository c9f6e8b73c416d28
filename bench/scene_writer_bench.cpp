// The scene-file writer's cost, each against plain fwrite of the same bytes timed next to it in
// every repetition:
//  - MeshBinary: one part of more than a million triangles (vertices, normals, uv_tex, triangles
//    as binary blocks, as the plug-in's Export writes a part). Counter ratio_writer_raw is
//    writer time / fwrite time, the goal is at most 1.10.
//  - TextPath: many small groups and objects with parameters, materials and transforms. Counter
//    writer_ms_per_MB is the writer's cost per megabyte of output; ratio_writer_raw compares it
//    with one fwrite of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/interleaved_ratio.h"
#include "bench/mesh_scene.h"
#include "bench/scratch_files.h"
#include "scene/orvScene_api_file.h"

namespace {

// The same file, written with plain fwrite calls.
void writeMeshRaw(const std::string& path, const Mesh& mesh) {
  FILE* f = std::fopen(path.c_str(), "wb");
  auto text = [f](const char* s) { std::fwrite(s, 1, std::char_traits<char>::length(s), f); };
  auto block = [&](const char* head, char letter, const void* data, size_t numbers) {
    text(head);
    const uint32_t n = static_cast<uint32_t>(numbers);
    const unsigned char bytes[8] = {1,
                                    2,
                                    3,
                                    static_cast<unsigned char>(letter),
                                    static_cast<unsigned char>(n),
                                    static_cast<unsigned char>(n >> 8),
                                    static_cast<unsigned char>(n >> 16),
                                    static_cast<unsigned char>(n >> 24)};
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fwrite(data, 4, numbers, f);
    text("] ,\n");
  };
  text("\ngroup \"part\" {\n  flags 1024\n\n  object \"part\" {\n    geometry \"triangles\" {\n");
  block("      \"vertices\" [ ", 'c', mesh.vertices.data(), mesh.vertices.size());
  block("      \"normals\" [ ", 'c', mesh.normals.data(), mesh.normals.size());
  block("      \"uv_tex\" [ ", 'f', mesh.uvs.data(), mesh.uvs.size());
  block("      \"triangles\" [ ", 'i', mesh.triangles.data(), mesh.triangles.size());
  text("    }\n  }\n}\n");
  std::fclose(f);
}

// Many small groups, each with flags, a transform and an object holding a small geometry with
// parameters of several types and a material with an anonymous shader.
void writeTextScene(const std::string& path, int groups) {
  orvScene_api* api = new orvScene_api_file(std::fopen(path.c_str(), "wb"), true);
  api->print_text("//---orvane:zun:5---\n");
  const double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12.5, -3.25, 100, 1};
  const int32_t ids[6] = {0, 1, 2, 2, 3, 0};
  for (int g = 0; g < groups; ++g) {
    const std::string name = "component_" + std::to_string(g);
    api->begin_group(name.c_str(), true);
    api->set_flags(1024);
    api->begin_object(name.c_str(), true);
    api->begin_geometry("instance");
    api->set_param("id", PT_INT, &g);
    const float scale = 0.001f * g;
    api->set_param("scale", PT_FLOAT, &scale);
    const int on = g & 1;
    api->set_param("visible", PT_BOOL, &on);
    api->set_param("source", PT_STRING, name.c_str());
    const orvParamArray indices{ids, 6};
    api->set_param("indices", PT_ARRAY | PT_BOOL, &indices);
    api->end_geometry();
    api->begin_material("color:128:128:128", true);
    api->begin_shader(nullptr, "orv_diffuse");
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    api->set_param("diffuse", PT_FLOAT3, grey);
    orvScene_buffer* shader = api->shader_buffer();
    api->end_shader(true);
    api->material_shader(0, shader);
    api->end_material();
    api->end_object();
    api->transform(placement, false);
    api->end_group();
  }
  delete api;
}

void MeshBinary(benchmark::State& state) {
  const Mesh mesh(static_cast<int>(state.range(0)));
  const std::string writerPath = scratchPath("bench_mesh_writer");
  const std::string rawPath = scratchPath("bench_mesh_raw");
  exportMesh(writerPath, mesh);
  writeMeshRaw(rawPath, mesh);
  const std::string written = readFile(writerPath);
  if (written != readFile(rawPath)) {
    state.SkipWithError("the fwrite baseline does not write the writer's bytes");
    return;
  }
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
  compareInterleaved(
      state, "writer", [&] { exportMesh(writerPath, mesh); }, "raw",
      [&] { writeMeshRaw(rawPath, mesh); }, written.size());
  std::remove(writerPath.c_str());
  std::remove(rawPath.c_str());
}
BENCHMARK(MeshBinary)
    ->Arg(millionTriangleCells)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void TextPath(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  const std::string writerPath = scratchPath("bench_text_writer");
  const std::string rawPath = scratchPath("bench_text_raw");
  writeTextScene(writerPath, groups);
  const std::string written = readFile(writerPath);
  compareInterleaved(
      state, "writer", [&] { writeTextScene(writerPath, groups); }, "raw",
      [&] { writeFile(rawPath, written); }, written.size());
  std::remove(writerPath.c_str());
  std::remove(rawPath.c_str());
}
BENCHMARK(TextPath)->Arg(20000)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
