// orvScene_api_file, blocks and statements of the scene grammar.
#include "scene/orvScene_api_file.h"

// ---- statements -------------------------------------------------------------------------------

void orvScene_api_file::transform(const double* m, bool set) {
  // The sixteen elements are read in storage order, narrowed to float and promoted back to double
  // by the variadic call. With %g each keeps six significant digits, so 0.1234567 is written as
  // 0.123457.
  float f[16];
  for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(m[i]);
  print_indented("%stransform %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g\n", set ? "set " : "",
                 f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12],
                 f[13], f[14], f[15]);
}

// The pointers are dereferenced before the printer tests for a null stream, so all three must be
// valid even when nothing is written. The same holds for rotate and translate.
void orvScene_api_file::scale(const double* x, const double* y, const double* z) {
  print_indented("scale %g %g %g\n", *x, *y, *z);
}

void orvScene_api_file::rotate(const double* x, const double* y, const double* z) {
  print_indented("rotate %g %g %g\n", *x, *y, *z);
}

void orvScene_api_file::translate(const double* x, const double* y, const double* z) {
  print_indented("translate %g %g %g\n", *x, *y, *z);
}

// The head carries a number instead of a quoted name, so the block is opened and closed by hand,
// with the same one-step change of indentation that open_block and close_block make.
void orvScene_api_file::motion(const double* m, float time) {
  print_indented("motion %g {\n", static_cast<double>(time));
  indent += indentStep;
  print_indented("transform ");
  write_value(PT_MATRIX, m);
  print_indented("\n");
  indent -= indentStep;
  print_indented("}\n");
}

void orvScene_api_file::global_photons(int count) { print_indented("global photons %d\n", count); }
void orvScene_api_file::caustic_photons(int count) {
  print_indented("caustic photons %d\n", count);
}
void orvScene_api_file::volume_photons(int count) { print_indented("volume photons %d\n", count); }

bool orvScene_api_file::write_instance(const char* name) {
  print_indented("instance ");
  // write_inline_name sets the indentation to zero for the duration of the call. Plain write_name
  // would pad a quoted name again, so at indentation 4 four more blanks would stand between
  // keyword and name.
  write_inline_name(name);
  print_raw("\n");
  return true;
}

bool orvScene_api_file::use_material(const char* name) {
  print_indented("material ");
  write_inline_name(name);
  print_raw("\n");
  return true;
}

void orvScene_api_file::material_shader(int kind, orvScene_buffer* shader) {
  // Without a shader not even the keyword is written, so no statement is left without its value.
  if (!shader) return;
  switch (kind) {
    case SHADER_SURFACE:
      print_indented("surface ");
      break;
    case SHADER_SHADOW:
      print_indented("shadow ");
      break;
    case SHADER_VOLUME:
      print_indented("volume ");
      break;
    case SHADER_REFLECTION_MAP:
      print_indented("reflection map ");
      break;
    case SHADER_INIT:
      print_indented("init ");
      break;
    // An unlisted kind, 5 for example, is still written as a surface shader, with a scene comment
    // on the line before it.
    default:
      print_indented("// assuming surface shader\n");
      print_indented("surface ");
      break;
  }
  // An anonymous shader is captured from indentation 0 and ends in "}" without a line feed, hence
  // the line feed printed afterwards. write_buffer indents text again for its new place: a
  // parameter captured at column 2 lands at column 4 inside a material at indentation 2. A buffer
  // marked binary is copied unchanged.
  write_buffer(shader);
  print_indented("\n");
}

void orvScene_api_file::write_progress(const char* text, float value) {
  print_indented("progress ");
  write_inline_name(text);
  print_raw(" %f\n\n", static_cast<double>(value));
}

void orvScene_api_file::write_icon(const unsigned char* data, int length) {
  print_indented("icon ");
  // The bytes 0x0A 0xFF become bX0aff. A length of 0 leaves the bare prefix bX, and a negative
  // length writes no value at all, only the keyword and the line feed.
  write_blob(data, length);
  print_indented("\n");
}

