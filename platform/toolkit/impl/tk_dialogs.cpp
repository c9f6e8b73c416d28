// Dialogs: creation, the modal run with the scripted user, exit and destruction.
#include <algorithm>

#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_dialog_store.h"
#include "platform/toolkit/pro_ui.h"

namespace {

// Runs a registered action as the host does: with the dialog's and the component's names.
void runAction(const tk::ActionBinding& binding, const std::string& dialog,
               const std::string& component) {
  if (!binding.action) return;
  // The arguments may refer into the store, which the action can change; the copies keep both
  // c_str() pointers valid for the whole call.
  std::string dialogName = dialog;
  std::string componentName = component;
  binding.action(dialogName.c_str(), componentName.c_str(), binding.appData);
}

// The component a step acts on, or null with a fault reported.
tk::Component* stepTarget(tk::Dialog& dialog, const tk::DialogStep& step, tk::ComponentKind kind) {
  tk::Component* component = dialog.find(step.component);
  if (!component || component->kind != kind) {
    tk::session().reportFault("script step on " + dialog.name + ": no " + tk::kindName(kind) + " " +
                              step.component);
    return nullptr;
  }
  return component;
}

// One step of the user; actions run last, as they may change the store.
void perform(tk::Dialog& dialog, const tk::DialogStep& step) {
  using Kind = tk::DialogStep::Kind;
  // Filled by the steps that trigger an action and run after the switch, when the component is no
  // longer needed. Type, Check, Pick and Inspect leave it as it is.
  tk::ActionBinding action;
  switch (step.kind) {
    case Kind::Type:
      if (tk::Component* c = stepTarget(dialog, step, tk::ComponentKind::Inputpanel)) {
        c->value = step.text;
        // A missing, zero or negative maxLength sets no limit. With a limit of 5, typing "abcdefg"
        // leaves "abcde".
        int maxLength = c->has("maxLength") ? int(c->attributes.at("maxLength")) : 0;
        if (maxLength > 0 && c->value.size() > size_t(maxLength)) c->value.resize(maxLength);
      }
      break;
    case Kind::SetNumber:
      if (tk::Component* c = stepTarget(dialog, step, tk::ComponentKind::Spinbox)) {
        c->number = step.number;
        // Taken after the number is stored, so the action already reads the new value.
        action = c->update;
      }
      break;
    case Kind::MoveSlider:
      if (tk::Component* c = stepTarget(dialog, step, tk::ComponentKind::Slider)) {
        c->position = step.position;
        action = c->update;
      }
      break;
    case Kind::Check:
      if (tk::Component* c = stepTarget(dialog, step, tk::ComponentKind::Checkbutton))
        c->checked = step.checked;
      break;
    case Kind::Pick:
      if (tk::Component* c = stepTarget(dialog, step, tk::ComponentKind::Radiogroup)) {
        // Each name is checked before the selection is replaced, so one unknown button leaves the
        // old selection whole.
        for (const std::string& name : step.names) {
          if (std::find(c->names.begin(), c->names.end(), name) == c->names.end()) {
            tk::session().reportFault("script step on " + dialog.name + ": " + c->name +
                                      " has no button " + name);
            return;
          }
        }
        c->selected = step.names;
      }
      break;
    case Kind::Press:
      if (tk::Component* c = stepTarget(dialog, step, tk::ComponentKind::Pushbutton))
        action = c->activate;
      break;
    case Kind::Inspect:
      if (step.reader) step.reader(dialog);
      break;
  }
  runAction(action, dialog.name, step.component);
}

}  // namespace

ProError ProUIDialogCreate(const char* dialog, const char* layoutFile) {
  TK_ENTER();
  if (!dialog) return PROTK_BAD_INPUTS;
  // A layout file is refused before create(), so no half-made dialog remains.
  if (layoutFile) return PROTK_NOT_FOUND;  // the stand-in has no layout files
  if (!tk::session().dialogs().create(dialog)) {
    tk::session().reportFault(std::string(__func__) + ": " + dialog + " exists already");
    return PROTK_BAD_CONTEXT;
  }
  return PROTK_OK;
}

ProError ProUIDialogDisableResizing(const char* dialog) {
  TK_ENTER();
  tk::Dialog* d = tk::session().dialogs().live(dialog, __func__);
  if (!d) return PROTK_NOT_FOUND;
  d->resizingDisabled = true;
  return PROTK_OK;
}

ProError ProUIDialogActivate(const char* dialog, int* status) {
  TK_ENTER();
  tk::DialogStore& store = tk::session().dialogs();
  tk::Dialog* d = store.live(dialog, __func__);
  if (!d) return PROTK_NOT_FOUND;
  // Stops an action from showing its own dialog again while the run that called it is still going
  // on.
  if (d->active) {
    tk::session().reportFault(std::string(__func__) + ": " + d->name + " is shown already");
    return PROTK_BAD_CONTEXT;
  }
  // The steps go by this copy, because d may no longer be valid once an action has run.
  const std::string name = d->name;
  // This count belongs to the present creation of the dialog, while countShowing adds up over all
  // dialogs of the name.
  ++d->activations;
  store.countShowing(name);
  d->active = true;
  // Clears the request of an earlier run, which would otherwise end this one before its first
  // step.
  d->exitRequested = false;
  tk::DialogScript script;
  if (store.takeScript(name, script)) {
    for (const tk::DialogStep& step : script) {
      // Actions may create, end or destroy dialogs: look the dialog up again for every step.
      d = store.live(name.c_str(), __func__);
      // The rest of the script is dropped: if a Press runs an action that calls ProUIDialogExit, a
      // Type after it never happens.
      if (!d || d->exitRequested) break;
      perform(*d, step);
    }
  }
  d = store.live(name.c_str(), __func__);
  // Without an exit request, be it that the script ran out or that there was none, the dialog
  // counts as closed. An exit with status 7 gives 7, both through status and as the return value.
  int result = d && d->exitRequested ? d->exitStatus : PROTK_DIALOG_CLOSED;
  // Until this point ProUIDialogDestroy refuses the dialog, so an action can end its own dialog
  // but has to leave the destroying until after the run.
  if (d) d->active = false;
  if (status) *status = result;
  return result;
}

ProError ProUIDialogExit(const char* dialog, int status) {
  TK_ENTER();
  tk::Dialog* d = tk::session().dialogs().live(dialog, __func__);
  if (!d) return PROTK_NOT_FOUND;
  // The flag is set only while ProUIDialogActivate goes through its steps, so an exit must come
  // from within a run.
  if (!d->active) {
    tk::session().reportFault(std::string(__func__) + ": " + d->name + " is not shown");
    return PROTK_BAD_CONTEXT;
  }
  if (d->exitRequested) return PROTK_OK;  // the first exit of a run counts
  d->exitRequested = true;
  d->exitStatus = status;
  return PROTK_OK;
}

ProError ProUIDialogDestroy(const char* dialog) {
  TK_ENTER();
  tk::DialogStore& store = tk::session().dialogs();
  tk::Dialog* d = store.live(dialog, __func__);
  if (!d) return PROTK_NOT_FOUND;
  if (d->active) {
    tk::session().reportFault(std::string(__func__) + ": " + d->name + " is still shown");
    return PROTK_BAD_CONTEXT;
  }
  // The contents move to the destroyed dialogs, where they can still be read by name, and the name
  // is free for a new dialog.
  store.destroy(dialog);
  return PROTK_OK;
}
