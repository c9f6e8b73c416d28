// The scene calls of a run recorded once, with copies of every name and value they pass, to be
// replayed later into another scene interface: the same calls in the same order, so that a
// scene-file writer fed by the replay writes the bytes the recorded run would have written. What
// a replay costs is then the writer's own work. Only the calls that the plug-in's outputs make
// are recorded; any other call marks the recording incomplete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/orvScene_api.h"

class SceneCallRecording : public orvScene_api {
 public:
  // Replays every recorded call into target.
  void replay(orvScene_api& target) const;
  // False when a call was made that the recording cannot replay.
  bool complete() const { return complete_; }
  size_t calls() const { return calls_.size(); }

  void reserved_1() override {}
  bool render() override { return unsupported(); }
  void transform(const double* matrix, bool set) override;
  void scale(const double*, const double*, const double*) override { unsupported(); }
  void rotate(const double*, const double*, const double*) override { unsupported(); }
  void translate(const double*, const double*, const double*) override { unsupported(); }
  void motion(const double*, float) override { unsupported(); }
  bool begin_group(const char* name, bool noDefine) override;
  void end_group() override;
  bool begin_frame(int) override { return unsupported(); }
  void end_frame() override { unsupported(); }
  bool begin_matrix(const char*) override { return unsupported(); }
  void end_matrix() override { unsupported(); }
  intptr_t reserved_17(intptr_t value) override { return value; }
  bool begin_options() override { return unsupported(); }
  void end_options() override { unsupported(); }
  bool begin_camera(const char* name) override;
  void end_camera() override;
  bool modify_camera(const char*) override { return unsupported(); }
  bool begin_image() override { return unsupported(); }
  void end_image() override { unsupported(); }
  bool begin_output(const char*, const char*, const char*) override { return unsupported(); }
  void end_output() override { unsupported(); }
  bool begin_object(const char* name, bool noDefine) override;
  void end_object() override;
  void set_object_flags(uint32_t, bool) override { unsupported(); }
  intptr_t reserved_30(intptr_t value) override { return value; }
  bool modify_object(const char*) override { return unsupported(); }
  void reserved_32() override {}
  bool begin_light(const char*) override { return unsupported(); }
  bool modify_light(const char*) override { return unsupported(); }
  void end_light() override { unsupported(); }
  void global_photons(int) override { unsupported(); }
  void caustic_photons(int) override { unsupported(); }
  void volume_photons(int) override { unsupported(); }
  bool define_geometry(const char*, const char*) override { return unsupported(); }
  bool begin_geometry(const char* type) override;
  void end_geometry() override;
  int32_t reserved_42() override { return 0; }
  bool begin_accel(const char*) override { return unsupported(); }
  void end_accel() override { unsupported(); }
  bool reserved_45() override { return false; }
  void reserved_46() override {}
  bool write_instance(const char*) override { return unsupported(); }
  bool begin_animation(const char* type, const char* name) override;
  bool end_animation() override;
  bool begin_material(const char* name, bool noDefine) override;
  bool use_material(const char*) override { return unsupported(); }
  void end_material() override;
  void material_shader(int kind, orvScene_buffer* shader) override;
  bool modify_material(const char*) override { return unsupported(); }
  bool begin_shader(const char* name, const char* type) override;
  void end_shader(bool flag) override;
  bool reserved_57() override { return false; }
  orvScene_buffer* shader_buffer() override;
  void push_buffer() override { unsupported(); }
  void pop_buffer() override { unsupported(); }
  bool begin_load(const char* module) override;
  void end_load() override;
  void write_attribute(const char*, const char*) override { unsupported(); }
  void print_text(const char* format, ...) override ORVSCENE_PRINTF(2, 3);
  bool set_mode(uint32_t) override { return unsupported(); }
  void reserved_66() override {}
  void write_progress(const char*, float) override { unsupported(); }
  void write_icon(const unsigned char*, int) override { unsupported(); }
  void binary_param(const char*, const unsigned char*, int) override { unsupported(); }
  void set_id(uint32_t) override { unsupported(); }
  void set_flags(uint32_t flags) override;
  bool set_param(const char* name, orvParamType type, const void* value) override;
  bool shader_param(const char*, orvScene_buffer*) override { return unsupported(); }
  void array_element(orvParamType type, const void* value) override;
  int reserved_75() override { return 10; }
  bool begin_array(const char* name) override;
  void end_array() override;
  int reserved_78() override { return 10; }

 private:
  enum class Op : uint8_t {
    Transform,
    BeginGroup,
    EndGroup,
    BeginCamera,
    EndCamera,
    BeginObject,
    EndObject,
    BeginGeometry,
    EndGeometry,
    BeginAnimation,
    EndAnimation,
    BeginMaterial,
    EndMaterial,
    MaterialShader,
    BeginShader,
    EndShader,
    ShaderBuffer,
    BeginLoad,
    EndLoad,
    PrintText,
    SetFlags,
    SetParam,
    ArrayElement,
    BeginArray,
    EndArray,
  };
  static constexpr size_t kNone = SIZE_MAX;  // a null text

  // One call: what it passed, as numbers or as places in data_.
  struct Call {
    Op op;
    bool flag = false;
    uint32_t number = 0;  // flags, a kind, a parameter type, a shader's number
    size_t text = kNone;
    size_t text2 = kNone;
    size_t value = kNone;
  };

  bool unsupported() {
    complete_ = false;
    return false;
  }
  Call& record(Op op);
  size_t keep(const void* bytes, size_t count);
  size_t keepText(const char* text);
  // A copy of a parameter value of the type, with texts and shaders as places in data_.
  size_t keepValue(orvParamType type, const void* value);
  const char* textAt(size_t at) const { return at == kNone ? nullptr : &data_[at]; }

  std::vector<Call> calls_;
  std::vector<char> data_;
  std::vector<orvScene_buffer*> shaders_;  // what shader_buffer gave, by number
  bool complete_ = true;
};
