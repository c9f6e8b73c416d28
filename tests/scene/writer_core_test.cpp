// The scene-file writer's core: printers and indentation, names and blobs, free text, shader
// buffers and capture, stacks, reserved slots, null stream, numeric locale, the flush after every
// printed piece and destruction.
#include <clocale>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/scene/scene_test_support.h"
#include "tests/support/numeric_locale.h"
#include "tests/support/temporary_directory.h"

namespace {

// Runs writer calls against an in-memory scene and compares the exact bytes that come out. Short
// cases are rows of a table, while longer ones build a scene, call the writer and also look at its
// state. Stacks and shader buffers are tried alone first and then through the writer, which uses
// them for nesting and for capturing anonymous shaders. Indentation, line syntax, capture and the
// current buffer are shared state that begin calls change and end calls put back, so calls must
// pair up. The locale and flush tests need the real process locale and a real file.
class PrinterCases : public testing::TestWithParam<WriterCase> {};
TEST_P(PrinterCases, WritesExactly) { runWriterCase(GetParam()); }

// After the expected text a row may give binary arrays on or off, the starting indentation and
// bare-name lines. "false, 4" thus means text arrays at four spaces. Quoting depends on the bytes:
// tab, backslash and percent stay in quotes, while a line feed, carriage return, quote or high
// byte turns the whole name into xX and two hexadecimal digits per byte, with no indentation
// before it.
INSTANTIATE_TEST_SUITE_P(
    Writer, PrinterCases,
    testing::Values(
        WriterCase{"IndentedLinesEachCarryTheIndentation",
                   [](WriterProbe& w) { w.print_indented("a\nb\n"); }, "    a\n    b\n", false, 4},
        WriterCase{"EmptyIndentedTextIsTheIndentationAlone",
                   [](WriterProbe& w) { w.print_indentation(); }, "    ", false, 4},
        WriterCase{"IndentedTextStartingWithLineFeedIsIndentedFirst",
                   [](WriterProbe& w) { w.print_indented("\nx"); }, "  \n  x", false, 2},
        WriterCase{"IndentedInnerEmptyLinesGetSpaces",
                   [](WriterProbe& w) { w.print_indented("a\n\nb"); }, "  a\n  \n  b", false, 2},
        WriterCase{"NegativeIndentationWritesNoSpaces",
                   [](WriterProbe& w) { w.print_indented("a\nb\n"); }, "a\nb\n", false, -4},
        WriterCase{"RawIgnoresIndentation", [](WriterProbe& w) { w.print_raw("a\nb %d\n", 7); },
                   "a\nb 7\n", false, 4},
        WriterCase{"RenderAtIndentationFour", [](WriterProbe& w) { EXPECT_TRUE(w.render()); },
                   "    \n    render\n", false, 4},
        WriterCase{"NameQuotedAtIndentation", [](WriterProbe& w) { w.write_name("box"); },
                   "  \"box\"", false, 2},
        WriterCase{"InlineNameHasNoIndentation",
                   [](WriterProbe& w) {
                     // The starting indentation is 2, yet the expected text has no leading spaces.
                     w.write_inline_name("box");
                     // Guards against an inline name that suppresses the spaces by changing the
                     // indentation and not restoring it.
                     EXPECT_EQ(w.indent, 2);
                   },
                   "\"box\"", false, 2},
        WriterCase{"NameWithLineFeedIsHex", [](WriterProbe& w) { w.write_name("a\n"); }, "xX610a",
                   false, 2},
        WriterCase{"NameWithHighByteIsHex", [](WriterProbe& w) { w.write_name("\xE9"); }, "xXe9"},
        WriterCase{"NameWithQuoteIsHex", [](WriterProbe& w) { w.write_name("a\"b"); }, "xX612262"},
        WriterCase{"NameWithCarriageReturnIsHex", [](WriterProbe& w) { w.write_name("\r"); },
                   "xX0d"},
        WriterCase{"NameWithTabBackslashPercentIsQuotedUnchanged",
                   [](WriterProbe& w) { w.write_name("a\tb\\c%d"); }, "\"a\tb\\c%d\""},
        WriterCase{"EmptyNameIsTwoQuotes", [](WriterProbe& w) { w.write_name(""); }, "\"\""},
        WriterCase{"BlobIsLowerCaseHex",
                   [](WriterProbe& w) {
                     // 0x00 shows that a leading zero digit is kept and that a zero byte does not
                     // end the blob. 0xFF shows that a high byte gives two digits and is not
                     // sign-extended.
                     const unsigned char b[] = {0x00, 0x7F, 0xFF};
                     w.write_blob(b, 3);
                   },
                   "bX007fff", false, 2},
        WriterCase{"EmptyBlob", [](WriterProbe& w) { w.write_blob("", 0); }, "bX"},
        WriterCase{"NegativeCountsWriteNothing",
                   [](WriterProbe& w) {
                     // A negative count drops even the bX prefix, unlike a count of zero, which
                     // still writes it.
                     w.write_blob("ab", -1);
                     w.write_bytes("ab", -1);
                   },
                   ""},
        WriterCase{"PrintTextWritesItsPercentOnce",
                   [](WriterProbe& w) { w.print_text("%s%%", "abc"); }, "  abc%", false, 2},
        WriterCase{"PrintTextCutsAt4095Characters",
                   [](WriterProbe& w) { w.print_text("%s", std::string(5000, 'a').c_str()); },
                   std::string(4095, 'a')},
        WriterCase{"Frame",
                   [](WriterProbe& w) {
                     // The frame raises the indentation by 2, so x gets two spaces and the closing
                     // brace returns to column 0.
                     EXPECT_TRUE(w.begin_frame(3));
                     w.print_indented("x\n");
                     w.end_frame();
                   },
                   "frame 3 {\n  x\n}\n"},
        WriterCase{"MatrixDefinition",
                   [](WriterProbe& w) {
                     // With nothing between begin and end, both lines stand at the starting
                     // indentation of 2.
                     EXPECT_TRUE(w.begin_matrix("m"));
                     w.end_matrix();
                   },
                   "  #define matrix \"m\" {\n  }\n", false, 2},
        WriterCase{"Attribute", [](WriterProbe& w) { w.write_attribute("k", "v\n"); },
                   "  attribute \"k\" xX760a\n", false, 2},
        WriterCase{"ReservedSlotsWriteNothing",
                   [](WriterProbe& w) {
                     // The expected text of this row is empty, so a slot that printed anything
                     // would fail it; the checks below fix the return values that callers see.
                     w.reserved_1();
                     w.reserved_32();
                     w.reserved_46();
                     w.reserved_66();
                     // These two slots hand their argument back unchanged, including a negative
                     // one.
                     EXPECT_EQ(w.reserved_17(12345), 12345);
                     EXPECT_EQ(w.reserved_30(-7), -7);
                     EXPECT_EQ(w.reserved_42(), 0);
                     EXPECT_EQ(w.reserved_75(), 10);
                     EXPECT_EQ(w.reserved_78(), 10);
                     EXPECT_FALSE(w.connect("127.0.0.1", 5000, 1));
                     EXPECT_FALSE(w.end_live());
                     EXPECT_FALSE(w.reserved_5());
                     EXPECT_FALSE(w.reserved_45());
                     EXPECT_FALSE(w.reserved_57());
                   },
                   ""}),
    caseName);

// The argument true turns up as binaryArrays, while line syntax, capture and section start off.
TEST(WriterCore, StartState) {
  MemoryScene scene(true);
  EXPECT_EQ(scene->indent, 0);
  EXPECT_FALSE(scene->capture);
  EXPECT_FALSE(scene->keywordSyntax);
  EXPECT_EQ(scene->section, orvScene_api_file::SECTION_NONE);
  EXPECT_TRUE(scene->binaryArrays);
  // Bits 8 to 11 start set, which the mask test further down builds on.
  EXPECT_EQ(scene->objectFlags, 0xF00u);
  EXPECT_EQ(scene->shader_buffer(), nullptr);
  // The word storage is not allocated until the first binary element of a streamed array arrives.
  EXPECT_EQ(scene->arrayWords.capacity, 0);
  EXPECT_EQ(scene.text(), "");
}

TEST(WriterCore, IndentedTextLargerThanScratchIsWrittenWhole) {
  // 400,000 inner line feeds at indentation 8 indent to about 3.6 MB, far beyond the 1 MiB
  // scratch: nothing is cut, and nothing is written past any storage.
  MemoryScene scene;
  scene->indent = 8;
  // Even positions keep their line feed and odd ones become x, so the text opens with a line feed
  // and ends with x.
  std::string text(800000, '\n');
  for (size_t i = 1; i < text.size(); i += 2) text[i] = 'x';
  scene->print_indented("%s", text.c_str());
  // The first line is indented before its line feed, so the output starts with eight spaces
  // although that line is empty.
  std::string expected = "        ";
  for (size_t i = 0; i < text.size(); ++i) {
    expected.push_back(text[i]);
    // A line feed at the very end would get no spaces after it, since no further line begins
    // there.
    if (text[i] == '\n' && i + 1 < text.size()) expected += "        ";
  }
  EXPECT_EQ(scene.text(), expected);
}

TEST(WriterCore, FormattedTextIsCutAtTheFormatLimit) {
  MemoryScene scene;
  // 100 characters more than the scratch holds, so the cut is certain to show.
  const std::string longText(orvScene_api_file::scratchSize + 100, 'y');
  scene->print_indented("%s", longText.c_str());
  // One byte of the scratch goes to the terminating zero, hence scratchSize - 1 characters.
  EXPECT_EQ(scene.text(), std::string(orvScene_api_file::scratchSize - 1, 'y'));
  // Empties the collected text, so the next comparison sees the raw output alone.
  scene.take();
  scene->print_raw("%s", longText.c_str());  // raw to the stream has no limit
  EXPECT_EQ(scene.take(), longText);
}

// The bit of value 2 decides: 2, 3 and 6 contain it, 0, 1, 4 and 5 do not. The return value is the
// new state, not a success flag, so false here means text arrays.
TEST(WriterCore, SetModeFollowsBitTwo) {
  MemoryScene scene;
  for (uint32_t on : {2u, 3u, 6u}) {
    EXPECT_TRUE(scene->set_mode(on)) << on;
    EXPECT_TRUE(scene->binaryArrays) << on;
  }
  for (uint32_t off : {0u, 1u, 4u, 5u}) {
    EXPECT_FALSE(scene->set_mode(off)) << off;
    EXPECT_FALSE(scene->binaryArrays) << off;
  }
  EXPECT_EQ(scene.text(), "");
}

TEST(WriterCore, ObjectFlagsSetAndClearOnlyTheMask) {
  MemoryScene scene;
  // 0xF00 with 0x4001 added gives 0x4F01; the bits set at the start survive.
  scene->set_object_flags(0x4001, true);
  EXPECT_EQ(scene->objectFlags, 0x4F01u);
  // Clearing 0x101 takes one bit from the start value and one set above: 0x4F01 becomes 0x4E00.
  scene->set_object_flags(0x101, false);
  EXPECT_EQ(scene->objectFlags, 0x4E00u);
}

// ---- shader buffers ---------------------------------------------------------------------------

TEST(ShaderBuffer, GrowthRule) {
  // A fresh buffer has capacity -1, and that -1 goes into the growth formula: appended bytes plus
  // twice the old capacity plus 512.
  orvScene_buffer b;
  EXPECT_STREQ(b.tag, "ERROR");
  EXPECT_EQ(b.capacity, -1);
  EXPECT_EQ(b.data, nullptr);
  // A positive count says how many bytes to take, and it also marks the buffer binary.
  WriterProbe::append_to_buffer(&b, "0123456789", 10);
  EXPECT_EQ(b.capacity, 520);  // 10 + 2 x (-1) + 512, in 522 bytes of storage
  EXPECT_EQ(b.length, 10);
  EXPECT_EQ(b.binary, 1);
  const char* storage = b.data;
  const std::string more(508, 'm');
  WriterProbe::append_to_buffer(&b, more.data(), 508);  // 10 + 508 + 1 < 520: same storage
  EXPECT_EQ(b.data, storage);
  EXPECT_EQ(b.capacity, 520);
  // The storage is kept while length + count + 1 is strictly less than the capacity, so reaching
  // 520 exactly already grows it.
  WriterProbe::append_to_buffer(&b, "z", 1);  // 518 + 1 + 1 = 520: grows
  // The formula takes the one appended byte, not the total length: 1 + 1040 + 512 = 1553.
  EXPECT_EQ(b.capacity, 1 + 2 * 520 + 512);
  EXPECT_EQ(b.length, 519);
  EXPECT_EQ(contentOf(&b), "0123456789" + more + "z");
  // A zero byte is kept after the content and is not counted in length.
  EXPECT_EQ(b.data[b.length], '\0');
  // The storage comes from new[] and a buffer used on its own does not release it, so the test
  // must.
  delete[] b.data;
}

// A count of 0 means a C string measured up to its zero byte. It leaves the binary mark alone, so
// text built this way can still be reindented later.
TEST(ShaderBuffer, CStringAppendLeavesBinaryUnchanged) {
  orvScene_buffer b;
  WriterProbe::append_to_buffer(&b, "abc", 0);
  EXPECT_EQ(b.binary, 0);
  // The same formula with three bytes: 3 + 2 x (-1) + 512 = 513.
  EXPECT_EQ(b.capacity, 3 + 510);
  WriterProbe::append_to_buffer(&b, "", 0);
  EXPECT_EQ(contentOf(&b), "abc");
  delete[] b.data;
}

TEST(ShaderBuffer, AppendingABufferToItself) {
  orvScene_buffer b;
  const std::string half(300, 'h');
  WriterProbe::append_to_buffer(&b, half.data(), 300);
  // Source and destination belong to the same buffer, so the old bytes must stay readable until
  // they are copied; releasing the storage first would read freed memory.
  WriterProbe::append_to_buffer(&b, b.data, b.length);  // grows while the source is its storage
  EXPECT_EQ(contentOf(&b), half + half);
  delete[] b.data;
}

// The exact capture of an anonymous shader with one parameter.
const char* const diffuseShader = "\"orv_diffuse\" {\n  \"diffuse\" 1 0.5 0.25,\n}";

// Takes the interface, so that the null stream test can use it as well as the tests that have a
// probe. The three values print exactly in short decimal form.
void writeDiffuseParam(orvScene_api& api) {
  const float rgb[3] = {1.0f, 0.5f, 0.25f};
  api.set_param("diffuse", PT_FLOAT3, rgb);
}

// A null name starts a capture: text goes into a new buffer instead of the stream. The captured
// text starts at column 0 although the writer stands at 4, which lets it be placed at another
// indentation later.
TEST(ShaderCapture, AnonymousShaderIsCapturedExactly) {
  MemoryScene scene;
  scene->indent = 4;
  EXPECT_TRUE(scene->begin_shader(nullptr, "orv_diffuse"));
  orvScene_buffer* open = scene->shader_buffer();
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(scene->capture);
  writeDiffuseParam(scene.w());
  scene->end_shader(true);
  // The buffer stays current after the shader is closed, so a caller can still fetch it then.
  EXPECT_EQ(scene->shader_buffer(), open);
  EXPECT_EQ(contentOf(open), diffuseShader);
  // Quoted names and numbers count as text; raw bytes would have set the mark.
  EXPECT_EQ(open->binary, 0);
  EXPECT_EQ(scene->indent, 4);
  EXPECT_FALSE(scene->capture);
  EXPECT_FALSE(scene->keywordSyntax);
  EXPECT_EQ(scene.text(), "");
}

TEST(ShaderCapture, CaptureSwitchesToQuotedNamesAndBack) {
  MemoryScene scene;
  // The group switches to bare-name lines, so the change made by the capture becomes visible.
  scene->begin_group("g", true);
  EXPECT_TRUE(scene->keywordSyntax);
  scene->begin_shader(nullptr, "t");
  EXPECT_FALSE(scene->keywordSyntax);
  scene->end_shader(true);
  EXPECT_TRUE(scene->keywordSyntax);
}

// A name makes this a definition in the stream: no buffer is created, and the closing brace gets a
// line feed that captured text lacks.
TEST(ShaderCapture, NamedShaderDefinitionGoesToTheStream) {
  MemoryScene scene;
  EXPECT_TRUE(scene->begin_shader("s1", "orv_diffuse"));
  EXPECT_EQ(scene->shader_buffer(), nullptr);
  writeDiffuseParam(scene.w());
  scene->end_shader(true);
  EXPECT_EQ(scene->shader_buffer(), nullptr);
  EXPECT_EQ(scene.text(),
            "#define shader \"s1\" \"orv_diffuse\" {\n  \"diffuse\" 1 0.5 0.25,\n}\n");
  EXPECT_EQ(scene->indent, 0);
}

TEST(ShaderCapture, NamedShaderInsideACapture) {
  MemoryScene scene;
  scene->begin_shader(nullptr, "outer");
  orvScene_buffer* outer = scene->shader_buffer();
  // A named shader inside a capture suspends the capture, and closing it resumes it with the same
  // outer buffer.
  scene->begin_shader("s", "u");
  EXPECT_FALSE(scene->capture);
  scene->end_shader(true);
  EXPECT_TRUE(scene->capture);
  EXPECT_EQ(scene->shader_buffer(), outer);
  const int one = 1;
  scene->set_param("a", PT_INT, &one);
  scene->end_shader(true);
  // The definition stands at 2 because the open outer shader had raised the indentation, though
  // its own text is in the buffer.
  EXPECT_EQ(scene.text(), "  #define shader \"s\" \"u\" {\n  }\n");
  EXPECT_EQ(contentOf(outer), "\"outer\" {\n  \"a\" 1,\n}");
}

// Closing a shader leaves its buffer current, even when another one encloses it. A caller that
// needs the earlier buffer again has to save it with push_buffer and fetch it with pop_buffer.
TEST(ShaderCapture, NestedAnonymousShadersNeedPushAndPopBuffer) {
  MemoryScene scene;
  scene->begin_shader(nullptr, "outer");
  orvScene_buffer* outer = scene->shader_buffer();
  scene->begin_shader(nullptr, "inner");
  orvScene_buffer* inner = scene->shader_buffer();
  scene->end_shader(true);
  EXPECT_EQ(scene->shader_buffer(), inner);  // closing does not bring back the enclosing buffer

  // Saves the inner buffer; without this the third shader's buffer would take its place as the
  // current one.
  scene->push_buffer();
  scene->begin_shader(nullptr, "third");
  scene->end_shader(true);
  scene->pop_buffer();
  EXPECT_EQ(scene->shader_buffer(), inner);
  EXPECT_NE(outer, inner);
}

TEST(ShaderCapture, HexNameMakesTheBufferBinaryAndWriteBufferCopiesIt) {
  MemoryScene scene;
  scene->begin_shader(nullptr, "t");
  // The temporary vector lives until the end of this statement, which is long enough because the
  // value is written during the call.
  scene->set_param("a\n", PT_INT, std::vector<int>{5}.data());
  scene->end_shader(true);
  orvScene_buffer* b = scene->shader_buffer();
  // One hexadecimal name is enough to mark the whole buffer, text parts included.
  EXPECT_EQ(b->binary, 1);
  // The hexadecimal name has no spaces before it, although the parameter stands inside the
  // shader's braces.
  const std::string content = "\"t\" {\nxX610a 5,\n}";
  EXPECT_EQ(contentOf(b), content);
  scene->indent = 4;
  scene->write_buffer(b);  // byte for byte, no indentation, also its line feeds
  EXPECT_EQ(scene.text(), content);
}

// Text buffers get the current indentation added to each line: the outer lines move to 3 spaces
// and the parameter line to 3 + 2 = 5.
TEST(ShaderCapture, TextBufferIsReindented) {
  MemoryScene scene;
  scene->begin_shader(nullptr, "orv_diffuse");
  writeDiffuseParam(scene.w());
  scene->end_shader(true);
  scene->indent = 3;
  scene->write_buffer(scene->shader_buffer());
  EXPECT_EQ(scene.text(), "   \"orv_diffuse\" {\n     \"diffuse\" 1 0.5 0.25,\n   }");
}

TEST(ShaderCapture, PopBufferBeforeAnyPushYieldsNull) {
  MemoryScene scene;
  // The stack is still empty, so the pop yields its zeroed bottom element, a null pointer.
  scene->pop_buffer();
  EXPECT_EQ(scene->shader_buffer(), nullptr);
  scene->begin_shader(nullptr, "t");
  scene->end_shader(true);
  scene->pop_buffer();  // the bottom element: the null buffer that begin_shader saved
  EXPECT_EQ(scene->shader_buffer(), nullptr);
}

// While capture is on and no buffer is current, output is dropped and does not fall through to the
// stream. Both printed text and raw bytes are tried.
TEST(ShaderCapture, CaptureIntoANullBufferWritesNothing) {
  MemoryScene scene;
  scene->begin_shader(nullptr, "t");
  scene->pop_buffer();  // currentBuffer is null while capture is on
  const int one = 1;
  scene->set_param("a", PT_INT, &one);
  scene->write_bytes("xy", 2);
  scene->end_shader(true);
  EXPECT_EQ(scene.text(), "");
}

// ---- stacks -----------------------------------------------------------------------------------

TEST(Stack, ThirtySecondPushGrowsTo96AndKeepsOrder) {
  orvStack<int32_t> s;
  EXPECT_EQ(s.capacity, 32);
  for (int i = 0; i < 31; ++i) s.push(i);
  EXPECT_EQ(s.capacity, 32);
  // Storage grows as soon as the count reaches the capacity, so the 32nd push already moves the
  // elements.
  s.push(31);
  EXPECT_EQ(s.capacity, 96);
  EXPECT_EQ(s.count, 32);
  // Popping in reverse order shows that the elements survived the move to larger storage.
  for (int i = 31; i >= 0; --i) EXPECT_EQ(s.pop(), i);
  EXPECT_EQ(s.count, 0);
}

// Popping an empty stack is allowed: the count stays 0 and the bottom element comes back again.
// After 7 and 8, three pops give 8, 7 and 7. A fresh stack gives zero because its storage starts
// zeroed.
TEST(Stack, PopOnEmptyStackYieldsTheBottomElement) {
  orvStack<unsigned char> fresh;
  EXPECT_EQ(fresh.pop(), 0);  // nothing ever pushed: zero
  orvStack<void*> pointers;
  EXPECT_EQ(pointers.pop(), nullptr);
  orvStack<int32_t> s;
  s.push(7);
  s.push(8);
  EXPECT_EQ(s.pop(), 8);
  EXPECT_EQ(s.pop(), 7);
  EXPECT_EQ(s.pop(), 7);
  EXPECT_EQ(s.count, 0);
}

TEST(Stack, PositiveLimitDropsTheBottomEntry) {
  orvStack<int32_t> s;
  s.limit = 3;
  // The fourth push drops 1 and the fifth drops 2, leaving 3, 4 and 5. Later pops still run from
  // the newest to the oldest.
  for (int i = 1; i <= 5; ++i) s.push(i);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.pop(), 5);
  EXPECT_EQ(s.pop(), 4);
  EXPECT_EQ(s.pop(), 3);
}

