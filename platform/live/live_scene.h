// The live scene object: an orvScene_api that carries the scene to a running renderer.
//
// A successful connect opens a live connection and puts a scene-file writer over it, so that a
// live transfer is byte for byte what an export writes for the same calls; end_live deletes the
// writer and ends the transfer. The writer sets the "C" numeric locale for its lifetime only, so
// outside a transfer the host's locale is its own. Without a transfer, or once the transfer has
// failed, every scene call does nothing and returns the base interface's answer (false, null or
// zero).
#ifndef VISTREL_LIVE_SCENE_H
#define VISTREL_LIVE_SCENE_H

#include <cstdint>
#include <memory>

#include "platform/live/live_connection.h"
#include "scene/orvScene_api.h"
#include "scene/orvScene_api_file.h"

namespace vistrel_live {

// Keeps no scene state of its own: each scene call goes through forward, or through print_text for
// formatted text, and both ask scene() at that moment whether there is a writer to take it. A new
// operation of the base interface needs a forwarder here too, otherwise its call would end in the
// base's answer even during a transfer.
class LiveScene final : public orvScene_api {
 public:
  LiveScene() = default;
  ~LiveScene() override;  // ends a transfer still running
  LiveScene(const LiveScene&) = delete;
  LiveScene& operator=(const LiveScene&) = delete;

  // The id goes with the next connection's first line.
  void set_id(uint32_t id) override { id_ = id; }
  // True once connected to the renderer listening at the port of a loopback host; false while a
  // transfer runs already.
  bool connect(const char* host, int port, int argument) override;
  // Ends the transfer; true when the renderer received all of it.
  bool end_live() override;

