// loadSettings and saveSettings: the options as XML text in the working directory, paths in the
// system's ANSI code page.

#include <tinyxml.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/win32/win32.h"
#include "plugin/core/PluginState.h"
#include "plugin/core/XmlParseGuard.h"

namespace {

const wchar_t* const kSettingsFile = L"vistrel_plugin_settings.xml";
constexpr int kTextBufferSize = 1024;
// Far above any settings file (the eight options with both paths at their limit, every character
// escaped, take under 16 KiB); the bound is only there for the text held in memory.
constexpr size_t kMaxFileBytes = 1024 * 1024;

// The whole file. False when it cannot be read (missing, a directory) or is too long: TinyXML's
// own loading sizes its buffer from the file's length and fails with bad_alloc on a directory.
bool readSettingsText(std::string& text) {
  FILE* file = _wfopen(kSettingsFile, L"rb");
  if (!file) return false;
  char chunk[4096];
  size_t n;
  while (text.size() <= kMaxFileBytes && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text.append(chunk, n);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed && text.size() <= kMaxFileBytes;
}

// The path in the ANSI code page. A longer text keeps its first 1023 bytes, each of them a whole
// character of the code page.
void toAnsi(const std::wstring& path, char (&buffer)[kTextBufferSize]) {
  buffer[0] = '\0';
  if (WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, path.c_str(), -1, buffer, kTextBufferSize,
                          nullptr, nullptr) != 0) {
    return;
  }
  const int needed = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, path.c_str(), -1, nullptr, 0,
                                         nullptr, nullptr);
  if (needed <= 0) return;
  std::string whole(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, path.c_str(), -1, whole.data(), needed, nullptr,
                      nullptr);
  const size_t kept = whole.copy(buffer, kTextBufferSize - 1);
  buffer[kept] = '\0';
}

// The ANSI text as a wide path; a longer text keeps its first 1023 characters.
std::wstring fromAnsi(const char* text) {
  wchar_t buffer[kTextBufferSize];
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, kTextBufferSize) == 0) {
    const int kept =
        MultiByteToWideChar(CP_ACP, 0, text, kTextBufferSize - 1, buffer, kTextBufferSize - 1);
    buffer[kept] = L'\0';
  }
  return buffer;
}

// The text of the root's first element of that name without the white space around it, as a
// hand-written file may have it; inner runs of blanks stay, paths can hold them. Nothing when there
// is no such element or no text in it.
std::optional<std::string> elementText(TiXmlElement* root, const char* name) {
  TiXmlElement* element = root->FirstChildElement(name);
  const char* text = element ? element->GetText() : nullptr;
  if (!text) return std::nullopt;
  const std::string whole(text);
  const char* const blanks = " \t\r\n";
  const size_t first = whole.find_first_not_of(blanks);
  if (first == std::string::npos) return std::nullopt;
  return whole.substr(first, whole.find_last_not_of(blanks) - first + 1);
}

void addElement(TiXmlElement* root, const char* name, const char* text) {
  TiXmlElement* element = new TiXmlElement(name);
  element->LinkEndChild(new TiXmlText(text));
  root->LinkEndChild(element);
}

// ---- Replacing the file ----

// Tries for a name of the temporary file before the save gives up; another is taken only when a
// file of that name is there, left by a save that did not end.
constexpr int kTemporaryNameTries = 100;

// A new file beside the settings file, named after this process and a count of its saves, so that
// no other save, of this process or another, writes to it; created only where no file of that name
// is. Null when none could be created.
FILE* createTemporaryFile(std::wstring& name) {
  static std::atomic<unsigned> saves{0};
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    name = std::wstring(kSettingsFile) + L"." + std::to_wstring(_getpid()) + L"." +
           std::to_wstring(saves++) + L".tmp";
    // Text mode, as TinyXML opens a file it saves, so that the bytes are the same.
    FILE* file = _wfopen(name.c_str(), L"wx");
    if (file || errno != EEXIST) return file;
  }
  return nullptr;
}

