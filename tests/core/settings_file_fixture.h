#pragma once
// Runs each test in a fresh, empty working directory, where the settings file is looked for.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temporary_directory.h"

class SettingsFileFixture : public testing::Test {
 protected:
  static void writeSettingsFile(const std::string& text) {
    std::ofstream("vistrel_plugin_settings.xml", std::ios::binary | std::ios::trunc) << text;
  }
  static std::string readSettingsFile() {
    std::ifstream in("vistrel_plugin_settings.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool settingsFileExists() { return std::ifstream("vistrel_plugin_settings.xml").good(); }

 private:
  TemporaryDirectory directory_{"vistrel-core"};
  WorkingDirectory workingDirectory_{directory_.path()};
};
