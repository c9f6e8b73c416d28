// Blocks and statements of the scene grammar: heads and ends, syntax per block, object flag
// lines, sections and their refusals, geometry definitions, animation heads, material shaders.
#include <string>

#include "tests/scene/scene_test_support.h"

namespace {

// Runs the writer through tables of cases, each giving a starting state, some calls and the exact
// bytes that must reach the stream. The three tables share one parameterized test, which builds a
// fresh writer for each row, so no state passes between rows. Within a row the calls depend on
// shared writer state: the indentation, the name syntax, the open section, the object flags and
// the shader capture. Two separate tests at the end check the virtual call behind modify_camera
// and the name syntax across nested blocks.
const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Shows which name syntax is in force: value 1 for "n" comes out as the bare line n 1 under
// keyword syntax and as "n" 1, with quotes and a comma otherwise. The address passed is that of
// the parameter, so it is valid only during the call.
void intParam(orvScene_api& w, const char* name, int value) { w.set_param(name, PT_INT, &value); }

// Captures a small shader and returns its buffer for a later material_shader call. The buffer is
// fetched while the shader is still open and stays usable after end_shader. The three colour
// values are exact in binary, so they print without rounding.
orvScene_buffer* diffuseShader(orvScene_api& w) {
  w.begin_shader(nullptr, "orv_diffuse");
  const float rgb[3] = {1.0f, 0.5f, 0.25f};
  w.set_param("diffuse", PT_FLOAT3, rgb);
  orvScene_buffer* b = w.shader_buffer();
  w.end_shader(true);
  return b;
}

// material_shader of the given kind with the diffuse shader, at indentation 2.
WriterCase shaderKind(const char* name, int kind, const std::string& heads) {
  // The lambda copies kind because the row runs long after this function has returned. The row's
  // last two values turn binary arrays off and set the indentation to 2. The shader is captured at
  // that indentation, so its text brings two spaces of its own after the head, as in "surface"
  // followed by three spaces.
  return WriterCase{name,
                    [kind](WriterProbe& w) {
                      orvScene_buffer* b = diffuseShader(w);
                      // Kinds 0, 1, 2, 3 and 8 have their own head words in the rows below. The
                      // other two kinds tried, 5 and -1, fall back to a surface head after a
                      // comment line that says so.
                      w.material_shader(kind, b);
                    },
                    heads + "  \"orv_diffuse\" {\n    \"diffuse\" 1 0.5 0.25,\n  }  \n", false, 2};
}

// One fixture serves all three tables, so a new row needs only a WriterCase and no test body. Row
// names become part of the test names, so they must be unique within their table and hold only
// letters, digits and underscores.
class BlockCases : public testing::TestWithParam<WriterCase> {};
TEST_P(BlockCases, WritesExactly) { runWriterCase(GetParam()); }

// Single statements that open no lasting block. Most rows start at indentation 2 to show where the
// writer puts its leading spaces and where it adds some before the newline, as after the icon
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Statements, BlockCases,
    testing::Values(
        WriterCase{"SetTransformIdentity", [](WriterProbe& w) { w.transform(identity, true); },
                   "set transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"},
        WriterCase{"TransformNarrowsToFloat",
                   [](WriterProbe& w) {
                     // The value 12.3456789 must come out as 12.3457, which is six significant
                     // digits. Passing false leaves out the word "set" that the identity row gets
                     // with true.
                     const double m[16] = {0.1, 0, 0, 0, 0,          1, 0, 0,
                                           0,   0, 1, 0, 12.3456789, 0, 0, 1};
                     w.transform(m, false);
                   },
                   "  transform 0.1 0 0 0 0 1 0 0 0 0 1 0 12.3457 0 0 1\n", false, 2},
        WriterCase{"ScaleRotateTranslate",
                   [](WriterProbe& w) {
                     // The tiny z value checks that exponent form, 1e-09, is accepted output, and
                     // y that a whole number prints without a decimal point.
                     const double x = 1.5, y = -2, z = 1e-9;
                     w.scale(&x, &y, &z);
                     w.rotate(&x, &y, &z);
                     w.translate(&x, &y, &z);
                   },
                   "  scale 1.5 -2 1e-09\n  rotate 1.5 -2 1e-09\n  translate 1.5 -2 1e-09\n", false,
                   2},
        WriterCase{"Motion", [](WriterProbe& w) { w.motion(identity, 0.5f); },
                   "motion 0.5 {\n  transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1  \n}\n"},
        WriterCase{"Photons",
                   [](WriterProbe& w) {
                     // Negative and zero counts are written as they are; neither one drops the
                     // line.
                     w.global_photons(100);
                     w.caustic_photons(-1);
                     w.volume_photons(0);
                   },
                   "  global photons 100\n  caustic photons -1\n  volume photons 0\n", false, 2},
        WriterCase{"InstanceAndUseMaterial",
                   [](WriterProbe& w) {
                     EXPECT_TRUE(w.write_instance("i"));
                     // The newline in the name cannot stand in a quoted string, so the whole name
                     // goes out as hex after xX: m is 6d and the newline is 0a.
                     EXPECT_TRUE(w.use_material("m\n"));
                   },
                   "  instance \"i\"\n  material xX6d0a\n", false, 2},
        WriterCase{"Progress", [](WriterProbe& w) { w.write_progress("p", 0.5f); },
                   "  progress \"p\" 0.500000\n\n", false, 2},
        WriterCase{"Icon",
                   [](WriterProbe& w) {
                     // Each byte takes two lower-case digits, so 1 becomes 01 and 0xAB becomes ab.
                     const unsigned char d[] = {1, 0xAB};
                     w.write_icon(d, 2);
                   },
                   "  icon bX01ab  \n", false, 2},
        WriterCase{"BinaryParamNameUnchanged",
                   [](WriterProbe& w) {
                     // Unlike block names, this name is neither quoted nor turned into hex, even
                     // with a quote mark and a byte above 127 in it. Only the data goes out as
                     // hex.
                     const unsigned char d[] = {0xFF};
                     w.binary_param("b\"\xE9", d, 1);
                   },
                   "  b\"\xE9 bXff  \n", false, 2},
        WriterCase{"BinaryParamEmpty", [](WriterProbe& w) { w.binary_param("b", nullptr, 0); },
                   "b bX\n"},
        WriterCase{"Id", [](WriterProbe& w) { w.set_id(4294967295u); }, "id 4294967295\n"},
        WriterCase{"Flags", [](WriterProbe& w) { w.set_flags(32768); }, "  flags 32768\n", false,
                   2},
        shaderKind("MaterialShaderSurface", 0, "  surface "),
        shaderKind("MaterialShaderShadow", 1, "  shadow "),
        shaderKind("MaterialShaderVolume", 2, "  volume "),
        shaderKind("MaterialShaderReflectionMap", 3, "  reflection map "),
        shaderKind("MaterialShaderInit", 8, "  init "),
        shaderKind("MaterialShaderOtherKind", 5, "  // assuming surface shader\n  surface "),
        shaderKind("MaterialShaderNegativeKind", -1, "  // assuming surface shader\n  surface "),
        WriterCase{"MaterialShaderNull", [](WriterProbe& w) { w.material_shader(0, nullptr); }, "",
                   false, 2},
        WriterCase{"MaterialShaderBinary",
                   [](WriterProbe& w) {
                     // A shader type that is not plain text takes the hex form too. Here the
                     // captured text has no indentation of its own, so one space follows "surface"
                     // and the closing brace stands at the line start, unlike in the quoted rows.
                     w.begin_shader(nullptr, "\xE9");
                     orvScene_buffer* b = w.shader_buffer();
                     w.end_shader(true);
                     w.material_shader(0, b);
                   },
                   "  surface xXe9 {\n}  \n", false, 2}),
    caseName);

