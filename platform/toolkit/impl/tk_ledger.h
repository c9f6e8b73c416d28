// Accounting of every block the toolkit hands out: toolkit arrays, host strings and records.
// Freed blocks are kept (and, under AddressSanitizer, poisoned) until the session is reset, so a
// second free of the same pointer is always recognised and a use after free is caught.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tk {

// Caller: the plug-in must give the block back. Host: the host frees it with its parent record;
// the plug-in must not free it.
enum class Owner { Caller, Host };

class Ledger {
 public:
  using Deleter = void (*)(void* block);

  struct Entry {
    std::string kind;    // e.g. "toolkit array", "wide string"
    std::string origin;  // the toolkit function that handed it out
    Owner owner = Owner::Caller;
    Deleter deleter = nullptr;
    size_t bytes = 0;  // poisoned once freed; 0: not poisoned
    bool freed = false;
  };

  ~Ledger();

  void track(void* block, std::string kind, std::string origin, Owner owner, Deleter deleter,
             size_t bytes);
  // The plug-in gives a block back through freeingFunction. False, with a fault reported, when
  // the block is not an outstanding caller-owned block of that kind.
  bool release(void* block, const std::string& kind, const char* freeingFunction);
  // The host drops a block of its own (a host-owned part of a record being freed).
  void releaseHost(void* block);
  // The live entry of a block, or null (unknown or freed).
  const Entry* find(const void* block) const;
  // True for a live block of that kind; false for null, and for any other pointer with a fault
  // reported on behalf of function.
  bool isLive(const void* block, const std::string& kind, const char* function) const;
  std::vector<std::string> outstanding() const;
  // Frees every block, live or freed.
  void clear();

 private:
  std::map<const void*, Entry> entries_;
};

}  // namespace tk
