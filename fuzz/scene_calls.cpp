/*
 * Turns a fuzzer's bytes into scene-interface calls. SceneCalls::call takes an opcode, reads that
 * slot's arguments from the same input and makes the call at once, so bytes are consumed strictly
 * in argument order. Typed parameters go through a Value, which owns the memory its pointer refers
 * to until the call has returned. The one state kept between calls is the handle list: remember()
 * adds what shader_buffer returns, and handle() picks from it for later shader arguments. That
 * list has to be cleared with forgetHandles() before the scene object behind it is replaced.
 */
#include "fuzz/scene_calls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/orvScene_api_file.h"

namespace {

// Slots 0 to 78, which the switch in call() has to cover. Opcodes wrap around: byte 150 is slot
// 71, set_flags.
constexpr int kSlots = 79;

// Feeding an anonymous shader's buffer back into itself while it is being captured doubles it;
// handles whose content is past this size are passed as null so that an input of a few kilobytes
// cannot spend the run growing memory.
constexpr int32_t kMaxHandleLength = 16 * 1024;

// Bytes of one value of a base code without the array flag; 0 for codes without a layout.
size_t layoutSize(uint32_t base) {
  switch (base) {
    case PT_FLOAT3:
      return 12;
    case PT_FLOAT4:
      return 16;
    case PT_FLOAT:
      return 4;
    case PT_DOUBLE:
      return 8;
    case PT_DOUBLE3:
      return 24;
    case PT_INT:
      return 4;
    case PT_BOOL:
      return 4;
    // Sixteen doubles of 8 bytes each, the same layout as Matrix below.
    case PT_MATRIX:
      return 128;
    case PT_FLOAT2:
      return 8;
    case PT_FLOAT4_ALT:
      return 16;
    case PT_INT2:
      return 8;
    case PT_INT3:
      return 12;
    case PT_INT4:
      return 16;
    // Strings and shader references also end here, because Value handles them before it asks for a
    // size.
    default:
      return 0;
  }
}

}  // namespace

// ---- The live transfer's own calls, made as they are read ---------------------------------------

void SceneCalls::LiveCalls::connect(FuzzInput& in, orvScene_api& api) {
  // The host and port are read in statements of their own, since C++ leaves the order in which
  // call arguments are evaluated open and the bytes must be taken in a fixed order.
  const std::string host = in.text();
  const int port = in.value<int32_t>();
  api.connect(host.c_str(), port, in.value<int32_t>());
}

void SceneCalls::LiveCalls::endLive(orvScene_api& api) { api.end_live(); }

void SceneCalls::LiveCalls::setId(FuzzInput& in, orvScene_api& api) {
  api.set_id(in.value<uint32_t>());
}

// ---- Handles ----------------------------------------------------------------------------------

orvScene_buffer* SceneCalls::handle(FuzzInput& in) {
  // The extra choice stands for null and also keeps the modulus above zero while no handle is
  // known. With two handles, byte 5 gives 5 % 3 = 2, the second one. The byte is consumed in every
  // case.
  const size_t pick = in.byte() % (handles_.size() + 1);
  if (pick == 0) return nullptr;
  orvScene_buffer* h = handles_[pick - 1];
  // The length is looked at on each pick, not when the handle was remembered, because the buffer
  // may have grown since. This reads through the pointer, so the object that owns the buffer must
  // still exist.
  return h->length > kMaxHandleLength ? nullptr : h;
}

// Null is dropped here so that handle() can dereference any entry it picks. A buffer returned
// again keeps its first position.
void SceneCalls::remember(orvScene_buffer* h) {
  if (!h) return;
  for (orvScene_buffer* known : handles_)
    if (known == h) return;
  handles_.push_back(h);
}

// ---- Arguments and calls ----------------------------------------------------------------------