void orvScene_api_file::binary_param(const char* name, const unsigned char* data, int length) {
  // The parameter name is written bare and without a comma, whatever keywordSyntax says.
  print_indented("%s ", name);
  write_blob(data, length);
  print_indented("\n");
}

void orvScene_api_file::set_id(uint32_t id) { print_indented("id %u\n", id); }

void orvScene_api_file::set_flags(uint32_t flags) {
  // Inside an object the call writes nothing; there end_object derives its lines from objectFlags,
  // which set_object_flags changes.
  if (section == SECTION_OBJECT) return;
  print_indented("flags %u\n", flags);
}

// ---- blocks that keep the syntax of the enclosing block ---------------------------------------

bool orvScene_api_file::begin_light(const char* name) {
  // print_raw keeps the separating line empty; the indenting printer would put blanks before the
  // line feed.
  print_raw("\n");
  open_block("light ", name);
  return true;
}

bool orvScene_api_file::modify_light(const char* name) {
  open_block("#modify light ", name);
  return true;
}

bool orvScene_api_file::begin_material(const char* name, bool noDefine) {
  if (!noDefine) print_indented("\n#define ");
  open_block("material ", name);
  return true;
}

bool orvScene_api_file::modify_material(const char* name) {
  open_block("#modify material ", name);
  return true;
}

bool orvScene_api_file::begin_load(const char* module) {
  open_block("load ", module);
  return true;
}

// These ends only close the brace, because the matching begins push no syntax; a pop here would
// take the entry of an enclosing block.
void orvScene_api_file::end_frame() { close_block(); }
void orvScene_api_file::end_matrix() { close_block(); }
void orvScene_api_file::end_light() { close_block(); }
void orvScene_api_file::end_material() { close_block(); }
void orvScene_api_file::end_load() { close_block(); }

// ---- blocks that push their own syntax --------------------------------------------------------

bool orvScene_api_file::begin_group(const char* name, bool noDefine) {
  print_raw("\n");
  if (!noDefine) print_indented("#define ");
  open_block("group ", name);
  // Parameters inside the group use bare names. The previous setting waits on the stack until
  // end_group, so blocks of differing syntax can nest.
  push_syntax(true);
  return true;
}

void orvScene_api_file::end_group() {
  close_block();
  pop_syntax();
}

void orvScene_api_file::end_accel() {
  close_block();
  pop_syntax();
}

bool orvScene_api_file::begin_object(const char* name, bool noDefine) {
  print_raw("\n");
  open_block(noDefine ? "object " : "#define object ", name);
  push_syntax(true);
  section = SECTION_OBJECT;
  // The default 0xF00 has the four trace and store bits set and the invisible bit clear, so an
  // object whose flags are never changed gets no flag lines from end_object.
  objectFlags = OBJECT_FLAGS_DEFAULT;
  return true;
}

bool orvScene_api_file::modify_object(const char* name) {
  open_block("#modify object ", name);
  section = SECTION_OBJECT;
  push_syntax(true);
  return true;
}

void orvScene_api_file::end_object() {
  // The flag lines must precede close_block to stand inside the braces. Clearing 0x200 in the
  // default leaves 0xD00, which yields just "caustics store off".
  if (!(objectFlags & OBJECT_CAUSTICS_STORE)) print_indented("caustics store off\n");
  if (!(objectFlags & OBJECT_CAUSTICS_TRACE)) print_indented("caustics trace off\n");
  if (!(objectFlags & OBJECT_AMBIENT_STORE)) print_indented("ambient store off\n");
  if (!(objectFlags & OBJECT_AMBIENT_TRACE)) print_indented("ambient trace off\n");
  if (objectFlags & OBJECT_INVISIBLE) print_indented("invisible on\n");
  pop_syntax();
  section = SECTION_NONE;
  close_block();
}

