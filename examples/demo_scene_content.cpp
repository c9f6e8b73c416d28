// The demo scene: a complete scene written from code, without the CAD host, in the order in which
// the plug-in's Export writes one.
#include "examples/demo_scene_content.h"

#include <vector>

namespace {

struct Mesh {
  std::vector<float> vertices;  // x y z per vertex
  std::vector<float> normals;   // x y z per vertex
  std::vector<float> uvs;       // u v per vertex
  // Three indices per triangle; one index selects the position, normal and uv together, so the
  // three arrays above must stay parallel.
  std::vector<int32_t> triangles;
};

// A cube of edge 20 around the origin: four vertices per face, so that every face has its own
// normal and texture coordinates.
Mesh cube() {
  // In each row below u x v equals the normal, which makes the corner order counter-clockwise seen
  // from outside; swapping u and v would flip that face's winding.
  struct Face {
    float normal[3], u[3], v[3];
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  Mesh m;
  for (const Face& f : faces) {
    // Taken before this face's vertices are added: the second face starts at 4, so its triangles
    // are 4 5 6 and 4 6 7.
    const int32_t first = static_cast<int32_t>(m.vertices.size() / 3);
    for (const auto& c : corners) {
      for (int k = 0; k < 3; ++k) {
        // For the first face and corner (-1, -1) this gives (10, -10, -10); the same corner gets
        // uv (0, 0).
        m.vertices.push_back(10 * (f.normal[k] + c[0] * f.u[k] + c[1] * f.v[k]));
        m.normals.push_back(f.normal[k]);
      }
      m.uvs.push_back((c[0] + 1) / 2);
      m.uvs.push_back((c[1] + 1) / 2);
    }
    const int32_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i : quad) m.triangles.push_back(first + i);
  }
  return m;
}

// count is in elements of the base type, not in floats: 24 vertices passed as PT_FLOAT3 count 24,
// though data holds 72 floats. The descriptor lives on the stack and is gone after the call.
void setArray(orvScene_api* api, const char* name, orvParamType base, const void* data,
              size_t count) {
  const orvParamArray array{data, static_cast<uint32_t>(count)};
  api->set_param(name, PT_ARRAY | base, &array);
}

void writeHeader(orvScene_api* api) {
  api->print_text("//---orvane:zun:5---\n");
  api->print_text("//---import:zun:1---\n");
  api->print_text("//---id:1---\n");
  api->print_text("// This is a Vistrel scene file\n\n");

  api->begin_load("orvgeometry_nurbs.so");
  api->end_load();

  api->begin_load("orvrtopt.so");
  // set_param takes an untyped pointer, so each value needs a variable whose type fits the tag;
  // booleans are passed as int.
  const int on = 1, off = 0, upAxis = 2;
  const float meterScale = 1000;  // the model is in millimetres
  api->set_param("import_mode", PT_BOOL, &on);
  api->set_param("import_merge_groups", PT_BOOL, &off);
  api->set_param("import_merge_objects", PT_BOOL, &off);
  api->set_param("import_keep_original", PT_BOOL, &on);
  api->set_param("import_adjust_environment", PT_BOOL, &on);
  api->set_param("import_adjust_camera", PT_BOOL, &on);
  api->set_param("import_up_vector", PT_INT, &upAxis);
  api->set_param("meter_scale", PT_FLOAT, &meterScale);
  api->set_param("ext", PT_BOOL, &off);
  api->end_load();
}

void writeCamera(orvScene_target& target) {
  // The current view looks along -y: its orientation without translation, inverted.
  const double orientation[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  target.begin_camera_with_environment("Current Creo camera");
  target.camera_position(0, 0, 2000);
  target.camera_direction(0, 0, -1);
  target.camera_up(0, 1, 0);
  target.camera_fov(55);
  // Translation sits in elements 12 to 14, so points multiply as rows: the direction (0, 0, -1)
  // set above becomes (0, -1, 0).
  target.get_api()->transform(orientation, false);
  target.get_api()->set_param("projection", PT_STRING, "orthographic");
  target.end_camera();
}

// The name carries the diffuse colour in 0 to 255 steps: 204/255 = 0.8, 102/255 = 0.4, 51/255 =
// 0.2. Change both together. The shader has no name, so the buffer fetched while it is open is
// what ties it to the material.
void writeMaterial(orvScene_api* api) {
  api->begin_material("color:204:102:51", true);
  api->begin_shader(nullptr, "orv_diffuse");
  const float diffuse[3] = {0.8f, 0.4f, 0.2f};
  api->set_param("diffuse", PT_FLOAT3, diffuse);
  orvScene_buffer* shader = api->shader_buffer();
  api->end_shader(true);
  api->material_shader(0, shader);
  api->end_material();
}

// A quarter turn about z per frame while the part moves along x.
void writeAnimation(orvScene_api* api) {
  const int frames = 5;
  api->begin_animation("fbx_animation", "cube");
  const int startTime = 0;
  // Five steps of 0.04 s make 0.2 s, while the last timestamp below is 160 ms, the start of the
  // fifth step.
  const float duration = frames * 0.04f;
  api->set_param("start_time", PT_INT, &startTime);
  api->set_param("duration", PT_FLOAT, &duration);
  api->set_param("folder", PT_STRING, "Creo animation");
  const double turn[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
  api->begin_array("matrices");
  for (int i = 0; i < frames; ++i) {
    // The four rotations repeat, so frame 4 has the orientation of frame 0 again, but at x = 100.
    const double* r = turn[i % 4];
    const double m[16] = {r[0], r[1], 0, 0, r[2], r[3], 0, 0, 0, 0, 1, 0, 25.0 * i, 0, 0, 1};
    api->array_element(PT_MATRIX, m);
  }
  api->end_array();
  api->begin_array("timestamps");
  // Timestamps pair with the matrices by position, so both loops must run over the same number of
  // frames.
  for (int i = 0; i < frames; ++i) {
    const int32_t ms = 40 * i;
    api->array_element(PT_INT, &ms);
  }
  api->end_array();
  api->end_animation();
}

void writePart(orvScene_target& target) {
  orvScene_api* api = target.get_api();
  const Mesh mesh = cube();
  target.begin_group("cube");
  api->set_flags(1024);
  api->begin_object("cube", true);
  api->begin_geometry("triangles");
  setArray(api, "vertices", PT_FLOAT3, mesh.vertices.data(), mesh.vertices.size() / 3);
  setArray(api, "normals", PT_FLOAT3, mesh.normals.data(), mesh.normals.size() / 3);
  // Passed as single floats, so the count is 48 numbers rather than 24 pairs; the triangles
  // likewise count 36 indices, not 12 triangles.
  setArray(api, "uv_tex", PT_FLOAT, mesh.uvs.data(), mesh.uvs.size());
  setArray(api, "triangles", PT_INT, mesh.triangles.data(), mesh.triangles.size());
  api->end_geometry();
  writeMaterial(api);
  api->end_object();
  writeAnimation(api);
  const double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 50, 0, 12.5, 1};
  api->transform(placement, false);
  target.end_group();
}

}  // namespace

// The target's scene interface must be set beforehand; it is neither created nor deleted here. The
// header goes out before the top group opens, and the flags directly after, while no inner group
// is open yet.
void writeDemoScene(orvScene_target& target) {
  writeHeader(target.get_api());
  target.begin_group("demo_assembly");
  target.get_api()->set_flags(32768);
  writeCamera(target);
  writePart(target);
  target.end_group();
}
