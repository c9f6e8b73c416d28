/*
 * Turns the text of a command's answers into the steps and picks of a simulated user, and refuses
 * text it cannot resolve. Settings go through a table that pairs a key with the function building
 * its dialog step, so settingsScript needs no open model. resolveAnswers does need one for
 * representations and component paths, which it looks up there, and it also checks the folder of a
 * save. A refusal leaves as an exception from refuse, so a caller gets a whole result or none.
 */
#include "platform/host/user_answers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/host/input_error.h"
#include "platform/toolkit/session/session_utf8.h"

namespace host {

namespace {

// Callers use what they have just tested right after calling this, with no else branch; that holds
// because it never returns.
[[noreturn]] void refuse(const std::string& what) { throw InputError("vistrel_host: " + what); }

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. A stray
// separator thus reaches the caller instead of vanishing.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos;
       from = at + 1, at = text.find(separator, from))
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The whole text must be the number: for "0.5mm" strtod stops at the first m, so end is not at the
// terminator and the result is empty.
std::optional<double> numberOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double number = std::strtod(text.c_str(), &end);
  // strtod also reads "inf" and "nan", which isfinite turns away. ERANGE marks a value such as
  // 1e999 that a double cannot hold; errno was cleared above because strtod does not reset it.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<int> integerOf(const std::string& text) {
  // The character test turns away the leading blanks and the plus sign that strtol would accept.
  if (text.empty() || text.size() > 10 ||
      text.find_first_not_of("-0123456789") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // A misplaced minus gets past the character test and is caught here: in "1-2" strtol stops at
  // the minus. The range test is for ten digits such as 9999999999, which a 64-bit long holds and
  // an int does not.
  if (*end != '\0' || number < -2147483647L - 1 || number > 2147483647L) return std::nullopt;
  return static_cast<int>(number);
}

// One value of the settings dialog: a key and what the user does with its component.
struct SettingsKey {
  const char* key;
  const char* expected;  // for the message
  // Gives nullopt for a value it does not take, which settingsScript reports together with
  // expected. It is a plain function pointer, so the lambdas of the table cannot capture anything.
  std::optional<tk::DialogStep> (*step)(const std::string& value);
};

std::optional<tk::DialogStep> onOff(const char* component, const std::string& value) {
  if (value != "on" && value != "off") return std::nullopt;
  return tk::DialogStep::check(component, value == "on");
}

// Each pair holds the word of the command line and the name of the radio button. The comparison is
// exact: "-x" picks nxaxis, "X" gives nullopt.
std::optional<tk::DialogStep> picked(
    const char* component, const std::string& value,
    std::initializer_list<std::pair<const char*, const char*>> buttons) {
  for (const auto& button : buttons)
    if (value == button.first) return tk::DialogStep::pick(component, {button.second});
  return std::nullopt;
}

// The lookup and the list of keys in the refusal both walk this table, so a new entry appears in
// both. Lambdas that return nullopt in one place and a step in another must spell out their return
// type, since it cannot be deduced from the two.
const SettingsKey kSettingsKeys[] = {
    {"quality", "a number",
     [](const std::string& value) -> std::optional<tk::DialogStep> {
       std::optional<double> number = numberOf(value);
       if (!number) return std::nullopt;
       return tk::DialogStep::setNumber("stepbox", *number);
     }},
    {"slider", "an integer",
     [](const std::string& value) -> std::optional<tk::DialogStep> {
       std::optional<int> position = integerOf(value);
       if (!position) return std::nullopt;
       return tk::DialogStep::moveSlider("Vistrel_Tess_Level_Slider", *position);
     }},
    {"materials", "on or off",
     [](const std::string& value) { return onOff("Vistrel_Separate_Materials_Check", value); }},
    {"nurbs", "on or off",
     [](const std::string& value) { return onOff("Vistrel_NURBS_Check", value); }},
    {"prompt", "on or off",
     [](const std::string& value) { return onOff("Vistrel_Mechanism_Prompt_Check", value); }},
    {"axis", "x, y, z, -x, -y or -z",
     [](const std::string& value) {
       return picked("Vistrel_Axis_Radiogroup", value,
                     {{"x", "xaxis"},
                      {"y", "yaxis"},
                      {"z", "zaxis"},
                      {"-x", "nxaxis"},
                      {"-y", "nyaxis"},
                      {"-z", "nzaxis"}});
     }},
    {"selection", "automatic or manual",
     [](const std::string& value) {
       return picked("Vistrel_Update_Radiogroup", value,
                     {{"automatic", "automatic"}, {"manual", "manual"}});
     }},
    {"press", "OK, Cancel, Update or Render",
     [](const std::string& value) -> std::optional<tk::DialogStep> {
       const struct {
         const char* value;
         const char* button;
       } buttons[] = {{"OK", "Vistrel_OK"},
                      {"Cancel", "Vistrel_Cancel"},
                      {"Update", kSettingsUpdateButton},
                      {"Render", kSettingsRenderButton}};
       for (const auto& button : buttons)
         if (value == button.value) return tk::DialogStep::press(button.button);
       return std::nullopt;
     }},
};

// The model that the component feature `id` of model places; null when there is none, or when
// its model is not available.
const tk::Model* placedBy(const tk::Model& model, int id) {
  // Id and type must both match, so the id of a feature that is no component gives null.
  for (const tk::Feature& feature : model.features)
    if (feature.id == id && feature.type == PROTK_FEAT_COMPONENT) return feature.component;
  return nullptr;
}

}  // namespace

