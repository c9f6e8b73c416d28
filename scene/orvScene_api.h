// orvScene_api: the scene interface through which all scene content flows.
//
// The order of the virtual operations below is a binary contract: the renderer's live library
// implements the same class in its own module and is called through the same virtual slots.
// Never reorder, insert or remove an operation; the reserved slots keep the later ones in place.
#ifndef ORVSCENE_API_H
#define ORVSCENE_API_H

#include <cstdint>

#if defined(__GNUC__) || defined(__clang__)
#define ORVSCENE_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define ORVSCENE_PRINTF(fmt, first)
#endif

// Value type codes of set_param and array_element. The value pointer points to:
enum orvParamType : uint32_t {
  PT_FLOAT3 = 1,       // three 32-bit floats
  PT_FLOAT4 = 2,       // four 32-bit floats
  PT_FLOAT = 3,        // one 32-bit float
  PT_DOUBLE = 4,       // one double
  PT_DOUBLE3 = 5,      // three doubles
  PT_INT = 6,          // one signed 32-bit integer
  PT_BOOL = 7,         // one 32-bit integer, non-zero means on
  PT_MATRIX = 9,       // sixteen doubles, a 4x4 matrix in memory order
  PT_STRING = 10,      // the characters themselves: the value pointer is the C string
  PT_SHADER_REF = 11,  // an orvScene_buffer handle: the value points to the handle
  PT_STRING_REF = 13,  // a C string pointer: the value points to the pointer
  PT_FLOAT2 = 14,      // two 32-bit floats
  PT_FLOAT4_ALT = 15,  // four 32-bit floats, written like PT_FLOAT4
  PT_INT2 = 16,        // two signed 32-bit integers
  PT_INT3 = 17,        // three signed 32-bit integers
  PT_INT4 = 18,        // four signed 32-bit integers

  // Flag OR-ed with a base code: the value points to an orvParamArray of base-code elements
  // (for the bases PT_STRING and PT_STRING_REF each element is a C string pointer).
  PT_ARRAY = 0x8000
};

