/*
 * Wraps a caller's pointer and element count in a temporary descriptor for one set_param call.
 */
#include "plugin/export/SceneArrays.h"

#include <cstdint>

void setArrayParam(orvScene_api* api, const char* name, orvParamType type, const void* data,
                   size_t count) {
  const orvParamArray array{data, static_cast<uint32_t>(count)};
  api->set_param(name, type, &array);
}