  void reserved_1() override { forward(&orvScene_api::reserved_1); }
  // The value after the operation is what the caller gets when there is no writer. A false can
  // thus come from the writer itself or from a dropped call, and the return value alone does not
  // tell which.
  bool render() override { return forward(&orvScene_api::render, false); }
  bool reserved_5() override { return forward(&orvScene_api::reserved_5, false); }
  void transform(const double* matrix, bool set) override {
    forward(&orvScene_api::transform, matrix, set);
  }
  void scale(const double* x, const double* y, const double* z) override {
    forward(&orvScene_api::scale, x, y, z);
  }
  void rotate(const double* x, const double* y, const double* z) override {
    forward(&orvScene_api::rotate, x, y, z);
  }
  void translate(const double* x, const double* y, const double* z) override {
    forward(&orvScene_api::translate, x, y, z);
  }
  void motion(const double* matrix, float time) override {
    forward(&orvScene_api::motion, matrix, time);
  }
  // The fallback comes before the operation's own arguments, here false, then name and noDefine,
  // because the argument pack of forward has to be last.
  bool begin_group(const char* name, bool noDefine) override {
    return forward(&orvScene_api::begin_group, false, name, noDefine);
  }
  // Begin and end calls are not paired here. When the connection fails between begin_group and
  // end_group, the end is dropped like every scene call after the failure, and end_live remains
  // the call that clears the transfer.
  void end_group() override { forward(&orvScene_api::end_group); }
  bool begin_frame(int frame) override { return forward(&orvScene_api::begin_frame, false, frame); }
  void end_frame() override { forward(&orvScene_api::end_frame); }
  bool begin_matrix(const char* name) override {
    return forward(&orvScene_api::begin_matrix, false, name);
  }
  void end_matrix() override { forward(&orvScene_api::end_matrix); }
  // The zero is written as intptr_t because Result is deduced from both the operation and the
  // fallback: a plain 0 would give int, and where intptr_t is another type the call would not
  // compile.
  intptr_t reserved_17(intptr_t value) override {
    return forward(&orvScene_api::reserved_17, intptr_t(0), value);
  }
  bool begin_options() override { return forward(&orvScene_api::begin_options, false); }
  void end_options() override { forward(&orvScene_api::end_options); }
  bool begin_camera(const char* name) override {
    return forward(&orvScene_api::begin_camera, false, name);
  }
  void end_camera() override { forward(&orvScene_api::end_camera); }
  bool modify_camera(const char* name) override {
    return forward(&orvScene_api::modify_camera, false, name);
  }
  bool begin_image() override { return forward(&orvScene_api::begin_image, false); }
  void end_image() override { forward(&orvScene_api::end_image); }
  bool begin_output(const char* a, const char* b, const char* c) override {
    return forward(&orvScene_api::begin_output, false, a, b, c);
  }
  void end_output() override { forward(&orvScene_api::end_output); }
  bool begin_object(const char* name, bool noDefine) override {
    return forward(&orvScene_api::begin_object, false, name, noDefine);
  }
  void end_object() override { forward(&orvScene_api::end_object); }
  void set_object_flags(uint32_t mask, bool on) override {
    forward(&orvScene_api::set_object_flags, mask, on);
  }
  intptr_t reserved_30(intptr_t value) override {
    return forward(&orvScene_api::reserved_30, intptr_t(0), value);
  }
  bool modify_object(const char* name) override {
    return forward(&orvScene_api::modify_object, false, name);
  }
  void reserved_32() override { forward(&orvScene_api::reserved_32); }
  bool begin_light(const char* name) override {
    return forward(&orvScene_api::begin_light, false, name);
  }
  bool modify_light(const char* name) override {
    return forward(&orvScene_api::modify_light, false, name);
  }
  void end_light() override { forward(&orvScene_api::end_light); }
  void global_photons(int count) override { forward(&orvScene_api::global_photons, count); }
  void caustic_photons(int count) override { forward(&orvScene_api::caustic_photons, count); }
  void volume_photons(int count) override { forward(&orvScene_api::volume_photons, count); }
  bool define_geometry(const char* name, const char* type) override {
    return forward(&orvScene_api::define_geometry, false, name, type);
  }
  bool begin_geometry(const char* type) override {
    return forward(&orvScene_api::begin_geometry, false, type);
  }
  void end_geometry() override { forward(&orvScene_api::end_geometry); }
  int32_t reserved_42() override { return forward(&orvScene_api::reserved_42, int32_t(0)); }
  bool begin_accel(const char* name) override {
    return forward(&orvScene_api::begin_accel, false, name);
  }
  void end_accel() override { forward(&orvScene_api::end_accel); }
  bool reserved_45() override { return forward(&orvScene_api::reserved_45, false); }
  void reserved_46() override { forward(&orvScene_api::reserved_46); }
  bool write_instance(const char* name) override {
    return forward(&orvScene_api::write_instance, false, name);
  }
  bool begin_animation(const char* type, const char* name) override {
    return forward(&orvScene_api::begin_animation, false, type, name);
  }
  bool end_animation() override { return forward(&orvScene_api::end_animation, false); }
  bool begin_material(const char* name, bool noDefine) override {
    return forward(&orvScene_api::begin_material, false, name, noDefine);
  }
  bool use_material(const char* name) override {
    return forward(&orvScene_api::use_material, false, name);
  }
  void end_material() override { forward(&orvScene_api::end_material); }
  // While no transfer runs, shader_buffer returns null; handing that null to material_shader or
  // shader_param then has no effect, because those calls are dropped too.
  void material_shader(int kind, orvScene_buffer* shader) override {
    forward(&orvScene_api::material_shader, kind, shader);
  }
  bool modify_material(const char* name) override {
    return forward(&orvScene_api::modify_material, false, name);
  }
  bool begin_shader(const char* name, const char* type) override {
    return forward(&orvScene_api::begin_shader, false, name, type);
  }
  void end_shader(bool flag) override { forward(&orvScene_api::end_shader, flag); }
  bool reserved_57() override { return forward(&orvScene_api::reserved_57, false); }
  // The cast gives the fallback the type of the operation's result; a bare nullptr would be
  // deduced as std::nullptr_t and clash with it.
  orvScene_buffer* shader_buffer() override {
    return forward(&orvScene_api::shader_buffer, static_cast<orvScene_buffer*>(nullptr));
  }
  void push_buffer() override { forward(&orvScene_api::push_buffer); }
  void pop_buffer() override { forward(&orvScene_api::pop_buffer); }
  bool begin_load(const char* module) override {
    return forward(&orvScene_api::begin_load, false, module);
  }
  void end_load() override { forward(&orvScene_api::end_load); }
  void write_attribute(const char* key, const char* value) override {
    forward(&orvScene_api::write_attribute, key, value);
  }
  // Cannot use forward, since a C variable argument list cannot be passed on as a parameter pack.
  // The definition formats the text itself and gives the writer the finished string under "%s", so
  // that a percent sign in it is not read as a format again. Positions 2 and 3 count the implicit
  // this as 1.
  void print_text(const char* format, ...) override ORVSCENE_PRINTF(2, 3);
  bool set_mode(uint32_t flags) override { return forward(&orvScene_api::set_mode, false, flags); }
  void reserved_66() override { forward(&orvScene_api::reserved_66); }
  void write_progress(const char* text, float value) override {
    forward(&orvScene_api::write_progress, text, value);
  }
  void write_icon(const unsigned char* data, int length) override {
    forward(&orvScene_api::write_icon, data, length);
  }
  void binary_param(const char* name, const unsigned char* data, int length) override {
    forward(&orvScene_api::binary_param, name, data, length);
  }
  void set_flags(uint32_t flags) override { forward(&orvScene_api::set_flags, flags); }
  bool set_param(const char* name, orvParamType type, const void* value) override {
    return forward(&orvScene_api::set_param, false, name, type, value);
  }
  bool shader_param(const char* name, orvScene_buffer* shader) override {
    return forward(&orvScene_api::shader_param, false, name, shader);
  }
  void array_element(orvParamType type, const void* value) override {
    forward(&orvScene_api::array_element, type, value);
  }
  int reserved_75() override { return forward(&orvScene_api::reserved_75, 0); }
  bool begin_array(const char* name) override {
    return forward(&orvScene_api::begin_array, false, name);
  }
  void end_array() override { forward(&orvScene_api::end_array); }
  int reserved_78() override { return forward(&orvScene_api::reserved_78, 0); }

