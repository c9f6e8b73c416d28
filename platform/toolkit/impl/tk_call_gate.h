// Failure injection and call counts, keyed by the toolkit function's name. Every toolkit function
// starts with TK_ENTER(), which finds its function's slot once and then only counts in it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/toolkit/pro_types.h"
#include "platform/toolkit/session/session.h"

namespace tk {

class CallGate {
 public:
  // One function's count and injected failure. A slot lives as long as the gate; clear() empties
  // it.
  class Slot {
   public:
    // Counts the call; the status to return instead of running the function, if one was injected.
    std::optional<ProError> enter();

   private:
    friend class CallGate;
    struct Rule {
      ProError status;
      int skip;
      int times;  // -1: unlimited
    };
    int count_ = 0;
    std::optional<Rule> rule_;
  };

  Slot& slot(const char* function);
  void fail(const std::string& function, ProError status, int skip, int times);
  int count(const std::string& function) const;
  void clear();

 private:
  std::map<std::string, Slot, std::less<>> slots_;  // a map, so that slots never move
};

}  // namespace tk

#define TK_ENTER()                                                                 \
  do {                                                                             \
    static ::tk::CallGate::Slot& tkSlot_ = ::tk::session().calls().slot(__func__); \
    if (std::optional<ProError> injected_ = tkSlot_.enter()) return *injected_;    \
  } while (0)
