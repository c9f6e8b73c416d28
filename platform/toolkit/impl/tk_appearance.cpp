// Appearances of surfaces and models, and the host's default appearance.
#include <optional>

#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/pro_appearance.h"

namespace {

constexpr int kFilled = 1;
constexpr int kNone = 0;

// Without an appearance this returns 0 and leaves props untouched, so a caller must look at the
// result before reading them. Otherwise props are reset first, so that no field keeps an older
// value.
int fill(const std::optional<tk::Appearance>& appearance, SurfaceProps* props) {
  if (!appearance) return kNone;
  *props = SurfaceProps{};
  props->colorFactor = appearance->factor;
  props->red = appearance->red;
  props->green = appearance->green;
  props->blue = appearance->blue;
  return kFilled;
}

}  // namespace

int prodb_get_surface_props(ProMdl owner, int itemType, int itemId, int flags,
                            SurfaceProps* props) {
  TK_ENTER();
  if (!props || flags != 0) return PROTK_BAD_INPUTS;
  // A null owner asks for the session's default appearance; the item type and id are then ignored.
  if (!owner) return fill(tk::session().defaultAppearance(), props);
  if (!tk::knownModel(owner, __func__)) return PROTK_BAD_INPUTS;
  // Only id -1 names the part's own appearance; this type with another id ends as bad inputs
  // below.
  if (itemType == PROTK_ITEM_PART_APPEARANCE && itemId == -1) return fill(owner->appearance, props);
  if (itemType != PROTK_ITEM_SURFACE) return PROTK_BAD_INPUTS;
  const tk::Surface* surface = tk::findSurface(*owner, itemId);
  if (!surface) return PROTK_NOT_FOUND;
  // A surface without an appearance of its own gives 0, not the part's appearance.
  return fill(surface->appearance, props);
}
