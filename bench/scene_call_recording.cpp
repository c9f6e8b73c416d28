/*
 * Takes down a sequence of scene calls and plays it back, in the same order, into another
 * orvScene_api. Each call becomes an entry in calls_, while its texts, matrices and values are
 * copied into the byte buffer data_ and named by their offsets, which stay valid when the buffer
 * moves as it grows. Shaders are numbered in the order shader_buffer() hands them out; replay()
 * asks the target for buffers in that order and puts them in place of the numbers. replay() reads
 * back the layout that keepValue() writes, so the two must change together.
 */
#include "bench/scene_call_recording.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Bytes of one value of a base type whose value is plain numbers; 0 for the others.
size_t plainSize(uint32_t base) {
  // The size is also the stride of array elements, so two PT_FLOAT3 take 24 bytes. Too large a
  // size would make keep() read past the caller's value.
  switch (base) {
    case PT_FLOAT:
    case PT_INT:
    case PT_BOOL:
      return 4;
    case PT_DOUBLE:
    case PT_FLOAT2:
    case PT_INT2:
      return 8;
    case PT_FLOAT3:
    case PT_INT3:
      return 12;
    case PT_FLOAT4:
    case PT_FLOAT4_ALT:
    case PT_INT4:
      return 16;
    case PT_DOUBLE3:
      return 24;
    case PT_MATRIX:
      return 128;
    default:
      return 0;
  }
}

bool isText(uint32_t base) { return base == PT_STRING || base == PT_STRING_REF; }

}  // namespace

SceneCallRecording::Call& SceneCallRecording::record(Op op) {
  // The reference is meant for use before the next record(), which may move the entries. The keep
  // functions leave calls_ alone, so callers can fill in the entry while they copy arguments.
  calls_.push_back(Call{op});
  return calls_.back();
}

size_t SceneCallRecording::keep(const void* bytes, size_t count) {
  // With 13 bytes in use, the copy starts at (13 + 7) / 8 * 8 = 16.
  const size_t at = (data_.size() + 7) / 8 * 8;  // doubles stay aligned
  data_.resize(at + count);
  // Nothing is read for a count of zero, so an empty array may come with a null data pointer.
  if (count) std::memcpy(&data_[at], bytes, count);
  return at;
}

size_t SceneCallRecording::keepText(const char* text) {
  // The terminating zero is copied too, so an empty text takes one byte, while a null one takes
  // none and is marked by kNone.
  return text ? keep(text, std::strlen(text) + 1) : kNone;
}

size_t SceneCallRecording::keepValue(orvParamType type, const void* value) {
  const uint32_t base = type & ~uint32_t(PT_ARRAY);
  if (!(type & PT_ARRAY)) {
    // For PT_STRING the value is the text itself; for PT_STRING_REF it points to the text's
    // pointer, hence the extra step.
    if (base == PT_STRING) return keepText(static_cast<const char*>(value));
    if (base == PT_STRING_REF) return keepText(*static_cast<const char* const*>(value));
    if (base == PT_SHADER_REF) {
      orvScene_buffer* shader = *static_cast<orvScene_buffer* const*>(value);
      // shader_buffer() counts from 1, so the pointer value 3 is number 2. A null pointer wraps
      // round to the largest uint32_t and fails the range check.
      const uint32_t number = uint32_t(reinterpret_cast<uintptr_t>(shader)) - 1;
      if (number >= shaders_.size()) unsupported();
      return keep(&number, sizeof number);
    }
    if (!plainSize(base)) unsupported();
    return keep(value, plainSize(base));
  }
  const auto* array = static_cast<const orvParamArray*>(value);
  const uint32_t count = array->count;
  // The offset returned is that of the count. The elements follow at the next multiple of 8: a
  // count kept at 16 ends at 20, and the elements start at 24.
  const size_t at = keep(&count, sizeof count);
  if (isText(base)) {
    // Each text as the place where its copy starts, right behind the count.
    const std::vector<size_t> none(count);
    // The whole table is reserved before the first text is kept, because each keepText() appends
    // to data_ and would otherwise land between the entries.
    const size_t places = keep(none.data(), count * sizeof(size_t));
    for (uint32_t i = 0; i < count; ++i) {
      const size_t text = keepText(static_cast<const char* const*>(array->data)[i]);
      // The address is looked up anew for each text, since keepText() may have moved the buffer.
      std::memcpy(&data_[places + i * sizeof(size_t)], &text, sizeof text);
    }
  } else if (plainSize(base)) {
    keep(array->data, size_t(count) * plainSize(base));
  } else {
    unsupported();
  }
  return at;
}

