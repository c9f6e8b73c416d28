// The live library's loader: where it looks, in which order, what it keeps, and the unloading.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "live_test_support.h"
#include "platform/win32/impl/library_load_log.h"
#include "scene/orvLive_library.h"
#include "scene/orvScene_api_file.h"
#include "scene/orvScene_target.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> events;

// A scene object that notes when its transfer is ended; it writes nowhere.
class RecordingScene : public orvScene_api_file {
 public:
  RecordingScene() : orvScene_api_file(nullptr, true) {}
  bool end_live() override {
    events.push_back("end_live");
    return true;
  }
};

void noteModuleDeleted() { events.push_back("module deleted"); }

// A folder as the registry holds it on Windows: with backslashes.
std::string windowsFolder(const std::string& path) {
  std::string folder = path;
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return folder;
}

using live_test::regText;

class LiveLoader : public live_test::RegistryFolder {
 protected:
  void SetUp() override {
    RegistryFolder::SetUp();
    events.clear();
  }
  void TearDown() override {
    unload_live_library();
    RegistryFolder::TearDown();
  }

  // The current user's active path naming folder (below the test's folder).
  void activePath(const std::string& folder) const {
    writeRegistry("[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n\"VistrelActivePath\"=" +
                  regText(windowsFolder(dir_ + "/" + folder)) + "\n");
  }
  // A copy of a built library under the given name, in a folder below the test's folder.
  std::string place(const char* library, const std::string& folder, const char* name) const {
    fs::create_directories(dir_ + "/" + folder);
    const std::string path = dir_ + "/" + folder + "/" + name;
    fs::copy_file(library, path);
    return path;
  }
  // Whether the record holds the library loaded from path (asked of the loader directly, so
  // that the load log sees only the attempts of the live library's loader).
  static bool holds(const std::string& path) {
    void* same = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (same) dlclose(same);
    return live_library && same && static_cast<void*>(live_library->library) == same;
  }
  // Hands the recording module of the loaded library the scene object to give out.
  static void attach(orvScene_api* scene) {
    auto attachScene =
        reinterpret_cast<void (*)(orvScene_api*, void (*)())>(reinterpret_cast<void (*)()>(
            GetProcAddress(live_library->library, "live_test_module_attach")));
    ASSERT_NE(attachScene, nullptr);
    attachScene(scene, noteModuleDeleted);
  }
};

