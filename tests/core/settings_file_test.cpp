/*
 * Checks how PluginState loads and saves its settings file: which texts change an option and which
 * leave it alone, the limits on size and depth, the exact form of a saved file, and that a failed
 * or concurrent save never shows a partial file. The tables start from known options, apply a file
 * and compare all the options with the expected ones. The failure tests run the save in a child
 * process, so that its limits and lost rights do not reach the test program. Building a
 * PluginState already loads the file, so the order of writing, building and setting options
 * matters throughout.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "plugin/core/PluginState.h"
#include "tests/core/settings_file_fixture.h"

namespace {

using SettingsFileTest = SettingsFileFixture;

// Wraps the elements in the declaration and a root element. The root's name can be changed to show
// that loading does not depend on it.
std::string settingsFile(const std::string& elements,
                         const std::string& root = "vistrel_plugin_settings") {
  return "<?xml version=\"1.0\" ?>\n<" + root + ">\n" + elements + "</" + root + ">\n";
}

// A state whose every option differs from the defaults, so that a load that keeps an option
// shows it.
void setNonDefaults(PluginSettings& s) {
  // When an option is added to PluginSettings it needs a line here and in expectSettings, or the
  // tables below cannot notice it.
  s.tessellationQuality = 0.7;
  s.upAxis = 2;
  s.selectionMode = 1;
  s.includeNURBS = false;
  s.separateMaterials = false;
  s.promptForMechanism = true;
  s.exportPath = L"C:\\old.vrz";
  s.fraPath = L"C:\\old.fra";
}

// Compares option by option, so a failure names the one that differs.
void expectSettings(const PluginSettings& actual, const PluginSettings& expected) {
  EXPECT_EQ(actual.tessellationQuality, expected.tessellationQuality);
  EXPECT_EQ(actual.upAxis, expected.upAxis);
  EXPECT_EQ(actual.selectionMode, expected.selectionMode);
  EXPECT_EQ(actual.includeNURBS, expected.includeNURBS);
  EXPECT_EQ(actual.separateMaterials, expected.separateMaterials);
  EXPECT_EQ(actual.promptForMechanism, expected.promptForMechanism);
  EXPECT_EQ(actual.exportPath, expected.exportPath);
  EXPECT_EQ(actual.fraPath, expected.fraPath);
}

// A comment that makes settingsFile("<upAxis>3</upAxis>" + padding(size)) size bytes long.
std::string padding(size_t size) {
  // The length with an empty comment, 101 bytes; for 1 MiB that leaves 1048576 - 101 = 1048475
  // filler characters. A size below 101 would wrap around, so callers must ask for more.
  const size_t rest = settingsFile("<upAxis>3</upAxis><!---->").size();
  return "<!--" + std::string(size - rest, 'x') + "-->";
}

TEST_F(SettingsFileTest, LoadingTakesWhatTheFileGivesAndKeepsTheRest) {
  // 1103 characters, beyond the 1023 that a load keeps.
  const std::string longPath = "C:\\" + std::string(1100, 'p');
  std::string nested;  // well-formed, but far deeper than a settings file
  // Each pass wraps the text once more, giving 2000 levels.
  for (int i = 0; i < 2000; ++i) nested = "<a>" + nested + "</a>";
  struct Case {
    const char* what;
    std::string file;
    std::function<void(PluginSettings&)> change;  // from the non-default state
  };
  // A null change means that the file must leave all the options as they were. Text that is no
  // number gives 0, whereas an empty element keeps the old value. A file that is malformed, too
  // deep or too large is refused whole, so even its valid upAxis of 3 is not taken.
  const Case cases[] = {
      {"every option",
       settingsFile("<tessellationQuality>0.35</tessellationQuality><upAxis>5</upAxis>"
                    "<selectionMode>automatic</selectionMode><includeNURBS>true</includeNURBS>"
                    "<separateMaterials>true</separateMaterials>"
                    "<promptForMechanism>false</promptForMechanism>"
                    "<exportPath>D:\\scenes\\car.vrz</exportPath>"
                    "<fraPath>D:\\anim\\run.fra</fraPath>"),
       [](PluginSettings& s) {
         // All eight options differ from the state set before the load, so one that was not read
         // would show.
         s.tessellationQuality = 0.35;
         s.upAxis = 5;
         s.selectionMode = 0;
         s.includeNURBS = s.separateMaterials = true;
         s.promptForMechanism = false;
         s.exportPath = L"D:\\scenes\\car.vrz";
         s.fraPath = L"D:\\anim\\run.fra";
       }},
      {"elements in another order, root of another name",
       settingsFile("<fraPath>x.fra</fraPath><upAxis>0</upAxis>", "other"),
       [](PluginSettings& s) {
         s.fraPath = L"x.fra";
         s.upAxis = 0;
       }},
      {"booleans other than true",
       settingsFile("<includeNURBS>True</includeNURBS>"
                    "<separateMaterials>TRUE</separateMaterials>"
                    "<promptForMechanism>1</promptForMechanism>"),
       [](PluginSettings& s) { s.promptForMechanism = false; }},
      {"booleans from false to true",
       settingsFile("<includeNURBS>true</includeNURBS>"
                    "<separateMaterials>true</separateMaterials>"),
       [](PluginSettings& s) { s.includeNURBS = s.separateMaterials = true; }},
      {"selection mode words are exact", settingsFile("<selectionMode>Automatic</selectionMode>"),
       nullptr},
      {"up axis without a range", settingsFile("<upAxis>7</upAxis>"),
       [](PluginSettings& s) { s.upAxis = 7; }},
      {"up axis that is no number", settingsFile("<upAxis>abc</upAxis>"),
       [](PluginSettings& s) { s.upAxis = 0; }},
      {"quality that is no number", settingsFile("<tessellationQuality>abc</tessellationQuality>"),
       [](PluginSettings& s) { s.tessellationQuality = 0.0; }},
      {"empty elements", settingsFile("<exportPath/><fraPath></fraPath><upAxis></upAxis>"),
       nullptr},
      {"an element holding an element", settingsFile("<upAxis><x>3</x></upAxis>"), nullptr},
      {"the first of two elements", settingsFile("<upAxis>3</upAxis><upAxis>4</upAxis>"),
       [](PluginSettings& s) { s.upAxis = 3; }},
      {"ANSI path with entities",
       settingsFile("<exportPath>C:\\Stra\xdf"
                    "e &amp; \x80\\</exportPath>"
                    "<fraPath>C:\\Stra\xdf</fraPath>"),
       [](PluginSettings& s) {
         // The file's bytes are read as Windows-1252: DF is the sharp s and 80 the euro sign. The
         // entity becomes a plain ampersand.
         s.exportPath = L"C:\\Stra\u00dfe & \u20ac\\";
         s.fraPath = L"C:\\Stra\u00df";
       }},
      {"path longer than the buffer", settingsFile("<fraPath>" + longPath + "</fraPath>"),
       [&](PluginSettings& s) {
         // The first 1023 of the 1103 characters; the rest is cut off without refusing the path.
         s.fraPath = std::wstring(longPath.begin(), longPath.begin() + 1023);
       }},
      {"blanks around the texts of a hand-written file",
       settingsFile("<includeNURBS> true </includeNURBS>\n<selectionMode>\n  automatic\n"
                    "</selectionMode>\n<fraPath>\n  C:\\My  Runs\\a.fra\n</fraPath>\n"
                    "<exportPath>  \n </exportPath>"),
       [](PluginSettings& s) {
         // Blanks around a text are dropped, but the two spaces inside the path stay. The
         // exportPath of nothing but blanks counts as empty and keeps its old value, so it is not
         // listed here.
         s.includeNURBS = true;
         s.selectionMode = 0;
         s.fraPath = L"C:\\My  Runs\\a.fra";
       }},
      {"byte-order mark", "\xEF\xBB\xBF" + settingsFile("<upAxis>4</upAxis>"),
       [](PluginSettings& s) { s.upAxis = 4; }},
      {"not well-formed", settingsFile("<upAxis>3</upAxis><fraPath>"), nullptr},
      {"deeply nested", settingsFile("<upAxis>3</upAxis>" + nested), nullptr},
      {"a comment holding tags", settingsFile("<!-- <old><upAxis>7</upAxis> --><upAxis>3</upAxis>"),
       [](PluginSettings& s) { s.upAxis = 3; }},
      {"a 20 KiB comment",
       settingsFile("<upAxis>3</upAxis><!--" + std::string(20 * 1024, '<') + "-->"),
       [](PluginSettings& s) { s.upAxis = 3; }},
      {"a file of 1 MiB", settingsFile("<upAxis>3</upAxis>" + padding(1024 * 1024)),
       [](PluginSettings& s) { s.upAxis = 3; }},
      {"a file over 1 MiB", settingsFile("<upAxis>3</upAxis>" + padding(1024 * 1024 + 1)), nullptr},
      {"declaration only", "<?xml version=\"1.0\" ?>\n", nullptr},
      {"empty file", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginState state;
    // Must follow the construction, which has just loaded the previous case's file.
    setNonDefaults(state.settings);
    PluginSettings expected = state.settings;
    if (c.change) c.change(expected);
    // Written after the state is built, so that only the loadSettings call below reads it.
    writeSettingsFile(c.file);
    state.loadSettings();
    expectSettings(state.settings, expected);
  }
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Loads on a thread with a stack of 256 KiB, far less than the parser's recursion over the deep
// files below would take.
void loadOnASmallStack(PluginState& state) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The size has to be in the attributes before pthread_create; it cannot be changed for a running
  // thread.
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes, so
  // the state travels through the void pointer.
  void* (*load)(void*) = [](void* loading) -> void* {
    static_cast<PluginState*>(loading)->loadSettings();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, load, &state), 0);
  // The join ends the thread's use of state before the caller looks at the result.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST_F(SettingsFileTest, ADeepFileIsRefusedWithoutDeepRecursion) {
  struct Case {
    const char* what;
    std::string elements;  // after "<upAxis>3</upAxis>" in the root
    bool loads;
  };
  // The root counts as a level: 31 nested elements make 32 and load, 32 make 33 and are refused.
  // In the third case 16384 / 5 gives 3276 elements left open, whose text "/>" must not be taken
  // for the end of a tag. In the last two, end tags inside a reference or an attribute value must
  // not lower the depth either.
  const Case cases[] = {
      {"32 levels with the root", repeated("<a>", 31) + repeated("</a>", 31), true},
      {"33 levels with the root", repeated("<a>", 32) + repeated("</a>", 32), false},
      {"\"/>\" in text, 16 KiB", repeated("<a>/>", 16 * 1024 / 5), false},
      {"well-formed, 100,000 levels", repeated("<a>", 100000) + repeated("</a>", 100000), false},
      {"end tags in references", repeated("<a>&#x</a>x1;", 20000), false},
      {"end tags in attribute values", repeated("<a t='</a>'>", 20000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSettingsFile(settingsFile("<upAxis>3</upAxis>" + c.elements));
    PluginState state;
    // Building the state has already loaded the file and may have set 3. Going back to 1 makes the
    // result show what the load on the small stack did.
    state.settings.upAxis = 1;
    loadOnASmallStack(state);
    EXPECT_EQ(state.settings.upAxis, c.loads ? 3 : 1);
  }
}

TEST_F(SettingsFileTest, AManualModeStaysWhenTheWordIsNotExact) {
  writeSettingsFile(settingsFile("<selectionMode>manual</selectionMode>"));
  PluginState state;
  // The constructor's load took the exact word.
  EXPECT_EQ(state.settings.selectionMode, 1);
  writeSettingsFile(settingsFile("<selectionMode>Manual</selectionMode>"));
  // Set to automatic first, so that accepting "Manual" would show as 1.
  state.settings.selectionMode = 0;
  state.loadSettings();
  EXPECT_EQ(state.settings.selectionMode, 0);
}

TEST_F(SettingsFileTest, AnUnreadableFileChangesNothing) {
  // A directory under the file's name exists but cannot be read as a file, even by root.
  ASSERT_EQ(mkdir("vistrel_plugin_settings.xml", 0700), 0);
  PluginState state;
  setNonDefaults(state.settings);
  const PluginSettings before = state.settings;
  state.loadSettings();
  expectSettings(state.settings, before);
}

TEST_F(SettingsFileTest, ASaveWritesTheEightOptionsInTheFilesOrder) {
  PluginState state;
  // Quality, axis and mode get values other than the defaults, so the text below cannot come from
  // an untouched state. fraPath stays empty and is written as an empty pair of tags.
  state.setTessellationQuality(0.35f);
  state.setUpAxis(-3);
  state.setSelectionMode(true);
  state.setIncludeNURBS(false);
  state.setSeparateMaterials(true);
  state.setPromptForMechanism(true);
  // Needs both conversions on saving: the accented letter becomes the single byte E9, and the
  // ampersand and angle brackets become entities.
  state.settings.exportPath = L"C:\\scenes\\caf\u00e9 & <car>.vrz";
  state.saveSettings();
  EXPECT_EQ(readSettingsFile(),
            "<?xml version=\"1.0\" ?>\n"
            "<vistrel_plugin_settings>\n"
            "    <tessellationQuality>0.350000</tessellationQuality>\n"
            "    <upAxis>-3</upAxis>\n"
            "    <selectionMode>manual</selectionMode>\n"
            "    <includeNURBS>false</includeNURBS>\n"
            "    <separateMaterials>true</separateMaterials>\n"
            "    <promptForMechanism>true</promptForMechanism>\n"
            "    <exportPath>C:\\scenes\\caf\xe9 &amp; &lt;car&gt;.vrz</exportPath>\n"
            "    <fraPath></fraPath>\n"
            "</vistrel_plugin_settings>\n");
  // The float widened to double is what the state holds; the file shows six decimals.
  EXPECT_EQ(state.settings.tessellationQuality, static_cast<double>(0.35f));
}

TEST_F(SettingsFileTest, SavedSettingsComeBack) {
  struct Case {
    const char* what;
    std::wstring path;
    std::wstring loaded;
    int32_t selectionMode;
    const char* modeText;
  };
  // 1503 characters of which 1023 come back.
  const std::wstring longPath = L"C:\\" + std::wstring(1500, L'\u00e9');
  const Case cases[] = {
      {"Windows-1252 path", L"C:\\Modelle\\W\u00fcrfel\\Stra\u00df",
       L"C:\\Modelle\\W\u00fcrfel\\Stra\u00df", 0, "<selectionMode>automatic</selectionMode>"},
      {"characters outside the code page", L"C:\\\u65e5\u672c\\\u0141\u00f3d\u017a.vrz",
       L"C:\\??\\?\u00f3d?.vrz", 1, "<selectionMode>manual</selectionMode>"},
      {"decomposed accent", L"C:\\Cafe\u0301", L"C:\\Caf\u00e9", 0, nullptr},
      {"runs of blanks", L"C:\\My  Models\\ a  b .fra", L"C:\\My  Models\\ a  b .fra", 0, nullptr},
      {"path longer than the buffer", longPath, longPath.substr(0, 1023), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // This state is gone before the next one is built, so what that one holds can only come from
      // the file.
      PluginState state;
      state.setSelectionMode(c.selectionMode == 1);
      state.settings.exportPath = c.path;
      state.setFraPath(c.path);
      state.saveSettings();
    }
    // Cases without a mode text check only the values that come back.
    if (c.modeText) {
      EXPECT_NE(readSettingsFile().find(c.modeText), std::string::npos);
    }
    // No explicit load: the constructor reads the file just saved.
    PluginState state;
    EXPECT_EQ(state.settings.exportPath, c.loaded);
    EXPECT_EQ(state.settings.fraPath, c.loaded);
    EXPECT_EQ(state.settings.selectionMode, c.selectionMode);
  }
}

// The names in the working directory.
std::vector<std::string> filesHere() {
  std::vector<std::string> names;
  // The iterator leaves out the entries for the directory itself and its parent, so a folder with
  // just the settings file gives one name.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Compared with the whole listing, so a temporary file left behind by a save fails the test as
// well.
const std::vector<std::string> kOnlyTheSettingsFile = {"vistrel_plugin_settings.xml"};

// Saves the options of a fresh state changed by change, and returns the file.
std::string saveChanged(const std::function<void(PluginState&)>& change) {
  // Starts from the file already in the folder, if there is one, so options that change does not
  // touch carry over from an earlier save.
  PluginState state;
  change(state);
  state.saveSettings();
  std::ifstream in("vistrel_plugin_settings.xml", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A save of other options, long enough to be written in more than one piece.
void saveOtherLongOptions(PluginState& state) {
  state.setUpAxis(4);
  // Each path is far longer than the 1023 characters that a load gives back, so these options do
  // not return whole.
  state.settings.exportPath = L"C:\\" + std::wstring(2000, L'e') + L".vrz";
  state.setFraPath(L"C:\\" + std::wstring(2000, L'f') + L".fra");
}

// Runs body in a child process, which ends with body's exit code or 0; returns that code, or -1
// when the child did not end normally.
int exitCodeInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  // _exit skips the exit handlers and the flush of buffers inherited from the parent, which would
  // otherwise run twice. The child must not return into the test runner.
  if (child == 0) _exit(body());
  int status = 0;
  // A child ended by a signal counts as -1, so a crash in body cannot pass for exit code 0.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(SettingsFileTest, AFailedSaveIsIgnored) {
  ASSERT_EQ(mkdir("vistrel_plugin_settings.xml", 0700), 0);  // cannot be replaced
  PluginState state;
  state.setUpAxis(3);
  // The save reports nothing; the test looks at the state and the folder instead.
  state.saveSettings();
  EXPECT_EQ(state.settings.upAxis, 3);
  EXPECT_EQ(filesHere(), kOnlyTheSettingsFile);  // the temporary file is removed
}

TEST_F(SettingsFileTest, ASaveReplacesTheFileAndLeavesNothingElse) {
  const std::string first = saveChanged([](PluginState& s) { s.setUpAxis(2); });
  const std::string second = saveChanged(saveOtherLongOptions);
  // Guards the comparison below: with equal texts it could not tell whether the file was replaced.
  EXPECT_NE(first, second);
  EXPECT_EQ(readSettingsFile(), second);
  EXPECT_EQ(filesHere(), kOnlyTheSettingsFile);
}

// A file system that fills up in the middle of the file: the child's file size limit ends its
// writes after the first 1000 bytes, as a full disk would.
TEST_F(SettingsFileTest, ASaveOnAFullDiskKeepsTheOldFile) {
  const std::string old = saveChanged([](PluginState& s) {
    s.setTessellationQuality(0.5f);
    s.settings.exportPath = L"C:\\" + std::wstring(3000, L'o') + L".vrz";
    s.setFraPath(L"C:\\" + std::wstring(3000, L'p') + L".fra");
  });
  // The old file must be well above the 1000 bytes the child may write, and so must the new one,
  // or the limit would not cut the save short.
  ASSERT_GT(old.size(), 2000u);
  const int code = exitCodeInChild([] {
    const rlimit limit = {1000, 1000};
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead, as on a full disk. The limit holds for the child alone.
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    PluginState state;
    saveOtherLongOptions(state);
    state.saveSettings();
    // 0 says only that the child got through the save without crashing; whether the old file
    // survived is checked by the parent.
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(readSettingsFile(), old);
  EXPECT_EQ(filesHere(), kOnlyTheSettingsFile);
}

// The save runs in a child without write permission on the folder; a child of root gives up root
// for it, since root writes whatever the permissions say.
TEST_F(SettingsFileTest, ASaveIntoAFolderThatCannotBeWrittenKeepsTheOldFile) {
  const std::string old = saveChanged([](PluginState& s) { s.setUpAxis(5); });
  // Read and search stay allowed, so the child can still load the old file; creating or renaming
  // files in the folder is what fails.
  ASSERT_EQ(chmod(".", 0555), 0);
  constexpr int kCannotDropRoot = 77;
  const int code = exitCodeInChild([] {
    const uid_t nobody = 65534;
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) return kCannotDropRoot;
    if (access(".", W_OK) == 0) return 1;  // the folder must be unwritable for the test to hold
    PluginState state;
    saveOtherLongOptions(state);
    state.saveSettings();
    return 0;
  });
  // Comes before the skip and the assertions, which may leave the test, so that the folder can be
  // read, written and removed again.
  chmod(".", 0700);
  if (code == kCannotDropRoot) GTEST_SKIP() << "root cannot give up root here";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(readSettingsFile(), old);
  EXPECT_EQ(filesHere(), kOnlyTheSettingsFile);
}

// Loads while another thread saves two sets of options in turn: each load gives one set whole.
TEST_F(SettingsFileTest, ALoadDuringSavesSeesAWholeFile) {
  // Gathers all eight options in one tuple, so that two sets can be compared as a whole.
  const auto options = [](const PluginSettings& s) {
    return std::make_tuple(s.tessellationQuality, s.upAxis, s.selectionMode, s.includeNURBS,
                           s.separateMaterials, s.promptForMechanism, s.exportPath, s.fraPath);
  };
  // All three are built before the first save, so they start from the defaults.
  PluginState first, second, reader;
  first.setUpAxis(2);
  first.settings.fraPath = L"C:\\" + std::wstring(3000, L'1') + L".fra";
  saveOtherLongOptions(second);
  second.setSelectionMode(true);
  second.setIncludeNURBS(false);
  // Taken from real loads and not from first and second, because their paths of more than 3000 and
  // 2000 characters come back cut to 1023.
  std::vector<decltype(options(reader.settings))> whole;  // what a load of each file gives
  for (PluginState* saved : {&first, &second}) {
    saved->saveSettings();
    // A load that fails keeps these values, which match neither saved set, so it is counted as
    // partial instead of passing with the result of the load before.
    setNonDefaults(reader.settings);
    reader.loadSettings();
    whole.push_back(options(reader.settings));
  }

  // Atomic because the saver writes it while this thread reads it. Otherwise the threads share
  // only the file: the saver uses first and second, this one reader.
  std::atomic<bool> saving{true};
  std::thread saver([&] {
    // Even rounds save second, odd ones first, so the file's content changes with every save.
    for (int i = 0; i < 100; ++i) (i % 2 ? first : second).saveSettings();
    saving = false;
  });
  int loads = 0, partial = 0;
  // Runs until the saver is done; the cap of 100000 loads keeps the loop finite.
  for (; saving && loads < 100000; ++loads) {
    setNonDefaults(reader.settings);
    reader.loadSettings();
    const auto got = options(reader.settings);
    if (got != whole[0] && got != whole[1]) ++partial;
  }
  // Joined before the locals that the thread refers to go away; destroying a thread that is still
  // joinable would end the program.
  saver.join();
  // Without a single load, the zero below would prove nothing.
  EXPECT_GT(loads, 0);
  EXPECT_EQ(partial, 0) << "of " << loads << " loads";
}

}  // namespace
