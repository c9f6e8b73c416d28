// orvScene_api_file: the text scene-file writer. Implements orvScene_api by writing the renderer's
// text scene format, with optional binary blocks for the large numeric arrays, to a C stream that
// it owns and closes when it is destroyed.
//
// While a writer exists the numeric locale (LC_NUMERIC) is "C" process-wide, so every number has a
// point as its decimal separator; the destruction sets back the locale that was in force before.
#ifndef ORVSCENE_API_FILE_H
#define ORVSCENE_API_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "scene/orvScene_api.h"
#include "scene/orvScene_buffer.h"
#include "scene/orvStack.h"

class orvScene_api_file : public orvScene_api {
 public:
  enum : int32_t {
    SECTION_NONE = 0,
    SECTION_OPTIONS = 1,
    SECTION_CAMERA = 2,
    SECTION_IMAGE = 3,
    SECTION_OBJECT = 4
  };
  // Bits of the object flag word that end_object turns into lines.
  enum : uint32_t {
    OBJECT_CAUSTICS_TRACE = 0x100,
    OBJECT_CAUSTICS_STORE = 0x200,
    OBJECT_AMBIENT_TRACE = 0x400,
    OBJECT_AMBIENT_STORE = 0x800,
    OBJECT_INVISIBLE = 0x4000,
    OBJECT_FLAGS_DEFAULT = 0xF00
  };
  // Shader kinds of material_shader.
  enum : int {
    SHADER_SURFACE = 0,
    SHADER_SHADOW = 1,
    SHADER_VOLUME = 2,
    SHADER_REFLECTION_MAP = 3,
    SHADER_INIT = 8
  };
  static constexpr size_t scratchSize = 1u << 20;  // a formatted text fills at most 1,048,575
  static constexpr size_t printTextSize = 4096;    // print_text keeps at most 4095 characters
  static constexpr int32_t indentStep = 2;

  // stream: opened for writing (binary mode, so that line feeds and blocks reach the file byte for
  // byte), owned by the writer from now on; or null, and then nothing is written at all.
  orvScene_api_file(FILE* stream, bool binaryArrays);
  ~orvScene_api_file() override;
  orvScene_api_file(const orvScene_api_file&) = delete;
  orvScene_api_file& operator=(const orvScene_api_file&) = delete;

  void reserved_1() override;
  bool render() override;
  bool connect(const char* host, int port, int further) override;
  bool end_live() override;
  bool reserved_5() override;
  void transform(const double* matrix, bool set) override;
  void scale(const double* x, const double* y, const double* z) override;
  void rotate(const double* x, const double* y, const double* z) override;
  void translate(const double* x, const double* y, const double* z) override;
  void motion(const double* matrix, float time) override;
  bool begin_group(const char* name, bool noDefine) override;
  void end_group() override;
  bool begin_frame(int frame) override;
  void end_frame() override;
  bool begin_matrix(const char* name) override;
  void end_matrix() override;
  intptr_t reserved_17(intptr_t value) override;
  bool begin_options() override;
  void end_options() override;
  bool begin_camera(const char* name) override;
  void end_camera() override;
  bool modify_camera(const char* name) override;
  bool begin_image() override;
  void end_image() override;
  bool begin_output(const char* a, const char* b, const char* c) override;
  void end_output() override;
  bool begin_object(const char* name, bool noDefine) override;
  void end_object() override;
  void set_object_flags(uint32_t mask, bool on) override;
  intptr_t reserved_30(intptr_t value) override;
  bool modify_object(const char* name) override;
  void reserved_32() override;
  bool begin_light(const char* name) override;
  bool modify_light(const char* name) override;
  void end_light() override;
  void global_photons(int count) override;
  void caustic_photons(int count) override;
  void volume_photons(int count) override;
  bool define_geometry(const char* name, const char* type) override;
  bool begin_geometry(const char* type) override;
  void end_geometry() override;
  int32_t reserved_42() override;
  bool begin_accel(const char* name) override;
  void end_accel() override;
  bool reserved_45() override;
  void reserved_46() override;
  bool write_instance(const char* name) override;
  bool begin_animation(const char* type, const char* name) override;
  bool end_animation() override;
  bool begin_material(const char* name, bool noDefine) override;
  bool use_material(const char* name) override;
  void end_material() override;
  void material_shader(int kind, orvScene_buffer* shader) override;
  bool modify_material(const char* name) override;
  bool begin_shader(const char* name, const char* type) override;
  void end_shader(bool flag) override;
  bool reserved_57() override;
  orvScene_buffer* shader_buffer() override;
  void push_buffer() override;
  void pop_buffer() override;
  bool begin_load(const char* module) override;
  void end_load() override;
  void write_attribute(const char* key, const char* value) override;
  void print_text(const char* format, ...) override ORVSCENE_PRINTF(2, 3);
  bool set_mode(uint32_t flags) override;
  void reserved_66() override;
  void write_progress(const char* text, float value) override;
  void write_icon(const unsigned char* data, int length) override;
  void binary_param(const char* name, const unsigned char* data, int length) override;
  void set_id(uint32_t id) override;
  void set_flags(uint32_t flags) override;
  bool set_param(const char* name, orvParamType type, const void* value) override;
  bool shader_param(const char* name, orvScene_buffer* shader) override;
  void array_element(orvParamType type, const void* value) override;
  int reserved_75() override;
  bool begin_array(const char* name) override;
  void end_array() override;
  int reserved_78() override;

