// Interface data: the exact geometry of a model built from its record (edges, the surfaces that
// belong to no quilt under the id the interface data gives them, and the quilts), handed out as
// host records whose arrays belong to them.
#include <optional>
#include <vector>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_edgedata.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/impl/tk_surfacedata.h"
#include "platform/toolkit/pro_intfdata.h"

namespace tk {

// A quilt as the interface data keeps it: each of its surfaces copied, none where the model has
// no surface of that id.
struct QuiltCopy {
  int id = 0;
  // In the order of the quilt's surface ids; an empty entry keeps its place so that positions
  // still match.
  std::vector<std::optional<Surface>> surfaces;
};

struct Intfdata {
  std::vector<Edge> edges;
  // Ledger records that belong to this one: empty() drops them, and with them the pointers
  // ProIntfDataSurfaceGet gave out.
  std::vector<ProSurfacedata*> surfaces;
  std::vector<QuiltCopy> quilts;
};

// The plug-in sees the base only; the added list lets ProQuiltdataMemoryFree drop the surfaces
// without walking the array and its gaps.
struct Quiltdata : ProQuiltdata {
  std::vector<ProSurfacedata*> held;  // the non-null entries of surfaces
};

}  // namespace tk

namespace {

const char* const kIntfdataKind = "interface data";
const char* const kQuiltdataKind = "quilt data";

// Takes const so that the getters can share it with the functions that change the record.
tk::Intfdata* live(const ProIntfData* record, const char* function) {
  return tk::session().ledger().isLive(record, kIntfdataKind, function)
             ? const_cast<tk::Intfdata*>(record)
             : nullptr;
}

// A surface with id 12 goes out as 12, or as 40 if its interface id is set to 40.
int interfaceIdOf(const tk::Surface& surface) { return surface.interfaceId.value_or(surface.id); }

// Drops the record's contents; the record itself stays in the ledger until it is freed.
void empty(tk::Intfdata& data) {
  // The vector holds plain pointers, so the surface records must be dropped before the assignment
  // below forgets them.
  for (ProSurfacedata* surface : data.surfaces) tk::dropSurfacedata(surface);
  data = tk::Intfdata{};
}

// The member pointer picks the edges, surfaces or quilts, so one body serves the three count
// functions.
template <class Item>
ProError countOf(const ProIntfData* data, const std::vector<Item> tk::Intfdata::*items, int* count,
                 const char* function) {
  tk::Intfdata* held = live(data, function);
  if (!held || !count) return PROTK_BAD_INPUTS;
  *count = int((held->*items).size());
  return PROTK_OK;
}

template <class Item>
const Item* itemAt(const ProIntfData* data, const std::vector<Item> tk::Intfdata::*items, int index,
                   const char* function) {
  tk::Intfdata* held = live(data, function);
  // Indexes start at 0, and a negative one is caught before the cast would make it huge. With
  // three items, 2 is the last index found and 3 gives null.
  if (!held || index < 0 || size_t(index) >= (held->*items).size()) return nullptr;
  return &(held->*items)[size_t(index)];
}

}  // namespace

// The new record is empty, so its counts are 0 until ProPartToProIntfData fills it.
ProError ProIntfDataAlloc(ProIntfData** data) {
  TK_ENTER();
  if (!data) return PROTK_BAD_INPUTS;
  *data = tk::newRecord<tk::Intfdata>(kIntfdataKind, __func__, tk::Owner::Caller);
  return PROTK_OK;
}

ProError ProIntfDataFree(ProIntfData* data) {
  TK_ENTER();
  if (!data) return PROTK_BAD_INPUTS;
  tk::Intfdata* held = live(data, __func__);
  if (!held) return PROTK_BAD_INPUTS;
  // Has to come before the release, which ends the record and the surface pointers kept in it.
  empty(*held);
  tk::session().ledger().release(data, kIntfdataKind, __func__);
  return PROTK_OK;
}

