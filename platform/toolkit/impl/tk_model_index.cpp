/*
 * Keeps, per model, tables from item id to position, and answers lookups from them or by a walk. A
 * model is added once its containers are filled, since the positions are taken then. A lookup
 * treats a table's answer as a hint and checks it against the container.
 */
#include "platform/toolkit/impl/tk_model_index.h"

#include <algorithm>

namespace tk {

namespace {

// A few items are walked faster than looked up.
constexpr size_t kIndexedFrom = 16;

// With 15 items no table is filled, with 16 it is. For a repeated id, emplace keeps the first
// position.
template <class Item>
void index(const std::vector<Item>& items, std::unordered_map<int, uint32_t>& positions) {
  if (items.size() < kIndexedFrom) return;
  for (size_t i = 0; i < items.size(); ++i) positions.emplace(items[i].id, uint32_t(i));
}

}  // namespace

void ModelIndex::add(const Model& model) {
  // Makes the entry even when each container is too small to index, as holds() depends on it.
  Items& items = models_[&model];
  index(model.surfaces, items.surfaces);
  index(model.quilts, items.quilts);
  index(model.edges, items.edges);
  index(model.features, items.features);
  index(model.layers, items.layers);
}

template <class Item>
const Item* ModelIndex::find(const Model& model, const std::vector<Item> Model::*items,
                             Positions Items::*positions, int id) const {
  const std::vector<Item>& held = model.*items;
  auto indexed = models_.find(&model);
  if (indexed != models_.end()) {
    const Positions& at = indexed->second.*positions;
    auto found = at.find(id);
    // The position is tested against the present size before the item is read, as the container
    // may have shrunk since add().
    if (found != at.end() && found->second < held.size() && held[found->second].id == id)
      return &held[found->second];
  }
  auto first =
      std::find_if(held.begin(), held.end(), [&](const Item& item) { return item.id == id; });
  return first == held.end() ? nullptr : &*first;
}

const Surface* ModelIndex::surface(const Model& model, int id) const {
  return find(model, &Model::surfaces, &Items::surfaces, id);
}
const Quilt* ModelIndex::quilt(const Model& model, int id) const {
  return find(model, &Model::quilts, &Items::quilts, id);
}
const Edge* ModelIndex::edge(const Model& model, int id) const {
  return find(model, &Model::edges, &Items::edges, id);
}
const Feature* ModelIndex::feature(const Model& model, int id) const {
  return find(model, &Model::features, &Items::features, id);
}
const Layer* ModelIndex::layer(const Model& model, int id) const {
  return find(model, &Model::layers, &Items::layers, id);
}

}  // namespace tk
