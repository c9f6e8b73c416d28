#pragma once
// Renderer discovery and the live connection: the installed renderer's executable and its start,
// the live ports of the running renderers (from the live library's instance list) and the port
// that a renderer records in the registry, and the connection of the live scene object to one of
// them. Update reuses a running renderer and starts one only when none answers; Render always
// starts a new one.

#include <cstdint>
#include <set>
#include <string>

class orvScene_target;

// ---- The installed renderer ----

// The renderer executable's path from the registry: the installed version's "BinName", or that
// of the required major version's key when the installed version is older. Empty when any step
// fails.
std::wstring findRendererExecutable(int requiredMajor);

// Starts that executable with no command line, in the host's environment and folder, and lets it
// run: the plug-in never waits for it, keeps it or ends it. True when the process was created.
bool launchRenderer(int requiredMajor);

// ---- Live ports ----

// What readSyncoraPorts could read.
constexpr int kSyncoraPortsRead = 0;        // "SyncoraPort" and "SyncoraMaxPort"
constexpr int kSyncoraMaxPortMissing = -1;  // "SyncoraPort" only
constexpr int kSyncoraPortMissing = -2;     // not "SyncoraPort"
constexpr int kSyncoraPortKeyMissing = -3;  // not the key

// The live port that the running renderer records under the current user's key of the installed
// version (of version 4 when the installed version cannot be read). port is written only when
// "SyncoraPort" was read.
int readSyncoraPorts(int& port);

// Ports in ascending order, each once.
using PortSet = std::set<int32_t>;

// The "syncora_port" of every "vistrel_instance" in text whose "version_major" is at least
// minMajor. The tags are searched without regard to the instance that holds them: an instance
// without a port element takes the next port element in the text.
PortSet parseInstanceList(const std::string& text, int minMajor);

// ---- The connection ----

// Sets target's api to the live scene object with the given id and connects it to a renderer on
// this machine: with reuse, the running renderer at lastPort, else the running one at the highest
// port, else the one at the registry's port; without reuse, or with nothing to reuse, a renderer
// that it starts, found as the new port in the instance list within 20 polls of a second, else at
// the registry's port. A running renderer that refuses the connection ends it: none is started
// then. lastPort becomes the port connected to; on failure it keeps its value. False when no
// connection was made, at once when there is no live library.
bool connectSyncoraSession(bool reuse, int minMajor, int& lastPort, orvScene_target& target,
                           unsigned id);
