// orvScene_api_file, the core: construction and destruction, the printers, the name and blob
// encoders, shader buffers and shader capture, and the slots with fixed bodies.
#include "scene/orvScene_api_file.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

orvScene_api_file::orvScene_api_file(FILE* stream_, bool binaryArrays_)
    : allBuffers(new orvStack<orvScene_buffer*>()),
      bufferStack(new orvStack<orvScene_buffer*>()),
      capture(false),
      currentBuffer(nullptr),
      stream(stream_),
      objectFlags(OBJECT_FLAGS_DEFAULT),
      indent(0),
      arrayElementCount(0),
      keywordSyntax(false),
      section(SECTION_NONE),
      binaryArrays(binaryArrays_),
      inGeometryDefinition(false),
      arrayBinaryLetter(0),
      formatScratch(new char[scratchSize]),
      indentScratch(new char[scratchSize]),
      savedNumericLocale(nullptr) {
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  if (numeric) savedNumericLocale = strdup(numeric);
  std::setlocale(LC_NUMERIC, "C");
  allBuffers->push(nullptr);
}

orvScene_api_file::~orvScene_api_file() {
  formatScratch.reset();
  indentScratch.reset();
  if (stream) std::fclose(stream);
  if (savedNumericLocale) {
    std::setlocale(LC_NUMERIC, savedNumericLocale);
    std::free(savedNumericLocale);
  }
  bufferStack.reset();
  while (orvScene_buffer* buffer = allBuffers->pop()) {
    delete[] buffer->data;
    delete buffer;
  }
  allBuffers.reset();
  delete[] arrayWords.data;
}

// ---- printers ---------------------------------------------------------------------------------

// Delivers finished text (a C string of the given length) to the current target.
void orvScene_api_file::emit_text(const char* text, size_t length) {
  if (capture)
    append_to_buffer(currentBuffer, text, 0);
  else
    std::fwrite(text, 1, length, stream);
}

// Writes text with the current indentation before it and after every line feed that is followed
// by a further character of the text.
void orvScene_api_file::emit_indented(const char* text, size_t length) {
  const size_t pad = indent > 0 ? static_cast<size_t>(indent) : 0;
  if (pad == 0) {
    emit_text(text, length);
    return;
  }
  size_t innerBreaks = 0;
  for (size_t i = 0; i + 1 < length; ++i)
    if (text[i] == '\n') ++innerBreaks;
  const size_t total = pad + length + innerBreaks * pad;

  std::unique_ptr<char[]> large;  // only for a text whose indented form outgrows the scratch
  char* out = indentScratch.get();
  if (total + 1 > scratchSize) {
    large.reset(new char[total + 1]);
    out = large.get();
  }
  char* p = out;
  std::memset(p, ' ', pad);
  p += pad;
  for (size_t i = 0; i < length; ++i) {
    *p++ = text[i];
    if (text[i] == '\n' && i + 1 < length) {
      std::memset(p, ' ', pad);
      p += pad;
    }
  }
  *p = '\0';
  emit_text(out, total);
}

void orvScene_api_file::print_indented(const char* format, ...) {
  if (!stream) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(formatScratch.get(), scratchSize, format, args);
  va_end(args);
  // The formatted text is a C string, cut at the scratch size.
  emit_indented(formatScratch.get(), std::strlen(formatScratch.get()));
  std::fflush(stream);
}

void orvScene_api_file::print_indentation() {
  if (!stream) return;
  emit_indented("", 0);
  std::fflush(stream);
}

void orvScene_api_file::print_raw(const char* format, ...) {
  if (!stream) return;
  va_list args;
  va_start(args, format);
  if (capture) {
    std::vsnprintf(formatScratch.get(), scratchSize, format, args);
    append_to_buffer(currentBuffer, formatScratch.get(), 0);
  } else {
    std::vfprintf(stream, format, args);
  }
  va_end(args);
  std::fflush(stream);
}