TEST(Stack, WriterSyntaxStackGrowsWithDeepNesting) {
  MemoryScene scene;
  // Each group pushes one syntax entry and adds 2 to the indentation, so 40 levels pass the growth
  // at the 32nd push.
  for (int i = 0; i < 40; ++i) scene->begin_group("g", true);
  EXPECT_EQ(scene->syntaxStack.capacity, 96);
  EXPECT_EQ(scene->syntaxStack.count, 40);
  for (int i = 0; i < 40; ++i) scene->end_group();
  EXPECT_FALSE(scene->keywordSyntax);  // the top level's quoted-name lines again
  EXPECT_EQ(scene->indent, 0);
}

TEST(Stack, UnbalancedEndTakesTheBottomElement) {
  MemoryScene scene;
  // The indentation drops below zero and the call still prints its brace.
  scene->end_group();  // nothing pushed yet: zero, quoted-name lines
  EXPECT_FALSE(scene->keywordSyntax);
  EXPECT_EQ(scene->indent, -2);
  // Negative indentation counts as none, so the text starts at column 0.
  scene->print_indented("a\n");
  EXPECT_EQ(scene.text(), "}\na\n");
}

// ---- null stream ------------------------------------------------------------------------------

TEST(NullStream, WritesNothingAndStillHandsOutBuffers) {
  // The null stream must be accepted by every call below, from plain text to nested blocks.
  auto* writer = new orvScene_api_file(nullptr, true);
  orvScene_api* api = writer;
  api->print_text("header\n");
  api->begin_group("g", false);
  api->begin_shader(nullptr, "orv_diffuse");
  writeDiffuseParam(*api);
  // Fetched while the shader is open; the pointer is used again after it has been closed.
  orvScene_buffer* b = api->shader_buffer();
  api->end_shader(true);
  ASSERT_NE(b, nullptr);
  // The caller gets a usable handle, but the parameter written above was not stored in it.
  EXPECT_EQ(b->length, 0);
  EXPECT_EQ(b->data, nullptr);
  api->begin_array("timestamps");
  const int v = 4;
  api->array_element(PT_INT, &v);
  api->end_array();
  // A buffer with null data has to be accepted here, since that is what this writer hands out.
  api->material_shader(0, b);
  api->end_group();
  delete api;  // closes nothing
}

