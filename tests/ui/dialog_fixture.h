// What the dialog tests share: a clean session with a part open, a fresh state in an empty
// working directory (where the settings file goes), and a message file whose every text names its
// key, so that a mixed-up key shows. Every test ends with nothing leaked and no misuse of the
// toolkit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/toolkit/session/session.h"
#include "platform/toolkit/toolkit.h"
#include "plugin/core/PluginState.h"
#include "tests/support/golden_file.h"
#include "tests/support/host_session.h"
#include "tests/support/plugin_state.h"
#include "tests/support/temporary_directory.h"

inline GridPlacement at(int row, int column, int horizontalCells = 1) {
  return GridPlacement{row, column, horizontalCells, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1};
}

inline bool samePlacement(const GridPlacement& a, const GridPlacement& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A stored path and where a file box started from it starts: the folder before the path's last
// backslash and the name after it, each cut to the box's buffers of 260 and 40.
struct FileBoxStartCase {
  std::wstring path;
  std::wstring folder;
  std::wstring name;
};

// The cases around a usual path of folder and name.
inline std::vector<FileBoxStartCase> fileBoxStartCases(const std::wstring& folder,
                                                       const std::wstring& name) {
  const std::wstring folder300(300, L'f');
  const std::wstring name50(50, L'n');
  // Where wide characters are UTF-16, a cut between the two halves of a pair moves back by one.
  const std::wstring splitPair = std::wstring(258, L'f') + L"\xD83D\xDE00";
  return {
      {folder + L"\\" + name, folder, name},
      {name, name, L""},
      {folder + L"\\", folder, L""},
      {L"", L"", L""},
      // Too long for the buffers: each part starts the box cut to fit.
      {folder300 + L"\\" + name, folder300.substr(0, 259), name},
      {folder + L"\\" + name50, folder, name50.substr(0, 39)},
      {folder300, folder300.substr(0, 259), L""},
      {splitPair + L"\\" + name, std::wstring(258, L'f'), name},
  };
}

class DialogTest : public HostSessionTest {
 protected:
  // keys: every message key the dialog asks for.
  explicit DialogTest(std::vector<const char*> keys) : keys_(std::move(keys)) {}

  void SetUp() override {
    HostSessionTest::SetUp();
    writeMessageFile();
    tk::session().setTextDirectory(directory_.string());

    tk::Model part;
    part.name = L"BRACKET";
    tk::session().setCurrentModel(tk::session().addModel(part));

    state = freshPluginState();
  }

  void TearDown() override {
    deletePluginState();
    HostSessionTest::TearDown();
  }

  // Every key with the text "<key>", except those given here (UTF-8 texts).
  void writeMessageFile(const std::map<std::string, std::string>& texts = {}) const {
    std::ofstream messages(directory_ / "vistrel_msg.txt");
    for (const char* key : keys_) {
      auto given = texts.find(key);
      messages << key << " = "
               << (given != texts.end() ? given->second : "<" + std::string(key) + ">") << "\n";
    }
  }

  // Each key has a text in the message file the project ships.
  void expectKeysInShippedFile() const {
    tk::session().setTextDirectory(VISTREL_SOURCE_DIR "/text");
    for (const char* key : keys_) {
      ProLine text = {};
      EXPECT_EQ(PROTK_OK, ProMessageToBuffer(text, L"vistrel_msg.txt", key)) << key;
      EXPECT_NE(L'\0', text[0]) << key;
    }
  }

  // One component as the dialog should hold it; actions take the state as app data.
  struct ExpectedComponent {
    const char* name;
    tk::ComponentKind kind;
    const char* parent;  // "": the dialog's own grid
    GridPlacement placement;
    const wchar_t* text;
    const wchar_t* helpText;
    std::map<std::string, double> attributes;
    DialogAction activate;
    DialogAction update = nullptr;
  };

  // The dialog was shown once and destroyed, with exactly these components in this order.
  void expectBuilt(const char* dialogName, const std::vector<ExpectedComponent>& expected) const {
    const tk::Dialog* dialog = tk::session().dialog(dialogName);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->resizingDisabled);
    EXPECT_EQ(1, dialog->activations);
    EXPECT_TRUE(dialog->destroyed);
    ASSERT_EQ(expected.size(), dialog->components.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const ExpectedComponent& e = expected[i];
      const tk::Component& c = dialog->components[i];
      SCOPED_TRACE(e.name);
      EXPECT_EQ(e.name, c.name);
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_EQ(e.parent, c.parent);
      EXPECT_TRUE(samePlacement(e.placement, c.placement));
      EXPECT_EQ(e.text, c.text);
      EXPECT_EQ(e.helpText, c.helpText);
      EXPECT_EQ(L"", c.value);
      EXPECT_EQ(e.attributes, c.attributes);
      EXPECT_EQ(e.activate, c.activate.action);
      EXPECT_EQ(e.update, c.update.action);
      if (e.activate) {
        EXPECT_EQ(state, c.activate.appData);
      }
      if (e.update) {
        EXPECT_EQ(state, c.update.appData);
      }
    }
  }

  std::filesystem::path settingsFile() const { return directory_ / "vistrel_plugin_settings.xml"; }
  bool settingsSaved() const { return std::filesystem::exists(settingsFile()); }
  std::string settingsText() const { return fileText(settingsFile().string()); }

  TemporaryDirectory temporary_{"vistrel-ui"};
  const std::filesystem::path& directory_ = temporary_.path();
  PluginState* state = nullptr;

 private:
  std::vector<const char*> keys_;
  WorkingDirectory workingDirectory_{directory_};
};
