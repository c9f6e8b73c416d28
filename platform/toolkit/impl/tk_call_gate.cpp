/*
 * Counts calls per function and, once fail has set a rule, makes enter return the injected status.
 */
#include "platform/toolkit/impl/tk_call_gate.h"

namespace tk {

std::optional<ProError> CallGate::Slot::enter() {
  ++count_;
  if (!rule_) return std::nullopt;
  Rule& r = *rule_;
  // Skips are used up before failures: skip 2 and times 1 let two calls run, fail the third and
  // let later ones run.
  if (r.skip > 0) {
    --r.skip;
    return std::nullopt;
  }
  if (r.times == 0) return std::nullopt;
  // A negative times is never lowered, so it fails without end.
  if (r.times > 0) --r.times;
  return r.status;
}

CallGate::Slot& CallGate::slot(const char* function) {
  auto found = slots_.find(function);
  if (found == slots_.end()) found = slots_.emplace(function, Slot{}).first;
  return found->second;
}

void CallGate::fail(const std::string& function, ProError status, int skip, int times) {
  slot(function.c_str()).rule_ = Slot::Rule{status, skip, times};
}

int CallGate::count(const std::string& function) const {
  auto found = slots_.find(function);
  return found == slots_.end() ? 0 : found->second.count_;
}

void CallGate::clear() {
  // Slots are emptied, not erased, because TK_ENTER keeps static references to them.
  for (auto& [function, slot] : slots_) slot = Slot{};
}

}  // namespace tk