// The document as TinyXML saves it, flushed to the disk; false when any of it failed.
bool writeDocument(const TiXmlDocument& document, FILE* file) {
  const bool printed = document.SaveFile(file);
  const bool flushed = std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  return printed && flushed && closed;
}

// The settings file becomes the document in one step, once the whole of it is on the disk: a
// reader sees the old file or the new one, and a save that fails anywhere keeps the old one.
void replaceSettingsFile(const TiXmlDocument& document) {
  std::wstring temporary;
  FILE* file = createTemporaryFile(temporary);
  if (!file) return;
  if (!writeDocument(document, file) ||
      !MoveFileExW(temporary.c_str(), kSettingsFile,
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    _wremove(temporary.c_str());
  }
}

}  // namespace

void PluginState::loadSettings() {
  std::string content;
  if (!readSettingsText(content)) return;
  // A hand-edited file may start with a UTF-8 byte-order mark, which the byte-wise parse would
  // take for text before the declaration.
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
  if (!xmlParseStaysBounded(content.c_str())) return;
  // The file holds ANSI text, so it is parsed byte by byte: taken as UTF-8, a byte such as 0xDF
  // ('ß') would swallow the "</" after it and the whole file would be lost.
  // Paths keep their runs of blanks: condensed, "a  b" would come back as "a b".
  TiXmlBase::SetCondenseWhiteSpace(false);
  TiXmlDocument document;
  document.Parse(content.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (document.Error()) return;
  TiXmlElement* root = TiXmlHandle(&document).FirstChildElement().ToElement();
  if (!root) return;

  if (auto text = elementText(root, "tessellationQuality")) {
    settings.tessellationQuality = std::atof(text->c_str());
  }
  if (auto text = elementText(root, "upAxis")) settings.upAxis = std::atoi(text->c_str());
  if (auto text = elementText(root, "selectionMode")) {
    if (*text == "automatic") {
      settings.selectionMode = 0;
    } else if (*text == "manual") {
      settings.selectionMode = 1;
    }
  }
  if (auto text = elementText(root, "includeNURBS")) {
    settings.includeNURBS = *text == "true";
  }
  if (auto text = elementText(root, "separateMaterials")) {
    settings.separateMaterials = *text == "true";
  }
  if (auto text = elementText(root, "promptForMechanism")) {
    settings.promptForMechanism = *text == "true";
  }
  if (auto text = elementText(root, "exportPath")) settings.exportPath = fromAnsi(text->c_str());
  if (auto text = elementText(root, "fraPath")) settings.fraPath = fromAnsi(text->c_str());
}

void PluginState::saveSettings() {
  TiXmlDocument document;
  TiXmlDeclaration* declaration = new TiXmlDeclaration("1.0", "", "");
  TiXmlElement* root = new TiXmlElement("vistrel_plugin_settings");
  char buffer[kTextBufferSize];

  std::snprintf(buffer, sizeof buffer, "%f", settings.tessellationQuality);
  addElement(root, "tessellationQuality", buffer);
  std::snprintf(buffer, sizeof buffer, "%d", settings.upAxis);
  addElement(root, "upAxis", buffer);
  addElement(root, "selectionMode", settings.selectionMode != 0 ? "manual" : "automatic");
  addElement(root, "includeNURBS", settings.includeNURBS ? "true" : "false");
  addElement(root, "separateMaterials", settings.separateMaterials ? "true" : "false");
  addElement(root, "promptForMechanism", settings.promptForMechanism ? "true" : "false");
  toAnsi(settings.exportPath, buffer);
  addElement(root, "exportPath", buffer);
  toAnsi(settings.fraPath, buffer);
  addElement(root, "fraPath", buffer);

  document.LinkEndChild(declaration);
  document.LinkEndChild(root);
  replaceSettingsFile(document);
}
