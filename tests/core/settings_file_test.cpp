#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "plugin/core/PluginState.h"
#include "tests/core/settings_file_fixture.h"

namespace {

using SettingsFileTest = SettingsFileFixture;

std::string settingsFile(const std::string& elements,
                         const std::string& root = "vistrel_plugin_settings") {
  return "<?xml version=\"1.0\" ?>\n<" + root + ">\n" + elements + "</" + root + ">\n";
}

// A state whose every option differs from the defaults, so that a load that keeps an option
// shows it.
void setNonDefaults(PluginSettings& s) {
  s.tessellationQuality = 0.7;
  s.upAxis = 2;
  s.selectionMode = 1;
  s.includeNURBS = false;
  s.separateMaterials = false;
  s.promptForMechanism = true;
  s.exportPath = L"C:\\old.vrz";
  s.fraPath = L"C:\\old.fra";
}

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

TEST_F(SettingsFileTest, LoadingTakesWhatTheFileGivesAndKeepsTheRest) {
  const std::string longPath = "C:\\" + std::string(1100, 'p');
  std::string nested;  // well-formed, but far deeper than a settings file
  for (int i = 0; i < 2000; ++i) nested = "<a>" + nested + "</a>";
  struct Case {
    const char* what;
    std::string file;
    std::function<void(PluginSettings&)> change;  // from the non-default state
  };
  const Case cases[] = {
      {"every option",
       settingsFile("<tessellationQuality>0.35</tessellationQuality><upAxis>5</upAxis>"
                    "<selectionMode>automatic</selectionMode><includeNURBS>true</includeNURBS>"
                    "<separateMaterials>true</separateMaterials>"
                    "<promptForMechanism>false</promptForMechanism>"
                    "<exportPath>D:\\scenes\\car.vrz</exportPath>"
                    "<fraPath>D:\\anim\\run.fra</fraPath>"),
       [](PluginSettings& s) {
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
         s.exportPath = L"C:\\Stra\u00dfe & \u20ac\\";
         s.fraPath = L"C:\\Stra\u00df";
       }},
      {"path longer than the buffer", settingsFile("<fraPath>" + longPath + "</fraPath>"),
       [&](PluginSettings& s) {
         s.fraPath = std::wstring(longPath.begin(), longPath.begin() + 1023);
       }},
      {"blanks around the texts of a hand-written file",
       settingsFile("<includeNURBS> true </includeNURBS>\n<selectionMode>\n  automatic\n"
                    "</selectionMode>\n<fraPath>\n  C:\\My  Runs\\a.fra\n</fraPath>\n"
                    "<exportPath>  \n </exportPath>"),
       [](PluginSettings& s) {
         s.includeNURBS = true;
         s.selectionMode = 0;
         s.fraPath = L"C:\\My  Runs\\a.fra";
       }},
      {"byte-order mark", "\xEF\xBB\xBF" + settingsFile("<upAxis>4</upAxis>"),
       [](PluginSettings& s) { s.upAxis = 4; }},
      {"not well-formed", settingsFile("<upAxis>3</upAxis><fraPath>"), nullptr},
      {"deeply nested", settingsFile("<upAxis>3</upAxis>" + nested), nullptr},
      {"too long", settingsFile("<upAxis>3</upAxis><!--" + std::string(20000, ' ') + "-->"),
       nullptr},
      {"declaration only", "<?xml version=\"1.0\" ?>\n", nullptr},
      {"empty file", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginState state;
    setNonDefaults(state.settings);
    PluginSettings expected = state.settings;
    if (c.change) c.change(expected);
    writeSettingsFile(c.file);
    state.loadSettings();
    expectSettings(state.settings, expected);
  }
}

TEST_F(SettingsFileTest, AManualModeStaysWhenTheWordIsNotExact) {
  writeSettingsFile(settingsFile("<selectionMode>manual</selectionMode>"));
  PluginState state;
  EXPECT_EQ(state.settings.selectionMode, 1);
  writeSettingsFile(settingsFile("<selectionMode>Manual</selectionMode>"));
  state.settings.selectionMode = 0;
  state.loadSettings();
  EXPECT_EQ(state.settings.selectionMode, 0);
}

TEST_F(SettingsFileTest, AnUnreadableFileChangesNothing) {
  ASSERT_EQ(mkdir("vistrel_plugin_settings.xml", 0700), 0);
  PluginState state;
  setNonDefaults(state.settings);
  const PluginSettings before = state.settings;
  state.loadSettings();
  expectSettings(state.settings, before);
}

TEST_F(SettingsFileTest, ASaveWritesTheEightOptionsInTheFilesOrder) {
  PluginState state;
  state.setTessellationQuality(0.35f);
  state.setUpAxis(-3);
  state.setSelectionMode(true);
  state.setIncludeNURBS(false);
  state.setSeparateMaterials(true);
  state.setPromptForMechanism(true);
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
      PluginState state;
      state.setSelectionMode(c.selectionMode == 1);
      state.settings.exportPath = c.path;
      state.setFraPath(c.path);
      state.saveSettings();
    }
    if (c.modeText) {
      EXPECT_NE(readSettingsFile().find(c.modeText), std::string::npos);
    }
    PluginState state;
    EXPECT_EQ(state.settings.exportPath, c.loaded);
    EXPECT_EQ(state.settings.fraPath, c.loaded);
    EXPECT_EQ(state.settings.selectionMode, c.selectionMode);
  }
}

TEST_F(SettingsFileTest, AFailedSaveIsIgnored) {
  ASSERT_EQ(mkdir("vistrel_plugin_settings.xml", 0700), 0);  // cannot be opened for writing
  PluginState state;
  state.setUpAxis(3);
  state.saveSettings();
  EXPECT_EQ(state.settings.upAxis, 3);
}

}  // namespace