tk::DialogScript settingsScript(const std::string& values) {
  tk::DialogScript script;
  // Steps keep the order of the text, and a repeated key adds a step each time:
  // "nurbs=on,press=OK" sets the check before the press.
  for (const std::string& value : split(values, ',')) {
    // Without an equals sign substr takes the whole text as the key, so a bare "quality" is found
    // in the table; the test for npos below is what refuses it.
    const size_t equals = value.find('=');
    const std::string key = value.substr(0, equals);
    const SettingsKey* known = nullptr;
    for (const SettingsKey& entry : kSettingsKeys)
      if (key == entry.key) known = &entry;
    if (!known || equals == std::string::npos) {
      std::string keys;
      for (const SettingsKey& entry : kSettingsKeys)
        keys += std::string(keys.empty() ? "" : ", ") + entry.key;
      refuse("--settings: " + quoted(value) + " is no KEY=VALUE of " + keys);
    }
    // For "quality=0.5" equals is 7 and the step gets "0.5". Only the first equals sign separates;
    // a later one stays in the value.
    std::optional<tk::DialogStep> step = known->step(value.substr(equals + 1));
    if (!step)
      refuse("--settings: " + key + " must be " + known->expected + ", not " +
             quoted(value.substr(equals + 1)));
    script.push_back(std::move(*step));
  }
  return script;
}

tk::DialogScript framesScript(const FileChoice& frames) {
  if (frames.cancel) return {tk::DialogStep::press("Vistrel_Animation_Cancel")};
  return {tk::DialogStep::type("Vistrel_Animation_Inputpanel", tk::decodeUtf8(frames.path)),
          tk::DialogStep::press("Vistrel_Animation_Export")};
}

tk::DialogScript exportFinishedScript(std::wstring* shown) {
  // The step keeps the pointer, so the string behind shown must live until the script has run. A
  // dialog without the label leaves it empty.
  return {tk::DialogStep::inspect([shown](const tk::Dialog& dialog) {
            const tk::Component* label = dialog.find("ExportFinishedLabel");
            *shown = label ? label->text : L"";
          }),
          tk::DialogStep::press("ExportOk")};
}

