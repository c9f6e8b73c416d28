/*
 * Writes a transfer's scene bytes to a numbered file and keeps a description next to it. begin
 * claims the file, scene appends to it, and finish closes it and rewrites the description. finish
 * also sets file_ to null, so a later call, such as the destructor's, returns false and changes
 * nothing.
 */
#include "platform/live/stored_transfer.h"

#include <cerrno>
#include <filesystem>

namespace vistrel_live {

StoredTransfer::~StoredTransfer() { finish(false); }

void StoredTransfer::begin(uint32_t id, int32_t argument) {
  id_ = id;
  argument_ = argument;
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  // The first free number, taken by creating its file: renderers may share the folder.
  for (unsigned number = 1; number != 0 && !file_; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "transfer-%04u", number);
    // Mode x makes fopen fail when the file exists, so two renderers cannot both take
    // transfer-0001: the later one gets EEXIST and goes on to 0002.
    file_ = std::fopen((folder_ + "/" + name + ".vrz").c_str(), "wbx");
    if (file_) {
      name_ = name;
    } else if (errno != EEXIST) {
      break;
    }
  }
  stored_ = file_ != nullptr;
  if (file_) describe(false);
}

void StoredTransfer::scene(const char* data, size_t size) {
  bytes_ += size;
  if (file_ && std::fwrite(data, 1, size, file_) != size) stored_ = false;
}

bool StoredTransfer::finish(bool whole) {
  if (!file_) return false;
  // Closing flushes buffered bytes, so a full disk may show only here.
  if (std::fclose(file_) != 0) stored_ = false;
  file_ = nullptr;
  describe(whole);
  return whole && stored_;
}

void StoredTransfer::describe(bool whole) const {
  const std::string path = folder_ + "/" + name_ + ".txt";
  FILE* out = std::fopen((path + ".new").c_str(), "wb");
  if (!out) return;
  std::fprintf(out, "port=%d\nid=%u\nargument=%d\nbytes=%llu\nended=%s\n", port_,
               static_cast<unsigned>(id_), static_cast<int>(argument_),
               static_cast<unsigned long long>(bytes_), whole ? "whole" : "cut off");
  if (std::fclose(out) == 0) std::rename((path + ".new").c_str(), path.c_str());
}

}  // namespace vistrel_live