namespace {

// The value that a code's pointer points to, built from the input; it lives for one call.
class Value {
 public:
  // Returns a pointer into this object's own members, so the Value must outlive the call that uses
  // it, and a second read would replace what the first one returned.
  const void* read(FuzzInput& in, SceneCalls& calls, orvParamType code) {
    // A code read in its four-byte form can carry other high bits. They stay in base, which then
    // matches no case and is treated as a code without a layout.
    const uint32_t base = code & ~static_cast<uint32_t>(PT_ARRAY);
    if (code & PT_ARRAY) return readArray(in, calls, base);
    switch (base) {
      case PT_STRING:
        text_ = in.text();
        return text_.c_str();
      case PT_STRING_REF:
        text_ = in.text();
        // A string parameter is the characters themselves, while a string reference is the address
        // of a pointer to them, so that pointer needs a member to live in.
        textPointer_ = text_.c_str();
        return &textPointer_;
      case PT_SHADER_REF:
        handle_ = calls.handle(in);
        // The address is never null even when the handle chosen is, so the receiver gets a null
        // handle to deal with and not a missing value.
        return &handle_;
      default:
        // A code without a layout gets a block of zero bytes: a valid pointer from which nothing
        // may be read.
        return exact(in, layoutSize(base));
    }
  }

 private:
  const void* readArray(FuzzInput& in, SceneCalls& calls, uint32_t base) {
    size_t count = in.value<uint16_t>();
    if (base == PT_STRING || base == PT_STRING_REF) {
      if (count > in.remaining()) count = in.remaining();  // at least one byte per name
      strings_.reserve(count);
      for (size_t i = 0; i < count; ++i) strings_.push_back(in.text());
      pointers_.reset(new const char*[count]);
      // The pointers are taken only once all strings are stored. A short string keeps its
      // characters inside the object, so moving it during vector growth would leave an earlier
      // pointer dangling.
      for (size_t i = 0; i < count; ++i) pointers_[i] = strings_[i].c_str();
      array_.data = pointers_.get();
    } else if (base == PT_SHADER_REF) {
      // Each handle takes one byte, so the rest of the input bounds the count.
      if (count > in.remaining()) count = in.remaining();
      handles_.reset(new orvScene_buffer*[count]);
      for (size_t i = 0; i < count; ++i) handles_[i] = calls.handle(in);
      array_.data = handles_.get();
    } else {
      // Elements without a layout count as 4 bytes, which also keeps the divisions below from
      // dividing by zero.
      const size_t size = layoutSize(base) ? layoutSize(base) : 4;
      // For PT_DOUBLE3 with 100 bytes left, a count of 10 is cut to 100 / 24 = 4, and 96 bytes are
      // then read.
      if (count > in.remaining() / size) count = in.remaining() / size;
      array_.data = exact(in, count * size);
    }
    // The count is stored after the cut, so it matches the elements really allocated. It started
    // as 16 bits and fits easily.
    array_.count = static_cast<uint32_t>(count);
    return &array_;
  }

  // Exactly n bytes from the input on the heap (malloc's alignment suits every layout), so that
  // the sanitizer sees a read even one byte past the value.
  const void* exact(FuzzInput& in, size_t n) {
    // The block has the full n bytes even when the input has fewer left, so a scalar always has
    // its whole layout behind it.
    bytes_.reset(new unsigned char[n]);
    in.fill(bytes_.get(), n);
    return bytes_.get();
  }