// Named blocks with their heads, ends and effect on the name syntax. Heads differ in small ways
// that these rows fix byte for byte, such as a blank line before the head or a second run of
// spaces after #define.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockCases,
    testing::Values(
        WriterCase{"Group",
                   [](WriterProbe& w) {
                     EXPECT_TRUE(w.begin_group("bracket", true));
                     w.end_group();
                   },
                   "\ngroup \"bracket\" {\n}\n"},
        WriterCase{"GroupDefinitionAtIndentation",
                   [](WriterProbe& w) {
                     // Passing false makes the group a definition. The indentation is written both
                     // before #define and again after it, which gives three spaces between the two
                     // words at indentation 2.
                     w.begin_group("g", false);
                     w.end_group();
                   },
                   "\n  #define   group \"g\" {\n  }\n", false, 2},
        WriterCase{"GroupHasBareNameLines",
                   [](WriterProbe& w) {
                     // A group switches to bare names, and its end brings back the quoted form the
                     // writer started with, so the same call prints differently before and after
                     // end_group.
                     w.begin_group("g", true);
                     intParam(w, "n", 1);
                     w.end_group();
                     intParam(w, "n", 2);
                   },
                   "\ngroup \"g\" {\n  n 1\n}\n\"n\" 2,\n"},
        WriterCase{"GroupHexName",
                   [](WriterProbe& w) {
                     // The two bytes of this UTF-8 letter are each written as hex, giving c3a9.
                     w.begin_group("\xC3\xA9", true);
                     w.end_group();
                   },
                   "\ngroup xXc3a9 {\n}\n"},
        WriterCase{"ObjectAtIndentationTwo",
                   [](WriterProbe& w) {
                     EXPECT_TRUE(w.begin_object("bracket", true));
                     w.end_object();
                   },
                   "\n  object \"bracket\" {\n  }\n", false, 2},
        WriterCase{"ObjectDefinition",
                   [](WriterProbe& w) {
                     // An object definition has a single space after #define, where a group
                     // repeats the indentation.
                     w.begin_object("o", false);
                     w.end_object();
                   },
                   "\n  #define object \"o\" {\n  }\n", false, 2},
        WriterCase{"ObjectFlagLines",
                   [](WriterProbe& w) {
                     w.begin_object("o", true);
                     // Flag calls write nothing by themselves; end_object writes the lines just
                     // before the brace. Clearing 0x100 gives the caustics trace line, and setting
                     // 0x4000 gives the invisible line.
                     w.set_object_flags(0x100, false);
                     w.set_object_flags(0x4000, true);
                     w.end_object();
                   },
                   "\nobject \"o\" {\n  caustics trace off\n  invisible on\n}\n"},
        WriterCase{
            "ObjectFlagLinesInOrder",
            [](WriterProbe& w) {
              w.begin_object("o", true);
              // Clears every bit and then sets two, so the lines show the final state at
              // end_object. 0x4000 was cleared and set again and still gives one line, while
              // 0x1000 gives none.
              w.set_object_flags(0xFFFFFFFF, false);
              w.set_object_flags(0x4000 | 0x1000, true);
              w.end_object();
            },
            "\nobject \"o\" {\n  caustics store off\n  caustics trace off\n  ambient store off\n"
            "  ambient trace off\n  invisible on\n}\n"},
        WriterCase{"BeginObjectResetsFlags",
                   [](WriterProbe& w) {
                     // These bits are cleared before the object begins. begin_object restores the
                     // starting flags, so no "off" line appears.
                     w.set_object_flags(0xF00, false);
                     w.begin_object("o", true);
                     w.end_object();
                   },
                   "\nobject \"o\" {\n}\n"},
        WriterCase{"FlagsBeforeTheFirstObject",
                   [](WriterProbe& w) {
                     // No begin_object runs here, so the cleared bit reaches modify_object, which
                     // does not reset the flags. The single line also shows that a new writer's
                     // other flags call for no line.
                     w.set_object_flags(0x800, false);
                     w.modify_object("o");
                     w.end_object();
                   },
                   "#modify object \"o\" {\n  ambient store off\n}\n"},
        WriterCase{"ModifyObjectKeepsFlags",
                   [](WriterProbe& w) {
                     w.begin_object("o", true);
                     // The cleared bit outlives the first object and is written again at the end
                     // of the modified one, because only begin_object resets it.
                     w.set_object_flags(0x200, false);
                     w.end_object();
                     EXPECT_TRUE(w.modify_object("o"));
                     intParam(w, "n", 1);
                     // Writes nothing, as the object section is open.
                     w.set_flags(3);
                     w.end_object();
                   },
                   "\nobject \"o\" {\n  caustics store off\n}\n#modify object \"o\" {\n  n 1\n"
                   "  caustics store off\n}\n"},
        WriterCase{"FlagsInsideAnObjectWriteNothing",
                   [](WriterProbe& w) {
                     w.begin_object("o", true);
                     w.set_flags(1);
                     // A group does not change the section, so set_flags stays silent inside it
                     // and until the object ends. Only the last call, with 3, gives a line.
                     w.begin_group("inner", true);
                     w.set_flags(2);
                     w.end_group();
                     w.end_object();
                     w.set_flags(3);
                   },
                   "\nobject \"o\" {\n\n  group \"inner\" {\n  }\n}\nflags 3\n"},
        WriterCase{"InnerObjectEndsTheObjectSection",
                   [](WriterProbe& w) {
                     w.begin_object("outer", true);
                     w.begin_object("inner", true);
                     w.end_object();
                     // The section is one value and not a stack. The inner end_object has already
                     // cleared it, so this line is written even though the outer object's block is
                     // still open.
                     w.set_flags(7);
                     w.end_object();
                   },
                   "\nobject \"outer\" {\n\n  object \"inner\" {\n  }\n  flags 7\n}\n"},
        WriterCase{"GeometryHasQuotedNameLines",
                   [](WriterProbe& w) {
                     w.begin_object("o", true);
                     // Geometry parameters use quoted names inside an object that uses bare ones.
                     // end_geometry brings the bare form back, as the second value shows.
                     EXPECT_TRUE(w.begin_geometry("triangles"));
                     intParam(w, "n", 1);
                     w.end_geometry();
                     intParam(w, "n", 2);
                     w.end_object();
                   },
                   "\nobject \"o\" {\n  geometry \"triangles\" {\n    \"n\" 1,\n  }\n  n 2\n}\n"},
        WriterCase{"GeometryDefinitionSwallowsBeginGeometry",
                   [](WriterProbe& w) {
                     EXPECT_TRUE(w.define_geometry("g1", "triangles"));
                     // define_geometry has already opened the block, so this call succeeds but
                     // writes no head and adds no indentation. One end_geometry therefore closes
                     // both, and the indentation returns to 0.
                     EXPECT_TRUE(w.begin_geometry("triangles"));
                     w.end_geometry();
                     EXPECT_EQ(w.indent, 0);
                   },
                   "#define geometry \"g1\" \"triangles\" {\n}\n"},
        WriterCase{"GeometryAfterADefinition",
                   [](WriterProbe& w) {
                     w.define_geometry("g1", "t");
                     w.end_geometry();
                     // The swallowing lasts for one definition only. After its end, begin_geometry
                     // writes a head of its own again.
                     w.begin_geometry("t");
                     w.end_geometry();
                   },
                   "#define geometry \"g1\" \"t\" {\n}\ngeometry \"t\" {\n}\n"},
        WriterCase{
            "AnimationHeadAtIndentationFour",
            [](WriterProbe& w) {
              // The row starts in keyword syntax at indentation 4. The head repeats the four
              // spaces between the two names, and the parameter is quoted despite the starting
              // syntax.
              EXPECT_TRUE(w.begin_animation("fbx_animation", "bracket"));
              intParam(w, "start_time", 0);
              // The end is written in full although the call returns false, so the result does not
              // tell whether the block was closed.
              EXPECT_FALSE(w.end_animation());
            },
            "    animation \"fbx_animation\"     \"bracket\" {\n      \"start_time\" 0,\n    }\n",
            false, 4, true},
        WriterCase{"AnimationRestoresBareNames",
                   [](WriterProbe& w) {
                     w.begin_animation("a", "b");
                     w.end_animation();
                     EXPECT_TRUE(w.keywordSyntax);
                   },
                   "animation \"a\" \"b\" {\n}\n", false, 0, true},
        WriterCase{"Accel",
                   [](WriterProbe& w) {
                     // Accel writes the indentation, a newline and the indentation again before
                     // its head, so the line above holds two spaces and is not empty. It switches
                     // to quoted names inside and restores the starting keyword syntax at its end.
                     EXPECT_TRUE(w.begin_accel("a"));
                     intParam(w, "n", 1);
                     w.end_accel();
                     EXPECT_TRUE(w.keywordSyntax);
                   },
                   "  \n  accel \"a\" {\n    \"n\" 1,\n  }\n", false, 2, true},
        WriterCase{"LightKeepsSyntax",
                   [](WriterProbe& w) {
                     // A light leaves the name syntax alone: the parameter is bare only because
                     // the row starts in keyword syntax.
                     EXPECT_TRUE(w.begin_light("l"));
                     intParam(w, "n", 1);
                     w.end_light();
                     // The modify form has no blank line before it, and the same end_light closes
                     // it.
                     EXPECT_TRUE(w.modify_light("l"));
                     w.end_light();
                   },
                   "\n  light \"l\" {\n    n 1\n  }\n  #modify light \"l\" {\n  }\n", false, 2,
                   true},
        WriterCase{"Material",
                   [](WriterProbe& w) {
                     // The parameter is quoted because the writer starts that way. An ordinary
                     // material head has no blank line before it, unlike the definition in the
                     // next row.
                     EXPECT_TRUE(w.begin_material("m", true));
                     intParam(w, "n", 1);
                     w.end_material();
                   },
                   "  material \"m\" {\n    \"n\" 1,\n  }\n", false, 2},
        WriterCase{"MaterialDefinition",
                   [](WriterProbe& w) {
                     w.begin_material("m", false);
                     w.end_material();
                     EXPECT_TRUE(w.modify_material("m"));
                     w.end_material();
                   },
                   "  \n  #define   material \"m\" {\n  }\n  #modify material \"m\" {\n  }\n",
                   false, 2},
        WriterCase{"Load",
                   [](WriterProbe& w) {
                     EXPECT_TRUE(w.begin_load("orvrtopt.so"));
                     // The boolean is read from an int, and 1 is written as the word on.
                     const int on = 1;
                     w.set_param("import_mode", PT_BOOL, &on);
                     w.end_load();
                   },
                   "load \"orvrtopt.so\" {\n  \"import_mode\" on,\n}\n"},
        WriterCase{"Output",
                   [](WriterProbe& w) {
                     EXPECT_TRUE(w.begin_output("a", "b", "c"));
                     intParam(w, "n", 1);
                     w.end_output();
                     // The writer started with quoted names, yet this line is bare: end_output
                     // sets keyword syntax and does not restore what was there before.
                     intParam(w, "n", 2);
                   },
                   "  output \"a\" \"b\" \"c\" {\n    \"n\" 1,\n  }\n  n 2\n", false, 2},
        WriterCase{"UnbalancedEndGoesBelowZero",
                   [](WriterProbe& w) {
                     // With no block open, this end still writes its brace and takes the
                     // indentation from 0 to -2. A negative indentation prints no spaces, and
                     // begin_load brings it back only to 0, so y stands at the line start although
                     // it is inside the block.
                     w.end_material();
                     w.print_indented("x\n");
                     w.begin_load("l");
                     w.print_indented("y\n");
                   },
                   "}\nx\nload \"l\" {\ny\n"}),
    caseName);

