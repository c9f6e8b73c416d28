// Model files: the models of a host session as a JSON document (docs/model-file.md), read and
// checked as a whole before any of it reaches the session.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/session/session.h"

namespace host {

struct ModelFile {
  // A component feature of a model, by its place in the model's features, and the model it places
  // by its place in `models`.
  struct Placement {
    size_t feature = 0;
    size_t model = 0;
  };
  struct Entry {
    tk::Model model;  // every component feature's model still null
    std::vector<Placement> placements;
  };

  std::vector<Entry> models;      // in the order of the file
  std::vector<size_t> loadOrder;  // each model after the models it places
  std::optional<size_t> open;     // the model open in the host's window; none: no model
  tk::Matrix view = tk::kIdentity;
  std::optional<tk::Appearance> defaultAppearance;
};

// The model file in text, checked; InputError naming fileName and the place of the first fault.
ModelFile parseModelFile(std::string_view text, const std::string& fileName);
// The same for the file at path, which may hold at most kMaxJsonFileSize bytes.
ModelFile readModelFile(const std::string& path);

// Puts the file's models into the session (moved there, each after the models it places), opens
// the file's open model and sets the session's view and default appearance. The handles, in file
// order.
std::vector<ProMdl> loadModelFile(ModelFile file);

}  // namespace host
