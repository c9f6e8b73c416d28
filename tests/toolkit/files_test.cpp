// File boxes answered by the scripted user.
#include <cwchar>

#include "tests/toolkit/toolkit_fixture.h"

namespace {

using FilesTest = ToolkitTest;

// Answers file boxes from a queue and checks what ProFileSave and ProFileOpen return, write to the
// result buffer and record about the request. Both functions draw on the same queue, in the order
// in which the answers were added. The session also notes the title, filter and start values of
// each box shown, so a test can check the input as well as the result.
TEST_F(FilesTest, AnswersComeInOrderAndWhatWasShownIsRecorded) {
  tk::session().answerFileBox(tk::FileBoxAnswer::choose(L"C:\\scenes\\car.vrz"));
  tk::session().answerFileBox(tk::FileBoxAnswer::choose(L"C:\\anim\\run.fra"));
  ProPath result;
  EXPECT_EQ(
      ProFileSave(L"Save as vrz", L"*.vrz", nullptr, nullptr, L"C:\\scenes", L"car.vrz", result),
      PROTK_OK);
  EXPECT_STREQ(result, L"C:\\scenes\\car.vrz");
  EXPECT_EQ(ProFileOpen(L"Locate .fra animation", L"*.fra", nullptr, nullptr, L"", L"", result),
            PROTK_OK);
  EXPECT_STREQ(result, L"C:\\anim\\run.fra");

  const auto& shown = tk::session().fileBoxRequests();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].function, "ProFileSave");
  EXPECT_EQ(shown[0].title, L"Save as vrz");
  EXPECT_EQ(shown[0].filter, L"*.vrz");
  EXPECT_EQ(shown[0].startFolder, L"C:\\scenes");
  EXPECT_EQ(shown[0].startName, L"car.vrz");
  EXPECT_EQ(shown[1].function, "ProFileOpen");
}

TEST_F(FilesTest, StatusAndResultFollowTheAnswer) {
  // The result depends on whether the answer carries a path, not on its status: a failure with a
  // path still writes it. A path of 300 characters is cut to 259, which leaves room for the
  // terminator.
  struct Case {
    const char* what;
    std::optional<tk::FileBoxAnswer> answer;
    ProError status;
    std::wstring result;
  } cases[] = {
      {"no answer left", std::nullopt, PROTK_CANCELLED, L"untouched"},
      {"cancel", tk::FileBoxAnswer::cancel(), PROTK_CANCELLED, L"untouched"},
      {"failure without path", tk::FileBoxAnswer{PROTK_FAILED, std::nullopt}, PROTK_FAILED,
       L"untouched"},
      {"failure with path", tk::FileBoxAnswer{PROTK_FAILED, L"x.vrz"}, PROTK_FAILED, L"x.vrz"},
      {"long path", tk::FileBoxAnswer::choose(std::wstring(300, L'p')), PROTK_OK,
       std::wstring(259, L'p')},
  };
  for (const Case& c : cases) {
    if (c.answer) tk::session().answerFileBox(*c.answer);
    // Filled again for each case, so that "untouched" shows that the call wrote nothing.
    ProPath result = L"untouched";
    EXPECT_EQ(ProFileSave(L"t", L"*.vrz", nullptr, nullptr, L"", L"", result), c.status) << c.what;
    EXPECT_EQ(std::wstring(result), c.result) << c.what;
  }
}

TEST_F(FilesTest, StartValuesAreReadOnlyWithinTheirBuffers) {
  wchar_t folder[PROTK_PATH_SIZE];
  wchar_t name[PROTK_FILE_NAME_SIZE];
  std::wmemset(folder, L'f', PROTK_PATH_SIZE);  // no terminator anywhere
  std::wmemset(name, L'n', PROTK_FILE_NAME_SIZE);
  ProPath result;
  // No answer is queued, since only the recorded request matters here.
  ProFileOpen(L"t", L"*.fra", nullptr, nullptr, folder, name, result);
  ASSERT_EQ(tk::session().fileBoxRequests().size(), 1u);
  EXPECT_EQ(tk::session().fileBoxRequests()[0].startFolder.size(), size_t(PROTK_PATH_SIZE));
  EXPECT_EQ(tk::session().fileBoxRequests()[0].startName.size(), size_t(PROTK_FILE_NAME_SIZE));
  // One fault for each buffer without a terminator; reading stops at the buffer's size.
  EXPECT_EQ(tk::session().takeFaults().size(), 2u);
}

}  // namespace
