#include "plugin/renderer/RendererConnection.h"

#include <climits>
#include <cstdio>

#include "platform/win32/win32.h"
#include "scene/orvLive_library.h"
#include "scene/orvScene_target.h"

namespace {

// ---- Registry values ----

// KEY_READ alone opens a key in the default view of the registry.
constexpr REGSAM kDefaultView = KEY_READ;
constexpr REGSAM k32BitView = KEY_READ | KEY_WOW64_32KEY;

// Buffers by their wide characters with the terminator (64, 256 and 520 bytes on Windows).
constexpr size_t kVersionCharacters = 32;
constexpr size_t kPortsVersionCharacters = 128;
constexpr size_t kPathCharacters = 260;

// An open registry key, closed when it goes or when another key is opened in its place.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { close(); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool open(HKEY root, const wchar_t* path, REGSAM access) {
    close();
    open_ = RegOpenKeyExW(root, path, 0, access, &key_) == ERROR_SUCCESS;
    return open_;
  }
  bool open(HKEY root, const char* path, REGSAM access) {
    close();
    open_ = RegOpenKeyExA(root, path, 0, access, &key_) == ERROR_SUCCESS;
    return open_;
  }

  // A value read as text into a buffer of the given characters, whatever its stored type: up to
  // its first null and never beyond the bytes that the query returned. False when it cannot be
  // read, a value too long for the buffer among them.
  template <size_t characters>
  bool readText(const wchar_t* name, std::wstring& text) const {
    wchar_t buffer[characters];
    DWORD size = sizeof buffer;
    if (!query(name, buffer, size)) return false;
    size_t length = 0;
    while (length < size / sizeof(wchar_t) && buffer[length] != 0) ++length;
    text.assign(buffer, length);
    return true;
  }

  // A value read as a 4-byte integer, whatever its stored type.
  bool readNumber(const wchar_t* name, int32_t& number) const {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!query(name, &value, size)) return false;
    number = static_cast<int32_t>(value);
    return true;
  }

 private:
  bool query(const wchar_t* name, void* buffer, DWORD& size) const {
    return open_ && RegQueryValueExW(key_, name, nullptr, nullptr, static_cast<LPBYTE>(buffer),
                                     &size) == ERROR_SUCCESS;
  }
  void close() {
    if (open_) RegCloseKey(key_);
    open_ = false;
  }

  HKEY key_ = nullptr;
  bool open_ = false;
};

// ---- Numbers in text ----

// What atoi reads from the text between at and end: leading blanks, a sign, the digits up to the
// first other character; 0 when there is no digit. A value beyond the int range is held at the
// nearest int instead of overflowing.
template <typename Char>
int leadingInteger(const Char* at, const Char* end) {
  auto blank = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (at != end && blank(*at)) ++at;
  bool negative = false;
  if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  constexpr long long kBeyond = static_cast<long long>(INT_MAX) + 1;  // held there once reached
  long long value = 0;
  for (; at != end && *at >= '0' && *at <= '9'; ++at) {
    value = value * 10 + (*at - '0');
    if (value > kBeyond) value = kBeyond;
  }
  if (negative) return value >= kBeyond ? INT_MIN : static_cast<int>(-value);
  return value >= kBeyond ? INT_MAX : static_cast<int>(value);
}

}  // namespace

// ---- The installed renderer ----

std::wstring findRendererExecutable(int requiredMajor) {
  std::wstring version;
  {
    RegistryKey orvane;
    if (!orvane.open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", k32BitView) ||
        !orvane.readText<kVersionCharacters>(L"VistrelVersion", version)) {
      return {};
    }
  }
  RegistryKey installation;
  if (!installation.open(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\Orvane\\" + version).c_str(),
                         kDefaultView)) {
    return {};
  }
  std::wstring current;
  if (installation.readText<kVersionCharacters>(L"CurrentVersion", current) &&
      leadingInteger(current.data(), current.data() + current.size()) < requiredMajor) {
    char required[64];
    std::snprintf(required, sizeof required, "SOFTWARE\\Orvane\\Vistrel %d", requiredMajor);
    if (!installation.open(HKEY_LOCAL_MACHINE, required, kDefaultView)) return {};
  }
  std::wstring path;
  return installation.readText<kPathCharacters>(L"BinName", path) ? path : std::wstring();
}

