// Components of the dialog toolkit: thin setters and getters over the store.
#include <algorithm>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_dialog_store.h"
#include "platform/toolkit/impl/tk_text.h"
#include "platform/toolkit/pro_ui.h"

namespace {

using tk::Component;
using tk::ComponentKind;

// The kind is part of the lookup, so each setter and getter asks for the one kind it serves.
// Callers turn a null result into PROTK_NOT_FOUND.
Component* find(const char* dialog, const char* component, ComponentKind kind,
                const char* function) {
  return tk::session().dialogs().component(dialog, component, kind, function);
}

// A null layout stands for the dialog itself; the ProUILayout adders pass a name instead. Whatever
// the store's reason for refusing, the plug-in sees PROTK_BAD_INPUTS.
ProError add(const char* dialog, const char* layout, const char* component, ComponentKind kind,
             GridPlacement* placement, const char* function) {
  return tk::session().dialogs().add(dialog, layout, component, kind, placement, function)
             ? PROTK_OK
             : PROTK_BAD_INPUTS;
}

// The member pointer chooses which text of the component is written, so captions, help texts and
// input values share one path. The component is looked up first: an unknown component with a null
// text gives PROTK_NOT_FOUND, not PROTK_BAD_INPUTS.
ProError setText(const char* dialog, const char* component, ComponentKind kind,
                 std::wstring Component::*field, const wchar_t* text, const char* function) {
  Component* c = find(dialog, component, kind, function);
  if (!c) return PROTK_NOT_FOUND;
  if (!text) return PROTK_BAD_INPUTS;
  c->*field = tk::boundedText(text, tk::kTextLimit, function, "text");
  return PROTK_OK;
}

// Attributes sit in a map of the component under a string key, with every value held as a double.
// A second call with the same key overwrites the first. The value is not checked, and whoever
// reads it must use exactly the same key.
ProError setAttribute(const char* dialog, const char* component, ComponentKind kind,
                      const char* attribute, double value, const char* function) {
  Component* c = find(dialog, component, kind, function);
  if (!c) return PROTK_NOT_FOUND;
  c->attributes[attribute] = value;
  return PROTK_OK;
}

// Action and appData are replaced together, so an action never runs with the data of an earlier
// one. Only the pointer appData is stored: what it points at must live for as long as the action
// may use it.
ProError setAction(const char* dialog, const char* component, ComponentKind kind,
                   tk::ActionBinding Component::*binding, DialogAction action, void* appData,
                   const char* function) {
  Component* c = find(dialog, component, kind, function);
  if (!c) return PROTK_NOT_FOUND;
  c->*binding = tk::ActionBinding{action, appData};
  return PROTK_OK;
}

// Names the plug-in passes as an array of count narrow strings.
bool readNames(int count, const char* const* names, std::vector<std::string>& out,
               const char* function) {
  // Count 0 is valid even with a null array and yields an empty list.
  if (count < 0 || (count > 0 && !names)) return false;
  // The list is filled as the names are read, so a null at index 2 returns false with the first
  // two names already in out. A caller that must keep its old list on failure reads into a local,
  // as ProUIRadiogroupSelectednamesSet does.
  out.clear();
  for (int i = 0; i < count; ++i) {
    if (!names[i]) {
      tk::session().reportFault(std::string(function) + ": name " + std::to_string(i) + " is null");
      return false;
    }
    // Each name is copied into a string of its own, so the plug-in may reuse its array after the
    // call.
    out.emplace_back(names[i]);
  }
  return true;
}

}  // namespace

// ---- Adding components ----

ProError ProUIDialogLabelAdd(const char* dialog, const char* component, GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Label, placement, __func__);
}

// A layout is itself a component with its own kind, which is how ProUILayoutUnattachLeft and
// ProUILayoutUnattachRight find it.
ProError ProUIDialogLayoutAdd(const char* dialog, const char* component, GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Layout, placement, __func__);
}

ProError ProUIDialogSeparatorAdd(const char* dialog, const char* component,
                                 GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Separator, placement, __func__);
}

// A button added here and one added by ProUILayoutPushbuttonAdd have the same kind, so the same
// setters serve both.
ProError ProUIDialogPushbuttonAdd(const char* dialog, const char* component,
                                  GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Pushbutton, placement, __func__);
}

ProError ProUIDialogSpinboxAdd(const char* dialog, const char* component,
                               GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Spinbox, placement, __func__);
}

