// A scripted live library for the tests of the renderer connection and of the live commands: a
// live scene object that answers connect per port and end_live as told, and an instances object
// that answers instance_list call by call. Every call to them is recorded with its arguments in
// one log, in order, together with the Sleep calls (a virtual clock takes the place of the time)
// and the processes started. The library itself (scripted_live_module.cpp) only hands the two
// objects out; the live library's loader finds it through the registry, as it finds the
// renderer's, when the registry names its folder.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "scene/orvLive_library.h"
#include "scene/orvScene_api_file.h"
#include "tests/support/call_hooks.h"
#include "tests/support/temporary_directory.h"

class ScriptedLive {
 public:
  // Loads the scripted library and attaches this object's scene object and, with withInstances,
  // its instances object (else the module yields none). Without load it loads nothing: for runs in
  // which the live library's loader is to find no library.
  explicit ScriptedLive(bool withInstances = true, bool load = true);
  // Unloads the live library, then the scripted one.
  ~ScriptedLive();
  ScriptedLive(const ScriptedLive&) = delete;
  ScriptedLive& operator=(const ScriptedLive&) = delete;

  // The folder of the scripted library, for the registry's "VistrelActivePath".
  static std::string folder();

  // ---- The script ----
  std::set<int> acceptedPorts;  // connect answers true for these ports, false for any other
  // instance_list's answers in turn, the last one repeated; an empty optional is a null text.
  std::vector<std::optional<std::string>> lists;
  bool isOpen = true;         // is_open's answer
  bool transferWhole = true;  // end_live's answer

  // Every call so far in order, one entry each: "set_id 1", "instance_list", "is_open", "close",
  // "connect 127.0.0.1 5002 1", "end_live", "Sleep 1000", "start <application>".
  std::vector<std::string> log();

 private:
  class Scene : public orvScene_api_file {
   public:
    explicit Scene(ScriptedLive& live) : orvScene_api_file(nullptr, true), live_(live) {}
    void set_id(uint32_t id) override;
    bool connect(const char* host, int port, int argument) override;
    bool end_live() override;

   private:
    ScriptedLive& live_;
  };

  class Instances : public orvLive_instances {
   public:
    explicit Instances(ScriptedLive& live) : live_(live) {}
    const char* instance_list() override;
    int instance_count() override;
    bool is_open() override;
    void close() override;

   private:
    ScriptedLive& live_;
    size_t calls_ = 0;
    std::string text_;
  };

  // Notes the starts and sleeps since the last entry, then the entry. A start comes before the
  // sleeps that follow it: the connection starts a renderer before it polls for it.
  void note(const std::string& entry);
  void noteStartsAndSleeps();

  call_hooks::VirtualClock clock_;
  call_hooks::ProcessStartLog starts_;
  size_t startsNoted_ = 0;
  size_t sleepsNoted_ = 0;
  std::vector<std::string> log_;
  Scene scene_{*this};
  Instances instances_{*this};
  HMODULE library_ = nullptr;
};

// The renderer that the scripted runs install: a program that does nothing, by its full path.
inline const std::string kProbe = builtFile(PROBE);