  std::unique_ptr<unsigned char[]> bytes_;
  std::string text_;
  const char* textPointer_ = nullptr;
  orvScene_buffer* handle_ = nullptr;
  std::vector<std::string> strings_;
  std::unique_ptr<const char*[]> pointers_;
  std::unique_ptr<orvScene_buffer*[]> handles_;
  // Its data pointer borrows from pointers_, handles_ or bytes_, whichever readArray filled.
  orvParamArray array_ = {nullptr, 0};
};

// Bits 5 and 6 are ignored, so 0x83 and 0xE3 both mean base code 3 with the array flag. Taking
// 0xFF as the escape loses nothing, as 0x9F still gives base code 31 with the flag.
orvParamType code(FuzzInput& in) {
  const uint8_t c = in.byte();
  if (c == 0xFF) return static_cast<orvParamType>(in.value<uint32_t>());
  return static_cast<orvParamType>((c & 0x1Fu) | ((c & 0x80u) ? PT_ARRAY : 0u));
}

// The struct lets in.value return sixteen doubles by value, which a plain array type could not do.
struct Matrix {
  double m[16];
};

Matrix matrix(FuzzInput& in) { return in.value<Matrix>(); }

// A name that may be null: the length byte 0xFF stands for null.
struct OptionalName {
  bool present;
  std::string text;
  // Points into text, so callers keep the OptionalName in a local variable until the call is over.
  const char* get() const { return present ? text.c_str() : nullptr; }
};

// The length byte is read here, not by in.text(), so that 0xFF can be told apart first. Names
// therefore reach 254 bytes at most, and length 0 is an empty name, not null.
OptionalName optionalName(FuzzInput& in) {
  const uint8_t length = in.byte();
  if (length == 0xFF) return {false, {}};
  return {true, in.text(length)};
}

struct Blob {
  std::vector<unsigned char> bytes;
  // The cast cannot overflow, because blob() allows at most 65535 bytes.
  int length() const { return static_cast<int>(bytes.size()); }
  const unsigned char* data() const { return bytes.data(); }
};

Blob blob(FuzzInput& in) {
  size_t n = in.value<uint16_t>();
  // Cut before the resize, so the length passed on never exceeds the bytes the input could supply.
  if (n > in.remaining()) n = in.remaining();
  Blob b;
  b.bytes.resize(n);
  in.fill(b.bytes.data(), n);
  return b;
}

// The format strings are fixed and the input supplies only their arguments, since arbitrary bytes
// used as a format would ask for arguments that were never passed. All three values are read
// whichever format is chosen, so the choice does not shift the calls that follow.
void printText(FuzzInput& in, orvScene_api& api) {
  const uint8_t format = in.byte();
  const std::string text = in.text();
  const int number = in.value<int32_t>();
  switch (format % 4) {
    case 0:
      api.print_text("%s", text.c_str());
      break;
    case 1:
      api.print_text("%s\n", text.c_str());
      break;
    case 2:
      // Number 7 and text "ab" print as "7 ab%" and a line break.
      api.print_text("%d %s%%\n", number, text.c_str());
      break;
    default:
      api.print_text("%s%s", text.c_str(), text.c_str());
      break;
  }
}

}  // namespace