ProError ProUIDialogSliderAdd(const char* dialog, const char* component, GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Slider, placement, __func__);
}

ProError ProUIDialogCheckbuttonAdd(const char* dialog, const char* component,
                                   GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Checkbutton, placement, __func__);
}

ProError ProUIDialogRadiogroupAdd(const char* dialog, const char* component,
                                  GridPlacement* placement) {
  TK_ENTER();
  return add(dialog, nullptr, component, ComponentKind::Radiogroup, placement, __func__);
}

// The later setters take only the dialog and the component name, not the layout, so the layout
// matters only while adding.
ProError ProUILayoutInputpanelAdd(const char* dialog, const char* layout, const char* component,
                                  GridPlacement* placement) {
  TK_ENTER();
  // Without this check a missing layout name would reach add as null, which there means the dialog
  // itself.
  if (!layout) return PROTK_BAD_INPUTS;
  return add(dialog, layout, component, ComponentKind::Inputpanel, placement, __func__);
}

ProError ProUILayoutPushbuttonAdd(const char* dialog, const char* layout, const char* component,
                                  GridPlacement* placement) {
  TK_ENTER();
  // Null is refused for the same reason as in ProUILayoutInputpanelAdd; ProUIDialogPushbuttonAdd
  // is the call for a button outside a layout.
  if (!layout) return PROTK_BAD_INPUTS;
  return add(dialog, layout, component, ComponentKind::Pushbutton, placement, __func__);
}

// ---- Labels and layouts ----

ProError ProUILabelTextSet(const char* dialog, const char* component, const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Label, &Component::text, text, __func__);
}

// Stored as a flag with the value 1. Nothing here writes 0 back, so the call cannot be undone
// through these functions.
ProError ProUILabelUnattachLeft(const char* dialog, const char* component) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Label, "unattachedLeft", 1, __func__);
}

ProError ProUILabelUnattachRight(const char* dialog, const char* component) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Label, "unattachedRight", 1, __func__);
}

// Uses the same key as the label version. The two cannot clash, because each component has its own
// attribute map.
ProError ProUILayoutUnattachLeft(const char* dialog, const char* component) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Layout, "unattachedLeft", 1, __func__);
}

ProError ProUILayoutUnattachRight(const char* dialog, const char* component) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Layout, "unattachedRight", 1, __func__);
}

// ---- Push buttons ----

ProError ProUIPushbuttonTextSet(const char* dialog, const char* component, const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Pushbutton, &Component::text, text, __func__);
}

// The help text has a field of its own, so setting it leaves the caption alone.
ProError ProUIPushbuttonHelptextSet(const char* dialog, const char* component,
                                    const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Pushbutton, &Component::helpText, text,
                 __func__);
}

// Buttons use the activate binding, while spin boxes and sliders use update. Whoever runs the
// actions has to pick the binding by the kind of component.
ProError ProUIPushbuttonActivateActionSet(const char* dialog, const char* component,
                                          DialogAction action, void* appData) {
  TK_ENTER();
  return setAction(dialog, component, ComponentKind::Pushbutton, &Component::activate, action,
                   appData, __func__);
}

// Writes 1 under "enabled"; no function here writes another value to that key.
ProError ProUIPushbuttonEnable(const char* dialog, const char* component) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Pushbutton, "enabled", 1, __func__);
}

// ---- Input panels ----

ProError ProUIInputpanelInputtypeSet(const char* dialog, const char* component, int inputType) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Inputpanel, "inputType", inputType,
                      __func__);
}

// The length is only recorded. ProUIInputpanelValueSet bounds its text by tk::kTextLimit and does
// not look at this number.
ProError ProUIInputpanelMaxlenSet(const char* dialog, const char* component, int maxLength) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Inputpanel, "maxLength", maxLength,
                      __func__);
}

// The content goes into value, not into the text field that holds captions, and
// ProUIInputpanelWidestringGet reads the same field.
ProError ProUIInputpanelValueSet(const char* dialog, const char* component, const wchar_t* value) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Inputpanel, &Component::value, value, __func__);
}

// The plug-in receives a string made for it by tk::newWstring rather than a pointer into the
// component.
ProError ProUIInputpanelWidestringGet(const char* dialog, const char* component, wchar_t** value) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Inputpanel, __func__);
  if (!c) return PROTK_NOT_FOUND;
  if (!value) return PROTK_BAD_INPUTS;
  *value = tk::newWstring(c->value, __func__);
  return PROTK_OK;
}