constexpr orvParamType operator|(orvParamType a, orvParamType b) {
  return static_cast<orvParamType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// The record an array code points to. The caller owns the elements; they are read during the
// call only.
struct orvParamArray {
  const void* data;  // the first of count contiguous elements
  uint32_t count;
};

// A shader text buffer. Opaque to callers: obtained from shader_buffer, handed back through
// shader_param, material_shader and set_param with PT_SHADER_REF; valid as long as the object
// that returned it.
struct orvScene_buffer;

class orvScene_api {
 public:
  virtual ~orvScene_api() {}                                                   // slot 0
  virtual void reserved_1() = 0;                                               // 1
  virtual bool render() = 0;                                                   // 2
  virtual bool connect(const char* /*host*/, int /*port*/, int /*further*/) {  // 3
    return false;
  }
  virtual bool end_live() { return false; }                                       // 4
  virtual bool reserved_5() { return false; }                                     // 5
  virtual void transform(const double* matrix, bool set) = 0;                     // 6
  virtual void scale(const double* x, const double* y, const double* z) = 0;      // 7
  virtual void rotate(const double* x, const double* y, const double* z) = 0;     // 8
  virtual void translate(const double* x, const double* y, const double* z) = 0;  // 9
  virtual void motion(const double* matrix, float time) = 0;                      // 10
  virtual bool begin_group(const char* name, bool noDefine) = 0;                  // 11
  virtual void end_group() = 0;                                                   // 12
  virtual bool begin_frame(int frame) = 0;                                        // 13
  virtual void end_frame() = 0;                                                   // 14
  virtual bool begin_matrix(const char* name) = 0;                                // 15
  virtual void end_matrix() = 0;                                                  // 16
  virtual intptr_t reserved_17(intptr_t value) = 0;                               // 17
  virtual bool begin_options() = 0;                                               // 18
  virtual void end_options() = 0;                                                 // 19
  virtual bool begin_camera(const char* name) = 0;                                // 20
  virtual void end_camera() = 0;                                                  // 21
  virtual bool modify_camera(const char* name) = 0;                               // 22
  virtual bool begin_image() = 0;                                                 // 23
  virtual void end_image() = 0;                                                   // 24
  virtual bool begin_output(const char* a, const char* b, const char* c) = 0;     // 25
  virtual void end_output() = 0;                                                  // 26
  virtual bool begin_object(const char* name, bool noDefine) = 0;                 // 27
  virtual void end_object() = 0;                                                  // 28
  virtual void set_object_flags(uint32_t mask, bool on) = 0;                      // 29
  virtual intptr_t reserved_30(intptr_t value) = 0;                               // 30
  virtual bool modify_object(const char* name) = 0;                               // 31
  virtual void reserved_32() = 0;                                                 // 32
  virtual bool begin_light(const char* name) = 0;                                 // 33
  virtual bool modify_light(const char* name) = 0;                                // 34
  virtual void end_light() = 0;                                                   // 35
  virtual void global_photons(int count) = 0;                                     // 36
  virtual void caustic_photons(int count) = 0;                                    // 37
  virtual void volume_photons(int count) = 0;                                     // 38
  virtual bool define_geometry(const char* name, const char* type) = 0;           // 39
  virtual bool begin_geometry(const char* type) = 0;                              // 40
  virtual void end_geometry() = 0;                                                // 41
  virtual int32_t reserved_42() = 0;                                              // 42
  virtual bool begin_accel(const char* name) = 0;                                 // 43
  virtual void end_accel() = 0;                                                   // 44
  virtual bool reserved_45() = 0;                                                 // 45
  virtual void reserved_46() = 0;                                                 // 46
  virtual bool write_instance(const char* name) = 0;                              // 47
  virtual bool begin_animation(const char* type, const char* name) = 0;           // 48
  virtual bool end_animation() = 0;                                               // 49
  virtual bool begin_material(const char* name, bool noDefine) = 0;               // 50
  virtual bool use_material(const char* name) = 0;                                // 51
  virtual void end_material() = 0;                                                // 52
  virtual void material_shader(int kind, orvScene_buffer* shader) = 0;            // 53
  virtual bool modify_material(const char* name) = 0;                             // 54
  virtual bool begin_shader(const char* name, const char* type) = 0;              // 55
  virtual void end_shader(bool flag) = 0;                                         // 56
  virtual bool reserved_57() = 0;                                                 // 57
  virtual orvScene_buffer* shader_buffer() = 0;                                   // 58
  virtual void push_buffer() = 0;                                                 // 59
  virtual void pop_buffer() = 0;                                                  // 60
  virtual bool begin_load(const char* module) = 0;                                // 61
  virtual void end_load() = 0;                                                    // 62
  virtual void write_attribute(const char* key, const char* value) = 0;           // 63
  virtual void print_text(const char* format, ...) ORVSCENE_PRINTF(2, 3) = 0;     // 64
  virtual bool set_mode(uint32_t flags) = 0;                                      // 65
  virtual void reserved_66() = 0;                                                 // 66
  virtual void write_progress(const char* text, float value) = 0;                 // 67
  virtual void write_icon(const unsigned char* data, int length) = 0;             // 68
  virtual void binary_param(const char* name, const unsigned char* data,
                            int length) = 0;                                           // 69
  virtual void set_id(uint32_t id) = 0;                                                // 70
  virtual void set_flags(uint32_t flags) = 0;                                          // 71
  virtual bool set_param(const char* name, orvParamType type, const void* value) = 0;  // 72
  virtual bool shader_param(const char* name, orvScene_buffer* shader) = 0;            // 73
  virtual void array_element(orvParamType type, const void* value) = 0;                // 74
  virtual int reserved_75() = 0;                                                       // 75
  virtual bool begin_array(const char* name) = 0;                                      // 76
  virtual void end_array() = 0;                                                        // 77
  virtual int reserved_78() = 0;                                                       // 78
};

#endif