 private:
  // The writer while a transfer runs and has not failed, else null.
  orvScene_api* scene() const {
    // The order of the tests matters: connection_ may be null, but not while writer_ is set, since
    // connect opens the connection first and end_live deletes the writer first. After a failure
    // this returns null although writer_ is still set, so connect keeps returning false until
    // end_live has cleared both.
    return writer_ && !connection_->failed() ? writer_.get() : nullptr;
  }
  // The operation is a pointer to a virtual member, so the call reaches the writer's override
  // although the pointer names orvScene_api. During a transfer begin_frame(7) becomes
  // writer_->begin_frame(7); without one scene() is null and the fallback false comes back.
  // Parameters and Arguments are separate packs, so arguments may convert at the call instead of
  // having to match exactly.
  template <typename Result, typename... Parameters, typename... Arguments>
  Result forward(Result (orvScene_api::*operation)(Parameters...), Result none,
                 Arguments... arguments) {
    orvScene_api* target = scene();
    return target ? (target->*operation)(arguments...) : none;
  }
  // Chosen for operations that return void: there Result would be void, and a fallback parameter
  // of that type cannot exist, so the overload above drops out.
  template <typename... Parameters, typename... Arguments>
  void forward(void (orvScene_api::*operation)(Parameters...), Arguments... arguments) {
    if (orvScene_api* target = scene()) (target->*operation)(arguments...);
  }

  // Read only by connect, so a set_id during a transfer takes effect at the next connection.
  // end_live leaves it alone, and later connections reuse it until it is set again.
  uint32_t id_ = 0;
  // Declared before writer_, since members are destroyed in reverse order and the writer must go
  // while the stream it writes to still exists. end_live follows the same order.
  std::unique_ptr<LiveConnection> connection_;
  std::unique_ptr<orvScene_api_file> writer_;  // over connection_'s stream, which it closes
};

}  // namespace vistrel_live

#endif
