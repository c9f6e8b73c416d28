// Failure injection and call counts, keyed by the toolkit function's name. Every toolkit function
// starts with TK_ENTER().
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/toolkit/pro_types.h"
#include "platform/toolkit/session/session.h"

namespace tk {

class CallGate {
 public:
  void fail(const std::string& function, ProError status, int skip, int times);
  // Counts the call; the status to return instead of running the function, if one was injected.
  std::optional<ProError> enter(const char* function);
  int count(const std::string& function) const;
  void clear();

 private:
  struct Rule {
    ProError status;
    int skip;
    int times;  // -1: unlimited
  };
  std::map<std::string, Rule> rules_;
  std::map<std::string, int> counts_;
};

}  // namespace tk

#define TK_ENTER()                                                                   \
  do {                                                                               \
    if (auto injected_ = ::tk::session().calls().enter(__func__)) return *injected_; \
  } while (0)
