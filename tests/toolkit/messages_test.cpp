// The message file: its format, the lookup and the file the project ships.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/toolkit/impl/tk_message_file.h"
#include "tests/support/environment.h"
#include "tests/support/message_keys.h"
#include "tests/support/temporary_directory.h"
#include "tests/toolkit/toolkit_fixture.h"

namespace {

using MessagesTest = ToolkitTest;

TEST(MessageFileFormat, ParsesMessagesAndSkipsTheRest) {
  // The literal is split after \x9F and \xFF because a hex escape takes in every hex digit that
  // follows, and the letters e and b would become part of it.
  const char* content =
      "\xEF\xBB\xBF# comment\n"
      "\n"
      "  plain = Some text  \r\n"
      "quoted = \" keeps blanks \"\n"
      "empty =\n"
      "equals = a = b # not a comment\n"
      "utf8 = Gr\xC3\xBC\xC3\x9F"
      "e\n"
      "beyond = \xF0\x9F\x98\x80!\n"
      "broken = a\xFF"
      "b\n"
      "no equals sign\n"
      "two words = x\n"
      " = no key\n"
      "plain = second\n"
      "last = no line feed";
  tk::MessageFile file = tk::parseMessageFile(content);
  struct Case {
    const char* key;
    const wchar_t* text;
  } cases[] = {
      {"plain", L"Some text"},
      {"quoted", L" keeps blanks "},
      {"empty", L""},
      {"equals", L"a = b # not a comment"},
      {"utf8", L"Gr\u00fc\u00dfe"},
      {"beyond", L"\U0001F600!"},  // a surrogate pair where wchar_t is UTF-16
      {"broken", L"a\ufffdb"},
      {"last", L"no line feed"},
  };
  for (const Case& c : cases) {
    // A missing key has to stop the test here, since at() would throw on it.
    ASSERT_TRUE(file.texts.count(c.key)) << c.key;
    EXPECT_EQ(file.texts.at(c.key), c.text) << c.key;
  }
  // Equal counts show that the malformed lines left no key behind.
  EXPECT_EQ(file.texts.size(), std::size(cases));
  // Lines count from 1, with the comment and the blank line included, so the line without an
  // equals sign is number 10. A bad UTF-8 byte does not make a line malformed; it becomes U+FFFD
  // in the text.
  EXPECT_EQ(file.malformedLines, (std::vector<int>{10, 11, 12}));
  // The repeated key is reported once and its first text stays: the table expects "Some text", not
  // "second".
  EXPECT_EQ(file.repeatedKeys, (std::vector<std::string>{"plain"}));
}

class MessageLookupTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a test looks a message up.
    std::ofstream(temporary_.file("test_msg.txt")) << "short = Hello\n"
                                                   << "long = " << std::string(100, 'x') << "\n";
  }
  // This has to be declared before the reference below, because members are initialized in order
  // of declaration and the reference comes from this object.
  TemporaryDirectory temporary_{"vistrel-msg"};
  const std::filesystem::path& directory_ = temporary_.path();
};

TEST_F(MessageLookupTest, FillsTheBufferCutToAMessageLine) {
  tk::session().setTextDirectory(directory_.string());
  struct Case {
    const char* key;
    ProError status;
    std::wstring text;
  } cases[] = {
      {"short", PROTK_OK, L"Hello"},
      {"long", PROTK_OK, std::wstring(80, L'x')},
      {"unknown", PROTK_NOT_FOUND, L""},
  };
  for (const Case& c : cases) {
    ProLine buffer;
    // The filler shows whether the buffer was written at all. An unknown key must leave an empty
    // string, not the old characters.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(ProMessageToBuffer(buffer, L"test_msg.txt", c.key), c.status) << c.key;
    EXPECT_EQ(std::wstring(buffer), c.text) << c.key;
  }
  ProLine buffer;
  // A missing file gets the same status as a missing key.
  EXPECT_EQ(ProMessageToBuffer(buffer, L"missing_msg.txt", "short"), PROTK_NOT_FOUND);
}

TEST_F(MessageLookupTest, TextDirectoryComesFromTheSessionThenTheEnvironment) {
  ProLine buffer;
  setEnvironment("VISTREL_TEXT_DIR", directory_.string());
  EXPECT_EQ(ProMessageToBuffer(buffer, L"test_msg.txt", "short"), PROTK_OK);
  // From here the session's directory wins over the variable, which is still set. The test's file
  // is not there, so the same lookup now fails.
  tk::session().setTextDirectory(VISTREL_SOURCE_DIR "/text");
  EXPECT_EQ(ProMessageToBuffer(buffer, L"test_msg.txt", "short"), PROTK_NOT_FOUND);
  // The variable belongs to the whole process and would reach later tests. The checks above do not
  // end the test when they fail, so this line still runs.
  unsetEnvironment("VISTREL_TEXT_DIR");
}

// Every key the plug-in asks for, once.
std::set<std::string> pluginKeys() {
  // The set drops keys that more than one list names, which the comparison of counts below depends
  // on.
  std::set<std::string> keys;
  for (const std::vector<const char*>* part :
       {&kCommandKeys, &kAnimationDialogKeys, &kSettingsDialogKeys}) {
    keys.insert(part->begin(), part->end());
  }
  return keys;
}

TEST(ShippedMessageFile, HasAShortTextForEveryKeyAndNothingElse) {
  std::optional<std::string> content =
      tk::readMessageFile(VISTREL_SOURCE_DIR "/text/vistrel_msg.txt");
  ASSERT_TRUE(content);
  tk::MessageFile file = tk::parseMessageFile(*content);
  EXPECT_TRUE(file.malformedLines.empty());
  EXPECT_TRUE(file.repeatedKeys.empty());
  const std::set<std::string> keys = pluginKeys();
  // Equal counts, together with every key being found below, mean that the file has no text that
  // the plug-in does not ask for.
  EXPECT_EQ(file.texts.size(), keys.size());
  for (const std::string& key : keys) {
    ASSERT_TRUE(file.texts.count(key)) << key;
    EXPECT_FALSE(file.texts.at(key).empty()) << key;
    // A message line holds 80 characters, as the lookup test shows by cutting 100 to 80, so a
    // longer text would lose its end.
    EXPECT_LE(file.texts.at(key).size(), 80u) << key;
  }
  // The mechanism help is shown as the two texts joined, in at most 127 characters.
  const std::wstring& first = file.texts.at("vistrelPromptForMechanismHelp");
  std::wstring joined = first + file.texts.at("vistrelPromptForMechanismHelp2");
  EXPECT_LE(joined.size(), 127u);
  // The texts are joined without a separator, so one of them has to bring the blank: either the
  // last character of the first or the first character of the second.
  EXPECT_TRUE(joined[first.size() - 1] == L' ' || joined[first.size()] == L' ') << joined;
}

TEST_F(MessagesTest, DefaultDirectoryIsTheSourceTree) {
  ProLine buffer;
  EXPECT_EQ(ProMessageToBuffer(buffer, L"vistrel_msg.txt", "vistrelCancel"), PROTK_OK);
  EXPECT_EQ(std::wstring(buffer), L"Cancel");
}

}  // namespace
