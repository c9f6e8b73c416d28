// Toolkit arrays, host strings, leak accounting, misuse reports and failure injection.
#include <cstring>

#include "tests/toolkit/toolkit_fixture.h"

namespace {

using ArraysTest = ToolkitTest;

TEST_F(ArraysTest, AllocatedArrayIsZeroedSizedAndFreedOnce) {
  double* knots = nullptr;
  ASSERT_EQ(ProArrayAlloc(5, sizeof(double), 1, &knots), PROTK_OK);
  ASSERT_NE(knots, nullptr);
  int count = -1;
  EXPECT_EQ(ProArraySizeGet(knots, &count), PROTK_OK);
  EXPECT_EQ(count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(knots[i], 0.0);
  EXPECT_EQ(tk::session().outstanding().size(), 1u);

  EXPECT_EQ(ProArrayFree(&knots), PROTK_OK);
  EXPECT_EQ(knots, nullptr);
  EXPECT_TRUE(tk::session().outstanding().empty());
}

TEST_F(ArraysTest, EmptyArrayIsAValidArray) {
  void* array = nullptr;
  ASSERT_EQ(ProArrayAlloc(0, 24, 1, &array), PROTK_OK);
  int count = -1;
  EXPECT_EQ(ProArraySizeGet(array, &count), PROTK_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ProArrayFree(&array), PROTK_OK);
}

TEST_F(ArraysTest, BadAllocationsAreRefusedWithoutAnArray) {
  struct Case {
    int count;
    int elementSize;
    ProError status;
  } cases[] = {{-1, 8, PROTK_BAD_INPUTS}, {4, 0, PROTK_BAD_INPUTS}, {1 << 30, 8, PROTK_FAILED}};
  for (const Case& c : cases) {
    void* array = nullptr;
    EXPECT_EQ(ProArrayAlloc(c.count, c.elementSize, 1, &array), c.status) << c.count;
    EXPECT_EQ(array, nullptr);
  }
}

TEST_F(ArraysTest, UnfreedBlocksAreListedWithTheirOrigin) {
  void* array = nullptr;
  ProArrayAlloc(2, 8, 1, &array);
  expectReports(tk::session().outstanding(), {"toolkit array from ProArrayAlloc"});
  ProArrayFree(&array);
}

TEST_F(ArraysTest, MisusedFreesAreReportedAndLeaveMemoryAlone) {
  void* array = nullptr;
  ProArrayAlloc(3, 8, 1, &array);
  void* copy = array;
  ASSERT_EQ(ProArrayFree(&array), PROTK_OK);

  double local[3] = {};
  void* stack = local;
  EXPECT_NE(ProArrayFree(&copy), PROTK_OK);   // twice
  EXPECT_NE(ProArrayFree(&stack), PROTK_OK);  // never handed out
  int count = 0;
  EXPECT_NE(ProArraySizeGet(copy, &count), PROTK_OK);  // freed

  void* other = nullptr;
  ProArrayAlloc(1, 8, 1, &other);
  EXPECT_NE(ProWstringFree(static_cast<wchar_t*>(other)), PROTK_OK);  // wrong function
  EXPECT_EQ(ProArrayFree(&other), PROTK_OK);

  expectReports(tk::session().takeFaults(),
                {"freed before", "unknown pointer", "no live toolkit array", "not a wide string"});
}

TEST_F(ArraysTest, ASecondFreeIsToldApartFromTheFreeOfALaterBlock) {
  // Blocks are freed at once; whatever takes their memory over, a kept pointer still names the
  // block freed before and never a later one.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    void* first = nullptr;
    ProArrayAlloc(4, 8, 1, &first);
    void* kept = first;
    ASSERT_EQ(ProArrayFree(&first), PROTK_OK);
    ProCurvedata* curve = nullptr;
    ProCurvedataAlloc(&curve);
    ProCurvedata* keptCurve = curve;
    ASSERT_EQ(ProCurvedataMemoryFree(curve), PROTK_OK);

    void* later = nullptr;
    ProArrayAlloc(4, 8, 1, &later);  // the size a plain allocator would give the same memory for
    ProCurvedataAlloc(&curve);
    EXPECT_NE(ProArrayFree(&kept), PROTK_OK);
    EXPECT_NE(ProCurvedataMemoryFree(keptCurve), PROTK_OK);
    void* inside = static_cast<double*>(later) + 1;
    EXPECT_NE(ProArrayFree(&inside), PROTK_OK);

    int count = 0;
    EXPECT_EQ(ProArraySizeGet(later, &count), PROTK_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(ProArrayFree(&later), PROTK_OK);
    EXPECT_EQ(ProCurvedataMemoryFree(curve), PROTK_OK);
    expectReports(tk::session().takeFaults(),
                  {"freed before", "no live curve data", "unknown pointer"});
  }
}

TEST_F(ArraysTest, NarrowCopyIsUtf8CutAtACharacterBoundary) {
  struct Case {
    const wchar_t* wide;
    const char* narrow;  // in a buffer of 8 bytes
  } cases[] = {
      {L"BRACKET", "BRACKET"},
      {L"BRACKETS", "BRACKET"},  // 8 bytes do not fit with the terminator
      {L"Gr\u00fc\u00dfe",
       "Gr\xc3\xbc\xc3\x9f"
       "e"},                              // two-byte characters
      {L"abcde\u00e9", "abcde\xc3\xa9"},  // just fits
      {L"abcdef\u00e9", "abcdef"},        // would be split: left out whole
      // A character above U+FFFF is one character of four bytes, also where wchar_t takes two
      // for it.
      {L"\U0001F600\U0001F600", "\xf0\x9f\x98\x80"},
      {L"abcd\U0001F600", "abcd"},
      {L"a\xD800z", "a?z"},  // a lone surrogate is no character
      {L"", ""},
  };
  for (const Case& c : cases) {
    char narrow[8];
    std::memset(narrow, 'X', sizeof narrow);
    EXPECT_EQ(ProWstringNarrowCopy(narrow, c.wide), PROTK_OK);
    EXPECT_STREQ(narrow, c.narrow);
  }
}

TEST_F(ArraysTest, InjectedFailureReturnsItsStatusAfterTheSkippedCalls) {
  tk::session().failCall("ProArrayAlloc", PROTK_UNAVAILABLE, 1, 2);
  ProError statuses[4];
  void* arrays[4] = {};
  for (int i = 0; i < 4; ++i) statuses[i] = ProArrayAlloc(1, 8, 1, &arrays[i]);
  EXPECT_EQ(statuses[0], PROTK_OK);
  EXPECT_EQ(statuses[1], PROTK_UNAVAILABLE);
  EXPECT_EQ(statuses[2], PROTK_UNAVAILABLE);
  EXPECT_EQ(statuses[3], PROTK_OK);
  EXPECT_EQ(arrays[1], nullptr);  // a failed call touches nothing
  EXPECT_EQ(tk::session().callCount("ProArrayAlloc"), 4);
  ProArrayFree(&arrays[0]);
  ProArrayFree(&arrays[3]);
}

TEST_F(ArraysTest, ResetForgetsInjectedFailuresAndFreesEverything) {
  tk::session().failCall("ProMdlCurrentGet", PROTK_FAILED);
  void* array = nullptr;
  ProArrayAlloc(4, 8, 1, &array);
  tk::session().reset();
  EXPECT_TRUE(tk::session().outstanding().empty());
  ProMdl model;
  EXPECT_EQ(ProMdlCurrentGet(&model), PROTK_NOT_FOUND);
}

}  // namespace
