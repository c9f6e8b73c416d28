// Renderer discovery and the live connection: the executable and the live port from the
// registry, the instance list, the decision of connectSyncoraSession with a scripted live library,
// and the renderer stand-in started, found and reused for real.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "plugin/renderer/RendererConnection.h"
#include "scene/orvScene_target.h"
#include "tests/live/live_test_support.h"
#include "tests/renderer/renderer_registry.h"
#include "tests/renderer/scripted_live.h"
#include "tests/support/call_hooks.h"
#include "tests/support/environment.h"

namespace {

using live_test::instanceList;
using live_test::liveLibraryIn;
using live_test::waitFor;

using renderer_test::installedRenderer;
using renderer_test::recordedPort;
using renderer_test::regNumber;

// ---- The executable ---------------------------------------------------------------------------

using RendererExecutable = live_test::TestFolder;

// The lookup goes in two steps. "VistrelVersion" names a key, and that key's "CurrentVersion" is
// held against the required version, 5 here. At 5 or more the key's own "BinName" counts, and
// below that the "BinName" of "Vistrel 5" does. An empty path stands for no renderer.
TEST_F(RendererExecutable, ComesFromTheInstalledVersionOrTheRequiredOne) {
  // Has to end in exactly "]\n": the case with the version key in the 32-bit view cuts these two
  // characters off and appends "\Vistrel X]" to name a subkey.
  const std::string orvane32 = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n";
  // The name carries no number, so a case can pass only if the version comes from "CurrentVersion"
  // and not from the key's name.
  const std::string installedX = orvane32 + "\"VistrelVersion\"=\"Vistrel X\"\n";
  // The installed version's key with its "CurrentVersion" line (none when empty).
  auto installation = [](const std::string& currentVersion) {
    // The argument brings its own line end, since it is put between the key's line and "BinName";
    // an empty one leaves a key without the value.
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel X]\n" + currentVersion +
           "\"BinName\"=\"C:\\\\X\\\\vistrel.exe\"\n";
  };
  // Without a "CurrentVersion" of its own: where the lookup falls back to this key, it takes the
  // path without asking for the version again.
  const std::string version5 =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel 5]\n\"BinName\"=\"C:\\\\5\\\\vistrel.exe\"\n";
  // Two different paths, so that the result tells which of the two keys answered.
  const std::wstring x = L"C:\\X\\vistrel.exe", five = L"C:\\5\\vistrel.exe";
  struct Case {
    const char* what;
    std::string registry;
    std::wstring path;
  };
  // The fallback needs an installed version that was found and read as too old. With " +6.1" the
  // reading gives 6, which is enough, while "abc" gives 0 and leads to version 5. "4" with 31
  // blanks is 32 characters, 33 with the terminator, so it cannot be read and the installed key
  // stays, although a plain 4 would have lost to version 5. Where the installed version's key is
  // missing altogether, the result is empty even with version 5's key present.
  const Case cases[] = {
      {"the installed version is new enough",
       installedX + installation("\"CurrentVersion\"=\"5\"\n") + version5, x},
      {"an older one: the required version's key",
       installedX + installation("\"CurrentVersion\"=\"4\"\n") + version5, five},
      {"an older one without the required version's key",
       installedX + installation("\"CurrentVersion\"=\"4\"\n"), L""},
      {"a version that is no number counts as 0",
       installedX + installation("\"CurrentVersion\"=\"abc\"\n") + version5, five},
      {"atoi's reading: blanks, a sign, digits up to the first other character",
       installedX + installation("\"CurrentVersion\"=\" +6.1\"\n") + version5, x},
      {"no version: the installed key stays", installedX + installation("") + version5, x},
      // The buffer holds 32 characters with the terminator.
      {"a version too long for its buffer cannot be read",
       installedX + installation("\"CurrentVersion\"=\"4" + std::string(31, ' ') + "\"\n") +
           version5,
       x},
      {"a version beyond the int range is held at the largest int",
       installedX + installation("\"CurrentVersion\"=\"99999999999\"\n") + version5, x},
      {"and below it at the smallest",
       installedX + installation("\"CurrentVersion\"=\"-99999999999\"\n") + version5, five},
      {"no installed version", installation("\"CurrentVersion\"=\"5\"\n") + version5, L""},
      {"the installed version's key missing", installedX + version5, L""},
      {"\"SOFTWARE\\Orvane\" is read in the 32-bit view only",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\n\"VistrelVersion\"=\"Vistrel X\"\n" +
           installation("\"CurrentVersion\"=\"5\"\n"),
       L""},
      {"the version keys in the default view only",
       installedX + orvane32.substr(0, orvane32.size() - 2) +
           "\\Vistrel X]\n\"CurrentVersion\"=\"5\"\n\"BinName\"=\"C:\\\\X\\\\vistrel.exe\"\n",
       L""},
      // The executable's buffer holds 260 characters with the terminator.
      {"an executable of 259 characters",
       installedX + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel X]\n\"BinName\"=\"" +
           std::string(259, 'b') + "\"\n",
       std::wstring(259, L'b')},
      {"an executable of 260 characters counts as missing",
       installedX + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel X]\n\"BinName\"=\"" +
           std::string(260, 'b') + "\"\n",
       L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registry_.replace(c.registry);
    EXPECT_EQ(findRendererExecutable(5), c.path);
  }
}