// Blocks that claim the writer's single section: options, image and camera. A begin is refused
// while a section is open, and a refused begin writes nothing of its own.
INSTANTIATE_TEST_SUITE_P(
    Sections, BlockCases,
    testing::Values(WriterCase{"Options",
                               [](WriterProbe& w) {
                                 EXPECT_TRUE(w.begin_options());
                                 intParam(w, "n", 1);
                                 w.end_options();
                                 // Options use bare names inside, and their end switches to quoted
                                 // names.
                                 intParam(w, "n", 2);
                               },
                               "\noptions {\n  n 1\n}\n\"n\" 2,\n"},
                    WriterCase{"Image",
                               [](WriterProbe& w) {
                                 // At indentation 2 the head comes after a line of two spaces, as
                                 // with accel; at indentation 0 that line is simply empty.
                                 EXPECT_TRUE(w.begin_image());
                                 w.end_image();
                               },
                               "  \n  image {\n  }\n", false, 2},
                    WriterCase{"UnnamedCamera",
                               [](WriterProbe& w) {
                                 // A null name leaves the name out of the head, without empty
                                 // quotes.
                                 EXPECT_TRUE(w.begin_camera(nullptr));
                                 w.end_camera();
                               },
                               "\ncamera {\n}\n"},
                    WriterCase{"NamedCameraAtIndentation",
                               [](WriterProbe& w) {
                                 EXPECT_TRUE(w.begin_camera("c"));
                                 intParam(w, "n", 1);
                                 w.end_camera();
                               },
                               "  \n  camera \"c\" {\n    n 1\n  }\n", false, 2},
                    WriterCase{"SectionEndSetsQuotedNamesWhateverBefore",
                               [](WriterProbe& w) {
                                 w.begin_camera(nullptr);
                                 w.end_camera();
                                 // The row starts in keyword syntax, yet this line is quoted.
                                 // Ending a section always sets the quoted form, where a group or
                                 // a geometry would restore the earlier one.
                                 intParam(w, "n", 1);
                               },
                               "\ncamera {\n}\n\"n\" 1,\n", false, 0, true},
                    WriterCase{"CameraRefusedInsideAnObject",
                               [](WriterProbe& w) {
                                 w.begin_object("o", true);
                                 EXPECT_FALSE(w.begin_camera("c"));
                                 EXPECT_EQ(w.section, orvScene_api_file::SECTION_OBJECT);
                                 // The camera was refused, so its end writes no brace. It still
                                 // clears the section, which belonged to the object, and that is
                                 // why the flags line below is written inside the object.
                                 w.end_camera();
                                 EXPECT_EQ(w.section, orvScene_api_file::SECTION_NONE);
                                 w.set_flags(5);
                                 w.end_object();
                               },
                               "\nobject \"o\" {\n  flags 5\n}\n"},
                    WriterCase{"CameraRefusedWhileOptionsOpen",
                               [](WriterProbe& w) {
                                 w.begin_options();
                                 EXPECT_FALSE(w.begin_camera(nullptr));
                                 // The refusal does not depend on the kind: an open options block
                                 // blocks an image and also a second options block.
                                 EXPECT_FALSE(w.begin_image());
                                 EXPECT_FALSE(w.begin_options());
                                 w.end_options();
                               },
                               "\noptions {\n}\n"},
                    WriterCase{"OtherSectionEndWritesNoBrace",
                               [](WriterProbe& w) {
                                 w.begin_options();
                                 // An end that does not match the open section writes no brace and
                                 // leaves the indentation at 2, but it still switches to quoted
                                 // names.
                                 w.end_camera();
                                 EXPECT_EQ(w.indent, 2);
                                 EXPECT_FALSE(w.keywordSyntax);
                               },
                               "\noptions {\n"},
                    WriterCase{"ModifyCamera",
                               [](WriterProbe& w) {
                                 // The word #modify goes out first and begin_camera then adds its
                                 // usual newline, so the two stand on separate lines.
                                 EXPECT_TRUE(w.modify_camera("c"));
                                 w.end_camera();
                               },
                               "#modify \ncamera \"c\" {\n}\n"},
                    WriterCase{"ModifyCameraRefused",
                               [](WriterProbe& w) {
                                 w.begin_object("o", true);
                                 // The #modify prefix is written before begin_camera can refuse,
                                 // so it stays in the output with nothing after it. The object
                                 // section is still open, which keeps the following set_flags
                                 // silent.
                                 EXPECT_FALSE(w.modify_camera("c"));
                                 w.set_flags(1);
                               },
                               "\nobject \"o\" {\n  #modify "},
                    WriterCase{"SectionBeginEndsCapture",
                               [](WriterProbe& w) {
                                 // Starts a capture that is never ended. begin_options stops it,
                                 // so the options text reaches the stream and the shader head does
                                 // not. The indentation added by begin_shader remains, which is
                                 // why the block stands at 2 in a row that starts at 0.
                                 w.begin_shader(nullptr, "t");
                                 EXPECT_TRUE(w.begin_options());
                                 EXPECT_FALSE(w.capture);
                                 w.end_options();
                               },
                               "  \n  options {\n  }\n"}),
    caseName);

