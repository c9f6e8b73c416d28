#pragma once
// The plug-in's buffers handed to the scene interface as array parameters of the open block.

#include <cstddef>
#include <vector>

#include "scene/orvScene_api.h"

// count elements from data as the parameter name; type is an array code (PT_ARRAY | base). The
// elements are read during the call only.
void setArrayParam(orvScene_api* api, const char* name, orvParamType type, const void* data,
                   size_t count);

// Every element of values.
template <class Element>
void setArrayParam(orvScene_api* api, const char* name, orvParamType type,
                   const std::vector<Element>& values) {
  setArrayParam(api, name, type, values.data(), values.size());
}
