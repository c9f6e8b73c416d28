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
#include "bench/scratch_files.h"
#include "scene/orvScene_api_file.h"

namespace {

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

void setArray(orvScene_api& api, const char* name, orvParamType base, const void* data,
              size_t count) {
  const orvParamArray array{data, static_cast<uint32_t>(count)};
  api.set_param(name, PT_ARRAY | base, &array);
}

void writeMeshWithWriter(const std::string& path, const Mesh& mesh) {
  orvScene_api* api = new orvScene_api_file(std::fopen(path.c_str(), "wb"), true);
  api->begin_group("part", true);
  api->set_flags(1024);
  api->begin_object("part", true);
  api->begin_geometry("triangles");
  setArray(*api, "vertices", PT_FLOAT3, mesh.vertices.data(), mesh.vertices.size() / 3);
  setArray(*api, "normals", PT_FLOAT3, mesh.normals.data(), mesh.normals.size() / 3);
  setArray(*api, "uv_tex", PT_FLOAT, mesh.uvs.data(), mesh.uvs.size());
  setArray(*api, "triangles", PT_INT, mesh.triangles.data(), mesh.triangles.size());
  api->end_geometry();
  api->end_object();
  api->end_group();
  delete api;
}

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

void writeRawBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Times the writer and its fwrite baseline next to each other in every iteration, so that both
// meet the same state of the file system.
template <typename W, typename R>
void compare(benchmark::State& state, W&& writer, R&& raw, size_t bytes) {
  InterleavedRatio writerToRaw;
  for (auto _ : state)
    state.SetIterationTime(
        writerToRaw.repeat([&] { return secondsOf(writer); }, [&] { return secondsOf(raw); }));
  const double mb = static_cast<double>(bytes) / 1e6;
  writerToRaw.report(state, "ratio_writer_raw");
  state.counters["writer_ms_per_MB"] = 1e3 * writerToRaw.medianMeasured() / mb;
  state.counters["raw_ms_per_MB"] = 1e3 * writerToRaw.medianBaseline() / mb;
  state.counters["MB"] = mb;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void MeshBinary(benchmark::State& state) {
  const Mesh mesh(static_cast<int>(state.range(0)));
  const std::string writerPath = scratchPath("bench_mesh_writer");
  const std::string rawPath = scratchPath("bench_mesh_raw");
  writeMeshWithWriter(writerPath, mesh);
  writeMeshRaw(rawPath, mesh);
  const std::string written = readFile(writerPath);
  if (written != readFile(rawPath)) {
    state.SkipWithError("the fwrite baseline does not write the writer's bytes");
    return;
  }
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
  compare(
      state, [&] { writeMeshWithWriter(writerPath, mesh); }, [&] { writeMeshRaw(rawPath, mesh); },
      written.size());
  std::remove(writerPath.c_str());
  std::remove(rawPath.c_str());
}
// 708 x 708 cells: 1,002,528 triangles.
BENCHMARK(MeshBinary)->Arg(708)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

void TextPath(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  const std::string writerPath = scratchPath("bench_text_writer");
  const std::string rawPath = scratchPath("bench_text_raw");
  writeTextScene(writerPath, groups);
  const std::string written = readFile(writerPath);
  compare(
      state, [&] { writeTextScene(writerPath, groups); }, [&] { writeRawBytes(rawPath, written); },
      written.size());
  std::remove(writerPath.c_str());
  std::remove(rawPath.c_str());
}
BENCHMARK(TextPath)->Arg(20000)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
