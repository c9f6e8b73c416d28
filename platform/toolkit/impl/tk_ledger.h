// Accounting of every block the toolkit hands out: toolkit arrays, host strings and records. The
// ledger holds a small record of each live block; a block given back is freed at once. Since no
// address is handed out twice between resets (tk_block_memory.h), a pointer into memory that was
// handed out and is no live block any more is one that was freed before: a second free is told
// from a free of a pointer the toolkit never handed out, and a leak is a live block left over.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/impl/tk_block_memory.h"

namespace tk {

// Caller: the plug-in must give the block back. Host: the host frees it with its parent record;
// the plug-in must not free it.
enum class Owner { Caller, Host };

class Ledger {
 public:
  // Ends the life of what a block holds (its destructor) before its memory goes.
  using Destroy = void (*)(void* block);

  struct Entry {
    const char* kind;    // e.g. "toolkit array", "wide string"
    const char* origin;  // the toolkit function that handed it out
    Owner owner;
    Destroy destroy;  // null: nothing to end
    size_t header;    // bytes in front of the block that belong to it
    size_t bytes;

    bool is(const char* other) const;
  };

  ~Ledger();

  // A new live block of bytes, zero-filled unless its maker sets every byte itself, behind header
  // bytes (a multiple of 16) that its maker may use; returns the block's address, not the
  // header's. Null when there is no memory left.
  void* allocate(size_t header, size_t bytes, const char* kind, const char* origin, Owner owner,
                 Destroy destroy, bool zeroed = true);
  // The plug-in gives a block back through freeingFunction. False, with a fault reported, when
  // the block is not a live caller-owned block of that kind.
  bool release(void* block, const char* kind, const char* freeingFunction);
  // The host drops a block of its own (a host-owned part of a record being freed).
  void releaseHost(void* block);
  // From now on the host frees the live block with its parent record.
  void adopt(const void* block);
  // The live entry of a block, or null (unknown or freed).
  const Entry* find(const void* block) const;
  // True for a live block of that kind; false for null, and for any other pointer with a fault
  // reported on behalf of function.
  bool isLive(const void* block, const char* kind, const char* function) const;
  // The live caller-owned blocks, in the order of their addresses.
  std::vector<std::string> outstanding() const;
  // Frees every live block; addresses may then be handed out again.
  void clear();

 private:
  using Blocks = std::unordered_map<const void*, Entry>;

  // Takes the block out of the ledger, ends what it holds and gives its memory back.
  void drop(Blocks::iterator found);
  // What a pointer that is no live block is, for a fault report.
  std::string describeDead(const void* block) const;

  Blocks live_;
  BlockMemory memory_;
};

// The Destroy of a record made in block memory.
template <class Record>
void destroyRecord(void* record) {
  static_cast<Record*>(record)->~Record();
}

}  // namespace tk