// Most cases read all but the last argument into locals first, which fixes the byte order and
// keeps strings alive during the call.
bool SceneCalls::call(FuzzInput& in, orvScene_api& api) {
  const int slot = in.byte() % kSlots;
  switch (slot) {
    case 0:
      // Nothing is called on api here. Destroying the object is left to the caller, which owns it.
      return false;
    case 1:
      api.reserved_1();
      break;
    case 2:
      api.render();
      break;
    case 3:
      live_.connect(in, api);
      break;
    case 4:
      live_.endLive(api);
      break;
    case 5:
      api.reserved_5();
      break;
    case 6: {
      const Matrix m = matrix(in);
      api.transform(m.m, in.flag());
      break;
    }
    case 7:
    case 8:
    case 9: {
      // Declarators in one declaration are initialised left to right, so x, y and z take their
      // bytes in that order.
      const double x = in.value<double>(), y = in.value<double>(), z = in.value<double>();
      if (slot == 7) api.scale(&x, &y, &z);
      if (slot == 8) api.rotate(&x, &y, &z);
      if (slot == 9) api.translate(&x, &y, &z);
      break;
    }
    case 10: {
      const Matrix m = matrix(in);
      api.motion(m.m, in.value<float>());
      break;
    }
    case 11: {
      const std::string name = in.text();
      api.begin_group(name.c_str(), in.flag());
      break;
    }
    case 12:
      api.end_group();
      break;
    case 13:
      api.begin_frame(in.value<int32_t>());
      break;
    case 14:
      api.end_frame();
      break;
    case 15:
      // The temporary string lives until the end of the full expression, so its characters stay
      // valid throughout the call.
      api.begin_matrix(in.text().c_str());
      break;
    case 16:
      api.end_matrix();
      break;
    case 17:
      api.reserved_17(in.value<intptr_t>());
      break;
    case 18:
      api.begin_options();
      break;
    case 19:
      api.end_options();
      break;
    case 20: {
      const OptionalName name = optionalName(in);
      api.begin_camera(name.get());
      break;
    }
    case 21:
      api.end_camera();
      break;
    case 22:
      api.modify_camera(in.text().c_str());
      break;
    case 23:
      api.begin_image();
      break;
    case 24:
      api.end_image();
      break;
    case 25: {
      const std::string a = in.text(), b = in.text(), c = in.text();
      api.begin_output(a.c_str(), b.c_str(), c.c_str());
      break;
    }
    case 26:
      api.end_output();
      break;
    case 27: {
      const std::string name = in.text();
      api.begin_object(name.c_str(), in.flag());
      break;
    }
    case 28:
      api.end_object();
      break;
    case 29: {
      const uint32_t mask = in.value<uint32_t>();
      api.set_object_flags(mask, in.flag());
      break;
    }
    case 30:
      api.reserved_30(in.value<intptr_t>());
      break;
    case 31:
      api.modify_object(in.text().c_str());
      break;
    case 32:
      api.reserved_32();
      break;
    case 33:
      api.begin_light(in.text().c_str());
      break;
    case 34:
      api.modify_light(in.text().c_str());
      break;
    case 35:
      api.end_light();
      break;
    case 36:
      api.global_photons(in.value<int32_t>());
      break;
    case 37:
      api.caustic_photons(in.value<int32_t>());
      break;
    case 38:
      api.volume_photons(in.value<int32_t>());
      break;
    case 39: {
      const std::string name = in.text(), type = in.text();
      api.define_geometry(name.c_str(), type.c_str());
      break;
    }
    case 40:
      api.begin_geometry(in.text().c_str());
      break;
    case 41:
      api.end_geometry();
      break;
    case 42:
      api.reserved_42();
      break;
    case 43:
      api.begin_accel(in.text().c_str());
      break;
    case 44:
      api.end_accel();
      break;
    case 45:
      api.reserved_45();
      break;
    case 46:
      api.reserved_46();
      break;
    case 47:
      api.write_instance(in.text().c_str());
      break;
    case 48: {
      const std::string type = in.text(), name = in.text();
      api.begin_animation(type.c_str(), name.c_str());
      break;
    }
    case 49:
      api.end_animation();
      break;
    case 50: {
      const std::string name = in.text();
      api.begin_material(name.c_str(), in.flag());
      break;
    }
    case 51:
      api.use_material(in.text().c_str());
      break;
    case 52:
      api.end_material();
      break;
    case 53: {
      const int kind = in.value<int32_t>();
      api.material_shader(kind, handle(in));
      break;
    }
    case 54:
      api.modify_material(in.text().c_str());
      break;
    case 55: {
      const OptionalName name = optionalName(in);
      const std::string type = in.text();
      api.begin_shader(name.get(), type.c_str());
      break;
    }
    case 56:
      api.end_shader(in.flag());
      break;
    case 57:
      api.reserved_57();
      break;
    case 58:
      // The only place where handles enter the list; until this slot has run, handle() can give
      // nothing but null.
      remember(api.shader_buffer());
      break;
    case 59:
      api.push_buffer();
      break;
    case 60:
      api.pop_buffer();
      break;
    case 61:
      api.begin_load(in.text().c_str());
      break;
    case 62:
      api.end_load();
      break;
    case 63: {
      const std::string key = in.text(), value = in.text();
      api.write_attribute(key.c_str(), value.c_str());
      break;
    }
    case 64:
      printText(in, api);
      break;
    case 65:
      api.set_mode(in.value<uint32_t>());
      break;
    case 66:
      api.reserved_66();
      break;
    case 67: {
      const std::string text = in.text();
      api.write_progress(text.c_str(), in.value<float>());
      break;
    }
    case 68: {
      const Blob b = blob(in);
      api.write_icon(b.data(), b.length());
      break;
    }
    case 69: {
      const std::string name = in.text();
      const Blob b = blob(in);
      api.binary_param(name.c_str(), b.data(), b.length());
      break;
    }
    case 70:
      live_.setId(in, api);
      break;
    case 71:
      api.set_flags(in.value<uint32_t>());
      break;
    case 72: {
      const std::string name = in.text();
      const orvParamType type = code(in);
      // Declared in the case's own scope, so the memory is freed right after the call and the
      // sanitizer can notice an object that kept the pointer.
      Value value;
      api.set_param(name.c_str(), type, value.read(in, *this, type));
      break;
    }
    case 73: {
      const std::string name = in.text();
      api.shader_param(name.c_str(), handle(in));
      break;
    }
    case 74: {
      const orvParamType type = code(in);
      Value value;
      api.array_element(type, value.read(in, *this, type));
      break;
    }
    case 75:
      api.reserved_75();
      break;
    case 76:
      api.begin_array(in.text().c_str());
      break;
    case 77:
      api.end_array();
      break;
    case 78:
      api.reserved_78();
      break;
  }
  return true;
}
