#include "platform/toolkit/impl/tk_call_gate.h"

namespace tk {

void CallGate::fail(const std::string& function, ProError status, int skip, int times) {
  rules_[function] = Rule{status, skip, times};
}

std::optional<ProError> CallGate::enter(const char* function) {
  ++counts_[function];
  auto rule = rules_.find(function);
  if (rule == rules_.end()) return std::nullopt;
  Rule& r = rule->second;
  if (r.skip > 0) {
    --r.skip;
    return std::nullopt;
  }
  if (r.times == 0) return std::nullopt;
  if (r.times > 0) --r.times;
  return r.status;
}

int CallGate::count(const std::string& function) const {
  auto found = counts_.find(function);
  return found == counts_.end() ? 0 : found->second;
}

void CallGate::clear() {
  rules_.clear();
  counts_.clear();
}

}  // namespace tk
