// Feeds arbitrary bytes to the settings loader as "vistrel_plugin_settings.xml" in a scratch
// working directory: a PluginState is built over it (its constructor loads the file) and saves.
//
// Saving may lose what the file held (characters the code page cannot express, white space that
// XML condenses), but only once: the saved file must load into the same options again, and saving
// those must give the same file. A second round that still changes something corrupts data.
//
// The guard in front of the parser is checked against the parser itself: a text it lets through
// parses into no element deeper, and no tag with more attributes, than it allows.
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "plugin/core/PluginState.h"
#include "plugin/core/XmlParseGuard.h"
#include "tests/support/temporary_directory.h"

namespace {

const char* const kSettingsFile = "vistrel_plugin_settings.xml";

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

void checkGuard(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!xmlParseStaysBounded(text.c_str())) return;
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  std::vector<std::pair<const TiXmlNode*, int>> open = {{&document, 0}};  // with their depth
  while (!open.empty()) {
    const auto [node, depth] = open.back();
    open.pop_back();
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
      const TiXmlElement* element = child->ToElement();
      if (!element) continue;
      check(depth < kXmlMaxNesting, "the guard let deeper nesting through");
      int attributes = 0;
      for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++attributes;
      check(attributes <= kXmlMaxAttributes, "the guard let more attributes through");
      open.emplace_back(child, depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TemporaryDirectory dir("vistrel-fuzz");
  const WorkingDirectory entered(dir.path());

  checkGuard(data, size);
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
