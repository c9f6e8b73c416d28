// The memory of the blocks the toolkit hands out. No address is handed out twice between two
// rewinds, so a pointer the plug-in kept after giving its block back never names a later block:
// a second free is told from the free of a new block even when the memory behind it is in use
// again. As soon as no live block is left in a chunk, its pages move ahead of the blocks being
// handed out, to be used again without a fault, or go back to the system; only the chunk's
// addresses stay reserved. Under AddressSanitizer memory given back is
// poisoned until its chunk goes, so a use after free is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tk {

class BlockMemory {
 public:
  BlockMemory() = default;
  ~BlockMemory();
  BlockMemory(const BlockMemory&) = delete;
  BlockMemory& operator=(const BlockMemory&) = delete;

  // bytes of memory aligned for any type, at an address not handed out since the last rewind,
  // zeroed unless the caller sets every byte itself; null when the system has no room left.
  void* allocate(size_t bytes, bool zeroed = true);
  // Gives back what allocate handed out, with the same count.
  void release(void* memory, size_t bytes);
  // True when address lies in memory handed out since the last rewind, given back or not.
  bool handedOut(const void* address) const;
  // Gives everything back; from now on addresses may be handed out again.
  void rewind();

 private:
  // One reservation of address space, handed out from its start on and never twice.
  struct Region {
    char* base = nullptr;
    size_t size = 0;
    size_t used = 0;                   // bytes handed out from base on
    size_t committed = 0;              // bytes from base on that have been made usable
    std::vector<uint32_t> liveBlocks;  // per chunk: the live blocks that touch it
    std::vector<bool> usedPages;       // per chunk: it holds pages moved from a chunk given back
  };

  bool reserve(size_t atLeast);
  bool commit(Region& region, size_t end);
  // The chunk goes back to the system when nothing live is left in it and nothing will be.
  void releaseChunkIfDone(Region& region, size_t chunk);
  Region* regionOf(const void* address);
  const Region* regionOf(const void* address) const;

  std::vector<Region> regions_;
};

}  // namespace tk
