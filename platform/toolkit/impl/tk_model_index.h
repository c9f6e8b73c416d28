// The session's models found at once: whether the session holds a model, and a model's items by
// id, where a walk over its items would cost time in proportion to the model. An item is taken
// from where the index puts it only when its id still is the one asked for; otherwise, for an id
// the index does not know and for the few items of a small container, the items are walked, so
// that an answer is always the first item of that id.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/session/session_model.h"

namespace tk {

class ModelIndex {
 public:
  void add(const Model& model);
  bool holds(const Model* model) const { return models_.count(model) > 0; }
  void clear() { models_.clear(); }

  const Surface* surface(const Model& model, int id) const;
  const Quilt* quilt(const Model& model, int id) const;
  const Edge* edge(const Model& model, int id) const;
  const Feature* feature(const Model& model, int id) const;
  const Layer* layer(const Model& model, int id) const;

 private:
  // Per item id, the position of the first item with it.
  using Positions = std::unordered_map<int, uint32_t>;
  struct Items {
    Positions surfaces, quilts, edges, features, layers;
  };

  template <class Item>
  const Item* find(const Model& model, const std::vector<Item> Model::*items,
                   Positions Items::*positions, int id) const;

  std::unordered_map<const Model*, Items> models_;
};

}  // namespace tk