// Tells three outcomes apart: no path in the registry, a path without a file, and a program that
// starts. Only the last gives true, but the second is already an attempt that the log records.
TEST_F(RendererExecutable, LaunchStartsItOnlyWhenThereIsOne) {
  call_hooks::ProcessStartLog log;
  registry_.replace("");
  EXPECT_FALSE(launchRenderer(5));
  // This folder holds no such file, so the path is found and the start itself fails.
  registry_.replace(installedRenderer(dir_ + "/missing.exe"));
  EXPECT_FALSE(launchRenderer(5));
  registry_.replace(installedRenderer(kProbe));
  EXPECT_TRUE(launchRenderer(5));
  const std::vector<call_hooks::ProcessStart> starts = log.starts();
  // Two entries for three calls: with the empty registry no start was tried, so entry 0 is the
  // missing file and entry 1 the probe. It is an ASSERT because entry 1 is read next.
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].application, std::wstring(kProbe.begin(), kProbe.end()));
  EXPECT_NE(starts[1].processId, 0u);
}

// ---- The registry's live port -----------------------------------------------------------------

using RecordedPort = live_test::TestFolder;

// The installed version only names the key under HKEY_CURRENT_USER here. It is read from the
// default view, whereas the lookup of the executable reads it from the 32-bit view, so a registry
// text that serves both has to name it in both places.
TEST_F(RecordedPort, TellsWhatItCouldRead) {
  const std::string versionNamed =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\n\"VistrelVersion\"=\"Vistrel 6\"\n";
  // 127 characters are 128 with the terminator, the longest that is still read. The case above the
  // limit adds a "v" to the value and to the key alike, so that key does exist, and the
  // missing-key result shows that it was not opened.
  const std::string longVersion(127, 'v');
  struct Case {
    const char* what;
    std::string registry;
    // A missing maximum is a result of its own because the port is still delivered with it; the
    // other two failures leave the port alone.
    int result;
    int port;  // -1: left as it was
  };
  const Case cases[] = {
      {"no key", "", kSyncoraPortKeyMissing, -1},
      {"both values under the installed version's key",
       versionNamed + "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 6]\n\"SyncoraPort\"=" +
           regNumber(5001) + "\n\"SyncoraMaxPort\"=" + regNumber(5100) + "\n",
       kSyncoraPortsRead, 5001},
      {"no installed version: the key of version 4",
       "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 4]\n\"SyncoraPort\"=" + regNumber(5002) +
           "\n",
       kSyncoraMaxPortMissing, 5002},
      {"the installed version in the 32-bit view is not read",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n\"VistrelVersion\"=\"Vistrel 6\"\n"
       "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 4]\n\"SyncoraPort\"=" +
           regNumber(5003) + "\n",
       kSyncoraMaxPortMissing, 5003},
      {"a version of 127 characters names the key",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\n\"VistrelVersion\"=\"" + longVersion +
           "\"\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\" + longVersion +
           "]\n\"SyncoraPort\"=" + regNumber(5004) + "\n",
       kSyncoraMaxPortMissing, 5004},
      {"one of 128 characters is too long: the key of version 4",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\n\"VistrelVersion\"=\"" + longVersion +
           "v\"\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\" + longVersion +
           "v]\n\"SyncoraPort\"=" + regNumber(5005) + "\n",
       kSyncoraPortKeyMissing, -1},
      {"the key without the port",
       versionNamed + "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 6]\n\"SyncoraMaxPort\"=" +
           regNumber(5100) + "\n",
       kSyncoraPortMissing, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registry_.replace(c.registry);
    // Set anew for each case to a value that no case stores, so that a port left untouched can be
    // told from one that was read.
    int port = -1;
    EXPECT_EQ(readSyncoraPorts(port), c.result);
    EXPECT_EQ(port, c.port);
  }
}

// ---- The instance list ------------------------------------------------------------------------

std::string instance(const std::string& version, const std::optional<std::string>& port) {
  // Both values are texts, so that a case can pass what is no number. An absent port leaves the
  // element out, while an empty text gives an empty element; the two are read differently.
  return "<vistrel_instance><version_major>" + version + "</version_major>" +
         (port ? "<syncora_port>" + *port + "</syncora_port>" : "") + "</vistrel_instance>\n";
}

// The reading is a forward search through the text, not an XML parse: from an instance to the next
// version, from there to the next port. The cases with missing or unclosed elements pin down what
// that search picks up. The result is a set, in which duplicates collapse.
TEST(InstanceList, GivesThePortsOfTheInstancesOfTheMinimumVersionOrLater) {
  struct Case {
    const char* what;
    std::string text;
    PortSet ports;
  };
  // In the case of the instance without a port, the first instance's version 5 passes and the
  // search for its port runs on into the second instance. So 5002 is listed although the instance
  // that holds it has version 4, and 5003 follows as usual. An empty port element adds nothing,
  // whereas "abc" adds a 0, which the connection has to cope with. In the case without a version,
  // 5001 stands before the first version element and is passed over.
  const Case cases[] = {
      {"as the live library lists them", instanceList({5003, 5001, 5002}), {5001, 5002, 5003}},
      {"a version below the minimum",
       instance("4", "5001") + instance("5", "5002") + instance("6", "5003"),
       {5002, 5003}},
      {"no instance", "<version_major>5</version_major><syncora_port>5001</syncora_port>", {}},
      {"an empty text", "", {}},
      {"an empty port element", instance("5", "") + instance("5", "5002"), {5002}},
      {"a port that is no number", instance("5", "abc"), {0}},
      {"atoi's reading of a port", instance("5", " -12x") + instance("5", "+5001"), {-12, 5001}},
      {"an instance without a port takes the next one, whatever that instance's version",
       instance("5", std::nullopt) + instance("4", "5002") + instance("5", "5003"),
       {5002, 5003}},
      {"duplicates", instance("5", "5001") + instance("7", "5001"), {5001}},
      {"numbers beyond the int range are held at its ends",
       instance("99999999999", "99999999999") + instance("5", "-99999999999"),
       {INT_MIN, INT_MAX}},
      {"a version element without its end runs to the next one",
       "<vistrel_instance><version_major>5<syncora_port>5001</syncora_port>",
       {5001}},
      {"an instance without a version ends the list",
       "<vistrel_instance><syncora_port>5001</syncora_port></vistrel_instance>" +
           instance("5", "5002"),
       {5002}},
      {"a port element without its end ends the list",
       instance("5", "5001") + "<vistrel_instance><version_major>5</version_major><syncora_port>5"
                               "002",
       {5001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parseInstanceList(c.text, 5), c.ports);
  }
}

// ---- The decision, with a scripted live library -----------------------------------------------

// The polls after a start: a second's sleep, then the instance list, n times.
std::vector<std::string> polls(int n) {
  // The sleep comes first, so the list that was read before the start is not part of these
  // entries; the cases have it in their common beginning.
  std::vector<std::string> entries;
  for (int i = 0; i < n; ++i) {
    entries.push_back("Sleep 1000");
    entries.push_back("instance_list");
  }
  return entries;
}

// The left side is taken by value, so a chain such as begin + polls(1) + end grows a copy, and the
// shared beginning stays as it is for the next case.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using LiveConnection = live_test::TestFolder;

// Each case gives the registry, the answers of the instance list and the ports that accept, and
// expects the exact sequence of calls. The last number of a connect entry tells the way taken: 5
// for a renderer that was just started, 1 for one that was running or recorded. The one exception
// is the second try at the registry's port, which is made with 5.
TEST_F(LiveConnection, UpdateReusesARunningRendererAndRenderStartsOne) {
  const std::string live = liveLibraryIn(ScriptedLive::folder());
  // The probe does nothing and lists no instance, so the ports that seem to appear after a start
  // come from the scripted lists alone.
  const std::string installed = installedRenderer(kProbe);
  const std::string start = "start " + kProbe;
  // Stands before every start: the list read here is the one against which later lists are
  // compared to find a new port.
  const std::vector<std::string> begin = {"set_id 1", "instance_list"};
  // The close depends on the answer to is_open; the case in which that is false ends its log with
  // "is_open".
  const std::vector<std::string> end = {"is_open", "close"};
  // The last used port in the first case is 5002, the middle one, so taking the lowest or the
  // highest port by mistake would show. The registry's 6000 is in none of the lists and so marks a
  // connection that came from there.
  const std::string running3 = instanceList({5001, 5002, 5003});
  struct Case {
    const char* what;
    std::string registry;
    bool reuse;
    int lastPort;
    // The first entry answers the call before any start, and the second one the first poll.
    std::vector<std::optional<std::string>> lists;
    std::set<int> accepted;
    std::vector<std::string> log;
    bool connected;
    // The port connected to when the connection succeeds; after a failure, the same value as
    // before.
    int lastPortAfter;
    // The defaults let most cases stop after the port. The values are given by position, so a case
    // that changes a later one has to spell out those before it.
    bool withInstances = true;
    bool isOpen = true;
    // Whether the scripted library is loaded: not where the registry names no live library,
    // since the loader's bare names find a loaded library of that name (docs/win32.md).
    bool scriptLoaded = true;
  };
  // In the case with three polls the list before the start holds 5001 and so do the first two
  // polls. The third adds 5004 and 5006, and the smaller of the new ones is taken, although 5001
  // was used last and would accept. A port text "none" reads as 0: it is new and so ends the polls
  // after one, but no connection to 0 is tried. Twenty polls are twenty seconds of sleep, which
  // pass on the virtual clock. Without an installed renderer there is neither a poll nor a try at
  // the registry's port, even though 6000 would accept.
  const Case cases[] = {
      {"Update: the running renderer used last",
       live + installed + recordedPort(6000),
       true,
       5002,
       {running3},
       {5001, 5002, 5003},
       begin + std::vector<std::string>{"connect 127.0.0.1 5002 1"} + end,
       true,
       5002},
      {"Update: the highest port when none was used",
       live + installed,
       true,
       -1,
       {running3},
       {5001, 5002, 5003},
       begin + std::vector<std::string>{"connect 127.0.0.1 5003 1"} + end,
       true,
       5003},
      {"Update: the highest port when the last is gone",
       live + installed,
       true,
       4000,
       {running3},
       {5001, 5002, 5003},
       begin + std::vector<std::string>{"connect 127.0.0.1 5003 1"} + end,
       true,
       5003},
      {"Update: a running renderer that refuses starts no other",
       live + installed + recordedPort(6000),
       true,
       4000,
       {running3},
       {6000},
       begin + std::vector<std::string>{"connect 127.0.0.1 5003 1"},
       false,
       4000},
      {"Update: none running, the registry's port without its maximum",
       live + installed + recordedPort(6000, false),
       true,
       -1,
       {instanceList({})},
       {6000},
       begin + std::vector<std::string>{"connect 127.0.0.1 6000 1"} + end,
       true,
       6000},
      {"Update: the registry's port refused, then a start as Render's",
       live + installed + recordedPort(6000),
       true,
       -1,
       {instanceList({}), instanceList({5001})},
       {5001},
       begin + std::vector<std::string>{"connect 127.0.0.1 6000 1", start} + polls(1) +
           std::vector<std::string>{"connect 127.0.0.1 5001 5"} + end,
       true,
       5001},
      {"Update: no port in the registry, a start",
       live + installed,
       true,
       -1,
       {std::nullopt, instanceList({5001})},
       {5001},
       begin + std::vector<std::string>{start} + polls(1) +
           std::vector<std::string>{"connect 127.0.0.1 5001 5"} + end,
       true,
       5001},
      {"Render: the new renderer's port, the smallest new one, after three polls",
       live + installed + recordedPort(6000),
       false,
       5001,
       {instanceList({5001}), instanceList({5001}), instanceList({5001}),
        instanceList({5001, 5004, 5006})},
       {5001, 5004, 5006, 6000},
       begin + std::vector<std::string>{start} + polls(3) +
           std::vector<std::string>{"connect 127.0.0.1 5004 5"} + end,
       true,
       5004},
      {"Render: a list that gives no text keeps the last one",
       live + installed,
       false,
       -1,
       {instanceList({}), std::nullopt, instanceList({5001})},
       {5001},
       begin + std::vector<std::string>{start} + polls(2) +
           std::vector<std::string>{"connect 127.0.0.1 5001 5"} + end,
       true,
       5001},
      {"Render: a new renderer that refuses",
       live + installed + recordedPort(6000),
       false,
       -1,
       {instanceList({}), instanceList({5001})},
       {6000},
       begin + std::vector<std::string>{start} + polls(1) +
           std::vector<std::string>{"connect 127.0.0.1 5001 5"} + end,
       false,
       -1},
      {"Render: twenty polls, then the registry's port",
       live + installed + recordedPort(6000),
       false,
       -1,
       {instanceList({5001})},
       {6000},
       begin + std::vector<std::string>{start} + polls(20) +
           std::vector<std::string>{"connect 127.0.0.1 6000 1"} + end,
       true,
       6000},
      {"Render: the registry's port tried twice",
       live + installed + recordedPort(6000),
       false,
       -1,
       {instanceList({5001})},
       {},
       begin + std::vector<std::string>{start} + polls(20) +
           std::vector<std::string>{"connect 127.0.0.1 6000 1", "connect 127.0.0.1 6000 5"} + end,
       false,
       -1},
      {"Render: a new port of 0 ends the polls, and the registry's port is used",
       live + installed + recordedPort(6000),
       false,
       -1,
       {instanceList({}),
        "<vistrel_instance><version_major>5</version_major><syncora_port>none"
        "</syncora_port>"},
       {6000},
       begin + std::vector<std::string>{start} + polls(1) +
           std::vector<std::string>{"connect 127.0.0.1 6000 1"} + end,
       true,
       6000},
      {"Render: the registry's port without its maximum is not used after a start",
       live + installed + recordedPort(6000, false),
       false,
       -1,
       {instanceList({})},
       {6000},
       begin + std::vector<std::string>{start} + polls(20) + end,
       false,
       -1},
      {"Render: no renderer installed",
       live + recordedPort(6000),
       false,
       -1,
       {instanceList({})},
       {6000},
       begin + end,
       false,
       -1},
      {"Render: a closed instance list is not closed",
       live + installed,
       false,
       -1,
       {instanceList({}), instanceList({5001})},
       {5001},
       begin + std::vector<std::string>{start} + polls(1) +
           std::vector<std::string>{"connect 127.0.0.1 5001 5", "is_open"},
       true,
       5001,
       true,
       false},
      {"Update without an instances object: straight to the registry",
       live + installed + recordedPort(6000),
       true,
       5001,
       {instanceList({5001})},
       {5001, 6000},
       {"set_id 1", "connect 127.0.0.1 6000 1"},
       true,
       6000,
       false},
      {"Render without an instances object: no polls",
       live + installed + recordedPort(6000),
       false,
       -1,
       {},
       {6000},
       {"set_id 1", start, "connect 127.0.0.1 6000 1"},
       true,
       6000,
       false},
      {"no live library: nothing at all",
       installed + recordedPort(6000),
       true,
       5001,
       {instanceList({5001})},
       {5001, 6000},
       {},
       false,
       5001,
       true,
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registry_.replace(c.registry);
    // A new object for each case, so that the log, the place in the lists and the virtual clock
    // begin anew. It is declared before the target and so outlives it, as the target comes to
    // point to its scene object.
    ScriptedLive scripted(c.withInstances, c.scriptLoaded);
    scripted.lists = c.lists;
    scripted.acceptedPorts = c.accepted;
    scripted.isOpen = c.isOpen;
    // With a null pointer there, the check at the end of the loop could not tell whether the
    // connection had set or cleared the target's object.
    orvScene_api_file earlier(nullptr, true);
    orvScene_target target;
    target.api = &earlier;  // what an earlier command left there
    int lastPort = c.lastPort;

    EXPECT_EQ(connectSyncoraSession(c.reuse, 5, lastPort, target, 1), c.connected);
    // Compared as a whole, so an extra call, a missing one or a changed order fails the case.
    // Reading the log also picks up starts and sleeps that came after the last call to the
    // library.
    EXPECT_EQ(scripted.log(), c.log);
    EXPECT_EQ(lastPort, c.lastPortAfter);
    // The live scene object from the start on, connected or not; none without the library.
    EXPECT_EQ(target.api, live_scene_api());
  }
}

// ---- The renderer stand-in, for real ----------------------------------------------------------

// The registry names the live library of the build and, where a test installs it, the renderer
// stand-in, which gets this test's folders through the environment that it inherits. Renderers
// that the connection started are ended after the test, and must end cleanly (status 0): under
// the sanitizers a report or a leak in one of them fails the test.
class RendererStart : public live_test::LiveFolder {
 protected:
  // The variables must be in place before a test connects: a process gets its environment when it
  // starts, and a later change here would not reach it.
  void SetUp() override {
    LiveFolder::SetUp();
    setEnvironment("VISTREL_RENDERER_OUTPUT", output_);
    setEnvironment("VISTREL_RENDERER_PORT", std::to_string(firstPort_));
    setEnvironment("VISTREL_RENDERER_IDLE_SECONDS", "60");
  }
  // The order matters: renderers are first told to end, then waited for, and only then are their
  // exit statuses judged. The environment is cleared after that, because later tests run in the
  // same process and would inherit it.
  void TearDown() override {
    for (const call_hooks::ProcessStart& start : starts_.starts()) {
      // One that has ended is not signalled: its id may be another process's by now.
      if (start.processId != 0 && !start.exitStatus) live_test::endProcess(start.processId);
    }
    // Asks for the starts anew at each try, since an exit status shows up only in a later answer.
    // An id of 0 belongs to a start that gave no process, so there is nothing to wait for.
    EXPECT_TRUE(waitFor([&] {
      for (const call_hooks::ProcessStart& start : starts_.starts()) {
        if (start.processId != 0 && !start.exitStatus) return false;
      }
      return true;
    })) << "a renderer did not end";
    // Where a renderer cannot be asked to end it was terminated, which says nothing of it.
    for (const call_hooks::ProcessStart& start : starts_.starts()) {
      if (!live_test::kRendererCanBeAskedToEnd) break;
      // A start without a process has no status and passes as 0. The message may read the optional
      // directly, because it is built only on a failure, and a failure means that a status other
      // than 0 is there.
      EXPECT_EQ(start.exitStatus.value_or(0), 0)
          << "renderer " << start.processId << " ended with wait status " << *start.exitStatus
          << " (a sanitizer's report is on the standard error)";
    }
    // A process that has ended may still be listed for a moment, so this waits until the list is
    // down to the renderers that the fixture itself holds.
    EXPECT_TRUE(waitFor([&] { return running().size() == renderers_.size(); }));
    unsetEnvironment("VISTREL_RENDERER_OUTPUT");
    unsetEnvironment("VISTREL_RENDERER_PORT");
    unsetEnvironment("VISTREL_RENDERER_IDLE_SECONDS");
    LiveFolder::TearDown();
  }

  // Adds to the registry instead of replacing it: the entry that names the live library has to
  // remain, or the connection would find no library.
  void installRenderer() { registry_.add(installedRenderer(live_test::kRenderer)); }

  // Holds the processes that the connection started. One that a test starts with startRenderer is
  // not counted here, which lets the first test below show that an Update started nothing.
  call_hooks::ProcessStartLog starts_;
};

// Goes through both commands with one target and one lastPort, as the port that the Render stores
// is what the Update looks for.
TEST_F(RendererStart, RenderStartsTheInstalledRendererAndUpdateReusesTheOneUsedLast) {
  installRenderer();
  orvScene_target target;
  int lastPort = -1;
  // An ASSERT, because the lines below write through the target's scene object and look at the
  // first running renderer.
  ASSERT_TRUE(connectSyncoraSession(false, 5, lastPort, target, 1));
  ASSERT_EQ(starts_.starts().size(), 1u);
  EXPECT_EQ(running().size(), 1u);
  EXPECT_EQ(running()[0].port, lastPort);
  target.api->print_text("// rendered\n");
  EXPECT_TRUE(target.close_live());
  // The 12 bytes are "// rendered" with its 11 characters and the line end. The argument 5 shows a
  // renderer that was started for this connection, and the id is the last value passed to
  // connectSyncoraSession.
  EXPECT_EQ(storedDescription(1),
            (std::map<std::string, std::string>{{"port", std::to_string(lastPort)},
                                                {"id", "1"},
                                                {"argument", "5"},
                                                {"bytes", "12"},
                                                {"ended", "whole"}}));

  // Another renderer at a higher port: the Update keeps to the one it used.
  startRenderer({{"VISTREL_RENDERER_PORT", std::to_string(lastPort + 1)}});
  // The second renderer has to be listed before the Update runs. Otherwise only one port would be
  // there to choose, and keeping it would prove nothing.
  ASSERT_EQ(waitForRenderers(2).size(), 2u);
  // Kept apart because the next call takes lastPort by reference and may change it.
  const int used = lastPort;
  ASSERT_TRUE(connectSyncoraSession(true, 5, lastPort, target, 1));
  EXPECT_EQ(lastPort, used);
  EXPECT_EQ(starts_.starts().size(), 1u) << "nothing more started";
  target.api->print_text("// updated\n");
  EXPECT_TRUE(target.close_live());
  EXPECT_EQ(storedDescription(2)["port"], std::to_string(used));
  // 1 where the first transfer had 5: the renderer was reached as one already running.
  EXPECT_EQ(storedDescription(2)["argument"], "1");
}

// With reuse, nothing is running and so the Update too comes to the point of starting a renderer,
// where it finds no executable. The last used port must stay at -1 in both runs.
TEST_F(RendererStart, WithNoRendererInstalledNeitherConnects) {
  for (bool reuse : {false, true}) {
    SCOPED_TRACE(reuse ? "Update" : "Render");
    orvScene_target target;
    int lastPort = -1;
    EXPECT_FALSE(connectSyncoraSession(reuse, 5, lastPort, target, 1));
    EXPECT_EQ(lastPort, -1);
    EXPECT_NE(target.api, nullptr) << "the live scene object stays set";
  }
  // Not even a failed attempt is recorded, since without a path there is nothing to start.
  EXPECT_TRUE(starts_.starts().empty());
}

}  // namespace
