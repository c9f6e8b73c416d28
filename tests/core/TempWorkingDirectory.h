/*
 * Moves the process into a new directory under /tmp for the length of a test and back again, so
 * the relative file name in the helpers reaches only that test's settings file.
 */
#pragma once
// Runs each test in a fresh, empty working directory, where the settings file is looked for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class TempWorkingDirectory : public testing::Test {
 protected:
  void SetUp() override {
    // With a null buffer getcwd allocates the result, which is freed below.
    char* previous = getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    previous_ = previous;
    std::free(previous);
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vistrel-core-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Leaves the directory before it is removed.
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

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

  std::string previous_, dir_;
};
