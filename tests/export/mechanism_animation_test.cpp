/*
 * Tests the way from a mechanism frame file to an animation block in the scene. Small builders put
 * the file's text together, and read sends it through a real file into the plugin state. The state
 * then holds one track per component path and the declared frame count, from which
 * writeComponentAnimation makes the block of one component, so a test must read before it writes.
 * Some tests stop at the tracks; others go on to the scene text and take its matrices, timestamps
 * and duration back out.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugin/export/MechanismAnimation.h"
#include "tests/export/export_fixture.h"

namespace {

// The ids must fit into comp_id_table, as nothing here checks their number.
ProAsmcomppath pathOf(const std::vector<int>& ids, ProMdl owner = nullptr) {
  ProAsmcomppath path = {};
  path.owner = owner;
  for (size_t i = 0; i < ids.size(); ++i) path.comp_id_table[i] = ids[i];
  path.table_num = static_cast<int>(ids.size());
  return path;
}

// Columns 0 to 2 of the four rows, as the host writes a placement.
std::string rows(const Transform& m) {
  std::string text;
  char number[32];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Nine significant digits bring any float back unchanged. The leading blank lets the rows
      // follow a closing parenthesis directly.
      std::snprintf(number, sizeof number, " %.9g", m[4 * row + column]);
      text += number;
    }
    text += "\n";
  }
  return text;
}

std::string record(const std::vector<int>& ids, const Transform& m) {
  std::string text = "Part: " + std::to_string(ids.size()) + " (";
  for (size_t i = 0; i < ids.size(); ++i) text += (i ? " " : "") + std::to_string(ids[i]);
  return text + ")\n" + rows(m);
}

// The parts line has to come first, since a frame count before it is not seen. The 2 stays fixed
// even for files with one component, which are read just the same.
std::string header(int frames) {
  return "Mechanism frames\nparts: 2\nframes: " + std::to_string(frames) + "\n";
}

std::string frame(int number) { return "MaFrame " + std::to_string(number) + "\n"; }

// A frame file of the given frames, each a list of component records.
std::string frameFile(
    int declaredFrames,
    const std::vector<std::vector<std::pair<std::vector<int>, Transform>>>& frames) {
  // The declared count may differ from the number of frames given; tests use this to show which
  // part of a block follows which of the two.
  std::string text = header(declaredFrames);
  for (size_t f = 0; f < frames.size(); ++f) {
    text += frame(static_cast<int>(f) + 1);
    for (const auto& [ids, m] : frames[f]) text += record(ids, m);
  }
  return text;
}

// The streamed arrays of an animation block, taken back out of the scene text.
std::vector<Transform> matricesIn(const std::string& text) {
  std::vector<Transform> matrices;
  const size_t head = text.find("\"matrices\" [\n");
  if (head == std::string::npos) return matrices;
  // The matrices are written as text even though the writer has binary arrays on, so strtod can
  // read them. The timestamps are a binary block.
  const char* p = text.c_str() + head + std::strlen("\"matrices\" [\n");
  std::vector<double> numbers;
  for (;;) {
    while (*p == ' ' || *p == ',' || *p == '\n') ++p;
    if (*p == ']' || *p == '\0') break;
    char* end = nullptr;
    numbers.push_back(std::strtod(p, &end));
    if (end == p) break;
    p = end;
  }
  for (size_t i = 0; i + 16 <= numbers.size(); i += 16) {
    Transform m;
    for (int e = 0; e < 16; ++e) m[e] = numbers[i + e];
    matrices.push_back(m);
  }
  EXPECT_EQ(0u, numbers.size() % 16) << "a matrix of the block is cut short";
  return matrices;
}

std::vector<int32_t> timestampsIn(const std::string& text) {
  std::vector<int32_t> timestamps;
  const size_t head = text.find("\"timestamps\" [\n");
  if (head == std::string::npos) return timestamps;
  size_t p = text.find_first_not_of(' ', head + std::strlen("\"timestamps\" [\n"));
  // An empty array has no block head, just the closing bracket, and gives an empty result like a
  // missing one. With a head at p, the count is at p + 4 and the first value at p + 8.
  if (text.compare(p, 4, "\x01\x02\x03i") != 0) return timestamps;
  uint32_t count = 0;
  std::memcpy(&count, text.data() + p + 4, 4);
  timestamps.resize(count);
  std::memcpy(timestamps.data(), text.data() + p + 8, 4 * size_t{count});
  return timestamps;
}

std::string durationIn(const std::string& text) {
  const std::string key = "\"duration\" ";
  const size_t head = text.find(key);
  if (head == std::string::npos) return "";
  const size_t start = head + key.size();
  return text.substr(start, text.find(',', start) - start);
}

class AnimationTest : public ExportFixture {
 protected:
  // The file lies in the fixture's temporary working directory and is overwritten by each call.
  // The stream stays the caller's to close. A failed ASSERT leaves this function but not the test
  // that called it.
  void read(const std::string& text) {
    FILE* out = std::fopen("mechanism.fra", "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    FILE* in = std::fopen("mechanism.fra", "r");
    ASSERT_NE(nullptr, in);
    readFraAnimation(*state, in);
    std::fclose(in);
  }

  // The first element of component 5's first placement, read from text; nothing when the
  // record was dropped.
  std::optional<double> firstElementRead(const std::string& text) {
    // The text is the first of the 12 numbers of frame 1. The second frame differs from the first
    // by its x translation of 1 against 0, so the track counts as moving even when the text reads
    // as 1, the value frame 2 has there.
    read(header(2) + frame(1) + "Part: 1 (5) " + text + " 0 0 0 1 0 0 0 1 0 0 0\n" + frame(2) +
         "Part: 1 (5)" + rows(translationMatrix(1, 0, 0)));
    const auto& tracks = state->animationTracks;
    // When the record of frame 1 is dropped, the one frame left makes a still track, which is
    // dropped as well, so the map is empty.
    if (tracks.empty() || tracks.begin()->second.size() != 2) return std::nullopt;
    return tracks.begin()->second[0][0];
  }

  // The tracks held, by the ids of their paths.
  std::map<std::vector<int>, std::vector<Transform>> tracks() const {
    // The owner of a path is left out of the key: paths with the same ids under different owners
    // would fall together.
    std::map<std::vector<int>, std::vector<Transform>> byIds;
    for (const auto& [path, track] : state->animationTracks)
      byIds[std::vector<int>(path.comp_id_table, path.comp_id_table + path.table_num)] = track;
    return byIds;
  }

  // Frames per component path.
  std::map<std::vector<int>, size_t> trackLengths() const {
    std::map<std::vector<int>, size_t> lengths;
    for (const auto& [ids, track] : tracks()) lengths[ids] = track.size();
    return lengths;
  }

  // An assembly whose component 7, the part "bracket", sits at the given placement.
  ProMdl assemblyWithBracket(const tk::Matrix& placement) {
    ProMdl bracket = addModel(partModel(L"bracket"));
    return openModel(assemblyModel(L"arm", {componentFeature(7, bracket, placement)}));
  }

  void writeBracket(ProMdl assembly) {
    writeComponentAnimation(*state, pathOf({7}, assembly), pathOf({7}, assembly), "bracket");
  }
};

const std::string kRows1 = rows(translationMatrix(1, 0, 0));
const std::string kRows2 = rows(translationMatrix(2, 0, 0));
const std::string kHeader = header(2);
// Component 5 moving over two frames, after which the reading must still find it.
const std::string kTail = frame(1) + "Part: 1 (5)" + kRows1 + frame(2) + "Part: 1 (5)" + kRows2;
// The longest run of characters still taken as one word; a following character starts the next.
const std::string kWord255 = std::string(255, 'x');

struct GrammarCase {
  const char* what;
  std::string text;
  std::map<std::vector<int>, size_t> tracks;
  int32_t frameCount;  // the count held before the reading is 99
};

// Many of the broken records come with kTail, so component 5 with its two frames shows that
// reading goes on after them. Several are given twice with different rows: if they were accepted,
// they would appear as a moving track instead of vanishing as a still one.
TEST_F(AnimationTest, ReadsTheFrameFileGrammar) {
  const std::string ids25 = "(1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25)";
  std::vector<int> path25;
  for (int i = 1; i <= 25; ++i) path25.push_back(i);
  // In the 259-character case 254 x's and "Part:" are cut after 255 characters, which leaves
  // "art:", no keyword; with 255 x's the cut falls right before "Part:" and component 5 gets a
  // third frame. A record cut short by the next one must leave that "Part:" to be read as a
  // keyword. 2000000000 frames at 40 per timestamp pass the 32-bit limit, and 4294967298 is 2^32 +
  // 2, which would turn into a plausible 2 if cut to 32 bits. A refused count leaves the 99 in
  // place.
  const GrammarCase cases[] = {
      {"one id", kHeader + kTail, {{{5}, 2}}, 2},
      {"two ids, blanks before the first and a line break between",
       kHeader + frame(1) + "Part: 2 ( 12 7)" + kRows1 + frame(2) + "Part: 2\n(12\n7)" + kRows2,
       {{{12, 7}, 2}},
       2},
      {"three ids",
       kHeader + frame(1) + "Part: 3 (1 2 3)" + kRows1 + frame(2) + "Part: 3 (1 2 3)" + kRows2,
       {{{1, 2, 3}, 2}},
       2},
      {"twenty-five ids",
       kHeader + frame(1) + "Part: 25 " + ids25 + kRows1 + frame(2) + "Part: 25 " + ids25 + kRows2,
       {{path25, 2}},
       2},
      {"records before the first frame are ignored, later frame words skipped",
       "Part: 1 (5)" + kRows2 + "parts: 2\nPart: 1 (5)" + kRows2 + "frames: 2\nPart: 1 (5)" +
           kRows2 + kTail + frame(3) + frame(4),
       {{{5}, 2}},
       2},
      {"keywords are case-sensitive",
       kHeader + "maframe 1\nPart: 1 (6)" + kRows1 + "part: 1 (6)" + kRows2 + kTail +
           "PART: 1 (5)" + kRows1,
       {{{5}, 2}},
       2},
      {"the 256th character starts a new word",
       kHeader + kTail + kWord255 + "Part: 1 (5)" + kRows1,
       {{{5}, 3}},
       2},
      {"a word of 259 characters is not a keyword",
       kHeader + kTail + std::string(254, 'x') + "Part: 1 (5)" + kRows1 + std::string(300, 'y'),
       {{{5}, 2}},
       2},
      {"a blank before the closing parenthesis",
       kHeader + frame(1) + "Part: 2 (12 7 )" + kRows1 + "Part: 2 (12 7 )" + kRows2 + kTail,
       {{{5}, 2}},
       2},
      {"no opening parenthesis",
       kHeader + "MaFrame 0\nPart: 1 5)" + kRows1 + "Part: 1 5)" + kRows2 + kTail,
       {{{5}, 2}},
       2},
      {"id counts 0, 26 and -1",
       kHeader + frame(0) + "Part: 0 ()" + kRows1 + "Part: 26 " + ids25 + kRows2 + "Part: -1 (5)" +
           kRows1 + kTail,
       {{{5}, 2}},
       2},
      {"an id count or id that is not a number",
       kHeader + frame(0) + "Part: two (12 7)" + kRows1 + "Part: 2 (12 x)" + kRows2 +
           "Part: 2 (12 9999999999)" + kRows2 + kTail,
       {{{5}, 2}},
       2},
      {"a placement number that is not a number",
       kHeader + kTail + "Part: 1 (5) 1 0 0 0 1 0 0 abc 1 3 0 0\n",
       {{{5}, 2}},
       2},
      {"a record cut off by the end of the file",
       kHeader + kTail + "Part: 1 (5) 1 0 0 0 1",
       {{{5}, 2}},
       2},
      {"a record cut short by the next one",
       kHeader + frame(1) + "Part: 1 (5) 1 0 0 0 1\nPart: 1 (5)" + kRows1 + frame(2) +
           "Part: 1 (5)" + kRows2,
       {{{5}, 2}},
       2},
      {"a file ending after a record keyword", kHeader + kTail + "Part:", {{{5}, 2}}, 2},
      {"no frame start", kHeader + "Part: 1 (5)" + kRows1 + "Part: 1 (5)" + kRows2, {}, 2},
      {"frames before parts are not seen", "frames: 2\n" + kTail + "parts: 1\n", {}, 99},
      {"empty file", "", {}, 99},
      {"a frame count that is not a number", "parts: 1 frames: many\n" + kTail, {{{5}, 2}}, 99},
      {"a frame count too large for the timestamps",
       "parts: 1 frames: 2000000000\n" + kTail,
       {{{5}, 2}},
       99},
      {"a frame count beyond 32 bits", "parts: 1 frames: 4294967298\n" + kTail, {{{5}, 2}}, 99},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(c.what);
    state->animationFrameCount = 99;
    // The tracks are not cleared between cases: the cases that expect none rely on each reading to
    // drop what the last one left.
    read(c.text);
    EXPECT_EQ(c.tracks, trackLengths());
    EXPECT_EQ(c.frameCount, state->animationFrameCount);
  }
}

TEST_F(AnimationTest, ReadsPlacementsAsFourRowsOfThree) {
  // Each row takes three numbers and gets its fourth from the reader, 0 0 0 1 down the column. So
  // the file's fourth number, 4, lands at element 4 and element 3 is 0.
  read(kHeader + frame(1) + "Part: 1 (5) 1 2 3 4 5 6 7 8 9 10 11 12.5\n" + frame(2) +
       "Part: 1 (5)" + kRows1);
  ASSERT_EQ(1u, state->animationTracks.size());
  const std::vector<Transform>& track = state->animationTracks.begin()->second;
  ASSERT_EQ(2u, track.size());
  EXPECT_EQ((Transform{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12.5, 1}), track[0]);
  EXPECT_EQ(translationMatrix(1, 0, 0), track[1]);
  // Placements pass through float.
  read(kHeader + frame(1) + "Part: 1 (5) 0.1 0 0 0 1 0 0 0 1 0 0 0\n" + frame(2) + "Part: 1 (5)" +
       kRows1);
  EXPECT_EQ(static_cast<double>(0.1f), state->animationTracks.begin()->second[0][0]);
  // Numbers beyond the range of a float are read as "%f" reads them: zero or infinity.
  read(kHeader + frame(1) + "Part: 1 (5) 1e-50 -1e-50 0 0 1 0 0 0 1 1e39 -1e39 0\n" + frame(2) +
       "Part: 1 (5)" + kRows1);
  ASSERT_EQ(1u, state->animationTracks.size());
  const Transform& beyond = state->animationTracks.begin()->second[0];
  EXPECT_EQ(0.0, beyond[0]);
  // -0.0 == 0.0 holds, so the sign lost or kept on the way to zero can be seen through signbit
  // alone.
  EXPECT_TRUE(std::signbit(beyond[1]));
  EXPECT_EQ(0.0, beyond[1]);
  EXPECT_EQ(INFINITY, beyond[12]);
  EXPECT_EQ(-INFINITY, beyond[13]);
}

// What sscanf's "%f" gives for text, widened.
double percentF(const std::string& text) {
  float value = 0.0f;
  EXPECT_EQ(std::sscanf(text.c_str(), "%f", &value), 1) << text;
  return value;
}

// Stricter than ==, since it tells 0 from -0, and looser, since it lets one NaN match another.
bool sameNumber(double a, double b) {
  return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
}

TEST_F(AnimationTest, ReadsNumbersAsPercentFReadsThem) {
  // 1 + 2^-24 lies halfway between two floats and rounds to the even one, 1; a 1 after 900 more
  // digits rounds it up.
  const std::string halfway = "1.000000059604644775390625";
  const std::string pi =
      "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803";
  // The forms strain length, range and notation. In "0." with 60 zeros and "1e62" the digits give
  // 1e-61 and the exponent brings the value to 10, so neither may be cut off early. The halfway
  // number with its long tail has 927 characters, far over the 255 of a word. Fifty hexadecimal
  // f's and a thousand nines go to infinity, while 1e-45 rounds up to the smallest float above
  // zero.
  const std::string forms[] = {
      pi,
      std::string(80, '0') + "1.5",
      "0." + std::string(60, '0') + "1e62",
      halfway,
      halfway + std::string(900, '0') + "1",
      std::string(1000, '9'),
      "0x10",
      "0x1.8p1",
      "-0X.8P-1",
      "0x" + std::string(50, 'f'),
      "inf",
      "-Infinity",
      "NAN",
      "nan(12ab)",
      "1e400",
      "-1e400",
      "1e-400",
      "-1e-400",
      "1e-45",
      "1e99999999999999999999",
  };
  for (const std::string& text : forms) {
    SCOPED_TRACE(text.substr(0, 40));
    const std::optional<double> read = firstElementRead(text);
    if (!read) {
      ADD_FAILURE() << "the record was dropped";
      continue;
    }
    EXPECT_TRUE(sameNumber(*read, percentF(text))) << *read << " against " << percentF(text);
  }
  // Checked without sscanf as well. Going through a double would round twice: the double loses the
  // far 1 and is exactly halfway, and the float then falls to the even 1 instead of the next float
  // above it.
  EXPECT_EQ(firstElementRead(halfway + std::string(900, '0') + "1"),
            static_cast<double>(std::nextafter(1.0f, 2.0f)));

  // What is no whole number drops its record; the C standard's reading, where C libraries differ.
  for (const char* cut : {"1e", "1e+", "0x", "0x1p", "-", ".", "in", "infin", "nan(1", "+-1"}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(firstElementRead(cut), std::nullopt);
  }
}

TEST_F(AnimationTest, ReadsNumbersInTheCLocaleWhateverTheProcesssLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text it returned.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.utf8")) GTEST_SKIP() << "no German locale here";
  // The numbers that rows adds to the file are whole, so the German locale puts no comma into them
  // and the text under test is the one that varies.
  const std::optional<double> point = firstElementRead("2.5");
  const std::optional<double> comma = firstElementRead("2,5");
  // Restored before the checks, so that later tests do not run under the German locale.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(point, 2.5);
  EXPECT_EQ(comma, std::nullopt);  // "2", then ",5" is no number
}

struct StillCase {
  const char* what;
  std::vector<std::string> placements;  // the 12 numbers of each frame of component 7
  size_t kept;                          // frames of the track kept, 0 when it is dropped
};

// A track is still when all its frames are equal by value, number for number. A comparison of
// bytes would keep the track with -0 and drop the one with NaN. Comparing just the first and last
// frame would lose the component that moves away and comes back.
TEST_F(AnimationTest, DropsStillTracks) {
  const std::string a = "1 0 0 0 1 0 0 0 1 5 5 0";
  const std::string b = "1 0 0 0 1 0 0 0 1 5 6 0";
  const StillCase cases[] = {
      {"one frame", {a}, 0},
      {"every frame the same", {a, a, a, a}, 0},
      {"zero and minus zero are equal",
       {a, "1 0 0 0 1 0 0 0 1 5 5 -0", "1 -0 0 0 1 0 0 0 1 5 5 0"},
       0},
      {"first and last equal, one between differs", {a, a, b, a, a}, 5},
      {"only the last differs", {a, a, a, b}, 4},
      {"only the first differs", {b, a, a}, 3},
      {"a NaN equals nothing, not even itself",
       {"nan 0 0 0 1 0 0 0 1 5 5 5", "nan 0 0 0 1 0 0 0 1 5 5 5"},
       2},
  };
  for (const StillCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = header(static_cast<int>(c.placements.size()));
    // The frames count from 0 here and from 1 in frameFile; both are read alike.
    for (size_t f = 0; f < c.placements.size(); ++f)
      text += frame(static_cast<int>(f)) + "Part: 1 (7) " + c.placements[f] + "\n";
    read(text);
    const auto lengths = trackLengths();
    if (c.kept == 0)
      EXPECT_EQ(0u, lengths.size());
    else
      EXPECT_EQ((std::map<std::vector<int>, size_t>{{{7}, c.kept}}), lengths);
  }
}

// Three frames are declared but two given. Duration and timestamps follow the declared count, 3 *
// 0.04 = 0.12 and 0, 40, 80; the matrices follow the frames read. Against the placement (10, 20,
// 30), the frame at (11, 22, 33) becomes (1, 2, 3).
TEST_F(AnimationTest, WritesTheBlockRelativeToTheCurrentPlacement) {
  ProMdl arm = assemblyWithBracket(translationMatrix(10, 20, 30));
  read(frameFile(3,
                 {{{{7}, translationMatrix(11, 22, 33)}}, {{{7}, translationMatrix(12, 24, 36)}}}));
  writeBracket(arm);

  // The length is given because the text holds zero bytes: a head of 8 and three 4-byte values
  // make 20. The low byte comes first, 0x28 being 40 and 0x50 being 80.
  const std::string timestamps(
      "\x01\x02\x03i\x03\0\0\0"
      "\0\0\0\0"
      "\x28\0\0\0"
      "\x50\0\0\0",
      20);
  EXPECT_EQ(
      "animation \"fbx_animation\" \"bracket\" {\n"
      "  \"start_time\" 0,\n"
      "  \"duration\" 0.12,\n"
      "  \"folder\" \"Creo animation\",\n"
      "  \"matrices\" [\n"
      "    1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1, 1 0 0 0 0 1 0 0 0 0 1 0 2 4 6 1 ],\n"
      "  \"timestamps\" [\n"
      "    " +
          timestamps +
          " ],\n"
          "}\n",
      sceneText());
}

struct PlacementCase {
  const char* what;
  tk::Matrix placement;
  bool hostFails;
  Transform frame;
  Transform relative;  // what the block holds for that frame
};

// The result is the frame times the inverse of the placement, in that order, with translations in
// the last row. For the moved frame the inverse of turned has the translation (-20, 10, -30), and
// its rotation takes (1, 0, 0) to (0, -1, 0), which adds up to (-20, 9, -30). The other order
// would give (-19, 10, -30).
TEST_F(AnimationTest, MakesEachFrameRelativeToThePlacement) {
  const tk::Matrix turned = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  tk::Matrix flat = tk::kIdentity;
  // A zero first row and column leave the matrix without an inverse. The frame is then written as
  // it was read, as it is when the host's call fails.
  flat[0] = 0;
  const PlacementCase cases[] = {
      {"translation", translationMatrix(10, 20, 30), false, translationMatrix(11, 22, 33),
       translationMatrix(1, 2, 3)},
      // The frame equal to the placement comes out as the identity.
      {"rotation and translation", turned, false,
       Transform{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}, kIdentityTransform},
      {"rotation and translation, moved frame", turned, false, translationMatrix(1, 0, 0),
       Transform{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -20, 9, -30, 1}},
      {"placement without an inverse", flat, false, translationMatrix(4, 5, 6),
       translationMatrix(4, 5, 6)},
      {"placement the host cannot give", translationMatrix(10, 20, 30), true,
       translationMatrix(4, 5, 6), translationMatrix(4, 5, 6)},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    reopenScene();
    ProMdl arm = assemblyWithBracket(c.placement);
    if (c.hostFails) tk::session().failCall("ProAsmcomppathTrfGet", PROTK_FAILED, 0, 1);
    // The second frame just keeps the track from being dropped as still; the first is the one
    // compared.
    read(frameFile(2, {{{{7}, c.frame}}, {{{7}, translationMatrix(100, 0, 0)}}}));
    writeBracket(arm);
    const std::vector<Transform> matrices = matricesIn(sceneText());
    ASSERT_EQ(2u, matrices.size());
    for (int e = 0; e < 16; ++e)
      EXPECT_NEAR(c.relative[e], matrices[0][e], 1e-5) << "element " << e;
  }
}

// Component 8 has the same placement in each frame, so its track is gone after reading and its
// write adds nothing. For component 7 the duration is 100 * 0.04 = 4, and the last timestamp is 99
// * 40 = 3960. Its own placement is the identity, so the matrices equal the frames read.
TEST_F(AnimationTest, HundredFramesOfOneMovingAndOneStillComponent) {
  ProMdl bracket = addModel(partModel(L"bracket"));
  ProMdl base = addModel(partModel(L"base"));
  ProMdl arm =
      openModel(assemblyModel(L"arm", {componentFeature(7, bracket), componentFeature(8, base)}));
  std::vector<std::vector<std::pair<std::vector<int>, Transform>>> frames;
  for (int f = 0; f < 100; ++f)
    frames.push_back({{{7}, translationMatrix(f, 0, 0)}, {{8}, translationMatrix(5, 5, 5)}});
  read(frameFile(100, frames));

  writeBracket(arm);
  writeComponentAnimation(*state, pathOf({8}, arm), pathOf({8}, arm), "base");
  const std::string& text = sceneText();

  EXPECT_EQ(std::string::npos, text.find("\"base\""));
  EXPECT_EQ("4", durationIn(text));
  const std::vector<Transform> matrices = matricesIn(text);
  ASSERT_EQ(100u, matrices.size());
  EXPECT_EQ(99.0, matrices[99][12]);
  std::vector<int32_t> expected;
  for (int32_t t = 0; t <= 3960; t += 40) expected.push_back(t);
  EXPECT_EQ(expected, timestampsIn(text));
}

TEST_F(AnimationTest, FrameCountZeroKeepsTheMatrices) {
  ProMdl arm = assemblyWithBracket(tk::kIdentity);
  read(frameFile(0, {{{{7}, translationMatrix(1, 0, 0)}},
                     {{{7}, translationMatrix(2, 0, 0)}},
                     {{{7}, translationMatrix(3, 0, 0)}}}));
  writeBracket(arm);
  const std::string& text = sceneText();
  EXPECT_EQ("0", durationIn(text));
  EXPECT_EQ(3u, matricesIn(text).size());
  EXPECT_EQ(std::vector<int32_t>{}, timestampsIn(text));
  // Checked in the raw text too, since timestampsIn gives the same empty result when the array is
  // missing.
  EXPECT_NE(std::string::npos, text.find("\"timestamps\" [\n     ],\n"));
}

// Tracks are looked up by the whole path, so one for 7, 3 does not serve component 7. The host is
// not asked for a placement unless there is a track to write.
TEST_F(AnimationTest, ComponentWithoutTrackGetsNoBlock) {
  ProMdl arm = assemblyWithBracket(tk::kIdentity);
  read(frameFile(2,
                 {{{{7, 3}, translationMatrix(1, 0, 0)}}, {{{7, 3}, translationMatrix(2, 0, 0)}}}));
  writeBracket(arm);
  EXPECT_EQ("", sceneText());
  EXPECT_EQ(0, tk::session().callCount("ProAsmcomppathTrfGet"));
}

TEST_F(AnimationTest, ReadingReplacesTheTracksHeld) {
  ProMdl arm = assemblyWithBracket(translationMatrix(1, 1, 1));
  const std::string file =
      frameFile(2, {{{{7}, translationMatrix(1, 0, 0)}, {{9}, translationMatrix(0, 1, 0)}},
                    {{{7}, translationMatrix(2, 0, 0)}, {{9}, translationMatrix(0, 2, 0)}}});
  read(file);
  const auto once = tracks();
  writeBracket(arm);
  // A copy, not a reference: reopenScene clears the string that sceneText returns.
  const std::string blockOnce = sceneText();

  reopenScene();
  read(file);
  // If a reading added to the tracks held, each would now have four frames instead of two.
  EXPECT_EQ(once, tracks());
  writeBracket(arm);
  EXPECT_EQ(blockOnce, sceneText());
  EXPECT_EQ(2u, matricesIn(blockOnce).size());

  // A later file with other components leaves none of the earlier ones, and its frame count.
  read(frameFile(3, {{{{8}, translationMatrix(1, 0, 0)}},
                     {{{8}, translationMatrix(2, 0, 0)}},
                     {{{8}, translationMatrix(3, 0, 0)}}}));
  EXPECT_EQ((std::map<std::vector<int>, size_t>{{{8}, 3}}), trackLengths());
  EXPECT_EQ(3, state->animationFrameCount);
}

}  // namespace