bool orvScene_api_file::begin_geometry(const char* type) {
  // Within define_geometry the block is already open, so nothing is written or pushed, and a
  // single end_geometry closes both calls.
  if (inGeometryDefinition) return true;
  open_block("geometry ", type);
  push_syntax(false);
  return true;
}

bool orvScene_api_file::define_geometry(const char* name, const char* type) {
  print_indented("#define geometry ");
  write_inline_name(name);
  print_raw(" ");
  write_inline_name(type);
  print_raw(" {\n");
  indent += indentStep;
  push_syntax(false);
  inGeometryDefinition = true;
  return true;
}

void orvScene_api_file::end_geometry() {
  close_block();
  inGeometryDefinition = false;
  pop_syntax();
}

bool orvScene_api_file::begin_accel(const char* name) {
  open_block("\naccel ", name);
  push_syntax(false);
  return true;
}

bool orvScene_api_file::begin_animation(const char* type, const char* name) {
  print_indented("animation ");
  write_inline_name(type);
  print_indented(" ");  // the indenting printer: the indentation stands between the two names
  write_inline_name(name);
  print_raw(" {\n");
  indent += indentStep;
  push_syntax(false);
  return true;
}

bool orvScene_api_file::end_animation() {
  close_block();
  pop_syntax();
  return false;
}

// ---- sections and output: they set the syntax flag directly ----------------------------------

// A section opens only when none is open (an object counts as one); it writes to the stream even
// while a shader is being captured, with bare-name parameter lines.
bool orvScene_api_file::open_section(int32_t which) {
  // A refusal comes before any change of state. Its caller must then skip the matching end:
  // end_camera after a camera refused inside options would reset the section, and end_options
  // would no longer write its brace.
  if (section != SECTION_NONE) return false;
  capture = false;
  keywordSyntax = true;
  section = which;
  return true;
}

bool orvScene_api_file::begin_options() {
  if (!open_section(SECTION_OPTIONS)) return false;
  print_indented("\noptions {\n");
  indent += indentStep;
  return true;
}

bool orvScene_api_file::begin_camera(const char* name) {
  if (!open_section(SECTION_CAMERA)) return false;
  // A null name needs its own branch because open_block passes the name on to write_name, which
  // reads it.
  if (name) {
    open_block("\ncamera ", name);
  } else {
    print_indented("\ncamera {\n");
    indent += indentStep;
  }
  return true;
}

bool orvScene_api_file::begin_image() {
  if (!open_section(SECTION_IMAGE)) return false;
  print_indented("\nimage {\n");
  indent += indentStep;
  return true;
}

// A section's end closes its brace only when that section is the one open; it always resets the
// syntax flag and the section.
void orvScene_api_file::end_section(int32_t own) {
  if (section == own) close_block();
  keywordSyntax = false;
  section = SECTION_NONE;
}

void orvScene_api_file::end_options() { end_section(SECTION_OPTIONS); }
void orvScene_api_file::end_camera() { end_section(SECTION_CAMERA); }
void orvScene_api_file::end_image() { end_section(SECTION_IMAGE); }

bool orvScene_api_file::modify_camera(const char* name) {
  print_indented("#modify ");
  return begin_camera(name);  // a virtual call: an override of begin_camera is reached
}

bool orvScene_api_file::begin_output(const char* a, const char* b, const char* c) {
  // The flag is set directly, not pushed, so outputs cannot nest. end_output sets it to true, the
  // value open_section gives the surrounding section.
  keywordSyntax = false;
  print_indented("output ");
  write_inline_name(a);
  print_raw(" ");
  write_inline_name(b);
  print_raw(" ");
  write_inline_name(c);
  print_raw(" {\n");
  indent += indentStep;
  return true;
}

void orvScene_api_file::end_output() {
  keywordSyntax = true;
  close_block();
}
