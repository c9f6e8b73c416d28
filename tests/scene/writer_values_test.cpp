// Parameter values and arrays: every value code in both parameter syntaxes, arrays in text and
// binary form, streamed arrays and shader parameters.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/scene/scene_test_support.h"

namespace {

// Checks how parameter values, arrays and shader references turn into bytes. Small factories pack
// a type code and a value into a closure, and the tables run it on a prepared writer and compare
// the whole output. Arrays given in one piece and streamed arrays have separate tests because they
// break lines differently, and because streamed numbers in binary mode are held back until the
// array ends. The last tests capture a shader into a buffer and then write it as a parameter,
// where the indentation depends on the call used.
const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// 0.1 and 1/3 have no exact binary form, so they show that a matrix parameter prints with float
// precision: 1/3 becomes 0.333333.
const double thirdAndTenth[16] = {0.1, 1.0 / 3, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Must stay the printed form of the identity matrix above, as many expected texts are built from
// it.
const char* const identityText = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// The cast lets the tables pass numbers that name no type, such as 0, 8 or 0x10003.
orvParamType code(uint32_t c) { return static_cast<orvParamType>(c); }

// set_param of one value with quoted-name lines (false) or bare-name lines (true).
template <typename T>
std::function<void(WriterProbe&)> param(const char* name, uint32_t type, T value) {
  // Captures by value because the closure runs long after this function has returned. The name is
  // kept as a pointer, so it has to be a literal or live as long.
  return [=](WriterProbe& w) {
    // The writer receives the address of this copy. When T is itself a pointer, that is a pointer
    // to a pointer, the form PT_STRING_REF and PT_SHADER_REF read.
    T copy = value;
    EXPECT_TRUE(w.set_param(name, code(type), &copy));
  };
}

// Passes the pointer on as it is, for strings and matrices, where the value is the pointed-to
// data. That data must outlive the closure, which literals and the constants above do.
std::function<void(WriterProbe&)> paramPtr(const char* name, uint32_t type, const void* value) {
  return [=](WriterProbe& w) { EXPECT_TRUE(w.set_param(name, code(type), value)); };
}

// This and the structs below let several numbers travel through param as one value; the address of
// the struct is the address of its first number.
struct F3 {
  float v[3];
};
struct F4 {
  float v[4];
};
struct F2 {
  float v[2];
};
struct D3 {
  double v[3];
};
struct I2 {
  int32_t v[2];
};
struct I3 {
  int32_t v[3];
};
struct I4 {
  int32_t v[4];
};

// Neither value has a usable number form in the scene text; the tables expect -1 for both.
const float nan_f = std::numeric_limits<float>::quiet_NaN();
const float inf_f = std::numeric_limits<float>::infinity();
// A named pointer, so that the same text can be passed directly as a string and by address as a
// string reference.
const char* const startup = "startup.hdr";

class ValueCases : public testing::TestWithParam<WriterCase> {};
TEST_P(ValueCases, WritesExactly) { runWriterCase(GetParam()); }

// Quoted-name lines end in a comma, bare-name lines do not. Floats that are NaN, infinite or as
// large as FLT_MAX in either direction become -1, while the next smaller float still prints as
// 3.40282e+38. A single double has no such bound and gets 16 decimals. A code that stands for no
// value still writes the name and the line end, and the call still returns true. The bool value 2
// checks that nonzero counts as on.
INSTANTIATE_TEST_SUITE_P(
    SetParam, ValueCases,
    testing::Values(
        WriterCase{"FloatBareName", param("fov", PT_FLOAT, 55.0f), "  fov 55\n", false, 2, true},
        WriterCase{"FloatQuotedName", param("fov", PT_FLOAT, 55.0f), "  \"fov\" 55,\n", false, 2},
        WriterCase{"FloatTenth", param("f", PT_FLOAT, 0.1f), "\"f\" 0.1,\n"},
        WriterCase{"FloatTiny", param("f", PT_FLOAT, 1e-7f), "\"f\" 1e-07,\n"},
        WriterCase{"FloatNaN", param("f", PT_FLOAT, nan_f), "\"f\" -1,\n"},
        WriterCase{"FloatInfinity", param("f", PT_FLOAT, inf_f), "\"f\" -1,\n"},
        WriterCase{"FloatNegativeInfinity", param("f", PT_FLOAT, -inf_f), "\"f\" -1,\n"},
        WriterCase{"FloatMax", param("f", PT_FLOAT, FLT_MAX), "\"f\" -1,\n"},
        WriterCase{"FloatLowest", param("f", PT_FLOAT, -FLT_MAX), "\"f\" -1,\n"},
        WriterCase{"FloatJustBelowMax", param("f", PT_FLOAT, std::nextafter(FLT_MAX, 0.0f)),
                   "\"f\" 3.40282e+38,\n"},
        WriterCase{"Double", param("d", PT_DOUBLE, 0.5), "\"d\" 0.5000000000000000,\n"},
        WriterCase{"DoubleHasNoBound", param("d", PT_DOUBLE, 1e10),
                   "\"d\" 10000000000.0000000000000000,\n"},
        WriterCase{"Double3", param("p", PT_DOUBLE3, D3{{0, 0.25, 2000}}), "p 0 0.25 2000\n", false,
                   0, true},
        WriterCase{"Float3", param("c", PT_FLOAT3, F3{{1, 0.5f, 0.25f}}), "\"c\" 1 0.5 0.25,\n"},
        WriterCase{"Float4", param("c", PT_FLOAT4, F4{{1, 2, 3, 4}}), "\"c\" 1 2 3 4,\n"},
        WriterCase{"Float4AltLikeFloat4", param("c", PT_FLOAT4_ALT, F4{{1, 2, 3, 4}}),
                   "\"c\" 1 2 3 4,\n"},
        WriterCase{"Float2", param("uv", PT_FLOAT2, F2{{0.5f, -2}}), "\"uv\" 0.5 -2,\n"},
        WriterCase{"Int", param("n", PT_INT, -42), "\"n\" -42,\n"},
        WriterCase{"Int2", param("n", PT_INT2, I2{{1, -2}}), "\"n\" 1 -2,\n"},
        WriterCase{"Int3", param("n", PT_INT3, I3{{1, 2, 3}}), "\"n\" 1 2 3,\n"},
        WriterCase{"Int4", param("n", PT_INT4, I4{{1, 2, 3, 4}}), "\"n\" 1 2 3 4,\n"},
        WriterCase{"BoolOn", param("b", PT_BOOL, 2), "b on\n", false, 0, true},
        WriterCase{"BoolOff", param("b", PT_BOOL, 0), "b off\n", false, 0, true},
        WriterCase{"MatrixIdentity", paramPtr("m", PT_MATRIX, identity),
                   std::string("\"m\" ") + identityText + ",\n"},
        WriterCase{"MatrixNarrowedToFloat", paramPtr("m", PT_MATRIX, thirdAndTenth),
                   "\"m\" 0.1 0.333333 0 0 0 1 0 0 0 0 1 0 0 0 0 1,\n"},
        WriterCase{"StringQuoted", paramPtr("texture", PT_STRING, startup),
                   "\"texture\" \"startup.hdr\",\n"},
        WriterCase{"StringRefLikeString", param("texture", PT_STRING_REF, startup),
                   "\"texture\" \"startup.hdr\",\n"},
        WriterCase{"StringWithLineFeedIsHex", paramPtr("t", PT_STRING, "a\nb"),
                   "  \"t\" xX610a62,\n", false, 2},
        WriterCase{"StringBareName", paramPtr("projection", PT_STRING, "orthographic"),
                   "  projection \"orthographic\"\n", false, 2, true},
        WriterCase{"HexParameterNameHasNoIndentation", param("n\xC3\xA9", PT_INT, 1),
                   "xX6ec3a9 1,\n", false, 4},
        WriterCase{"BareNameIsNotEncoded", param("n\"x", PT_INT, 1), "  n\"x 1\n", false, 2, true},
        WriterCase{"CodeZeroWritesNoValue", param("x", 0, 1), "\"x\" ,\n"},
        WriterCase{"CodeEightWritesNoValue", param("x", 8, 1), "x \n", false, 0, true},
        WriterCase{"CodeTwelveWritesNoValue", param("x", 12, 1), "\"x\" ,\n"},
        WriterCase{"CodeNineteenWritesNoValue", param("x", 19, 1), "\"x\" ,\n"},
        WriterCase{"CodeWithHighBitsWritesNoValue", param("x", 0x10003, 1.0f), "\"x\" ,\n"},
        WriterCase{"NullShaderRefWritesNoShaderText",
                   param("s", PT_SHADER_REF, static_cast<orvScene_buffer*>(nullptr)), "s \n", false,
                   0, true}),
    caseName);

// ---- arrays -----------------------------------------------------------------------------------

// set_param of an array with the given code over the given numbers (three per element for the
// triples, sixteen per matrix).
template <typename T>
std::function<void(WriterProbe&)> array(uint32_t type, std::vector<T> numbers) {
  // Removes the array bit 0x8000 and leaves the element type: 0x8001 becomes 1, PT_FLOAT3.
  const uint32_t base = type & 0x7FFF;
  // The array count is in elements, not numbers, so six floats of type PT_FLOAT3 make two
  // elements. Types not listed take one entry per element.
  const size_t perElement = base == PT_FLOAT3 || base == PT_DOUBLE3 ? 3
                            : base == PT_MATRIX                     ? 16
                                                                    : 1;
  // The closure owns a copy of the numbers, so temporary vectors in the tables are fine.
  return [=](WriterProbe& w) {
    // Points into the closure's own copy; the descriptor is needed no longer than the call below.
    orvParamArray a{numbers.data(), static_cast<uint32_t>(numbers.size() / perElement)};
    EXPECT_TRUE(w.set_param("a", code(type), &a));
  };
}

// Counts from 0, so in the line-break cases a number is also its index.
std::vector<int32_t> upTo(int n) {
  std::vector<int32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

// Serves as two triples in text and as six numbers in a binary block.
const std::vector<float> twoTriples = {1, 2, 3, 4, 5, 6};
const std::vector<float> threeFloats = {0.5f, -1, 2};
const std::vector<double> twoDoubles = {0.5, -3};
const std::vector<int32_t> threeInts = {1, -2, 3};
const std::vector<const char*> twoStrings = {"a", "b"};

// 32 doubles in a row, which the array factory turns into a count of 2.
std::vector<double> twoIdentities() {
  std::vector<double> m(identity, identity + 16);
  m.insert(m.end(), identity, identity + 16);
  return m;
}

// A matrix in an array is followed by a space and then its separator, a comma or just the line
// feed.
std::string matrixLine(const char* sep) { return std::string(identityText) + " " + sep; }

class ArrayCases : public testing::TestWithParam<WriterCase> {};
TEST_P(ArrayCases, WritesExactly) { runWriterCase(GetParam()); }

// In text a line ends after an index that is a nonzero multiple of 8: the first line holds 0 to 8,
// the next 9 to 16. With nine numbers the break falls before the bracket. Strings and matrices
// break after each element. Binary blocks are 1, 2, 3, a type letter, a 32-bit count and the
// numbers as they lie in memory; the count is in numbers, so two triples give 6. Doubles in an
// array are bounded by FLT_MAX, unlike a single double. Unsupported element types leave just the
// name and line end.
INSTANTIATE_TEST_SUITE_P(
    Arrays, ArrayCases,
    testing::Values(
        WriterCase{"IntText", array(0x8006, threeInts), "\"a\" [ 1,-2,3 ] ,\n"},
        WriterCase{"IntTextBareName", array(0x8006, threeInts), "  a [ 1,-2,3 ] \n", false, 2,
                   true},
        WriterCase{"TenIntsBreakAfterTheNinth", array(0x8006, upTo(10)),
                   "  \"a\" [ 0,1,2,3,4,5,6,7,8,\n  9 ] ,\n", false, 2},
        WriterCase{"NineIntsBreakBeforeTheBracket", array(0x8006, upTo(9)),
                   "  \"a\" [ 0,1,2,3,4,5,6,7,8 \n  ] ,\n", false, 2},
        WriterCase{"EighteenIntsEightPerFurtherLine", array(0x8006, upTo(18)),
                   "\"a\" [ 0,1,2,3,4,5,6,7,8,\n9,10,11,12,13,14,15,16,\n17 ] ,\n"},
        WriterCase{"EmptyText", array(0x8006, std::vector<int32_t>{}), "\"a\" [ ] ,\n"},
        WriterCase{"BoolAsOneAndZero", array(0x8007, std::vector<int32_t>{5, 0}),
                   "\"a\" [ 1,0 ] ,\n", true},
        WriterCase{"Float3Text", array(0x8001, twoTriples), "\"a\" [ 1 2 3,4 5 6 ] ,\n"},
        WriterCase{"FloatTextWithBound",
                   array(0x8003, std::vector<float>{0.5f, nan_f, FLT_MAX, -inf_f}),
                   "\"a\" [ 0.5,-1,-1,-1 ] ,\n"},
        WriterCase{"DoubleTextWithBound",
                   array(0x8004, std::vector<double>{0.5, std::numeric_limits<double>::infinity(),
                                                     1e300, static_cast<double>(FLT_MAX)}),
                   "\"a\" [ 0.5000000000000000,-1.0000000000000000,-1.0000000000000000,"
                   "-1.0000000000000000 ] ,\n"},
        WriterCase{"Double3AlwaysText", array(0x8005, std::vector<double>{1, 2, 3, 4, 5, 6}),
                   "\"a\" [ 1 2 3,4 5 6 ] ,\n", true},
        WriterCase{"StringsEndTheirLines", array(0x800A, twoStrings),
                   "  \"a\" [ \"a\",\n\"b\" \n] ,\n", true, 2},
        WriterCase{"StringRefsLikeStrings", array(0x800D, twoStrings),
                   "\"a\" [ \"a\",\n\"b\" \n] ,\n"},
        WriterCase{
            "NinthStringCarriesTheIndentationBeforeItsLineFeed",
            array(0x800A,
                  std::vector<const char*>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9\n"}),
            "  a [ \"0\",\n\"1\",\n\"2\",\n\"3\",\n\"4\",\n\"5\",\n\"6\",\n\"7\",\n\"8\",  \n"
            "xX390a \n] \n",
            false, 2, true},
        WriterCase{"MatricesOnLinesOfTheirOwn", array(0x8009, twoIdentities()),
                   "  \"a\" [   " + matrixLine(",\n") + "  " + matrixLine("\n") + "] ,\n", true, 2},
        WriterCase{
            "MatrixElementsAreDoubles",
            array(0x8009, std::vector<double>{1e-50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
            "\"a\" [ 1e-50 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 \n] ,\n"},
        WriterCase{"Float4ArrayWritesNothing", array(0x8002, twoTriples), "\"a\" ,\n"},
        WriterCase{"ShaderRefArrayWritesNothing", array(0x800B, threeInts), "\"a\" ,\n"},
        WriterCase{"BaseZeroArrayWritesNothing", array(0x8000, threeInts), "\"a\" ,\n"},
        WriterCase{"BaseEightArrayWritesNothing", array(0x8008, threeInts), "\"a\" ,\n"},
        WriterCase{"BaseTwelveArrayWritesNothing", array(0x800C, threeInts), "\"a\" ,\n"},
        WriterCase{"Int2ArrayWritesNothing", array(0x8010, threeInts), "\"a\" ,\n", true},
        WriterCase{"Float2ArrayWritesNothing", array(0x800E, twoTriples), "\"a\" ,\n"},
        WriterCase{"Int4ArrayWritesNothing", array(0x8012, threeInts), "\"a\" ,\n"},
        WriterCase{"Float3Binary", array(0x8001, twoTriples),
                   "\"a\" [ " + blockHead('c', 6) + memoryOf(twoTriples.data(), 6) + "] ,\n", true},
        WriterCase{"Float3BinaryHeadBytes", array(0x8001, twoTriples),
                   "\"a\" [ " + bytes({1, 2, 3, 0x63, 6, 0, 0, 0}) +
                       memoryOf(twoTriples.data(), 6) + "] ,\n",
                   true},
        WriterCase{"FloatBinary", array(0x8003, threeFloats),
                   "\"a\" [ " + blockHead('f', 3) + memoryOf(threeFloats.data(), 3) + "] ,\n",
                   true},
        WriterCase{"DoubleBinary", array(0x8004, twoDoubles),
                   "\"a\" [ " + bytes({1, 2, 3, 0x72, 2, 0, 0, 0}) +
                       memoryOf(twoDoubles.data(), 2) + "] ,\n",
                   true},
        WriterCase{"IntBinaryBareName", array(0x8006, threeInts),
                   "  a [ " + blockHead('i', 3) + memoryOf(threeInts.data(), 3) + "] \n", true, 2,
                   true},
        WriterCase{"EmptyBinary", array(0x8006, std::vector<int32_t>{}),
                   "\"a\" [ " + blockHead('i', 0) + "] ,\n", true}),
    caseName);

TEST(Arrays, BinaryCountFieldIsLittleEndian) {
  MemoryScene scene(true);
  // 70,000 is 0x11170, so three of the four count bytes are nonzero and differ: 70 11 01 00 from
  // the lowest up. A count below 256 would fill one byte and show no order.
  std::vector<int32_t> many(70000, 7);
  orvParamArray a{many.data(), static_cast<uint32_t>(many.size())};
  scene->set_param("t", PT_ARRAY | PT_INT, &a);
  EXPECT_EQ(scene.text(), "\"t\" [ " + bytes({1, 2, 3, 'i', 0x70, 0x11, 0x01, 0x00}) +
                              memoryOf(many.data(), many.size()) + "] ,\n");
}

// The raw block marks the captured buffer binary, so it is later copied unchanged. Reindenting it
// could put spaces after a data byte that happens to equal a line feed.
TEST(Arrays, BinaryArrayInsideAnAnonymousShaderMakesItBinary) {
  MemoryScene scene(true);
  scene->begin_shader(nullptr, "t");
  orvParamArray a{twoTriples.data(), 2};
  scene->set_param("p", PT_ARRAY | PT_FLOAT3, &a);
  scene->end_shader(true);
  orvScene_buffer* b = scene->shader_buffer();
  EXPECT_EQ(b->binary, 1);
  // The name is still indented by 2 inside the shader; the block itself follows with nothing
  // added.
  EXPECT_EQ(contentOf(b),
            "\"t\" {\n  \"p\" [ " + blockHead('c', 6) + memoryOf(twoTriples.data(), 6) + "] ,\n}");
  EXPECT_EQ(scene.text(), "");
}

// ---- streamed arrays --------------------------------------------------------------------------

TEST(StreamedArray, BinaryIntsFollowTheHead) {
  MemoryScene scene(true);
  // A nonzero start shows both levels: the head stands at 2 and the content at 4.
  scene->indent = 2;
  EXPECT_TRUE(scene->begin_array("timestamps"));
  const int32_t values[3] = {0, 40, 80};
  // Nothing of the block can be written yet, because its head holds the count, which is known when
  // the array ends.
  for (int32_t v : values) scene->array_element(PT_INT, &v);
  scene->end_array();
  EXPECT_EQ(scene.text(),
            "  \"timestamps\" [\n    " + blockHead('i', 3) + memoryOf(values, 3) + " ],\n");
  // The end of the array takes back the 2 that its beginning added.
  EXPECT_EQ(scene->indent, 2);
}

// A triple adds three words and a float one, and the count in the head is in words: two triples
// give 6.
TEST(StreamedArray, BinaryFloat3AndFloatCollectWords) {
  MemoryScene scene(true);
  scene->begin_array("p");
  scene->array_element(PT_FLOAT3, twoTriples.data());
  scene->array_element(PT_FLOAT3, twoTriples.data() + 3);
  scene->end_array();
  // The second array must start with no words and its own letter, or the six words of the first
  // would come out again.
  scene->begin_array("f");
  scene->array_element(PT_FLOAT, threeFloats.data());
  scene->end_array();
  EXPECT_EQ(scene.text(), "\"p\" [\n  " + blockHead('c', 6) + memoryOf(twoTriples.data(), 6) +
                              " ],\n\"f\" [\n  " + blockHead('f', 1) +
                              memoryOf(threeFloats.data(), 1) + " ],\n");
}

TEST(StreamedArray, TextIntsSixToALine) {
  MemoryScene scene;
  scene->begin_array("a");
  // Seven elements, one more than a line holds. The separator goes before an element, so the
  // seventh starts with a comma and a line feed, and the last one has no comma after it.
  for (int32_t v : upTo(7)) scene->array_element(PT_INT, &v);
  scene->end_array();
  EXPECT_EQ(scene.text(), "\"a\" [\n  0, 1, 2, 3, 4, 5,\n  6 ],\n");
  EXPECT_EQ(scene->indent, 0);
}

TEST(StreamedArray, TextFloat3TwoToALine) {
  MemoryScene scene;
  scene->begin_array("a");
  // Five triples fill two lines of two and leave one over, so both a full and a partial last line
  // are seen.
  for (int i = 1; i <= 5; ++i) {
    const float f[3] = {float(i), float(i), float(i)};
    scene->array_element(PT_FLOAT3, f);
  }
  scene->end_array();
  EXPECT_EQ(scene.text(), "\"a\" [\n  1 1 1, 2 2 2,\n  3 3 3, 4 4 4,\n  5 5 5 ],\n");
}

// Binary arrays are on, yet matrices come out as text. Seven of them pass the limit of six on a
// line once.
TEST(StreamedArray, MatricesAreAlwaysTextSixToALine) {
  MemoryScene scene(true);
  scene->indent = 2;
  scene->begin_array("matrices");
  for (int i = 0; i < 7; ++i) scene->array_element(PT_MATRIX, identity);
  scene->end_array();
  const std::string m = identityText;
  // The first matrix has no separator before it, the next five get a comma and a space, and the
  // seventh starts a new line.
  std::string expected = "  \"matrices\" [\n    " + m;
  for (int i = 1; i < 6; ++i) expected += ", " + m;
  expected += ",\n    " + m + " ],\n";
  EXPECT_EQ(scene.text(), expected);
}

TEST(StreamedArray, StringsAndStringRefsAreText) {
  MemoryScene scene(true);
  scene->begin_array("s");
  // PT_STRING takes the characters themselves.
  scene->array_element(PT_STRING, "x");
  const char* y = "y";
  // PT_STRING_REF takes the address of a pointer to them; the output looks the same.
  scene->array_element(PT_STRING_REF, &y);
  scene->end_array();
  EXPECT_EQ(scene.text(), "\"s\" [\n  \"x\", \"y\" ],\n");
}

// Text elements are written when they arrive, while binary ones wait for the end of the array. The
// order int, matrix, int therefore comes out as the matrix followed by one block of two ints, and
// the original order is lost.
TEST(StreamedArray, TextElementsComeBeforeTheBlock) {
  MemoryScene scene(true);
  scene->begin_array("mixed");
  const int32_t one = 1;
  scene->array_element(PT_INT, &one);
  scene->array_element(PT_MATRIX, identity);
  scene->array_element(PT_INT, &one);
  scene->end_array();
  EXPECT_EQ(scene.text(), std::string("\"mixed\" [\n  ") + identityText + blockHead('i', 2) +
                              memoryOf(std::vector<int32_t>{1, 1}.data(), 2) + " ],\n");
}

// A block has one letter, taken from the last element. The int 3 keeps its own bytes and is not
// converted, so mixing types gives a block whose letter fits just part of it.
TEST(StreamedArray, LastLetterNamesTheBlock) {
  MemoryScene scene(true);
  scene->begin_array("a");
  const int32_t i = 3;
  const float f = 2.0f;
  scene->array_element(PT_INT, &i);
  scene->array_element(PT_FLOAT, &f);
  scene->end_array();
  EXPECT_EQ(scene.text(),
            "\"a\" [\n  " + blockHead('f', 2) + memoryOf(&i, 1) + memoryOf(&f, 1) + " ],\n");
}

TEST(StreamedArray, EmptyArray) {
  MemoryScene scene(true);
  scene->begin_array("a");
  scene->end_array();
  // Two spaces of content indentation and the space of the closing text. No block head appears,
  // even with binary arrays on, because no element was given.
  EXPECT_EQ(scene.text(), "\"a\" [\n   ],\n");
}

TEST(StreamedArray, WordBufferGrowsByItsSizePlus65536AndIsKept) {
  MemoryScene scene(true);
  scene->begin_array("a");
  const int32_t v = 9;
  scene->array_element(PT_INT, &v);
  // The first element allocates room for 65,536 words: old capacity 0 counted twice, plus 65,536.
  EXPECT_EQ(scene->arrayWords.capacity, 65536);
  // Starts at 1 because one element is already in, so the storage ends up exactly full without
  // growing.
  for (int i = 1; i < 65536; ++i) scene->array_element(PT_INT, &v);
  EXPECT_EQ(scene->arrayWords.capacity, 65536);
  // Word 65,537 does not fit, so the capacity becomes twice 65,536 plus 65,536, or 196,608.
  scene->array_element(PT_INT, &v);
  EXPECT_EQ(scene->arrayWords.capacity, 65536 + 65536 + 65536);
  scene->end_array();
  EXPECT_EQ(scene->arrayWords.count, 0);
  scene->begin_array("b");
  scene->array_element(PT_INT, &v);
  // Ending an array resets the count but keeps the storage, so the next array does not allocate
  // again.
  EXPECT_EQ(scene->arrayWords.capacity, 196608);
  scene->end_array();
}

// There is one word store for the writer, not one per nesting level. Beginning the inner array
// discards the outer element 1, and the outer end then finds no words and writes just its closing
// text.
TEST(StreamedArray, NestedBeginArrayDropsTheOuterWords) {
  MemoryScene scene(true);
  scene->begin_array("outer");
  const int32_t a = 1, b = 2;
  scene->array_element(PT_INT, &a);
  scene->begin_array("inner");
  scene->array_element(PT_INT, &b);
  scene->end_array();
  scene->end_array();
  // The inner head stands at 2 + 2 = 4 spaces: the outer array's content indentation and then its
  // own. The missing second block shows that the outer words are gone.
  EXPECT_EQ(scene.text(), "\"outer\" [\n    \"inner\" [\n    " + blockHead('i', 1) +
                              memoryOf(&b, 1) + " ],\n ],\n");
}

TEST(StreamedArray, HexNameHead) {
  MemoryScene scene;
  scene->indent = 2;
  scene->begin_array("\xFF");
  scene->end_array();
  // The hexadecimal head starts at column 0 despite the indentation of 2, while the next line
  // still gets its 4 spaces before the closing text.
  EXPECT_EQ(scene.text(), "xXff [\n     ],\n");
}

// ---- shader parameters ------------------------------------------------------------------------

orvScene_buffer* captureShader(WriterProbe& w, const char* type, const char* param, int value) {
  w.begin_shader(nullptr, type);
  w.set_param(param, PT_INT, &value);
  orvScene_buffer* b = w.shader_buffer();
  w.end_shader(true);
  return b;
}

TEST(ShaderParam, TextShaderAtTheCurrentIndentation) {
  MemoryScene scene;
  scene->indent = 2;
  orvScene_buffer* b = captureShader(scene.w(), "t", "a", 1);
  // Fixes the captured text first, so that a failure below points to shader_param and not to the
  // capture.
  ASSERT_EQ(contentOf(b), "\"t\" {\n  \"a\" 1,\n}");
  EXPECT_TRUE(scene->shader_param("n", b));
  // After the exclamation mark and a space, the shader text brings its own 2 spaces of
  // indentation, and its parameter line moves from 2 to 4.
  EXPECT_EQ(scene.text(), "  \"n\" !   \"t\" {\n    \"a\" 1,\n  }  ,\n");
}

TEST(ShaderParam, BinaryShaderByteForByte) {
  MemoryScene scene(true);
  scene->begin_shader(nullptr, "t");
  // An array in binary form is what makes this shader binary.
  orvParamArray a{threeInts.data(), 3};
  scene->set_param("i", PT_ARRAY | PT_INT, &a);
  orvScene_buffer* b = scene->shader_buffer();
  scene->end_shader(true);
  scene->indent = 2;
  scene->shader_param("n", b);
  // The content follows the exclamation mark unchanged, although the writer stands at 2; just the
  // name before it is indented.
  EXPECT_EQ(scene.text(), "  \"n\" ! " + contentOf(b) + "  ,\n");
}

// A null shader is accepted and the call returns true. The text around the shader stays, so the
// line is complete but has nothing between the mark and the comma.
TEST(ShaderParam, NullShaderWritesNoShaderText) {
  MemoryScene scene;
  scene->indent = 2;
  EXPECT_TRUE(scene->shader_param("n", nullptr));
  EXPECT_EQ(scene.text(), "  \"n\" !   ,\n");
}

TEST(ShaderRef, TextShaderIsSetToIndentationTwo) {
  // In the camera block (bare-name lines), whatever the block's indentation.
  for (int32_t blockIndent : {2, 6}) {
    MemoryScene scene;
    orvScene_buffer* b = captureShader(scene.w(), "orv_envmap", "a", 1);
    // Sets the line syntax directly instead of opening a block, after the capture has restored its
    // own state.
    scene->keywordSyntax = true;
    scene->indent = blockIndent;
    // A shader reference is given by the address of the buffer pointer.
    scene->set_param("reflection map", PT_SHADER_REF, &b);
    // With a block indentation of 6 the name stands at 6, but the shader text still starts with 2
    // spaces and its parameter with 4.
    EXPECT_EQ(scene.text(), std::string(blockIndent, ' ') +
                                "reflection map   \"orv_envmap\" {\n    \"a\" 1,\n  }\n");
    // The fixed indentation applies to the shader text alone; the block's own value must be back
    // afterwards.
    EXPECT_EQ(scene->indent, blockIndent);
  }
}

TEST(ShaderRef, AsAStreamedArrayElement) {
  MemoryScene scene;
  orvScene_buffer* b = captureShader(scene.w(), "t", "a", 1);
  scene->begin_array("s");
  scene->array_element(PT_SHADER_REF, &b);
  scene->end_array();
  // The four spaces before the type are the array's 2 and the shader's fixed 2. The later lines
  // show the fixed 2 alone: the parameter at 4 and the brace at 2.
  EXPECT_EQ(scene.text(), "\"s\" [\n    \"t\" {\n    \"a\" 1,\n  } ],\n");
}

}  // namespace
