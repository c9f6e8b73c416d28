#include "platform/toolkit/impl/tk_ledger.h"

#include <cstdio>

#include "platform/toolkit/session/session.h"

#if defined(__SANITIZE_ADDRESS__)
#define TK_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TK_HAS_ASAN 1
#endif
#endif

#ifdef TK_HAS_ASAN
#include <sanitizer/asan_interface.h>
#define TK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TK_POISON(p, n) ((void)(p), (void)(n))
#define TK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tk {

namespace {

std::string describe(const void* block) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", block);
  return text;
}

}  // namespace

Ledger::~Ledger() { clear(); }

void Ledger::track(void* block, std::string kind, std::string origin, Owner owner, Deleter deleter,
                   size_t bytes) {
  entries_[block] = Entry{std::move(kind), std::move(origin), owner, deleter, bytes, false};
}

bool Ledger::release(void* block, const std::string& kind, const char* freeingFunction) {
  auto found = entries_.find(block);
  if (found == entries_.end()) {
    session().reportFault(std::string(freeingFunction) + " of unknown pointer " + describe(block));
    return false;
  }
  Entry& entry = found->second;
  if (entry.freed) {
    session().reportFault(std::string(freeingFunction) + " of " + entry.kind + " from " +
                          entry.origin + " freed before");
    return false;
  }
  if (entry.kind != kind) {
    session().reportFault(std::string(freeingFunction) + " of " + entry.kind + " from " +
                          entry.origin + ", which is not a " + kind);
    return false;
  }
  if (entry.owner == Owner::Host) {
    session().reportFault(std::string(freeingFunction) + " of " + entry.kind + " from " +
                          entry.origin + ", which the host owns");
    return false;
  }
  entry.freed = true;
  TK_POISON(block, entry.bytes);
  return true;
}

void Ledger::releaseHost(void* block) {
  auto found = entries_.find(block);
  if (found == entries_.end() || found->second.freed) return;
  found->second.freed = true;
  TK_POISON(block, found->second.bytes);
}

const Ledger::Entry* Ledger::find(const void* block) const {
  auto found = entries_.find(block);
  if (found == entries_.end() || found->second.freed) return nullptr;
  return &found->second;
}

bool Ledger::isLive(const void* block, const std::string& kind, const char* function) const {
  if (!block) return false;
  const Entry* entry = find(block);
  if (entry && entry->kind == kind) return true;
  session().reportFault(std::string(function) + " of a pointer that is no live " + kind);
  return false;
}

std::vector<std::string> Ledger::outstanding() const {
  std::vector<std::string> lines;
  for (const auto& [block, entry] : entries_) {
    if (entry.freed || entry.owner != Owner::Caller) continue;
    lines.push_back(entry.kind + " from " + entry.origin + " at " + describe(block));
  }
  return lines;
}

void Ledger::clear() {
  for (auto& [block, entry] : entries_) {
    void* memory = const_cast<void*>(block);
    if (entry.freed) TK_UNPOISON(memory, entry.bytes);
    if (entry.deleter) entry.deleter(memory);
  }
  entries_.clear();
}

}  // namespace tk
