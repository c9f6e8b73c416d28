// Sections of the registry files of the renderer tests: the installed renderer and the live port
// that a renderer recorded (live_test::liveLibraryIn names where the live library is).
#pragma once

#include <cstdio>
#include <string>

#include "tests/live/live_test_support.h"

namespace renderer_test {

inline std::string regNumber(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(value));
  return text;
}

// Version 5 installed with its executable.
inline std::string installedRenderer(const std::string& binName) {
  return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n\"VistrelVersion\"=\"Vistrel 5\"\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel 5]\n\"CurrentVersion\"=\"5\"\n"
         "\"BinName\"=" +
         live_test::regText(binName) + "\n";
}

// The installed version as the reading of the live port finds it, so that it reads the key that
// renderers of version 5 record their ports under.
inline std::string portsOfVersion5() {
  return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\n\"VistrelVersion\"=\"Vistrel 5\"\n";
}

// The live port that a renderer of version 5 recorded, with or without "SyncoraMaxPort".
inline std::string recordedPort(int port, bool withMaxPort = true) {
  return portsOfVersion5() +
         "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 5]\n\"SyncoraPort\"=" + regNumber(port) +
         "\n" + (withMaxPort ? "\"SyncoraMaxPort\"=" + regNumber(port + 99) + "\n" : "");
}

}  // namespace renderer_test
