/*
 * Keeps dialogs, scripts and showing counts in maps keyed by dialog name, and hands out pointers
 * into them. Access on behalf of the plug-in starts with live(), which reports a missing dialog in
 * the name of the calling function; component() and add() build on it and then make their own
 * checks. Destroying a dialog moves its contents from live_ to destroyed_, where latest() still
 * finds them. Scripts and showing counts are tied to the name alone, so they may be there before
 * create() and they outlast destroy().
 */
#include "platform/toolkit/impl/tk_dialog_store.h"

#include "platform/toolkit/session/session.h"

namespace tk {

namespace {

std::string named(const char* text) { return text ? text : "(null)"; }

}  // namespace

const char* kindName(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label:
      return "label";
    case ComponentKind::Layout:
      return "layout";
    case ComponentKind::Separator:
      return "separator";
    case ComponentKind::Pushbutton:
      return "push button";
    case ComponentKind::Inputpanel:
      return "input panel";
    case ComponentKind::Spinbox:
      return "spin box";
    case ComponentKind::Slider:
      return "slider";
    case ComponentKind::Checkbutton:
      return "check button";
    case ComponentKind::Radiogroup:
      return "radio group";
  }
  return "component";
}

const Component* Dialog::find(const std::string& component) const {
  for (const Component& c : components)
    if (c.name == component) return &c;
  return nullptr;
}

Component* Dialog::find(const std::string& component) {
  // The const is added only to reuse the search above; *this is not const here, so it may be taken
  // off the result again.
  return const_cast<Component*>(static_cast<const Dialog*>(this)->find(component));
}

Dialog* DialogStore::live(const char* dialog, const char* function) {
  // A null name becomes end() before any lookup, since a map key cannot be built from null; it
  // then reports the same fault as an unknown name.
  auto found = dialog ? live_.find(dialog) : live_.end();
  if (found == live_.end()) {
    session().reportFault(std::string(function) + ": no dialog " + named(dialog));
    return nullptr;
  }
  return &found->second;
}

Dialog* DialogStore::create(const std::string& dialog) {
  if (live_.count(dialog)) return nullptr;
  // Map entries do not move, so the pointer holds while other dialogs come and go, until this one
  // is erased.
  Dialog& made = live_[dialog];
  made.name = dialog;
  return &made;
}

void DialogStore::destroy(const std::string& dialog) {
  auto found = live_.find(dialog);
  if (found == live_.end()) return;
  found->second.destroyed = true;
  // Replaces what an earlier dialog of this name left behind. The flag is set before the move so
  // that the kept contents carry it.
  destroyed_[dialog] = std::move(found->second);
  live_.erase(found);
}

const Dialog* DialogStore::latest(const std::string& dialog) const {
  auto found = live_.find(dialog);
  if (found != live_.end()) return &found->second;
  found = destroyed_.find(dialog);
  return found == destroyed_.end() ? nullptr : &found->second;
}

Component* DialogStore::component(const char* dialog, const char* component, ComponentKind kind,
                                  const char* function) {
  Dialog* d = live(dialog, function);
  if (!d) return nullptr;
  Component* c = component ? d->find(component) : nullptr;
  if (!c) {
    session().reportFault(std::string(function) + ": no component " + named(component) + " in " +
                          d->name);
    return nullptr;
  }
  if (c->kind != kind) {
    session().reportFault(std::string(function) + ": " + c->name + " in " + d->name + " is a " +
                          kindName(c->kind) + ", not a " + kindName(kind));
    return nullptr;
  }
  return c;
}

Component* DialogStore::add(const char* dialog, const char* layout, const char* component,
                            ComponentKind kind, const GridPlacement* placement,
                            const char* function) {
  Dialog* d = live(dialog, function);
  if (!d) return nullptr;
  if (!component || !placement) {
    session().reportFault(std::string(function) + ": no component name or placement in " + d->name);
    return nullptr;
  }
  // A layout must be a live component of kind Layout, and component() has reported the fault if it
  // is not. The parameter hides the method of that name, hence this->.
  if (layout && !this->component(dialog, layout, ComponentKind::Layout, function)) return nullptr;
  if (d->find(component)) {
    session().reportFault(std::string(function) + ": " + component + " already in " + d->name);
    return nullptr;
  }
  Component made;
  made.kind = kind;
  made.name = component;
  // An empty parent marks a component placed in the dialog itself.
  made.parent = layout ? layout : "";
  made.placement = *placement;
  d->components.push_back(std::move(made));
  return &d->components.back();
}

int DialogStore::showings(const std::string& dialog) const {
  auto found = showings_.find(dialog);
  return found == showings_.end() ? 0 : found->second;
}

void DialogStore::addScript(const std::string& dialog, DialogScript script) {
  scripts_[dialog].push_back(std::move(script));
}

bool DialogStore::takeScript(const std::string& dialog, DialogScript& script) {
  auto found = scripts_.find(dialog);
  // A queue that has run out stays in the map, so it is tested as well as a missing one.
  if (found == scripts_.end() || found->second.empty()) return false;
  // Scripts are taken in the order they were added: with two queued, the third call returns false
  // and leaves script untouched.
  script = std::move(found->second.front());
  found->second.pop_front();
  return true;
}

void DialogStore::clear() {
  live_.clear();
  destroyed_.clear();
  scripts_.clear();
  showings_.clear();
}

}  // namespace tk
