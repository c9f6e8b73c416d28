#include "tests/renderer/scripted_live.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Attach = void (*)(orvScene_api*, orvLive_instances*);

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

ScriptedLive::ScriptedLive(bool withInstances) {
  // Loaded here first, so that the loader's load of the same file finds it with the objects
  // attached.
  library_ = dlopen(SCRIPTED_LIVE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library_, nullptr) << dlerror();
  auto attach =
      library_ ? reinterpret_cast<Attach>(dlsym(library_, "scripted_live_attach")) : nullptr;
  EXPECT_NE(attach, nullptr);
  if (attach) attach(&scene_, withInstances ? &instances_ : nullptr);
}

ScriptedLive::~ScriptedLive() {
  unload_live_library();
  if (!library_) return;
  if (auto attach = reinterpret_cast<Attach>(dlsym(library_, "scripted_live_attach")))
    attach(nullptr, nullptr);
  dlclose(library_);
}

std::string ScriptedLive::folder() {
  return std::filesystem::path(SCRIPTED_LIVE_LIBRARY).parent_path().string();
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
  const std::vector<vistrel_win32::ProcessStart> starts = starts_.starts();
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
  const std::optional<std::string>& answer = lists[std::min(calls_++, lists.size() - 1)];
  if (!answer) return nullptr;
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

std::string instanceList(const std::vector<int>& ports, int versionMajor) {
  std::string text = "<vistrel_instances>\n";
  for (int port : ports) {
    text += "<vistrel_instance><version_major>" + std::to_string(versionMajor) +
            "</version_major><syncora_port>" + std::to_string(port) +
            "</syncora_port></vistrel_instance>\n";
  }
  return text + "</vistrel_instances>\n";
}