void orvScene_api_file::write_bytes(const void* bytes, ptrdiff_t count) {
  if (!stream || count <= 0) return;
  if (capture)
    append_to_buffer(currentBuffer, static_cast<const char*>(bytes), count);
  else
    std::fwrite(bytes, 1, static_cast<size_t>(count), stream);
}

// prefix, then two lower-case hexadecimal digits per byte, high nibble first, as raw bytes.
void orvScene_api_file::write_hex(const char* prefix, const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  char* out = formatScratch.get();
  size_t used = std::strlen(prefix);
  std::memcpy(out, prefix, used);
  for (size_t i = 0; i < count; ++i) {
    if (used + 2 > scratchSize) {
      write_bytes(out, static_cast<ptrdiff_t>(used));
      used = 0;
    }
    out[used++] = digits[bytes[i] >> 4];
    out[used++] = digits[bytes[i] & 0xF];
  }
  write_bytes(out, static_cast<ptrdiff_t>(used));
}

void orvScene_api_file::write_name(const char* name) {
  if (!stream) return;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
  size_t length = 0;
  bool hex = false;
  for (; bytes[length]; ++length) {
    unsigned char c = bytes[length];
    if (c == '"' || c == '\r' || c == '\n' || c >= 0x80) hex = true;
  }
  if (hex)
    write_hex("xX", bytes, length);
  else
    print_indented("\"%s\"", name);
}

void orvScene_api_file::write_inline_name(const char* name) {
  const int32_t saved = indent;
  indent = 0;
  write_name(name);
  indent = saved;
}

void orvScene_api_file::write_blob(const void* bytes, ptrdiff_t count) {
  if (!stream || count < 0) return;
  write_hex("bX", static_cast<const unsigned char*>(bytes), static_cast<size_t>(count));
}

// A count of 0 means that the bytes are a C string (binary stays as it is); a positive count
// marks the buffer binary. The bytes may lie inside the buffer itself.
void orvScene_api_file::append_to_buffer(orvScene_buffer* buffer, const char* bytes,
                                         ptrdiff_t count) {
  if (!buffer || count < 0) return;
  const bool raw = count > 0;
  if (!raw) count = static_cast<ptrdiff_t>(std::strlen(bytes));
  // The record counts in 32 bits: text that would take it past that is dropped, never wrapped.
  const ptrdiff_t most = INT32_MAX - 2;
  if (count > most - 1 - buffer->length) return;
  if (raw) buffer->binary = 1;
  if (buffer->length + count + 1 >= buffer->capacity) {
    const ptrdiff_t grown =
        std::min(count + 2 * static_cast<ptrdiff_t>(buffer->capacity) + 512, most);
    char* storage = new char[static_cast<size_t>(grown) + 2];
    if (buffer->data)
      std::memcpy(storage, buffer->data, static_cast<size_t>(buffer->length) + 1);
    else
      storage[0] = '\0';
    std::memcpy(storage + buffer->length, bytes, static_cast<size_t>(count));
    delete[] buffer->data;
    buffer->data = storage;
    buffer->capacity = static_cast<int32_t>(grown);
  } else {
    std::memmove(buffer->data + buffer->length, bytes, static_cast<size_t>(count));
  }
  buffer->length += static_cast<int32_t>(count);
  buffer->data[buffer->length] = '\0';
}

void orvScene_api_file::write_buffer(const orvScene_buffer* buffer) {
  if (!buffer || !stream) return;
  if (buffer->binary) {
    if (buffer->length <= 0) return;
    if (capture)
      append_to_buffer(currentBuffer, buffer->data, buffer->length);
    else
      std::fwrite(buffer->data, 1, static_cast<size_t>(buffer->length), stream);
  } else {
    print_indented("%s", buffer->data ? buffer->data : "");
  }
}

