// Interface data: a part's exact geometry as one record, with its edges (both sides' curves in
// parameter space), its surfaces and its quilts.
#pragma once

#include <cstdint>

#include "platform/toolkit/pro_edgedata.h"
#include "platform/toolkit/pro_surfacedata.h"
#include "platform/toolkit/pro_types.h"

namespace tk {
struct Intfdata;
}  // namespace tk

typedef tk::Intfdata ProIntfData;

// How ProPartToProIntfData is to represent the geometry. The host knows one request, B-spline
// surfaces with parameter-space edge curves: word1 0x3 (no other bit), word2 2 and word3 2.
struct ProIntfDataOptions {
  uint32_t word1;
  int32_t word2;
  int32_t word3;
};

// A quilt of the interface data: its id and a toolkit array of its surfaces, each null where the
// host has no surface for it. The surface data belong to this record.
struct ProQuiltdata {
  int id;
  ProSurfacedata** surfaces;
};

// A new, empty interface data record; the caller frees it with ProIntfDataFree.
ProError ProIntfDataAlloc(ProIntfData** data);
ProError ProIntfDataFree(ProIntfData* data);
// Fills data with the geometry of part: its edges in the model's order, the surfaces that belong
// to no quilt, and the quilts. PROTK_BAD_INPUTS, with data left as it was, for a request the host
// does not know.
ProError ProPartToProIntfData(ProMdl part, const ProIntfDataOptions* options, ProIntfData* data);

// Items by index from 0. An edge and a quilt come as new records that the caller frees (with
// ProEdgedataMemoryFree, ProQuiltdataMemoryFree); a surface is a record of the interface data.
ProError ProIntfDataEdgeCount(const ProIntfData* data, int* count);
ProError ProIntfDataEdgeGet(const ProIntfData* data, int index, ProEdgedata** edge);
ProError ProIntfDataSurfaceCount(const ProIntfData* data, int* count);
ProError ProIntfDataSurfaceGet(const ProIntfData* data, int index, ProSurfacedata** surface);
ProError ProIntfDataQuiltCount(const ProIntfData* data, int* count);
ProError ProIntfDataQuiltGet(const ProIntfData* data, int index, ProQuiltdata** quilt);
ProError ProQuiltdataMemoryFree(ProQuiltdata* quilt);
