// Records, handles, status codes and callback shapes shared by every area of the host toolkit.
#pragma once

#include <cstdint>
#include <cwchar>

// The stand-in's objects behind the opaque handles; the system's code never looks inside.
namespace tk {
struct Model;
struct Selection;
struct Verstamp;
struct Surface;
struct Quilt;
struct Edge;
struct Contour;
struct View;
struct Command;
}  // namespace tk

// ---- Status -------------------------------------------------------------------------------------
typedef int ProError;

constexpr ProError PROTK_OK = 0;
constexpr ProError PROTK_UNAVAILABLE = -1;  // the running host lacks the function
constexpr ProError PROTK_BAD_INPUTS = -2;
constexpr ProError PROTK_CANCELLED = -3;  // the user cancelled a file box or a choice
constexpr ProError PROTK_NOT_FOUND = -4;
constexpr ProError PROTK_FAILED = -5;
constexpr ProError PROTK_SKIP = -7;  // a visit filter's answer: do not visit this item
constexpr ProError PROTK_BAD_CONTEXT = -8;
// What ProUIDialogActivate reports for a dialog that no action ended (the window was closed).
constexpr ProError PROTK_DIALOG_CLOSED = -10;

// ---- Handles ------------------------------------------------------------------------------------
typedef tk::Model* ProMdl;
typedef tk::Selection* ProSelection;
typedef tk::Verstamp* ProVerstamp;
typedef tk::Surface* ProSurface;
typedef tk::Quilt* ProQuilt;
typedef tk::Edge* ProEdge;
typedef tk::Contour* ProContour;
typedef tk::View* ProView;  // null: the current view
typedef tk::Command* CommandId;

// ---- Records ------------------------------------------------------------------------------------
// One record for every item of a model: features, geometry items, layers, representations.
struct ProModelitem {
  int type;
  int id;
  ProMdl owner;
};
typedef ProModelitem ProGeomitem;
typedef ProModelitem ProFeature;

constexpr int PROTK_PATH_IDS = 25;
// A component's path from the top model; table_num 0 is the top model itself.
struct ProAsmcomppath {
  ProMdl owner;
  int comp_id_table[PROTK_PATH_IDS];
  int table_num;
};

// Model types and host modes (int32 values the host reports).
constexpr int PROTK_MDL_ASSEMBLY = 1;
constexpr int PROTK_MDL_PART = 2;

constexpr int PROTK_MODE_NONE = 0;  // no model in the window
constexpr int PROTK_MODE_PART = 1;
constexpr int PROTK_MODE_ASSEMBLY = 5;

// Item types used with model items and layer items.
constexpr int PROTK_ITEM_SURFACE = 2;
constexpr int PROTK_ITEM_FEATURE = 3;
constexpr int PROTK_ITEM_QUILT = 57;
constexpr int PROTK_ITEM_PART_APPEARANCE = 69;  // the model-wide appearance query

// Feature types the plug-in tells apart.
constexpr int PROTK_FEAT_COMPONENT = 1000;
constexpr int PROTK_FEAT_DATUM_QUILT = 1070;

// ---- Wide strings (wchar_t; element counts include the terminator) ------------------------------
constexpr int PROTK_NAME_SIZE = 32;
constexpr int PROTK_LINE_SIZE = 81;
constexpr int PROTK_PATH_SIZE = 260;
constexpr int PROTK_FILE_NAME_SIZE = 40;

typedef wchar_t ProName[PROTK_NAME_SIZE];
typedef wchar_t ProLine[PROTK_LINE_SIZE];
typedef wchar_t ProPath[PROTK_PATH_SIZE];

// ---- Visit callbacks ----------------------------------------------------------------------------
// An action gets (item, status, app data) and returns 0 to go on; a filter gets (item, app data)
// and returns 0 to visit the item or PROTK_SKIP to pass it by.
typedef ProError (*ProVisitFeatureAction)(ProFeature* feature, ProError status, void* data);
typedef ProError (*ProVisitFeatureFilter)(ProFeature* feature, void* data);
typedef ProError (*ProVisitSurfaceAction)(ProSurface surface, ProError status, void* data);
typedef ProError (*ProVisitSurfaceFilter)(ProSurface surface, void* data);
typedef ProError (*ProVisitQuiltAction)(ProQuilt quilt, ProError status, void* data);
typedef ProError (*ProVisitQuiltFilter)(ProQuilt quilt, void* data);
typedef ProError (*ProVisitContourAction)(ProContour contour, ProError status, void* data);
typedef ProError (*ProVisitContourFilter)(ProContour contour, void* data);
typedef ProError (*ProVisitEdgeAction)(ProEdge edge, ProError status, void* data);
typedef ProError (*ProVisitEdgeFilter)(ProEdge edge, void* data);