// A block head: the keyword at the current indentation, the name, the opening brace; the block's
// contents are indented one step further.
void orvScene_api_file::open_block(const char* keyword, const char* name) {
  print_indented("%s", keyword);
  write_inline_name(name);
  print_raw(" {\n");
  indent += indentStep;
}

void orvScene_api_file::close_block() {
  indent -= indentStep;
  print_indented("}\n");
}

void orvScene_api_file::push_syntax(bool value) {
  syntaxStack.push(keywordSyntax);
  keywordSyntax = value;
}

void orvScene_api_file::pop_syntax() { keywordSyntax = syntaxStack.pop() != 0; }

// ---- shader capture ---------------------------------------------------------------------------

bool orvScene_api_file::begin_shader(const char* name, const char* type) {
  captureStack.push(capture);
  bufferStack->push(currentBuffer);
  push_syntax(false);
  if (name) {
    // A named definition goes to the stream, even while an anonymous shader is being captured.
    capture = false;
    print_indented("#define shader ");
    write_inline_name(name);
    print_raw(" ");
    write_inline_name(type);
    print_raw(" {\n");
  } else {
    currentBuffer = new orvScene_buffer();
    allBuffers->push(currentBuffer);
    capture = true;
    indentStack.push(indent);
    indent = 0;
    write_name(type);
    print_raw(" {\n");
  }
  indent += indentStep;
  return true;
}

void orvScene_api_file::end_shader(bool /*flag*/) {
  indent -= indentStep;
  if (capture) {
    print_indented("}");
    indent = indentStack.pop();
  } else {
    print_indented("}\n");
  }
  pop_syntax();
  // The saved buffer is dropped, not made current: after an anonymous shader its own buffer stays
  // what shader_buffer returns.
  if (bufferStack->count > 0) --bufferStack->count;
  capture = captureStack.pop() != 0;
}

orvScene_buffer* orvScene_api_file::shader_buffer() { return currentBuffer; }

void orvScene_api_file::push_buffer() { bufferStack->push(currentBuffer); }

void orvScene_api_file::pop_buffer() { currentBuffer = bufferStack->pop(); }

// ---- slots with fixed bodies ------------------------------------------------------------------

void orvScene_api_file::reserved_1() {}
void orvScene_api_file::reserved_32() {}
void orvScene_api_file::reserved_46() {}
void orvScene_api_file::reserved_66() {}
bool orvScene_api_file::connect(const char*, int, int) { return false; }
bool orvScene_api_file::end_live() { return false; }
bool orvScene_api_file::reserved_5() { return false; }
bool orvScene_api_file::reserved_45() { return false; }
bool orvScene_api_file::reserved_57() { return false; }
intptr_t orvScene_api_file::reserved_17(intptr_t value) { return value; }
intptr_t orvScene_api_file::reserved_30(intptr_t value) { return value; }
int32_t orvScene_api_file::reserved_42() { return 0; }
int orvScene_api_file::reserved_75() { return 10; }
int orvScene_api_file::reserved_78() { return 10; }

bool orvScene_api_file::render() {
  print_indented("\nrender\n");
  return true;
}

bool orvScene_api_file::begin_frame(int frame) {
  print_indented("frame %d {\n", frame);
  indent += indentStep;
  return true;
}

bool orvScene_api_file::begin_matrix(const char* name) {
  open_block("#define matrix ", name);
  return true;
}

void orvScene_api_file::set_object_flags(uint32_t mask, bool on) {
  if (on)
    objectFlags |= mask;
  else
    objectFlags &= ~mask;
}

void orvScene_api_file::write_attribute(const char* key, const char* value) {
  print_indented("attribute ");
  write_inline_name(key);
  print_raw(" ");
  write_inline_name(value);
  print_raw("\n");
}

void orvScene_api_file::print_text(const char* format, ...) {
  char text[printTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  print_indented("%s", text);
}

bool orvScene_api_file::set_mode(uint32_t flags) {
  binaryArrays = (flags & 2) != 0;
  return binaryArrays;
}
