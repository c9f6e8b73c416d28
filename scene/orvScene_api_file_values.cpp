// orvScene_api_file, parameter values and arrays: write_value, set_param, shader_param and the
// streamed array (begin_array, array_element, end_array).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "scene/orvScene_api_file.h"

namespace {

// Floats beyond the finite float range and NaN are written as -1.
double bounded(double v) { return (std::isnan(v) || !(v > -FLT_MAX && v < FLT_MAX)) ? -1.0 : v; }

// These casts do no checking: the type code alone decides how the bytes are read, so value must
// point to as many numbers of that type as the case in write_value takes.
const float* floats(const void* value) { return static_cast<const float*>(value); }
const double* doubles(const void* value) { return static_cast<const double*>(value); }
const int32_t* ints(const void* value) { return static_cast<const int32_t*>(value); }

// The bases whose arrays have a text form; the others write nothing at all.
bool hasArrayForm(uint32_t base) {
  switch (base) {
    case PT_FLOAT3:
    case PT_FLOAT:
    case PT_DOUBLE:
    case PT_DOUBLE3:
    case PT_INT:
    case PT_BOOL:
    case PT_MATRIX:
    case PT_STRING:
    case PT_STRING_REF:
      return true;
    default:
      return false;
  }
}

// The block letter of an array code written as a binary block, or 0 for the text form.
char blockLetter(uint32_t base) {
  // PT_DOUBLE3, PT_BOOL, PT_MATRIX and the strings get 0 here and so stay text even when
  // binaryArrays is set.
  switch (base) {
    case PT_FLOAT3:
      return 'c';
    case PT_FLOAT:
      return 'f';
    case PT_DOUBLE:
      return 'r';
    case PT_INT:
      return 'i';
    default:
      return 0;
  }
}

// Meant for the bases that have a block letter: for PT_DOUBLE3 or PT_MATRIX the answer 1 would be
// too small, so a new block type needs its size here and in bytesPerNumber.
size_t numbersPerElement(uint32_t base) { return base == PT_FLOAT3 ? 3 : 1; }
size_t bytesPerNumber(uint32_t base) { return base == PT_DOUBLE ? 8 : 4; }

}  // namespace

// Writes three marker bytes and the letter, then the count with its low byte first, then the data
// as it lies in memory. The count is of numbers, not elements. A count of 300 (0x12C) gives the
// bytes 2C 01 00 00.
void orvScene_api_file::write_binary_block(char letter, uint32_t count, const void* data,
                                           size_t bytes) {
  const unsigned char head[8] = {0x01,
                                 0x02,
                                 0x03,
                                 static_cast<unsigned char>(letter),
                                 static_cast<unsigned char>(count),
                                 static_cast<unsigned char>(count >> 8),
                                 static_cast<unsigned char>(count >> 16),
                                 static_cast<unsigned char>(count >> 24)};
  write_bytes(head, 4);
  write_bytes(head + 4, 4);
  write_bytes(data, static_cast<ptrdiff_t>(bytes));
}