// ---- numeric locale and destruction -----------------------------------------------------------

std::string formatted(double v) {
  char text[64];
  // snprintf follows the process's numeric locale, so 0.5 shows which decimal sign is in force.
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

TEST(NumericLocale, PointWhileTheWriterLivesCommaAfterwards) {
  // Returns the name of the locale it set, or an empty string if that locale is not installed.
  const std::string german = setGermanNumericLocale();
  if (german.empty())
    GTEST_SKIP() << "the de_DE.UTF-8 locale is missing: scripts/setup generates it";
  ASSERT_EQ(formatted(0.5), "0,5");
  {
    // The inner block bounds the writer's life, so the check after it sees the restored locale.
    MemoryScene scene;
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const float half = 0.5f;
    const double halfDouble = 0.5;
    scene->set_param("f", PT_FLOAT, &half);
    scene->set_param("d", PT_DOUBLE, &halfDouble);
    const double m[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    scene->transform(m, false);
    // Doubles get 16 decimals and matrix numbers the short form; a comma as decimal sign would
    // break both, as commas also end parameter lines.
    EXPECT_EQ(
        scene.close(),
        "\"f\" 0.5,\n\"d\" 0.5000000000000000,\ntransform 0.5 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n");
  }
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), german.c_str());
  EXPECT_EQ(formatted(0.5), "0,5");
  // The locale belongs to the whole process, so it is reset for the tests that run afterwards.
  std::setlocale(LC_NUMERIC, "C");
}

