// The dialog toolkit's component store as tests read it, and the scripted user's steps.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/toolkit/pro_ui.h"

namespace tk {

enum class ComponentKind {
  Label,
  Layout,
  Separator,
  Pushbutton,
  Inputpanel,
  Spinbox,
  Slider,
  Checkbutton,
  Radiogroup,
};

const char* kindName(ComponentKind kind);

struct ActionBinding {
  DialogAction action = nullptr;
  void* appData = nullptr;
};

// One component with everything the plug-in set on it.
struct Component {
  ComponentKind kind = ComponentKind::Label;
  std::string name;
  std::string parent;  // the layout that holds it; empty: the dialog's own grid
  GridPlacement placement{};
  std::wstring text;
  std::wstring helpText;
  std::wstring value;                 // input panel
  double number = 0.0;                // spin box
  int position = 0;                   // slider
  bool checked = false;               // check button
  std::vector<std::string> names;     // radio group buttons
  std::vector<std::wstring> labels;   // radio group labels
  std::vector<std::string> selected;  // radio group selection
  // Settings the host keeps without acting on them: "inputType", "maxLength", "digits",
  // "increment", "fastIncrement", "minimum", "maximum", "length", "orientation", "tracking",
  // "unattachedLeft", "unattachedRight", "enabled".
  std::map<std::string, double> attributes;
  ActionBinding activate;  // push buttons
  ActionBinding update;    // spin boxes and sliders

  bool has(const std::string& attribute) const { return attributes.count(attribute) != 0; }
};

struct Dialog {
  std::string name;
  std::vector<Component> components;  // in creation order
  bool resizingDisabled = false;
  int activations = 0;
  bool active = false;  // ProUIDialogActivate is running for it
  bool exitRequested = false;
  int exitStatus = 0;
  bool destroyed = false;

  const Component* find(const std::string& component) const;
  Component* find(const std::string& component);
};

// One thing the scripted user does while a dialog is shown. Changing a spin box or a slider runs
// its update action, pressing a button its activate action, as the host does for a real user;
// typing into an input panel, ticking a check button or picking a radio button runs none.
struct DialogStep {
  enum class Kind { Type, SetNumber, MoveSlider, Check, Pick, Press, Inspect };
  Kind kind = Kind::Press;
  std::string component;
  std::wstring text;
  double number = 0.0;
  int position = 0;
  bool checked = false;
  std::vector<std::string> names;
  std::function<void(const Dialog&)> reader;

  static DialogStep type(std::string component, std::wstring text);
  static DialogStep setNumber(std::string component, double value);
  static DialogStep moveSlider(std::string component, int position);
  static DialogStep check(std::string component, bool on);
  static DialogStep pick(std::string component, std::vector<std::string> names);
  static DialogStep press(std::string component);
  static DialogStep inspect(std::function<void(const Dialog&)> reader);
};

using DialogScript = std::vector<DialogStep>;

}  // namespace tk
