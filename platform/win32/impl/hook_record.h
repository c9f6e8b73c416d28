#pragma once
// What a test hook (the library load log, the process start log, the virtual clock) keeps while
// it exists: the entries that the stand-in's calls add, from any thread, under a lock of its own.
// The record holds nothing but a lock and a pointer, so that a call that comes while the process
// ends finds no record rather than a destroyed one.

#include <mutex>
#include <vector>

namespace vistrel_win32 {

template <typename Entry>
class HookRecord {
 public:
  // From now on, calls add their entries; an earlier record's entries are gone.
  void start() {
    std::lock_guard<std::mutex> lock(mutex_);
    delete entries_;
    entries_ = new std::vector<Entry>();
  }
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    delete entries_;
    entries_ = nullptr;
  }

  // Adds the entry while a record is kept; false when none is.
  bool add(Entry entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!entries_) return false;
    entries_->push_back(std::move(entry));
    return true;
  }
  // Runs change on the entries while a record is kept.
  template <typename Change>
  void update(Change change) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_) change(*entries_);
  }

  // The entries in the order they came, none while no record is kept.
  std::vector<Entry> entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_ ? *entries_ : std::vector<Entry>();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry>* entries_ = nullptr;
};

}  // namespace vistrel_win32