bool launchRenderer(int requiredMajor) {
  const std::wstring path = findRendererExecutable(requiredMajor);
  if (path.empty()) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

// ---- Live ports ----

int readSyncoraPorts(int& port) {
  std::wstring path = L"SOFTWARE\\Orvane\\Vistrel 4";
  {
    RegistryKey orvane;
    std::wstring version;
    if (orvane.open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", kDefaultView) &&
        orvane.readText<kPortsVersionCharacters>(L"VistrelVersion", version)) {
      path = L"SOFTWARE\\Orvane\\" + version;
    }
  }
  RegistryKey ports;
  if (!ports.open(HKEY_CURRENT_USER, path.c_str(), kDefaultView)) return kSyncoraPortKeyMissing;
  int32_t registryPort = 0;
  if (!ports.readNumber(L"SyncoraPort", registryPort)) return kSyncoraPortMissing;
  port = registryPort;
  int32_t maxPort = 0;
  return ports.readNumber(L"SyncoraMaxPort", maxPort) ? kSyncoraPortsRead : kSyncoraMaxPortMissing;
}

namespace {

// One tag searched in the text, forward only: the starts of its searches never go back, so each
// search goes on from where the last one found the tag, and the text is read once per tag however
// many instances it holds.
class TagSearch {
 public:
  TagSearch(const std::string& text, const char* tag) : text_(text), tag_(tag) {}

  // The first occurrence at or after from, or npos.
  size_t from(size_t at) {
    if (found_ != std::string::npos && (!searched_ || found_ < at)) found_ = text_.find(tag_, at);
    searched_ = true;
    return found_;
  }
  size_t after(size_t at) const { return at + tag_.size(); }  // the text after the tag at at

 private:
  const std::string& text_;
  const std::string tag_;
  size_t found_ = 0;
  bool searched_ = false;
};

}  // namespace

PortSet parseInstanceList(const std::string& text, int minMajor) {
  TagSearch instance(text, "<vistrel_instance>"), version(text, "<version_major>"),
      versionEnd(text, "</version_major>"), port(text, "<syncora_port>"),
      portEnd(text, "</syncora_port>");
  const char* const begin = text.data();
  PortSet ports;
  for (size_t at = instance.from(0); at != std::string::npos;) {
    const size_t versionTag = version.from(at);
    if (versionTag == std::string::npos) break;
    const size_t versionText = version.after(versionTag);
    size_t versionStop = versionEnd.from(versionText + 1);
    if (versionStop == std::string::npos) versionStop = text.size();

    size_t cursor = versionText;
    if (leadingInteger(begin + versionText, begin + versionStop) >= minMajor) {
      const size_t portTag = port.from(versionText);
      if (portTag == std::string::npos) break;
      const size_t portText = port.after(portTag);
      const size_t portStop = portEnd.from(portText);
      if (portStop == std::string::npos) break;
      if (portStop > portText) ports.insert(leadingInteger(begin + portText, begin + portStop));
      cursor = portText;
    }
    at = instance.from(cursor + 1);
  }
  return ports;
}

// ---- The connection ----

namespace {

constexpr char kLoopback[] = "127.0.0.1";
// connect's third argument for a renderer that ran before this connection, and for the first try
// at the registry's port after a start.
constexpr int kRunningRendererArgument = 1;
constexpr int kStartPolls = 20;
constexpr DWORD kPollMilliseconds = 1000;

// The ports that the instance list gives now; when it gives no text, otherwise.
PortSet listedPorts(orvLive_instances& instances, int minMajor, const PortSet& otherwise) {
  const char* text = instances.instance_list();
  return text ? parseInstanceList(text, minMajor) : otherwise;
}

// The smallest port listed within the polls that was not running before the start; -1 when none
// came.
int pollForStartedRenderer(orvLive_instances& instances, int minMajor, const PortSet& running) {
  PortSet current;
  for (int poll = 0; poll < kStartPolls; ++poll) {
    Sleep(kPollMilliseconds);
    current = listedPorts(instances, minMajor, current);
    for (int32_t listed : current) {
      if (running.count(listed) == 0) return listed;
    }
  }
  return -1;
}

// The renderer at the registry's port, which had been running before; true when connected.
bool connectAtRegistryPort(orvScene_api& api, int& lastPort) {
  int port = -1;
  const int read = readSyncoraPorts(port);
  if (read != kSyncoraPortsRead && read != kSyncoraMaxPortMissing) return false;
  if (!api.connect(kLoopback, port, kRunningRendererArgument)) return false;
  lastPort = port;
  return true;
}

// A renderer started now: the new port of the instance list, else the registry's port, which
// counts after a start only when "SyncoraMaxPort" is there too.
bool connectToStartedRenderer(orvScene_api& api, orvLive_instances* instances, int minMajor,
                              const PortSet& running, int& lastPort) {
  if (!launchRenderer(minMajor)) return false;
  const int newPort = instances ? pollForStartedRenderer(*instances, minMajor, running) : -1;
  if (newPort > 0) {
    if (!api.connect(kLoopback, newPort, minMajor)) return false;
    lastPort = newPort;
    return true;
  }
  int port = -1;
  if (readSyncoraPorts(port) != kSyncoraPortsRead) return false;
  if (!api.connect(kLoopback, port, kRunningRendererArgument) &&
      !(port > 0 && api.connect(kLoopback, port, minMajor))) {
    return false;
  }
  lastPort = port;
  return true;
}

}  // namespace

bool connectSyncoraSession(bool reuse, int minMajor, int& lastPort, orvScene_target& target,
                           unsigned id) {
  target.api = live_scene_api();
  if (!target.api) return false;
  orvScene_api& api = *target.api;
  api.set_id(id);

  orvLive_instances* instances = live_instances();
  const PortSet running = instances ? listedPorts(*instances, minMajor, {}) : PortSet();

  bool connected = false;
  if (reuse && !running.empty()) {
    const int port = running.count(lastPort) ? lastPort : *running.rbegin();
    // A running renderer that refuses: no other is started.
    if (!api.connect(kLoopback, port, kRunningRendererArgument)) return false;
    lastPort = port;
    connected = true;
  } else if (reuse) {
    connected = connectAtRegistryPort(api, lastPort);
  }
  if (!connected) connected = connectToStartedRenderer(api, instances, minMajor, running, lastPort);

  if (instances && instances->is_open()) instances->close();
  return connected;
}