// Writes the value alone; name, separator and line end are the caller's. For PT_STRING_REF and
// PT_SHADER_REF it expects the string or the buffer itself, which is why set_param and
// array_element go through resolved first. With PT_ARRAY set, value is an orvParamArray.
void orvScene_api_file::write_value(orvParamType type, const void* value) {
  if (type & PT_ARRAY) {
    write_array_value(type, *static_cast<const orvParamArray*>(value));
    return;
  }
  switch (type) {
    case PT_FLOAT3: {
      const float* f = floats(value);
      print_raw("%g %g %g", f[0], f[1], f[2]);
      break;
    }
    case PT_FLOAT4:
    case PT_FLOAT4_ALT: {
      const float* f = floats(value);
      print_raw("%g %g %g %g", f[0], f[1], f[2], f[3]);
      break;
    }
    case PT_FLOAT:
      print_raw("%g", bounded(*floats(value)));
      break;
    case PT_DOUBLE:
      // Fixed notation with 16 decimals, so 0.2 comes out as 0.2000000000000000, where %g would
      // stop at six significant digits.
      print_raw("%16.16f", *doubles(value));
      break;
    case PT_DOUBLE3: {
      const double* d = doubles(value);
      print_raw("%g %g %g", d[0], d[1], d[2]);
      break;
    }
    case PT_INT:
      print_raw("%d", *ints(value));
      break;
    case PT_BOOL:
      // Reads a 32-bit int, so a caller must not pass the address of a one-byte bool.
      print_raw("%s", *ints(value) ? "on" : "off");
      break;
    case PT_MATRIX: {
      float m[16];
      // The matrix arrives as 16 doubles and is narrowed to float before printing.
      for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(doubles(value)[i]);
      print_raw("%g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g", m[0], m[1], m[2], m[3], m[4],
                m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
      break;
    }
    case PT_STRING:
    case PT_STRING_REF:
      write_inline_name(static_cast<const char*>(value));
      break;
    case PT_SHADER_REF: {
      // The shader's text is written with indent at 2, whatever the current depth. The old depth
      // must come back afterwards, because begin_array and end_array only add to it and subtract
      // from it.
      const int32_t saved = indent;
      indent = 2;
      write_buffer(static_cast<const orvScene_buffer*>(value));
      indent = saved;
      break;
    }
    case PT_FLOAT2: {
      const float* f = floats(value);
      print_raw("%g %g", f[0], f[1]);
      break;
    }
    case PT_INT2: {
      const int32_t* v = ints(value);
      print_raw("%d %d", v[0], v[1]);
      break;
    }
    case PT_INT3: {
      const int32_t* v = ints(value);
      print_raw("%d %d %d", v[0], v[1], v[2]);
      break;
    }
    case PT_INT4: {
      const int32_t* v = ints(value);
      print_raw("%d %d %d %d", v[0], v[1], v[2], v[3]);
      break;
    }
    default:
      break;  // no value layout: nothing
  }
}

// A base without an array form writes nothing, not even the brackets. An empty array still writes
// its brackets, and in binary form a block header with count 0 between them.
void orvScene_api_file::write_array_value(orvParamType type, const orvParamArray& array) {
  const uint32_t base = type & ~static_cast<uint32_t>(PT_ARRAY);
  if (!hasArrayForm(base)) return;
  print_raw("[ ");
  const uint32_t n = array.count;
  const char letter = blockLetter(base);
  if (binaryArrays && letter) {
    // 100 PT_FLOAT3 elements give a count of 300 and 1200 bytes; 100 PT_DOUBLE elements give 100
    // and 800.
    const size_t numbers = numbersPerElement(base) * n;
    write_binary_block(letter, static_cast<uint32_t>(numbers), array.data,
                       numbers * bytesPerNumber(base));
  } else if (base == PT_MATRIX) {
    // 16 doubles per matrix, one matrix to a line, with a comma after all but the last.
    const double* m = static_cast<const double*>(array.data);
    for (uint32_t i = 0; i < n; ++i, m += 16) {
      print_indentation();
      print_raw("%g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %s", m[0], m[1], m[2], m[3], m[4],
                m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15],
                i + 1 < n ? ",\n" : "\n");
    }
  } else if (base == PT_STRING || base == PT_STRING_REF) {
    const char* const* strings = static_cast<const char* const*>(array.data);
    for (uint32_t i = 0; i < n; ++i) {
      write_inline_name(strings[i]);
      print_raw("%s", i + 1 < n ? "," : " ");
      if (i > 0 && i % 8 == 0) print_indentation();
      print_raw("\n");
    }
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      // The comma stands between elements; the last one is followed by a space, which parts it
      // from the closing bracket.
      const char* separator = i + 1 < n ? "," : " ";
      switch (base) {
        case PT_FLOAT3: {
          const float* f = floats(array.data) + 3 * static_cast<size_t>(i);
          print_raw("%g %g %g%s", f[0], f[1], f[2], separator);
          break;
        }
        case PT_FLOAT:
          print_raw("%g%s", bounded(floats(array.data)[i]), separator);
          break;
        case PT_DOUBLE:
          print_raw("%16.16f%s", bounded(doubles(array.data)[i]), separator);
          break;
        case PT_DOUBLE3: {
          const double* d = doubles(array.data) + 3 * static_cast<size_t>(i);
          print_raw("%g %g %g%s", d[0], d[1], d[2], separator);
          break;
        }
        case PT_INT:
          print_raw("%d%s", ints(array.data)[i], separator);
          break;
        case PT_BOOL:
          // Array elements are written as 1 or 0, unlike a single PT_BOOL, which is written as on
          // or off.
          print_raw("%d%s", ints(array.data)[i] ? 1 : 0, separator);
          break;
      }
      // Breaks after the elements with index 8, 16 and so on: the first line holds nine elements,
      // the later ones eight.
      if (i > 0 && i % 8 == 0) {
        print_raw("\n");
        print_indentation();
      }
    }
  }
  print_raw("] ");
}

// For PT_SHADER_REF and PT_STRING_REF the value points to the handle or the string pointer.
static const void* resolved(orvParamType type, const void* value) {
  // The comparison is with the whole code, so an array of strings, which also carries PT_ARRAY,
  // passes through unchanged and keeps pointing to its orvParamArray.
  if (type == PT_SHADER_REF) return *static_cast<orvScene_buffer* const*>(value);
  if (type == PT_STRING_REF) return *static_cast<const char* const*>(value);
  return value;
}