// The file holds everything written so far at every moment: after each printed piece a reader
// of the file through a stream of its own finds every byte the writer has been given, also the
// raw bytes before it. The stream's own buffer is larger than all of it, so nothing gets
// there without a flush.
TEST(Flush, AfterEveryPrintedPieceTheFileHoldsAllWrittenSoFar) {
  // One writer call with a name for failure messages and a note of whether its output must be in
  // the file at once.
  struct Step {
    const char* what;
    std::function<void(WriterProbe&)> call;
    bool endsPrinted;  // false: it ends with raw bytes, which may wait for the next print
  };
  const unsigned char blob[] = {0x01, 0xFE};
  const float floats[3] = {1, 2, 3};
  const orvParamArray array{floats, 1};  // one element of three floats
  const int32_t number = 7;
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The steps run in this order on one writer, so begin and end calls must match across rows. The
  // steps that end in raw bytes are followed by a printing one, which has to push them out too.
  const Step steps[] = {
      {"indented text", [](WriterProbe& w) { w.print_indented("a\n"); }, true},
      {"raw text", [](WriterProbe& w) { w.print_raw("%d ", 5); }, true},
      {"raw bytes", [](WriterProbe& w) { w.write_bytes("xyz", 3); }, false},
      {"a hexadecimal name", [](WriterProbe& w) { w.write_name("\xE9"); }, false},
      {"a blob", [&](WriterProbe& w) { w.write_blob(blob, 2); }, false},
      {"a quoted name after them", [](WriterProbe& w) { w.write_name("box"); }, true},
      {"free text", [](WriterProbe& w) { w.print_text("\n//%s\n", "note"); }, true},
      {"a group head", [](WriterProbe& w) { w.begin_group("g", true); }, true},
      {"a parameter", [&](WriterProbe& w) { w.set_param("n", PT_INT, &number); }, true},
      {"a binary array", [&](WriterProbe& w) { w.set_param("v", PT_ARRAY | PT_FLOAT3, &array); },
       true},
      {"an object with a hexadecimal name", [](WriterProbe& w) { w.begin_object("\xE9", true); },
       true},
      {"its end", [](WriterProbe& w) { w.end_object(); }, true},
      {"a transform", [&](WriterProbe& w) { w.transform(identity, false); }, true},
      {"a streamed array's head", [](WriterProbe& w) { w.begin_array("m"); }, true},
      {"a streamed element", [&](WriterProbe& w) { w.array_element(PT_MATRIX, identity); }, true},
      {"the streamed array's end", [](WriterProbe& w) { w.end_array(); }, true},
      {"an icon", [&](WriterProbe& w) { w.write_icon(blob, 2); }, true},
      {"the group's end", [](WriterProbe& w) { w.end_group(); }, true},
  };

  TemporaryDirectory directory("vistrel-flush");
  const std::string path = directory.file("scene.vrz");
  FILE* stream = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(stream);
  // Must come before any other use of the stream. A full 1 MiB buffer keeps the small output in
  // memory unless the writer flushes it.
  ASSERT_EQ(std::setvbuf(stream, nullptr, _IOFBF, 1 << 20), 0);
  // A stream of its own, whose buffer a seek empties, so that each reading asks the file.
  FILE* reader = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(reader);
  // Measures the file by seeking to its end, then reads it again from the start, so each call
  // returns the whole current content.
  auto onDisk = [&] {
    std::fseek(reader, 0, SEEK_END);
    std::string content(size_t(std::ftell(reader)), '\0');
    std::fseek(reader, 0, SEEK_SET);
    EXPECT_EQ(std::fread(content.data(), 1, content.size(), reader), content.size());
    return content;
  };

  // The writer takes over the stream, which is why the test closes the reader alone.
  auto* writer = new WriterProbe(stream, true);
  std::vector<std::string> seen;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.call(*writer);
    seen.push_back(onDisk());
    // The position of a write stream includes bytes still waiting in its buffer, so this is the
    // total the writer has produced.
    const long written = std::ftell(stream);
    if (step.endsPrinted)
      EXPECT_EQ(long(seen.back().size()), written);
    else
      EXPECT_LE(long(seen.back().size()), written);
  }
  // Deleting the writer closes the stream and so brings the last buffered bytes to the file.
  delete writer;
  const std::string whole = onDisk();
  std::fclose(reader);
  // Each earlier snapshot must be a prefix of the final file: output is appended and not
  // rewritten.
  for (const std::string& part : seen) EXPECT_EQ(whole.substr(0, part.size()), part);
}
TEST(Destruction, FreesEveryShaderBuffer) {
  // Run under LeakSanitizer in the sanitizer build: every buffer and stack is freed.
  MemoryScene scene(true);
  // The test frees none of the 50 buffers, because they belong to the writer.
  for (int i = 0; i < 50; ++i) {
    scene->begin_shader(nullptr, "orv_diffuse");
    writeDiffuseParam(scene.w());
    scene->end_shader(true);
  }
  scene->begin_array("a");
  const int v = 1;
  // More than 65,536 words, so the word storage is also replaced once before destruction.
  for (int i = 0; i < 70000; ++i) scene->array_element(PT_INT, &v);
  scene->end_array();
  EXPECT_EQ(scene->arrayWords.capacity, 65536 + 65536 + 65536);
  // Ends the writer here, with its buffers, stacks and word storage in use.
  scene.close();
}

}  // namespace