void SceneCallRecording::transform(const double* matrix, bool set) {
  Call& call = record(Op::Transform);
  call.flag = set;
  call.value = keep(matrix, 16 * sizeof(double));
}

bool SceneCallRecording::begin_group(const char* name, bool noDefine) {
  Call& call = record(Op::BeginGroup);
  call.text = keepText(name);
  call.flag = noDefine;
  return true;
}

void SceneCallRecording::end_group() { record(Op::EndGroup); }

bool SceneCallRecording::begin_camera(const char* name) {
  record(Op::BeginCamera).text = keepText(name);
  return true;
}

void SceneCallRecording::end_camera() { record(Op::EndCamera); }

bool SceneCallRecording::begin_object(const char* name, bool noDefine) {
  Call& call = record(Op::BeginObject);
  call.text = keepText(name);
  call.flag = noDefine;
  return true;
}

void SceneCallRecording::end_object() { record(Op::EndObject); }

bool SceneCallRecording::begin_geometry(const char* type) {
  record(Op::BeginGeometry).text = keepText(type);
  return true;
}

void SceneCallRecording::end_geometry() { record(Op::EndGeometry); }

bool SceneCallRecording::begin_animation(const char* type, const char* name) {
  Call& call = record(Op::BeginAnimation);
  call.text = keepText(type);
  call.text2 = keepText(name);
  return true;
}

bool SceneCallRecording::end_animation() {
  record(Op::EndAnimation);
  return true;
}

bool SceneCallRecording::begin_material(const char* name, bool noDefine) {
  Call& call = record(Op::BeginMaterial);
  call.text = keepText(name);
  call.flag = noDefine;
  return true;
}

void SceneCallRecording::end_material() { record(Op::EndMaterial); }

void SceneCallRecording::material_shader(int kind, orvScene_buffer* shader) {
  // Numbered as in keepValue(): the number must be below the count of shaders handed out so far.
  const uint32_t number = uint32_t(reinterpret_cast<uintptr_t>(shader)) - 1;
  if (number >= shaders_.size()) unsupported();
  Call& call = record(Op::MaterialShader);
  call.number = uint32_t(kind);
  call.value = keep(&number, sizeof number);
}

bool SceneCallRecording::begin_shader(const char* name, const char* type) {
  Call& call = record(Op::BeginShader);
  call.text = keepText(name);
  call.text2 = keepText(type);
  return true;
}

void SceneCallRecording::end_shader(bool flag) { record(Op::EndShader).flag = flag; }

// The recording's shaders are numbers, handed out as pointers that nobody reads.
orvScene_buffer* SceneCallRecording::shader_buffer() {
  // Only the size of shaders_ matters here, as its entries are null. It is read after the push, so
  // the first shader is 1 and does not look like a null pointer.
  record(Op::ShaderBuffer);
  shaders_.push_back(nullptr);
  return reinterpret_cast<orvScene_buffer*>(uintptr_t(shaders_.size()));
}

bool SceneCallRecording::begin_load(const char* module) {
  record(Op::BeginLoad).text = keepText(module);
  return true;
}

void SceneCallRecording::end_load() { record(Op::EndLoad); }

