// Placements of components along an assembly path.
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/impl/tk_paths.h"
#include "platform/toolkit/pro_asmcomp.h"

namespace {

// a x b, row vectors.
tk::Matrix product(const tk::Matrix& a, const tk::Matrix& b) {
  tk::Matrix out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) out[4 * i + j] += a[4 * i + k] * b[4 * k + j];
  return out;
}

}  // namespace

ProError ProAsmcomppathTrfGet(ProAsmcomppath* path, int toTopModel, ProMatrix matrix) {
  TK_ENTER();
  if (!path || !matrix || toTopModel != 1 || path->table_num < 0 ||
      path->table_num > PROTK_PATH_IDS || !tk::knownModel(path->owner, __func__)) {
    return PROTK_BAD_INPUTS;
  }
  // Going down the path, each level's placement is applied before those above it.
  tk::Matrix toTop = tk::kIdentity;
  ProMdl level = path->owner;
  for (int i = 0; i < path->table_num; ++i) {
    const tk::Feature* feature = tk::componentFeature(*level, path->comp_id_table[i]);
    if (!feature || !feature->component) return PROTK_NOT_FOUND;
    if (!tk::knownModel(feature->component, __func__)) return PROTK_BAD_INPUTS;
    toTop = product(feature->placement, toTop);
    level = feature->component;
  }
  for (int i = 0; i < 16; ++i) matrix[i / 4][i % 4] = toTop[i];
  return PROTK_OK;
}
