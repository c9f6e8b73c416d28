// The live library's loader: where it looks, in which order, what it keeps, and the unloading.
// Each test places copies of small libraries under the names the loader asks for: in folders that
// the registry names, and in the working directory for the bare names, which the system's library
// search finds there (on Windows the current folder is part of it; here the test program runs with
// LD_LIBRARY_PATH=.).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "live_test_support.h"
#include "scene/orvLive_library.h"
#include "scene/orvScene_api_file.h"
#include "scene/orvScene_target.h"
#include "tests/support/loaded_library.h"

namespace {

namespace fs = std::filesystem;

using live_test::liveLibraryIn;
using live_test::regText;
using live_test::windowsFolder;

// The built libraries by their full paths.
const std::string kRecordingModule = builtFile(RECORDING_MODULE);
const std::string kNullModule = builtFile(NULL_MODULE);
const std::string kNoExportModule = builtFile(NO_EXPORT_MODULE);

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

class LiveLoader : public live_test::TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    workingDirectory_ = std::make_unique<WorkingDirectory>(dir_);
    events.clear();
  }
  void TearDown() override {
    unload_live_library();
    workingDirectory_.reset();
    TestFolder::TearDown();
  }

  // A folder below the test's folder as the registry names it.
  std::string registryFolder(const std::string& folder) const {
    return windowsFolder(dir_ + "/" + folder);
  }
  // A copy of a built library at path below the test's folder; a path without a folder is a
  // library that the bare name finds.
  std::string place(const std::string& library, const std::string& path) const {
    const fs::path target = fs::path(dir_) / path;
    fs::create_directories(target.parent_path());
    fs::copy_file(library, target, fs::copy_options::overwrite_existing);
    return target.string();
  }
  // Whether the record holds the library loaded from path below the test's folder.
  bool holds(const std::string& path) const {
    void* same = loadedLibrary((fs::path(dir_) / path).string());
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

  std::unique_ptr<WorkingDirectory> workingDirectory_;
};

// A folder below the test's folder whose full path, as the registry holds it, has the characters.
std::string folderOfLength(const std::string& dir, size_t characters) {
  const size_t used = dir.size() + 1;
  return used < characters ? std::string(characters - used, 'f') : "";
}