void SceneCallRecording::print_text(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // Measuring the length uses up the first argument list, so the formatting proper needs a copy
  // made beforehand.
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  // vsnprintf reports failure as a negative length, which is recorded as an empty text.
  std::string text(size_t(length > 0 ? length : 0), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  record(Op::PrintText).text = keepText(text.c_str());
}

void SceneCallRecording::set_flags(uint32_t flags) { record(Op::SetFlags).number = flags; }

bool SceneCallRecording::set_param(const char* name, orvParamType type, const void* value) {
  const size_t text = keepText(name);
  const size_t kept = keepValue(type, value);
  Call& call = record(Op::SetParam);
  // The type is stored with its PT_ARRAY flag, from which replay() tells how to read the value.
  call.number = type;
  call.text = text;
  call.value = kept;
  return true;
}

void SceneCallRecording::array_element(orvParamType type, const void* value) {
  const size_t kept = keepValue(type, value);
  Call& call = record(Op::ArrayElement);
  call.number = type;
  call.value = kept;
}

bool SceneCallRecording::begin_array(const char* name) {
  record(Op::BeginArray).text = keepText(name);
  return true;
}

void SceneCallRecording::end_array() { record(Op::EndArray); }

// The shader table is local, so every replay fills its own with the target's buffers. What the
// target's calls return is dropped, apart from the shader buffers: a begin call that returns false
// does not stop the replay.
void SceneCallRecording::replay(orvScene_api& target) const {
  std::vector<orvScene_buffer*> shaders;
  auto shaderAt = [&](size_t at) {
    uint32_t number = 0;
    std::memcpy(&number, &data_[at], sizeof number);
    // Null stands in for a shader whose ShaderBuffer call has not been replayed yet.
    return number < shaders.size() ? shaders[number] : nullptr;
  };
  // The value as the recorded call passed it; storage for what must be rebuilt.
  std::vector<const char*> texts;
  orvParamArray array{};
  const char* text = nullptr;
  orvScene_buffer* shader = nullptr;
  // The pointer returned may lead to the locals above, which the next valueOf() overwrites, so it
  // must be used up by one target call.
  auto valueOf = [&](uint32_t type, size_t at) -> const void* {
    const uint32_t base = type & ~uint32_t(PT_ARRAY);
    if (!(type & PT_ARRAY)) {
      if (base == PT_STRING) return textAt(at);
      if (base == PT_STRING_REF) return &(text = textAt(at));
      if (base == PT_SHADER_REF) return &(shader = shaderAt(at));
      return &data_[at];
    }
    std::memcpy(&array.count, &data_[at], sizeof array.count);
    // Repeats the rounding of keep(): for a count at 16, (16 + 4 + 7) / 8 * 8 = 24.
    const size_t elements = (at + sizeof array.count + 7) / 8 * 8;
    if (isText(base)) {
      texts.clear();
      for (uint32_t i = 0; i < array.count; ++i) {
        size_t place = 0;
        std::memcpy(&place, &data_[elements + i * sizeof(size_t)], sizeof place);
        texts.push_back(textAt(place));
      }
      array.data = texts.data();
    } else {
      array.data = &data_[elements];
    }
    return &array;
  };

  for (const Call& call : calls_) {
    switch (call.op) {
      case Op::Transform:
        // The cast to double relies on keep() starting each copy at a multiple of 8.
        target.transform(reinterpret_cast<const double*>(&data_[call.value]), call.flag);
        break;
      case Op::BeginGroup:
        target.begin_group(textAt(call.text), call.flag);
        break;
      case Op::EndGroup:
        target.end_group();
        break;
      case Op::BeginCamera:
        target.begin_camera(textAt(call.text));
        break;
      case Op::EndCamera:
        target.end_camera();
        break;
      case Op::BeginObject:
        target.begin_object(textAt(call.text), call.flag);
        break;
      case Op::EndObject:
        target.end_object();
        break;
      case Op::BeginGeometry:
        target.begin_geometry(textAt(call.text));
        break;
      case Op::EndGeometry:
        target.end_geometry();
        break;
      case Op::BeginAnimation:
        target.begin_animation(textAt(call.text), textAt(call.text2));
        break;
      case Op::EndAnimation:
        target.end_animation();
        break;
      case Op::BeginMaterial:
        target.begin_material(textAt(call.text), call.flag);
        break;
      case Op::EndMaterial:
        target.end_material();
        break;
      case Op::MaterialShader:
        target.material_shader(int(call.number), shaderAt(call.value));
        break;
      case Op::BeginShader:
        target.begin_shader(textAt(call.text), textAt(call.text2));
        break;
      case Op::EndShader:
        target.end_shader(call.flag);
        break;
      case Op::ShaderBuffer:
        // Pushed in recorded order, so the index here equals the number that shader_buffer() gave
        // out while recording.
        shaders.push_back(target.shader_buffer());
        break;
      case Op::BeginLoad:
        target.begin_load(textAt(call.text));
        break;
      case Op::EndLoad:
        target.end_load();
        break;
      case Op::PrintText:
        // The text is already formatted, so it goes through %s: a recorded "50%%" was kept as
        // "50%", whose percent sign must not be read as a format again.
        target.print_text("%s", textAt(call.text));
        break;
      case Op::SetFlags:
        target.set_flags(call.number);
        break;
      case Op::SetParam:
        target.set_param(textAt(call.text), orvParamType(call.number),
                         valueOf(call.number, call.value));
        break;
      case Op::ArrayElement:
        target.array_element(orvParamType(call.number), valueOf(call.number, call.value));
        break;
      case Op::BeginArray:
        target.begin_array(textAt(call.text));
        break;
      case Op::EndArray:
        target.end_array();
        break;
    }
  }
}
