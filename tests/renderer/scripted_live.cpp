/*
 * Hands two scripted objects to a small library and records what the connection does with them.
 * The constructor loads the library and attaches the objects; the code under test then calls them
 * through the live library's loader. Each call passes through note, which first adds the starts
 * and sleeps that happened since, so that one log keeps the order of all of them.
 */
#include "tests/renderer/scripted_live.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kLibrary = builtFile(SCRIPTED_LIVE_LIBRARY);

using Attach = void (*)(orvScene_api*, orvLive_instances*);

// The step through void (*)() keeps compilers from warning about a cast between unlike function
// types.
Attach attachFunction(HMODULE library) {
  return reinterpret_cast<Attach>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "scripted_live_attach")));
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

ScriptedLive::ScriptedLive(bool withInstances, bool load) {
  if (!load) return;
  // Loaded here first, so that the loader's load of the same file finds it with the objects
  // attached.
  library_ = LoadLibraryW(std::filesystem::path(kLibrary).wstring().c_str());
  EXPECT_NE(library_, nullptr) << "cannot load " << kLibrary;
  const Attach attach = library_ ? attachFunction(library_) : nullptr;
  EXPECT_NE(attach, nullptr);
  if (attach) attach(&scene_, withInstances ? &instances_ : nullptr);
}

ScriptedLive::~ScriptedLive() {
  // The live library goes first, while its objects are still attached. They are then detached, so
  // that the module keeps no pointer to members about to be destroyed.
  unload_live_library();
  if (!library_) return;
  if (const Attach attach = attachFunction(library_)) attach(nullptr, nullptr);
  FreeLibrary(library_);
}

std::string ScriptedLive::folder() {
  return std::filesystem::path(kLibrary).parent_path().string();
}

std::vector<std::string> ScriptedLive::log() {
  noteStartsAndSleeps();
  return log_;
}

void ScriptedLive::note(const std::string& entry) {
  noteStartsAndSleeps();
  log_.push_back(entry);
}

void ScriptedLive::noteStartsAndSleeps() {
  const std::vector<call_hooks::ProcessStart> starts = starts_.starts();
  for (; startsNoted_ < starts.size(); ++startsNoted_)
    log_.push_back("start " + narrow(starts[startsNoted_].application));
  const std::vector<DWORD> sleeps = clock_.sleeps();
  for (; sleepsNoted_ < sleeps.size(); ++sleepsNoted_)
    log_.push_back("Sleep " + std::to_string(sleeps[sleepsNoted_]));
}

void ScriptedLive::Scene::set_id(uint32_t id) { live_.note("set_id " + std::to_string(id)); }

bool ScriptedLive::Scene::connect(const char* host, int port, int argument) {
  live_.note("connect " + std::string(host ? host : "(null)") + " " + std::to_string(port) + " " +
             std::to_string(argument));
  return live_.acceptedPorts.count(port) == 1;
}

bool ScriptedLive::Scene::end_live() {
  live_.note("end_live");
  return live_.transferWhole;
}

const char* ScriptedLive::Instances::instance_list() {
  live_.note("instance_list");
  const std::vector<std::optional<std::string>>& lists = live_.lists;
  if (lists.empty()) return nullptr;
  // Stops at the last entry: with two lists, the third call again reads index 1.
  const std::optional<std::string>& answer = lists[std::min(calls_++, lists.size() - 1)];
  if (!answer) return nullptr;
  // The copy keeps the returned pointer valid until the next call that gives a text.
  text_ = *answer;
  return text_.c_str();
}

int ScriptedLive::Instances::instance_count() {
  live_.note("instance_count");
  return 0;
}

bool ScriptedLive::Instances::is_open() {
  live_.note("is_open");
  return live_.isOpen;
}

void ScriptedLive::Instances::close() { live_.note("close"); }
