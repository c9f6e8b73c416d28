// A solid's outline, its surfaces and quilts, and their geometry items.
#pragma once

#include "platform/toolkit/pro_types.h"

// Two opposite corners of a box: [0] the smaller, [1] the larger coordinates.
typedef double ProOutline[2][3];

// The model's bounding box; PROTK_FAILED when the host cannot give one.
ProError ProSolidOutlineGet(ProMdl model, ProOutline outline);

// Visits the surfaces of the model that belong to no quilt, in the model's order. For each
// surface the filter (when not null) answers 0 to visit it or PROTK_SKIP to pass it by; the
// action then gets the surface with status PROTK_OK. Any other answer of the filter or a non-zero
// answer of the action ends the visit with that status.
ProError ProSolidSurfaceVisit(ProMdl model, ProVisitSurfaceAction action,
                              ProVisitSurfaceFilter filter, void* data);
// Visits the quilts of the model in its order, with the same rules.
ProError ProSolidQuiltVisit(ProMdl model, ProVisitQuiltAction action, ProVisitQuiltFilter filter,
                            void* data);
// Visits the surfaces of the quilt in the quilt's order, with the same rules.
ProError ProQuiltSurfaceVisit(ProQuilt quilt, ProVisitSurfaceAction action,
                              ProVisitSurfaceFilter filter, void* data);

ProError ProSurfaceIdGet(ProSurface surface, int* id);
ProError ProQuiltIdGet(ProQuilt quilt, int* id);

// The geometry item of a surface (type PROTK_ITEM_SURFACE) or quilt (PROTK_ITEM_QUILT) of owner.
ProError ProSurfaceToGeomitem(ProMdl owner, ProSurface surface, ProGeomitem* item);
ProError ProQuiltToGeomitem(ProMdl owner, ProQuilt quilt, ProGeomitem* item);