// ---- Spin boxes ----

ProError ProUISpinboxInputtypeSet(const char* dialog, const char* component, int inputType) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Spinbox, "inputType", inputType, __func__);
}

// Only the number of digits is recorded; the value itself is kept unrounded, and
// ProUISpinboxDoubleGet returns it in full.
ProError ProUISpinboxDigitsSet(const char* dialog, const char* component, int digits) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Spinbox, "digits", digits, __func__);
}

// The value has its own field, apart from the attributes. It is not compared with the minimum or
// maximum, so value and limits may be set in any order: 12 stays 12 even when a maximum of 10 is
// set before or after.
ProError ProUISpinboxDoubleSet(const char* dialog, const char* component, double value) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Spinbox, __func__);
  if (!c) return PROTK_NOT_FOUND;
  c->number = value;
  return PROTK_OK;
}

ProError ProUISpinboxDoubleincrementSet(const char* dialog, const char* component,
                                        double increment) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Spinbox, "increment", increment, __func__);
}

// Kept under a key separate from the plain increment, so either can be changed without the other.
ProError ProUISpinboxFastdoubleincrementSet(const char* dialog, const char* component,
                                            double increment) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Spinbox, "fastIncrement", increment,
                      __func__);
}

// Sliders use the keys "minimum" and "maximum" too, there with whole numbers.
ProError ProUISpinboxMindoubleSet(const char* dialog, const char* component, double minimum) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Spinbox, "minimum", minimum, __func__);
}

ProError ProUISpinboxMaxdoubleSet(const char* dialog, const char* component, double maximum) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Spinbox, "maximum", maximum, __func__);
}

ProError ProUISpinboxDoubleGet(const char* dialog, const char* component, double* value) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Spinbox, __func__);
  if (!c) return PROTK_NOT_FOUND;
  if (!value) return PROTK_BAD_INPUTS;
  *value = c->number;
  return PROTK_OK;
}

ProError ProUISpinboxHelptextSet(const char* dialog, const char* component, const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Spinbox, &Component::helpText, text, __func__);
}

// Replaces the earlier update action, as one component holds one binding of each sort.
ProError ProUISpinboxUpdateActionSet(const char* dialog, const char* component, DialogAction action,
                                     void* appData) {
  TK_ENTER();
  return setAction(dialog, component, ComponentKind::Spinbox, &Component::update, action, appData,
                   __func__);
}

// ---- Sliders ----

ProError ProUISliderLengthSet(const char* dialog, const char* component, int length) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Slider, "length", length, __func__);
}

// The int is widened to the double of the attribute map, which holds every 32-bit value exactly.
ProError ProUISliderMinintegerSet(const char* dialog, const char* component, int minimum) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Slider, "minimum", minimum, __func__);
}

ProError ProUISliderMaxintegerSet(const char* dialog, const char* component, int maximum) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Slider, "maximum", maximum, __func__);
}

// Sliders keep a whole number in position, whereas spin boxes keep a double in number. Code that
// reads a component must choose the field by its kind. Like the spin box value, it is not held
// against the limits.
ProError ProUISliderIntegerSet(const char* dialog, const char* component, int value) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Slider, __func__);
  if (!c) return PROTK_NOT_FOUND;
  c->position = value;
  return PROTK_OK;
}

// The number is stored as given, without a check that it names a known orientation.
ProError ProUISliderOrientationSet(const char* dialog, const char* component, int orientation) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Slider, "orientation", orientation,
                      __func__);
}

// A one-way switch: tracking is set to 1, and nothing here sets it back.
ProError ProUISliderEnableTracking(const char* dialog, const char* component) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Slider, "tracking", 1, __func__);
}

// Reads the same position field that ProUISliderIntegerSet writes. The component is looked up
// before the output pointer is tested, as in the other getters.
ProError ProUISliderIntegerGet(const char* dialog, const char* component, int* value) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Slider, __func__);
  if (!c) return PROTK_NOT_FOUND;
  if (!value) return PROTK_BAD_INPUTS;
  *value = c->position;
  return PROTK_OK;
}

ProError ProUISliderHelptextSet(const char* dialog, const char* component, const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Slider, &Component::helpText, text, __func__);
}