TEST_F(LiveLoader, TheFolderComesFromTheUserOrTheMachineThenTheBareNames) {
  const std::string machineKeys =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\r\n\"VistrelVersion\"=\"Vistrel 5\"\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\Vistrel 5]\r\n\"BinFolder\"=" +
      regText(registryFolder("machine")) + "\r\n";
  const auto version = [&](const std::string& name, const std::string& folder) {
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\r\n\"VistrelVersion\"=\"" + name +
           "\"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\" + name +
           "]\r\n\"BinFolder\"=" + regText(registryFolder(folder)) + "\r\n";
  };
  // Buffers of 256, 32 and 260 characters, each with its terminator.
  const std::string path255 = folderOfLength(dir_, 255), path256 = folderOfLength(dir_, 256);
  const std::string bin259 = folderOfLength(dir_, 259), bin260 = folderOfLength(dir_, 260);
  const std::string version31(31, 'v'), version32(32, 'v');
  struct Case {
    const char* what;
    std::string registry;
    std::vector<std::string> libraries;  // copies of the recording module, below the folder
    std::string loaded;                  // the one the record holds, "" for none
  };
  const Case cases[] = {
      {"the user's active path wins, its 64-bit name before the bare names",
       liveLibraryIn(registryFolder("user")) + machineKeys,
       {"user/orvvistrellive64.so", "machine/orvvistrellive32.so", "orvvistrellive32.so"},
       "user/orvvistrellive64.so"},
      {"in a folder the 32-bit name first",
       liveLibraryIn(registryFolder("user")),
       {"user/orvvistrellive32.so", "user/orvvistrellive64.so"},
       "user/orvvistrellive32.so"},
      {"an empty active path falls back to the machine",
       liveLibraryIn("") + machineKeys,
       {"machine/orvvistrellive32.so", "orvvistrellive32.so"},
       "machine/orvvistrellive32.so"},
      {"no keys: the bare names, 32 before 64",
       "",
       {"orvvistrellive32.so", "orvvistrellive64.so"},
       "orvvistrellive32.so"},
      {"no keys: the bare 64-bit name last", "", {"orvvistrellive64.so"}, "orvvistrellive64.so"},
      {"no library anywhere", machineKeys, {}, ""},
      {"the machine's 64-bit view is not read",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\r\n\"VistrelVersion\"=\"Vistrel 5\"\r\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel 5]\r\n\"BinFolder\"=" +
           regText(registryFolder("machine")) + "\r\n",
       {"machine/orvvistrellive32.so", "orvvistrellive64.so"},
       "orvvistrellive64.so"},
      {"an active path of 255 characters fits",
       liveLibraryIn(registryFolder(path255)) + machineKeys,
       {path255 + "/orvvistrellive32.so", "machine/orvvistrellive32.so"},
       path255 + "/orvvistrellive32.so"},
      {"an active path of 256 characters counts as missing",
       liveLibraryIn(registryFolder(path256)) + machineKeys,
       {path256 + "/orvvistrellive32.so", "machine/orvvistrellive32.so"},
       "machine/orvvistrellive32.so"},
      {"a version of 31 characters fits",
       version(version31, "machine"),
       {"machine/orvvistrellive32.so", "orvvistrellive64.so"},
       "machine/orvvistrellive32.so"},
      {"a version of 32 characters counts as missing",
       version(version32, "machine"),
       {"machine/orvvistrellive32.so", "orvvistrellive64.so"},
       "orvvistrellive64.so"},
      {"a binary folder of 259 characters fits",
       version("5", bin259),
       {bin259 + "/orvvistrellive32.so", "orvvistrellive64.so"},
       bin259 + "/orvvistrellive32.so"},
      {"a binary folder of 260 characters counts as missing",
       version("5", bin260),
       {bin260 + "/orvvistrellive32.so", "orvvistrellive64.so"},
       "orvvistrellive64.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registry_.replace(c.registry);
    for (const std::string& library : c.libraries) place(kRecordingModule, library);
    orvLive_instances* instances = live_instances();
    ASSERT_NE(live_library, nullptr);
    if (c.loaded.empty()) {
      EXPECT_EQ(instances, nullptr);
      EXPECT_EQ(live_library->library, nullptr);
      EXPECT_EQ(live_library->module, nullptr);
    } else {
      ASSERT_NE(instances, nullptr);
      EXPECT_STREQ(instances->instance_list(), "recording module");
      EXPECT_TRUE(holds(c.loaded));
    }
    unload_live_library();
    for (const std::string& library : c.libraries) fs::remove(fs::path(dir_) / library);
  }
}

TEST_F(LiveLoader, ALoadedModuleIsKeptAndTheUnloadingFreesIt) {
  RecordingScene scene;
  registry_.replace(liveLibraryIn(registryFolder("active")));
  const std::string path = "active/orvvistrellive32.so";
  place(kRecordingModule, path);
  // The instances object first: either getter loads the library.
  orvLive_instances* instances = live_instances();
  ASSERT_NE(instances, nullptr);
  EXPECT_TRUE(holds(path));
  const HMODULE library = live_library->library;

  attach(&scene);
  EXPECT_EQ(live_scene_api(), &scene);
  place(kRecordingModule, "active/orvvistrellive64.so");
  EXPECT_FALSE(load_live_library(live_library)) << "a record with a module is left as it is";
  EXPECT_EQ(live_library->library, library);

  events.clear();
  unload_live_library();
  EXPECT_EQ(events, std::vector<std::string>{"module deleted"});
  EXPECT_EQ(live_library, nullptr);
  EXPECT_EQ(loadedLibrary((fs::path(dir_) / path).string()), nullptr) << "the library was freed";
}

TEST_F(LiveLoader, ALibraryWithoutAModuleStaysLoadedAndIsNotTriedAgain) {
  const std::string* const libraries[] = {&kNoExportModule, &kNullModule};
  for (const std::string* library : libraries) {
    SCOPED_TRACE(*library);
    const std::string folder = fs::path(*library).stem().string();
    registry_.replace(liveLibraryIn(registryFolder(folder)));
    const std::string path = folder + "/orvvistrellive32.so";
    place(*library, path);
    EXPECT_EQ(live_scene_api(), nullptr);
    EXPECT_TRUE(holds(path));
    EXPECT_EQ(live_library->module, nullptr);
    // A library with a module that the later names would find now changes nothing.
    place(kRecordingModule, folder + "/orvvistrellive64.so");
    EXPECT_EQ(live_instances(), nullptr);
    EXPECT_EQ(live_scene_api(), nullptr);
    EXPECT_TRUE(holds(path));

    // Ending a live transfer that never had a scene object unloads nothing.
    orvScene_target target;
    EXPECT_FALSE(target.close_live());
    EXPECT_TRUE(holds(path));
    unload_live_library();
    EXPECT_EQ(loadedLibrary((fs::path(dir_) / path).string()), nullptr);
  }
}

TEST_F(LiveLoader, CloseLiveEndsTheTransferThenUnloads) {
  RecordingScene scene;
  place(kRecordingModule, "active/orvvistrellive32.so");
  registry_.replace(liveLibraryIn(registryFolder("active")));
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
