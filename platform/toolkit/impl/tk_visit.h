// The visits of geometry items: the rules that the host's surface, quilt, contour and edge visits
// share.
#pragma once

#include <vector>

#include "platform/toolkit/pro_types.h"

namespace tk {

// Each item in order: a filter (when given) that answers PROTK_SKIP passes it by, any other
// answer but PROTK_OK ends the visit with that answer; the action then gets the item, and an
// answer other than PROTK_OK ends the visit with it.
template <class Handle, class Action, class Filter>
ProError visitItems(const std::vector<Handle>& items, Action action, Filter filter, void* data) {
  for (Handle item : items) {
    if (filter) {
      ProError answer = filter(item, data);
      if (answer == PROTK_SKIP) continue;
      if (answer != PROTK_OK) return answer;
    }
    ProError answer = action(item, PROTK_OK, data);
    if (answer != PROTK_OK) return answer;
  }
  return PROTK_OK;
}

}  // namespace tk
