#include "platform/toolkit/impl/tk_block_memory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstring>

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

constexpr size_t kAlignment = 16;                 // any type's
constexpr size_t kChunk = size_t(1) << 20;        // what goes back to the system at once
constexpr size_t kReservation = size_t(1) << 36;  // 64 GiB of addresses per region
constexpr size_t kSmallestReservation = size_t(64) << 20;
// Pages of chunks given back are moved ahead of the blocks being handed out, while no more than
// this is waiting there: memory in use again costs no fault and no zeroing by the system.
constexpr size_t kMostAhead = size_t(32) << 20;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

size_t blockSize(size_t bytes) { return roundUp(std::max<size_t>(bytes, 1), kAlignment); }

// The system's side: address space reserved without memory, made usable, its pages dropped and
// its reservation given up; and pages moved from one place of a reservation to another.
#ifdef _WIN32

char* reserveAddresses(size_t size) {
  return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS));
}
void freeAddresses(char* base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }
bool makeUsable(char* start, size_t size) {
  return VirtualAlloc(start, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}
void dropPages(char* start, size_t size) { VirtualFree(start, size, MEM_DECOMMIT); }
// Windows moves no pages between addresses: a chunk given back drops them.
bool movePages(char*, char*) { return false; }

#else

char* reserveAddresses(size_t size) {
  void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : static_cast<char*>(base);
}
void freeAddresses(char* base, size_t size) { munmap(base, size); }
bool makeUsable(char* start, size_t size) {
  return mprotect(start, size, PROT_READ | PROT_WRITE) == 0;
}
void dropPages(char* start, size_t size) {
  mmap(start, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
}
bool movePages(char* from, char* to) {
  if (mremap(from, kChunk, kChunk, MREMAP_MAYMOVE | MREMAP_FIXED, to) == MAP_FAILED) return false;
  dropPages(from, kChunk);
  return true;
}

#endif

}  // namespace

BlockMemory::~BlockMemory() {
  for (Region& region : regions_) {
    TK_UNPOISON(region.base, region.used);
    freeAddresses(region.base, region.size);
  }
}

bool BlockMemory::reserve(size_t atLeast) {
  const size_t needed = roundUp(atLeast, kChunk);
  for (size_t size = std::max(kReservation, needed); size >= std::max(kSmallestReservation, needed);
       size /= 2) {
    char* base = reserveAddresses(size);
    if (!base) continue;
    Region region;
    region.base = base;
    region.size = size;
    region.liveBlocks.assign(size / kChunk, 0);
    region.usedPages.assign(size / kChunk, false);
    regions_.push_back(std::move(region));
    return true;
  }
  return false;
}

bool BlockMemory::commit(Region& region, size_t end) {
  if (end <= region.committed) return true;
  const size_t committed = roundUp(end, kChunk);
  if (!makeUsable(region.base + region.committed, committed - region.committed)) return false;
  region.committed = committed;
  return true;
}

void* BlockMemory::allocate(size_t bytes, bool zeroed) {
  const size_t size = blockSize(bytes);
  if (size < bytes) return nullptr;
  if (regions_.empty() || regions_.back().size - regions_.back().used < size) {
    // The chunk the full region was handing out from goes once its blocks have gone.
    if (!regions_.empty()) {
      Region& full = regions_.back();
      const size_t open = full.used / kChunk;
      full.used = full.size;
      if (open < full.liveBlocks.size()) releaseChunkIfDone(full, open);
    }
    if (!reserve(size)) return nullptr;
  }
  Region& region = regions_.back();
  const size_t start = region.used;
  if (!commit(region, start + size)) return nullptr;
  region.used = start + size;
  for (size_t chunk = start / kChunk; chunk <= (start + size - 1) / kChunk; ++chunk)
    ++region.liveBlocks[chunk];
  char* memory = region.base + start;
  TK_UNPOISON(memory, size);
  // Pages the system gave are zero; pages moved from a chunk given back are not.
  for (size_t chunk = start / kChunk; zeroed && chunk <= (start + size - 1) / kChunk; ++chunk)
    if (region.usedPages[chunk]) {
      std::memset(memory, 0, size);
      break;
    }
  return memory;
}

void BlockMemory::release(void* memory, size_t bytes) {
  Region* region = regionOf(memory);
  if (!region) return;
  const size_t size = blockSize(bytes);
  const size_t start = size_t(static_cast<char*>(memory) - region->base);
  TK_POISON(memory, size);
  for (size_t chunk = start / kChunk; chunk <= (start + size - 1) / kChunk; ++chunk) {
    --region->liveBlocks[chunk];
    releaseChunkIfDone(*region, chunk);
  }
}

void BlockMemory::releaseChunkIfDone(Region& region, size_t chunk) {
  // The chunk being handed out from may still receive blocks.
  if (region.liveBlocks[chunk] != 0 || chunk >= region.used / kChunk) return;
  if (chunk * kChunk >= region.committed) return;
  char* pages = region.base + chunk * kChunk;
  const bool room = region.committed + kChunk <= region.size &&
                    region.committed - roundUp(region.used, kChunk) < kMostAhead;
  if (&region == &regions_.back() && room && movePages(pages, region.base + region.committed)) {
    region.usedPages[region.committed / kChunk] = true;
    region.committed += kChunk;
    return;
  }
  dropPages(pages, kChunk);
}

bool BlockMemory::handedOut(const void* address) const {
  const Region* region = regionOf(address);
  return region && static_cast<const char*>(address) < region->base + region->used;
}

void BlockMemory::rewind() {
  for (size_t i = 1; i < regions_.size(); ++i) {
    TK_UNPOISON(regions_[i].base, regions_[i].used);
    freeAddresses(regions_[i].base, regions_[i].size);
  }
  regions_.resize(std::min<size_t>(regions_.size(), 1));
  for (Region& region : regions_) {
    TK_UNPOISON(region.base, region.used);
    if (region.committed) dropPages(region.base, region.committed);
    std::fill(region.liveBlocks.begin(), region.liveBlocks.begin() + region.committed / kChunk, 0);
    std::fill(region.usedPages.begin(), region.usedPages.begin() + region.committed / kChunk,
              false);
    region.used = 0;
    region.committed = 0;
  }
}

BlockMemory::Region* BlockMemory::regionOf(const void* address) {
  return const_cast<Region*>(static_cast<const BlockMemory*>(this)->regionOf(address));
}

const BlockMemory::Region* BlockMemory::regionOf(const void* address) const {
  const char* at = static_cast<const char*>(address);
  for (const Region& region : regions_)
    if (at >= region.base && at < region.base + region.size) return &region;
  return nullptr;
}

}  // namespace tk
