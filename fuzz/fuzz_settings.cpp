// Feeds arbitrary bytes to the settings loader as "vistrel_plugin_settings.xml" in a scratch
// working directory: a PluginState is built over it (its constructor loads the file) and saves.
//
// Saving may lose what the file held (characters the code page cannot express, white space that
// XML condenses), but only once: the saved file must load into the same options again, and saving
// those must give the same file. A second round that still changes something corrupts data.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "plugin/core/PluginState.h"
#include "tests/support/temporary_directory.h"

namespace {

const char* const kSettingsFile = "vistrel_plugin_settings.xml";

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings: %s\n", what);
  std::abort();
}

void writeFile(const uint8_t* data, size_t size) {
  FILE* out = std::fopen(kSettingsFile, "wb");
  check(out != nullptr, "settings file not opened");
  const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
  check(std::fclose(out) == 0 && written, "settings file not written");
}

std::string readFile() {
  std::ifstream in(kSettingsFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameNumber(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b;
}

bool sameSettings(const PluginSettings& a, const PluginSettings& b) {
  return sameNumber(a.tessellationQuality, b.tessellationQuality) && a.upAxis == b.upAxis &&
         a.selectionMode == b.selectionMode && a.promptForMechanism == b.promptForMechanism &&
         a.exportPath == b.exportPath && a.fraPath == b.fraPath &&
         a.includeNURBS == b.includeNURBS && a.separateMaterials == b.separateMaterials;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TemporaryDirectory dir("vistrel-fuzz");
  const WorkingDirectory entered(dir.path());

  writeFile(data, size);
  PluginState first;
  first.saveSettings();

  PluginState second;
  second.saveSettings();
  const std::string saved = readFile();
  PluginState third;
  check(sameSettings(second.getSettings(), third.getSettings()),
        "a saved file loads into other options");
  third.saveSettings();
  check(readFile() == saved, "saving loaded options again gives another file");

  std::remove(kSettingsFile);
  return 0;
}
