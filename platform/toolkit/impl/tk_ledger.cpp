/*
 * Hands out blocks of memory and keeps an entry for each live one with its kind, origin, owner and
 * destroy function. allocate() makes the entry and drop() ends it, reached through release(),
 * which checks kind and owner for the plug-in, or through releaseHost(), which checks neither.
 * isLive() tests a handle before it is used, and outstanding() lists what the caller still has to
 * free. Faults go to the session, and a refused release leaves the block live.
 */
#include "platform/toolkit/impl/tk_ledger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/toolkit/session/session.h"

namespace tk {

namespace {

// At least one byte past the block's address, so that no other block starts there.
size_t memoryBytes(size_t header, size_t bytes) { return header + std::max<size_t>(bytes, 1); }

std::string describe(const void* block) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", block);
  return text;
}

}  // namespace

// Compares the text, so equal kinds match even when they are separate strings.
bool Ledger::Entry::is(const char* other) const { return std::strcmp(kind, other) == 0; }

Ledger::~Ledger() { clear(); }

void* Ledger::allocate(size_t header, size_t bytes, const char* kind, const char* origin,
                       Owner owner, Destroy destroy, bool zeroed) {
  // Keeps the sum of header and bytes from wrapping round to a small size.
  if (bytes >= SIZE_MAX - header) return nullptr;
  char* memory = static_cast<char*>(memory_.allocate(memoryBytes(header, bytes), zeroed));
  if (!memory) return nullptr;
  // The header lies in front of the address handed out. With a header of 16 and 0 bytes, 17 are
  // allocated and the block starts at offset 16.
  void* block = memory + header;
  live_.emplace(block, Entry{kind, origin, owner, destroy, header, bytes});
  return block;
}

std::string Ledger::describeDead(const void* block) const {
  // Inside a live block is no block of its own.
  const char* at = static_cast<const char*>(block);
  // The range includes the header: a block at 0x1000 with a header of 16 and 8 bytes covers 0xff0
  // to 0x1007.
  for (const auto& [start, entry] : live_) {
    const char* begin = static_cast<const char*>(start) - entry.header;
    if (at >= begin && at < static_cast<const char*>(start) + std::max<size_t>(entry.bytes, 1))
      return "unknown pointer " + describe(block);
  }
  if (memory_.handedOut(block)) return describe(block) + ", a block freed before";
  return "unknown pointer " + describe(block);
}

bool Ledger::release(void* block, const char* kind, const char* freeingFunction) {
  auto found = live_.find(block);
  if (found == live_.end()) {
    session().reportFault(std::string(freeingFunction) + " of " + describeDead(block));
    return false;
  }
  const Entry& entry = found->second;
  // The kind is checked before the owner, so a wrong freeing function is named as such even for a
  // block of the host.
  if (!entry.is(kind)) {
    session().reportFault(std::string(freeingFunction) + " of " + entry.kind + " from " +
                          entry.origin + ", which is not a " + kind);
    return false;
  }
  if (entry.owner == Owner::Host) {
    session().reportFault(std::string(freeingFunction) + " of " + entry.kind + " from " +
                          entry.origin + ", which the host owns");
    return false;
  }
  drop(found);
  return true;
}

// An unknown or null block is passed over without a fault.
void Ledger::releaseHost(void* block) {
  auto found = live_.find(block);
  if (found != live_.end()) drop(found);
}

// From here on release() refuses the block and outstanding() leaves it out.
void Ledger::adopt(const void* block) {
  auto found = live_.find(block);
  if (found != live_.end()) found->second.owner = Owner::Host;
}

void Ledger::drop(Blocks::iterator found) {
  void* block = const_cast<void*>(found->first);
  // Copied because the erase ends the entry. The block leaves live_ before its destroy function
  // runs, so a call back into the ledger no longer finds it, and the memory goes last because
  // destroy still needs it.
  const Entry entry = found->second;
  live_.erase(found);
  if (entry.destroy) entry.destroy(block);
  memory_.release(static_cast<char*>(block) - entry.header, memoryBytes(entry.header, entry.bytes));
}

const Ledger::Entry* Ledger::find(const void* block) const {
  auto found = live_.find(block);
  return found == live_.end() ? nullptr : &found->second;
}

bool Ledger::isLive(const void* block, const char* kind, const char* function) const {
  if (!block) return false;
  const Entry* entry = find(block);
  if (entry && entry->is(kind)) return true;
  session().reportFault(std::string(function) + " of a pointer that is no live " + kind);
  return false;
}

std::vector<std::string> Ledger::outstanding() const {
  std::vector<std::pair<const void*, const Entry*>> blocks;
  for (const auto& [block, entry] : live_)
    if (entry.owner == Owner::Caller) blocks.emplace_back(block, &entry);
  // Sorting by address makes the list independent of the map's order; std::less also orders
  // pointers into unrelated blocks, which a plain < does not promise.
  std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) {
    return std::less<const void*>()(a.first, b.first);
  });
  std::vector<std::string> lines;
  for (const auto& [block, entry] : blocks)
    lines.push_back(std::string(entry->kind) + " from " + entry->origin + " at " + describe(block));
  return lines;
}

void Ledger::clear() {
  // Destroy functions run here while live_ is being walked, so they must not add or remove
  // entries. Blocks of both owners are destroyed before the memory is rewound.
  for (auto& [block, entry] : live_)
    if (entry.destroy) entry.destroy(const_cast<void*>(block));
  live_.clear();
  memory_.rewind();
}

}  // namespace tk
