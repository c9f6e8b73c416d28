#pragma once
// Maps keyed by an assembly component path.

#include <map>

#include "platform/toolkit/toolkit.h"

// Orders paths by table length, then by the ids in turn (signed). The owning model plays no
// part, nor do the ids at or beyond the length.
struct ComponentPathLess {
  bool operator()(const ProAsmcomppath& a, const ProAsmcomppath& b) const;
};

template <typename Value>
using ComponentPathMap = std::map<ProAsmcomppath, Value, ComponentPathLess>;
