#pragma once
// Runs each test in a fresh, empty working directory, where the settings file is looked for; the
// saves that the tests of the file's replacement share.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "plugin/core/PluginState.h"
#include "tests/support/golden_file.h"
#include "tests/support/temporary_directory.h"

class SettingsFileFixture : public testing::Test {
 protected:
  static void writeSettingsFile(const std::string& text) {
    std::ofstream("vistrel_plugin_settings.xml", std::ios::binary | std::ios::trunc) << text;
  }
  static std::string readSettingsFile() { return fileText("vistrel_plugin_settings.xml"); }
  static bool settingsFileExists() { return std::ifstream("vistrel_plugin_settings.xml").good(); }

  // The names in the working directory.
  static std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  static std::vector<std::string> onlyTheSettingsFile() { return {"vistrel_plugin_settings.xml"}; }

  // Saves the options of a fresh state changed by change, and returns the file.
  static std::string saveChanged(const std::function<void(PluginState&)>& change) {
    PluginState state;
    change(state);
    state.saveSettings();
    return readSettingsFile();
  }

  // A save of other options, long enough to be written in more than one piece.
  static void saveOtherLongOptions(PluginState& state) {
    state.setUpAxis(4);
    state.settings.exportPath = L"C:\\" + std::wstring(2000, L'e') + L".vrz";
    state.setFraPath(L"C:\\" + std::wstring(2000, L'f') + L".fra");
  }

 private:
  TemporaryDirectory directory_{"vistrel-core"};
  WorkingDirectory workingDirectory_{directory_.path()};
};