ProError ProUISliderUpdateActionSet(const char* dialog, const char* component, DialogAction action,
                                    void* appData) {
  TK_ENTER();
  return setAction(dialog, component, ComponentKind::Slider, &Component::update, action, appData,
                   __func__);
}

// ---- Check buttons ----

ProError ProUICheckbuttonTextSet(const char* dialog, const char* component, const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Checkbutton, &Component::text, text, __func__);
}

ProError ProUICheckbuttonHelptextSet(const char* dialog, const char* component,
                                     const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Checkbutton, &Component::helpText, text,
                 __func__);
}

// Can only check the button; there is no argument for the state and no call here that clears it.
ProError ProUICheckbuttonSet(const char* dialog, const char* component) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Checkbutton, __func__);
  if (!c) return PROTK_NOT_FOUND;
  c->checked = true;
  return PROTK_OK;
}

// The state is reported as exactly 1 or 0.
ProError ProUICheckbuttonGetState(const char* dialog, const char* component, int* state) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Checkbutton, __func__);
  if (!c) return PROTK_NOT_FOUND;
  if (!state) return PROTK_BAD_INPUTS;
  *state = c->checked ? 1 : 0;
  return PROTK_OK;
}

// ---- Radio groups ----

ProError ProUIRadiogroupNamesSet(const char* dialog, const char* component, int count,
                                 const char* const* names) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Radiogroup, __func__);
  if (!c) return PROTK_NOT_FOUND;
  return readNames(count, names, c->names, __func__) ? PROTK_OK : PROTK_BAD_INPUTS;
}

// Labels are kept in a list separate from the names, and the count is not compared with the number
// of names.
ProError ProUIRadiogroupLabelsSet(const char* dialog, const char* component, int count,
                                  const wchar_t* const* labels) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Radiogroup, __func__);
  if (!c) return PROTK_NOT_FOUND;
  if (count < 0 || (count > 0 && !labels)) return PROTK_BAD_INPUTS;
  // A repeated call replaces the labels instead of adding to them; count 0 leaves none.
  c->labels.clear();
  for (int i = 0; i < count; ++i)
    c->labels.push_back(tk::boundedText(labels[i], tk::kTextLimit, __func__, "label"));
  return PROTK_OK;
}

ProError ProUIRadiogroupOrientationSet(const char* dialog, const char* component, int orientation) {
  TK_ENTER();
  return setAttribute(dialog, component, ComponentKind::Radiogroup, "orientation", orientation,
                      __func__);
}

ProError ProUIRadiogroupHelptextSet(const char* dialog, const char* component,
                                    const wchar_t* text) {
  TK_ENTER();
  return setText(dialog, component, ComponentKind::Radiogroup, &Component::helpText, text,
                 __func__);
}

// Replaces the whole selection or nothing. With buttons a and b, choosing {a, c} reports a fault
// for c and leaves the earlier selection as it was. Count 0 clears the selection.
ProError ProUIRadiogroupSelectednamesSet(const char* dialog, const char* component, int count,
                                         const char* const* names) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Radiogroup, __func__);
  if (!c) return PROTK_NOT_FOUND;
  // Read into a local first, because the names still have to be checked against the buttons.
  std::vector<std::string> chosen;
  if (!readNames(count, names, chosen, __func__)) return PROTK_BAD_INPUTS;
  for (const std::string& name : chosen) {
    if (std::find(c->names.begin(), c->names.end(), name) == c->names.end()) {
      tk::session().reportFault(std::string(__func__) + ": " + c->name + " has no button " + name);
      return PROTK_BAD_INPUTS;
    }
  }
  // Reached only when every chosen name belongs to a button. More than one name is accepted, and
  // the order given is kept.
  c->selected = std::move(chosen);
  return PROTK_OK;
}

// Returns the selection in the order in which it was stored. The count is needed to read the array
// and is 0 when nothing is selected.
ProError ProUIRadiogroupSelectednamesGet(const char* dialog, const char* component, int* count,
                                         char*** names) {
  TK_ENTER();
  Component* c = find(dialog, component, ComponentKind::Radiogroup, __func__);
  if (!c) return PROTK_NOT_FOUND;
  if (!count || !names) return PROTK_BAD_INPUTS;
  *names = tk::newStringArray(c->selected, __func__);
  *count = int(c->selected.size());
  return PROTK_OK;
}
