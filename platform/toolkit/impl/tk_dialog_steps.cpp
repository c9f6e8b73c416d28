/*
 * Builds the single steps of working a dialog, each as a plain value. The kind set by a factory
 * tells which field carries the payload, and the other fields keep their defaults, so a reader
 * must look at kind first. Strings, lists and the reader are moved into the step, which then holds
 * its own copies.
 */
#include "platform/toolkit/session/session_dialogs.h"

namespace tk {

DialogStep DialogStep::type(std::string component, std::wstring text) {
  DialogStep step;
  step.kind = Kind::Type;
  step.component = std::move(component);
  step.text = std::move(text);
  return step;
}

DialogStep DialogStep::setNumber(std::string component, double value) {
  DialogStep step;
  step.kind = Kind::SetNumber;
  step.component = std::move(component);
  step.number = value;
  return step;
}

// Uses the int position, not the number field that setNumber fills.
DialogStep DialogStep::moveSlider(std::string component, int position) {
  DialogStep step;
  step.kind = Kind::MoveSlider;
  step.component = std::move(component);
  step.position = position;
  return step;
}

DialogStep DialogStep::check(std::string component, bool on) {
  DialogStep step;
  step.kind = Kind::Check;
  step.component = std::move(component);
  step.checked = on;
  return step;
}

DialogStep DialogStep::pick(std::string component, std::vector<std::string> names) {
  DialogStep step;
  step.kind = Kind::Pick;
  step.component = std::move(component);
  step.names = std::move(names);
  return step;
}

DialogStep DialogStep::press(std::string component) {
  DialogStep step;
  step.kind = Kind::Press;
  step.component = std::move(component);
  return step;
}

// Names no component: the reader is given the whole dialog, as const.
DialogStep DialogStep::inspect(std::function<void(const Dialog&)> reader) {
  DialogStep step;
  step.kind = Kind::Inspect;
  step.reader = std::move(reader);
  return step;
}

}  // namespace tk