// Writes one parameter in the syntax in force: an indented "name value" line with keywordSyntax,
// otherwise the name, the value and a closing comma. The answer is true even for a type that
// write_value has no layout for.
bool orvScene_api_file::set_param(const char* name, orvParamType type, const void* value) {
  value = resolved(type, value);
  if (keywordSyntax) {
    print_indented("%s ", name);
    write_value(type, value);
    print_raw("\n");
  } else {
    write_name(name);
    print_raw(" ");
    write_value(type, value);
    print_raw(",\n");
  }
  return true;
}

// Takes the handle itself, not its address as set_param does for PT_SHADER_REF, and leaves indent
// as it is.
bool orvScene_api_file::shader_param(const char* name, orvScene_buffer* shader) {
  write_name(name);
  print_raw(" ! ");
  write_buffer(shader);
  print_indented(",\n");
  return true;
}

// Opens a streamed array; array_element then adds the values and end_array closes it. There is one
// element count and one word buffer, so arrays cannot be nested.
bool orvScene_api_file::begin_array(const char* name) {
  arrayElementCount = 0;
  write_name(name);
  print_raw(" [\n");
  // Raised before the indentation is printed, so that the first element already stands at the
  // deeper level; end_array takes the step back.
  indent += indentStep;
  print_indentation();
  // Only the count is reset; the storage stays for the next array.
  arrayWords.count = 0;
  return true;
}

void orvScene_api_file::append_word(uint32_t word) {
  if (arrayWords.count >= arrayWords.capacity) {
    // The count is 32-bit: a word that would take it past that is dropped, never wrapped.
    if (arrayWords.count == INT32_MAX) return;
    // Summed in 64 bits, since near the top the sum exceeds 32 bits, and then capped. A full
    // buffer of 65536 words grows to 196608.
    const int64_t wanted = int64_t{arrayWords.capacity} + arrayWords.count + 65536;
    const int32_t grown = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));
    // Allocated before the old storage is freed, so a throwing new leaves the buffer as it was.
    uint32_t* storage = new uint32_t[static_cast<size_t>(grown)];
    if (arrayWords.count > 0)
      std::memcpy(storage, arrayWords.data,
                  sizeof(uint32_t) * static_cast<size_t>(arrayWords.count));
    delete[] arrayWords.data;
    arrayWords.data = storage;
    arrayWords.capacity = grown;
  }
  arrayWords.data[arrayWords.count++] = word;
}

// With binaryArrays, floats, float triples and ints are only collected here, and end_array writes
// them as one block. Other types, PT_DOUBLE among them, go out as text at once, because the
// collected words are 32 bits wide.
void orvScene_api_file::array_element(orvParamType type, const void* value) {
  const char letter =
      type == PT_FLOAT3 || type == PT_FLOAT || type == PT_INT ? blockLetter(type) : 0;
  if (binaryArrays && letter) {
    // One letter describes the whole block, so the elements of one array must share a type.
    arrayBinaryLetter = letter;
    uint32_t words[3];
    const size_t n = numbersPerElement(type);
    // Copies the bit patterns, so floats travel unchanged through the integer buffer.
    std::memcpy(words, value, sizeof(uint32_t) * n);
    for (size_t i = 0; i < n; ++i) append_word(words[i]);
    return;
  }
  value = resolved(type, value);
  const int32_t n = arrayElementCount;
  if (n > 0) {
    // Separators are written before an element, since the last one is not known in advance.
    // Triples stand two to a line, other types six: the third triple, with n at 2, starts a new
    // line.
    const bool lineBreak = type == PT_FLOAT3 ? n % 2 == 0 : n % 6 == 0;
    if (lineBreak) {
      print_raw(",\n");
      print_indentation();
    } else {
      print_raw(", ");
    }
  }
  write_value(type, value);
  ++arrayElementCount;
}

void orvScene_api_file::end_array() {
  // A count of 0 means that the elements, if there were any, are already out as text, and no block
  // is written.
  if (binaryArrays && arrayWords.count > 0 &&
      (arrayBinaryLetter == 'c' || arrayBinaryLetter == 'f' || arrayBinaryLetter == 'i')) {
    // Ten PT_FLOAT3 elements were collected as 30 words: count 30, 120 bytes.
    write_binary_block(arrayBinaryLetter, static_cast<uint32_t>(arrayWords.count), arrayWords.data,
                       sizeof(uint32_t) * static_cast<size_t>(arrayWords.count));
  }
  arrayWords.count = 0;
  print_raw(" ],\n");
  indent -= indentStep;
}
