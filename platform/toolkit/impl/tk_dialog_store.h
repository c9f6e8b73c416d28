// The dialog toolkit's store: the live dialogs by name, the last contents of destroyed ones, and
// the scripts the user follows when a dialog is shown.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "platform/toolkit/session/session_dialogs.h"

namespace tk {

class DialogStore {
 public:
  // A live dialog, or null with a fault reported on behalf of function.
  Dialog* live(const char* dialog, const char* function);
  Dialog* create(const std::string& dialog);  // null when one of that name is live
  void destroy(const std::string& dialog);
  // The live dialog, else the last destroyed one, else null.
  const Dialog* latest(const std::string& dialog) const;

  // A component of a live dialog of the expected kind, or null with a fault reported.
  Component* component(const char* dialog, const char* component, ComponentKind kind,
                       const char* function);
  // Adds a component to a live dialog (or to one of its layouts); null with a fault reported
  // when the dialog, the layout or the placement is missing or the name is taken.
  Component* add(const char* dialog, const char* layout, const char* component, ComponentKind kind,
                 const GridPlacement* placement, const char* function);

  void addScript(const std::string& dialog, DialogScript script);
  bool takeScript(const std::string& dialog, DialogScript& script);
  void dropScripts() { scripts_.clear(); }

  // Showings of each dialog name, whichever of its creations they were of.
  void countShowing(const std::string& dialog) { ++showings_[dialog]; }
  int showings(const std::string& dialog) const;

  void clear();

 private:
  std::map<std::string, Dialog> live_;
  std::map<std::string, Dialog> destroyed_;
  std::map<std::string, std::deque<DialogScript>> scripts_;
  std::map<std::string, int> showings_;
};

}  // namespace tk