ProError ProPartToProIntfData(ProMdl part, const ProIntfDataOptions* options, ProIntfData* data) {
  TK_ENTER();
  tk::Intfdata* held = live(data, __func__);
  if (!held || !options || !tk::knownModel(part, __func__)) return PROTK_BAD_INPUTS;
  // One combination of option words is accepted. Any other is refused before the old contents are
  // dropped, so the record keeps what it had.
  if (options->word1 != 0x3 || options->word2 != 2 || options->word3 != 2) return PROTK_BAD_INPUTS;
  // A record may be filled again; surfaces handed out from the earlier filling end here.
  empty(*held);
  held->edges = part->edges;
  for (tk::Edge& edge : held->edges) edge.model = nullptr;  // copies, no longer the model's
  // With surfaces 1, 2 and 3 and a quilt that lists 2, only 1 and 3 are entered here; 2 is reached
  // through its quilt.
  for (const tk::Surface& surface : part->surfaces)
    if (!tk::inAnyQuilt(*part, surface.id))
      held->surfaces.push_back(tk::newSurfacedata(surface, interfaceIdOf(surface), __func__));
  for (const tk::Quilt& quilt : part->quilts) {
    tk::QuiltCopy copy{quilt.id, {}};
    for (int id : quilt.surfaceIds) {
      const tk::Surface* surface = tk::findSurface(*part, id);
      copy.surfaces.push_back(surface ? std::optional<tk::Surface>(*surface) : std::nullopt);
    }
    held->quilts.push_back(std::move(copy));
  }
  return PROTK_OK;
}

ProError ProIntfDataEdgeCount(const ProIntfData* data, int* count) {
  TK_ENTER();
  return countOf(data, &tk::Intfdata::edges, count, __func__);
}

// Each call makes a new record, even for the same index, and the caller has to free each one.
ProError ProIntfDataEdgeGet(const ProIntfData* data, int index, ProEdgedata** edge) {
  TK_ENTER();
  const tk::Edge* found = itemAt(data, &tk::Intfdata::edges, index, __func__);
  if (!found || !edge) return PROTK_BAD_INPUTS;
  *edge = tk::newEdgedata(*found, __func__);
  return PROTK_OK;
}

ProError ProIntfDataSurfaceCount(const ProIntfData* data, int* count) {
  TK_ENTER();
  return countOf(data, &tk::Intfdata::surfaces, count, __func__);
}

// Hands out the record's own surface, not a copy: the same index gives the same pointer, valid
// until the interface data is freed or filled again.
ProError ProIntfDataSurfaceGet(const ProIntfData* data, int index, ProSurfacedata** surface) {
  TK_ENTER();
  ProSurfacedata* const* found = itemAt(data, &tk::Intfdata::surfaces, index, __func__);
  if (!found || !surface) return PROTK_BAD_INPUTS;
  *surface = *found;
  return PROTK_OK;
}

ProError ProIntfDataQuiltCount(const ProIntfData* data, int* count) {
  TK_ENTER();
  return countOf(data, &tk::Intfdata::quilts, count, __func__);
}

ProError ProIntfDataQuiltGet(const ProIntfData* data, int index, ProQuiltdata** quilt) {
  TK_ENTER();
  const tk::QuiltCopy* found = itemAt(data, &tk::Intfdata::quilts, index, __func__);
  if (!found || !quilt) return PROTK_BAD_INPUTS;
  // Handed out as its base, which starts where the record does.
  auto* made = tk::newRecord<tk::Quiltdata>(kQuiltdataKind, __func__, tk::Owner::Caller);
  made->id = found->id;
  // Owned by the host, so the ledger refuses an attempt by the plug-in to free the array by
  // itself; it goes with the quilt.
  made->surfaces = static_cast<ProSurfacedata**>(tk::newArray(
      int(found->surfaces.size()), sizeof(ProSurfacedata*), tk::Owner::Host, __func__));
  for (size_t i = 0; i < found->surfaces.size(); ++i) {
    const std::optional<tk::Surface>& surface = found->surfaces[i];
    // Skipped without closing the gap, so entry i still belongs to the quilt's surface id at i.
    if (!surface) continue;
    made->surfaces[i] = tk::newSurfacedata(*surface, interfaceIdOf(*surface), __func__);
    made->held.push_back(made->surfaces[i]);
  }
  *quilt = made;
  return PROTK_OK;
}

ProError ProQuiltdataMemoryFree(ProQuiltdata* quilt) {
  TK_ENTER();
  if (!quilt) return PROTK_BAD_INPUTS;
  // Looked up first instead of released at once, because the surfaces and the array must be
  // dropped while the record can still be read.
  const tk::Ledger::Entry* entry = tk::session().ledger().find(quilt);
  if (!entry || !entry->is(kQuiltdataKind)) {
    tk::session().ledger().release(quilt, kQuiltdataKind, __func__);  // reports what it is
    return PROTK_BAD_INPUTS;
  }
  // The kind check makes this cast valid: ProIntfDataQuiltGet gives that kind to tk::Quiltdata
  // records.
  auto* held = static_cast<tk::Quiltdata*>(quilt);
  for (ProSurfacedata* surface : held->held) tk::dropSurfacedata(surface);
  tk::session().ledger().releaseHost(held->surfaces);
  held->held.clear();
  tk::session().ledger().release(quilt, kQuiltdataKind, __func__);
  return PROTK_OK;
}