 protected:
  // The 32-bit words that array_element collects for a streamed binary block.
  struct WordBuffer {
    uint32_t* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
  };

  // Printers: every byte of scene text passes through them. None does anything while stream is
  // null; while capture is on they append to currentBuffer instead of writing to the stream.
  void print_indented(const char* format, ...) ORVSCENE_PRINTF(2, 3);
  void print_raw(const char* format, ...) ORVSCENE_PRINTF(2, 3);
  void print_indentation();  // print_indented with an empty format: the indentation alone
  void write_bytes(const void* bytes, ptrdiff_t count);
  void write_name(const char* name);
  void write_inline_name(const char* name);
  void write_blob(const void* bytes, ptrdiff_t count);
  static void append_to_buffer(orvScene_buffer* buffer, const char* bytes, ptrdiff_t count);
  void write_buffer(const orvScene_buffer* buffer);
  void open_block(const char* keyword, const char* name);
  void close_block();  // back one indentation step, then the closing brace
  void push_syntax(bool value);
  void pop_syntax();

  void write_value(orvParamType type, const void* value);
  void write_array_value(orvParamType type, const orvParamArray& array);
  void write_binary_block(char letter, uint32_t count, const void* data, size_t bytes);
  void append_word(uint32_t word);

  orvStack<int32_t> indentStack;
  std::unique_ptr<orvStack<orvScene_buffer*>> allBuffers;  // bottom entry: null
  std::unique_ptr<orvStack<orvScene_buffer*>> bufferStack;
  orvStack<unsigned char> captureStack;
  orvStack<unsigned char> syntaxStack;
  bool capture;
  orvScene_buffer* currentBuffer;
  FILE* stream;
  uint32_t objectFlags;
  int32_t indent;
  int32_t arrayElementCount;
  bool keywordSyntax;  // true: bare-name parameter lines; false: quoted-name lines with a comma
  int32_t section;
  bool binaryArrays;
  bool inGeometryDefinition;
  char arrayBinaryLetter;
  WordBuffer arrayWords;
  std::unique_ptr<char[]> formatScratch;
  std::unique_ptr<char[]> indentScratch;
  char* savedNumericLocale;

 private:
  void emit_indented(const char* text, size_t length);
  void emit_text(const char* text, size_t length);
  void write_hex(const char* prefix, const unsigned char* bytes, size_t count);
  bool open_section(int32_t which);
  void end_section(int32_t own);
};

#endif
