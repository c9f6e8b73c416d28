// Appearances: the colour of a surface, of a whole model, or the host's default.
#pragma once

#include <cstddef>

#include "platform/toolkit/pro_types.h"

// The host's surface-properties record (280 bytes). Only the colour factor and the red, green
// and blue channels are described; the host fills the rest with zeros.
struct SurfaceProps {
  double reserved0;
  double colorFactor;  // byte 8
  double reserved1[4];
  double red;    // byte 48
  double green;  // byte 56
  double blue;   // byte 64
  unsigned char reserved2[208];
};
static_assert(sizeof(SurfaceProps) == 280, "the host's record is 280 bytes");
static_assert(offsetof(SurfaceProps, colorFactor) == 8 && offsetof(SurfaceProps, red) == 48 &&
                  offsetof(SurfaceProps, green) == 56 && offsetof(SurfaceProps, blue) == 64,
              "the colour fields sit where the host puts them");

// Fills props and returns 1 when the item has an appearance of its own: a surface
// (PROTK_ITEM_SURFACE and its id) or the whole model (PROTK_ITEM_PART_APPEARANCE with id -1).
// A null owner asks for the host's default appearance. Returns 0 when there is none.
int prodb_get_surface_props(ProMdl owner, int itemType, int itemId, int flags, SurfaceProps* props);