// A writer whose begin_camera is overridden: modify_camera reaches the override.
struct CountingCamera : WriterProbe {
  using WriterProbe::WriterProbe;
  int cameras = 0;
  // Counts the call and passes it on to the base body, so modify_camera still gets a real result.
  bool begin_camera(const char* name) override {
    ++cameras;
    return WriterProbe::begin_camera(name);
  }
};

TEST(Sections, ModifyCameraCallsBeginCameraThroughTheInterface) {
  // No stream is given, since only the result and the count matter here. If modify_camera named
  // the base class's begin_camera directly, the count would stay 0.
  CountingCamera w(nullptr, false);
  EXPECT_TRUE(w.modify_camera("c"));
  EXPECT_EQ(w.cameras, 1);
}

// Follows the syntax flag through nested blocks, calling through the interface and reading the
// writer's own fields through scene. The writer starts with quoted names, and the group is what
// turns on the bare ones.
TEST(Syntax, EachBlockRestoresTheEnclosingSyntax) {
  MemoryScene scene;
  orvScene_api& w = scene.w();
  w.begin_group("g", true);
  EXPECT_TRUE(scene->keywordSyntax);
  w.begin_object("o", true);
  w.begin_geometry("t");
  EXPECT_FALSE(scene->keywordSyntax);
  w.end_geometry();
  EXPECT_TRUE(scene->keywordSyntax);
  w.begin_material("m", true);
  EXPECT_TRUE(scene->keywordSyntax);  // materials keep the enclosing syntax
  w.end_material();
  w.end_object();
  // The object is closed by now, so the syntax in force is the group's. The animation switches to
  // quoted names only for its own block.
  w.begin_animation("a", "b");
  EXPECT_FALSE(scene->keywordSyntax);
  w.end_animation();
  w.end_group();
  // Ending the outermost block returns to the starting syntax. The indentation is back at 0
  // because every begin above has its matching end.
  EXPECT_FALSE(scene->keywordSyntax);
  EXPECT_EQ(scene->indent, 0);
}

}  // namespace