TEST_F(LiveLoader, TheFolderComesFromTheUserOrTheMachineAndFourAttemptsFollow) {
  const std::string user = "C:\\\\User";  // as the .reg file writes C:\User
  const std::string machine = "C:\\\\Machine";
  const std::string machineKeys =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n\"VistrelVersion\"=\"Vistrel 5\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\Vistrel 5]\n\"BinFolder\"=\"" +
      machine + "\"\n";
  const std::string longVersion(31, 'v');
  struct Case {
    const char* what;
    std::string registry;
    std::wstring folder;  // the folder of the first two attempts, with its backslash
  };
  const Case cases[] = {
      {"the user's active path wins",
       "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n\"VistrelActivePath\"=\"" + user + "\"\n" +
           machineKeys,
       L"C:\\User\\"},
      {"an empty active path falls back to the machine",
       "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n\"VistrelActivePath\"=\"\"\n" + machineKeys,
       L"C:\\Machine\\"},
      {"no keys: bare names", "", L""},
      {"a folder gets its backslash",
       "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n"
       "\"VistrelActivePath\"=\"C:\\\\R\"\n",
       L"C:\\R\\"},
      {"the machine's 64-bit view is not read",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\n\"VistrelVersion\"=\"Vistrel 5\"\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel 5]\n\"BinFolder\"=\"C:\\\\64\"\n",
       L""},
      // Buffers of 256, 32 and 260 characters, each with its terminator.
      {"an active path of 255 characters fits",
       "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n\"VistrelActivePath\"=\"" + std::string(255, 'a') +
           "\"\n" + machineKeys,
       std::wstring(255, L'a') + L"\\"},
      {"an active path of 256 characters counts as missing",
       "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n\"VistrelActivePath\"=\"" + std::string(256, 'a') +
           "\"\n" + machineKeys,
       L"C:\\Machine\\"},
      {"a version of 31 characters fits",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n\"VistrelVersion\"=\"" + longVersion +
           "\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\" + longVersion +
           "]\n\"BinFolder\"=\"C:\\\\V\"\n",
       L"C:\\V\\"},
      {"a version of 32 characters counts as missing",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n\"VistrelVersion\"=\"" + longVersion +
           "v\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\" + longVersion +
           "v]\n\"BinFolder\"=\"C:\\\\V\"\n",
       L""},
      {"a binary folder of 259 characters fits",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n\"VistrelVersion\"=\"5\"\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\5]\n\"BinFolder\"=\"" +
           std::string(259, 'b') + "\"\n",
       std::wstring(259, L'b') + L"\\"},
      {"a binary folder of 260 characters counts as missing",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n\"VistrelVersion\"=\"5\"\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\5]\n\"BinFolder\"=\"" +
           std::string(260, 'b') + "\"\n",
       L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeRegistry(c.registry);
    vistrel_win32::LibraryLoadLog log;
    EXPECT_EQ(live_scene_api(), nullptr);
    EXPECT_EQ(log.names(), (std::vector<std::wstring>{
                               c.folder + L"orvvistrellive32.so", c.folder + L"orvvistrellive64.so",
                               L"orvvistrellive32.so", L"orvvistrellive64.so"}));
    ASSERT_NE(live_library, nullptr);
    EXPECT_EQ(live_library->library, nullptr);
    EXPECT_EQ(live_library->module, nullptr);
    unload_live_library();
  }
}

TEST_F(LiveLoader, TheAttemptsStopAtTheFirstLibraryThatLoads) {
  RecordingScene scene;
  const std::string first = place(RECORDING_MODULE, "both", "orvvistrellive32.so");
  place(RECORDING_MODULE, "both", "orvvistrellive64.so");
  const std::string only64 = place(RECORDING_MODULE, "only64", "orvvistrellive64.so");
  struct Case {
    const char* folder;
    std::string loaded;
    size_t attempts;
  };
  const Case cases[] = {{"both", first, 1}, {"only64", only64, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    activePath(c.folder);
    vistrel_win32::LibraryLoadLog log;
    // The instances object first: either getter loads the library.
    orvLive_instances* instances = live_instances();
    ASSERT_NE(instances, nullptr);
    EXPECT_STREQ(instances->instance_list(), "recording module");
    EXPECT_EQ(log.names().size(), c.attempts);
    EXPECT_TRUE(holds(c.loaded));

    attach(&scene);
    EXPECT_EQ(live_scene_api(), &scene);
    EXPECT_EQ(log.names().size(), c.attempts) << "loaded once";
    EXPECT_FALSE(load_live_library(live_library)) << "a record with a module is left as it is";
    EXPECT_EQ(log.names().size(), c.attempts);

    events.clear();
    unload_live_library();
    EXPECT_EQ(events, std::vector<std::string>{"module deleted"});
    EXPECT_EQ(live_library, nullptr);
    EXPECT_FALSE(holds(c.loaded)) << "the library was freed";
  }
}

TEST_F(LiveLoader, ALibraryWithoutAModuleStaysLoadedAndIsNotTriedAgain) {
  const char* const libraries[] = {NO_EXPORT_MODULE, NULL_MODULE};
  for (const char* library : libraries) {
    SCOPED_TRACE(library);
    const std::string folder = fs::path(library).stem().string();
    const std::string path = place(library, folder, "orvvistrellive32.so");
    activePath(folder);
    vistrel_win32::LibraryLoadLog log;
    EXPECT_EQ(live_scene_api(), nullptr);
    EXPECT_EQ(live_instances(), nullptr);
    EXPECT_EQ(live_scene_api(), nullptr);
    EXPECT_EQ(log.names().size(), 1u) << "one attempt, never repeated";
    EXPECT_TRUE(holds(path));
    EXPECT_EQ(live_library->module, nullptr);

    // Ending a live transfer that never had a scene object unloads nothing.
    orvScene_target target;
    EXPECT_FALSE(target.close_live());
    EXPECT_TRUE(holds(path));
    unload_live_library();
    EXPECT_FALSE(holds(path));
  }
}

TEST_F(LiveLoader, CloseLiveEndsTheTransferThenUnloads) {
  RecordingScene scene;
  place(RECORDING_MODULE, "active", "orvvistrellive32.so");
  activePath("active");
  ASSERT_NE(live_instances(), nullptr);
  attach(&scene);
  orvScene_target target;
  target.api = live_scene_api();
  EXPECT_TRUE(target.close_live()) << "end_live's answer";
  EXPECT_EQ(events, (std::vector<std::string>{"end_live", "module deleted"}));
  EXPECT_EQ(live_library, nullptr);
  EXPECT_EQ(target.api, &scene) << "the handle keeps its value";
}

TEST_F(LiveLoader, UnloadingWithNothingLoadedLeavesNoRecord) {
  unload_live_library();
  EXPECT_EQ(live_library, nullptr);
}

}  // namespace
