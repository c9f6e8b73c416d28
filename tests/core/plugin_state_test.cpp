/*
 * Checks the plug-in's state object: its defaults, what it takes from the settings file when it is
 * built, the one-step restore of the tessellation quality, and the single instance of the process.
 * Building a PluginState loads the file in the working directory, so a test writes the file before
 * it makes the state. The last test uses the toolkit session's record of allocations to see who
 * frees the selection array.
 */
#include "tests/support/plugin_state.h"

#include <gtest/gtest.h>

#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"
#include "tests/core/settings_file_fixture.h"

namespace {

using PluginStateTest = SettingsFileFixture;

TEST_F(PluginStateTest, WithoutASettingsFileEverythingHasItsDefault) {
  PluginState state;
  const PluginSettings& s = state.settings;
  EXPECT_EQ(s.tessellationQuality, 0.2);
  EXPECT_EQ(s.upAxis, 1);
  EXPECT_EQ(s.selectionMode, 0);
  EXPECT_FALSE(s.promptForMechanism);
  EXPECT_EQ(s.exportPath, L"");
  EXPECT_EQ(s.fraPath, L"");
  EXPECT_TRUE(s.includeNURBS);
  EXPECT_TRUE(s.separateMaterials);
  // Starts equal to the quality in use, so a restore before any change does nothing.
  EXPECT_EQ(state.previousTessellationQuality, 0.2);

  EXPECT_EQ(state.renderCommandId, nullptr);
  EXPECT_EQ(state.exportCommandId, nullptr);
  EXPECT_EQ(state.settingsCommandId, nullptr);
  EXPECT_EQ(state.updateCommandId, nullptr);
  EXPECT_TRUE(state.componentVersions.empty());
  EXPECT_TRUE(state.animationTracks.empty());
  EXPECT_EQ(state.getSceneTarget(), &state.sceneTarget);
  EXPECT_EQ(state.getSceneTarget()->get_api(), nullptr);
  EXPECT_EQ(state.animationFrameCount, 0);
  EXPECT_EQ(state.animationFrameRate, 25);
  EXPECT_FALSE(state.isUpdateInProgress());
  EXPECT_EQ(state.lastSyncoraPort, -1);
  EXPECT_EQ(state.getManualSelection(), nullptr);
  EXPECT_EQ(state.getManualSelectionCount(), 0);
  EXPECT_EQ(state.meterScale, 1.0f);
  EXPECT_TRUE(state.meshVertices.empty() && state.meshTriangles.empty() && state.edgeUvw.empty());
  EXPECT_FALSE(settingsFileExists());  // building the state writes nothing
}

TEST_F(PluginStateTest, TheLoadedQualityIsTheOneARestoreGoesBackTo) {
  writeSettingsFile(
      "<vistrel_plugin_settings><tessellationQuality>0.5</tessellationQuality>"
      "</vistrel_plugin_settings>");
  PluginState state;
  // Set from the loaded 0.5 and not from the default 0.2, to which a restore would otherwise jump.
  EXPECT_EQ(state.previousTessellationQuality, 0.5);
  state.restoreTessellationQuality();
  EXPECT_EQ(state.settings.tessellationQuality, 0.5);
}

TEST_F(PluginStateTest, ARestoreGoesBackOneStepOnly) {
  PluginState state;
  state.setTessellationQuality(0.4f);
  // The step back now holds 0.4; the default 0.2 is gone, so the second restore below stays at
  // 0.4.
  state.setTessellationQuality(0.6f);
  // The setter takes a float, and 0.6f widened to double is not the double 0.6, hence the cast.
  EXPECT_EQ(state.settings.tessellationQuality, static_cast<double>(0.6f));
  state.restoreTessellationQuality();
  EXPECT_EQ(state.settings.tessellationQuality, static_cast<double>(0.4f));
  state.restoreTessellationQuality();
  EXPECT_EQ(state.settings.tessellationQuality, static_cast<double>(0.4f));
}

TEST_F(PluginStateTest, SelectionModeAndSettingsCopy) {
  PluginState state;
  state.setSelectionMode(true);
  EXPECT_EQ(state.settings.selectionMode, 1);
  EXPECT_TRUE(state.isManualSelection());
  state.settings.selectionMode = 2;  // only exactly 1 is manual
  EXPECT_FALSE(state.isManualSelection());
  state.setSelectionMode(false);
  EXPECT_EQ(state.settings.selectionMode, 0);

  state.setFraPath(L"C:\\a.fra");
  // A copy, so changing its path below must not reach the state.
  PluginSettings copy = state.getSettings();
  copy.fraPath[0] = L'D';
  EXPECT_EQ(state.settings.fraPath, L"C:\\a.fra");
}

TEST_F(PluginStateTest, OneStatePerProcessUntilItIsDeleted) {
  // Holds only if no earlier test in this process left an instance behind.
  ASSERT_EQ(PluginState::instancePointer, nullptr);
  PluginState* first = PluginState::instance();
  EXPECT_EQ(PluginState::instance(), first);
  EXPECT_EQ(PluginState::instancePointer, first);

  // The next state reads the settings file again; deleting one saves nothing.
  first->setUpAxis(4);
  // The file says 2 while the first state holds 4: a save on deletion would show as 4 in the file.
  writeSettingsFile("<s><upAxis>2</upAxis></s>");
  deletePluginState();
  EXPECT_EQ(readSettingsFile(), "<s><upAxis>2</upAxis></s>");

  PluginState* second = PluginState::instance();
  // 2 proves a new load: a leftover of the first state would give 4, the default 1.
  EXPECT_EQ(second->settings.upAxis, 2);
  deletePluginState();
}

TEST_F(PluginStateTest, TheManualSelectionStaysTheHosts) {
  // Clears the session's records, so the counts below cover this test alone.
  tk::session().reset();
  auto* state = new PluginState;
  ASSERT_EQ(ProArrayAlloc(2, sizeof(ProSelection), 1, &state->manualSelection), PROTK_OK);
  state->manualSelectionCount = 2;
  // Kept in a local, since the array must still be reached once the state is gone.
  ProSelection* selection = state->manualSelection;
  delete state;
  // One outstanding allocation is the array itself: the destructor did not free it.
  EXPECT_EQ(tk::session().outstanding().size(), 1u);
  EXPECT_TRUE(tk::session().faults().empty());
  // The test frees the array in the host's place, which leaves the session with nothing
  // outstanding.
  ProArrayFree(&selection);
  EXPECT_TRUE(tk::session().outstanding().empty());
}

}  // namespace