// Walks down one level per part: in "11/21", 11 is looked up in top and 21 in the model that 11
// places.
std::vector<int> componentPath(ProMdl top, const std::string& path) {
  if (!top) refuse("--select " + path + ": no model is open");
  std::vector<int> ids;
  const tk::Model* level = top;
  for (const std::string& part : split(path, '/')) {
    // A part that reads as an integer is taken as an id and is not tried as a name.
    std::optional<int> id = integerOf(part);
    if (!id) {
      // All matches are gathered, not just the first, because one model can be placed several
      // times and only the id tells the placements apart.
      std::vector<int> named;
      for (const tk::Feature& feature : level->features)
        if (feature.type == PROTK_FEAT_COMPONENT && feature.component &&
            tk::encodeUtf8(feature.component->name) == part)
          named.push_back(feature.id);
      if (named.size() > 1)
        refuse("--select " + path + ": " + quoted(part) + " is placed more than once in " +
               quoted(tk::encodeUtf8(level->name)) + " (give the component's id)");
      if (!named.empty()) id = named[0];
    }
    // An id typed as a number is checked here for the first time. The model found is also where
    // the next part is looked up, so a component whose model is not available ends the walk.
    const tk::Model* placed = id ? placedBy(*level, *id) : nullptr;
    if (!placed)
      refuse("--select " + path + ": " + quoted(part) + " names no component of " +
             quoted(tk::encodeUtf8(level->name)));
    ids.push_back(*id);
    level = placed;
  }
  if (ids.size() > size_t(PROTK_PATH_IDS))
    refuse("--select " + path + ": longer than " + std::to_string(PROTK_PATH_IDS) + " components");
  return ids;
}

// Works on a copy, so the caller's text stays as typed: out\part becomes out/part.
std::string hostPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

SessionAnswers resolveAnswers(const CommandAnswers& answers, ProMdl open) {
  SessionAnswers resolved;
  // A cancelled save has no folder to check. For out\part the parent is out; a bare file name has
  // an empty parent, stands for the current folder and is not tested.
  if (answers.save && !answers.save->cancel) {
    const std::filesystem::path folder =
        std::filesystem::path(hostPath(answers.save->path)).parent_path();
    // With the error_code is_directory does not throw: a folder that cannot be examined counts as
    // missing.
    std::error_code failed;
    if (!folder.empty() && !std::filesystem::is_directory(folder, failed))
      refuse(quoted(answers.save->path) + ": no folder " + quoted(folder.string()) + " to save in");
  }
  // The file box gets the path as typed, backslashes included; hostPath served the check alone.
  if (answers.save)
    resolved.fileBox = answers.save->cancel
                           ? tk::FileBoxAnswer::cancel()
                           : tk::FileBoxAnswer::choose(tk::decodeUtf8(answers.save->path));
  if (answers.frames) resolved.animation = framesScript(*answers.frames);
  if (answers.representation) {
    const std::string& wanted = *answers.representation;
    // Tested before the lookup, so a representation named "cancel" can be reached only by its id.
    if (wanted == "cancel") {
      resolved.simprep = tk::SimprepAnswer{PROTK_CANCELLED, 0};
    } else {
      // With no model open simprep stays empty and the refusal below applies. When wanted is no
      // integer, integerOf is empty, and an empty optional equals no id.
      if (open)
        for (const tk::Simprep& simprep : open->simpreps)
          if (tk::encodeUtf8(simprep.name) == wanted || integerOf(wanted) == simprep.id)
            resolved.simprep = tk::SimprepAnswer{PROTK_OK, simprep.id};
      if (!resolved.simprep)
        refuse("--rep " + wanted + ": the open model has no simplified representation of that " +
               "name or id");
    }
  }
  // No components leaves select empty, which differs from a cancelled selection. "cancel" has this
  // meaning only as the first entry.
  if (!answers.components.empty()) {
    tk::SelectAnswer select;
    if (answers.components[0] == "cancel")
      select.status = PROTK_CANCELLED;
    else
      for (const std::string& path : answers.components)
        select.paths.push_back(componentPath(open, path));
    resolved.select = select;
  }
  resolved.settings = answers.settings;
  return resolved;
}

}  // namespace host
