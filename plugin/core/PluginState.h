#pragma once
// The plug-in's one state object: everything that outlives a single call from the host. Its
// operations are defined in PluginState.cpp, except where a group below names another file.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "plugin/core/ComponentPathMap.h"
#include "plugin/core/PluginSettings.h"
#include "plugin/core/Transform.h"
#include "scene/orvScene_target.h"

struct MaterialKey;  // plugin/export/Materials.h, for writeMaterial below

class PluginState {
 public:
  // The state of the process, built (with the settings file read) on first use.
  static PluginState* instance();
  // Null before the first instance() and again once the plug-in's stop has deleted the state.
  static PluginState* instancePointer;

  PluginState();
  ~PluginState();
  PluginState(const PluginState&) = delete;
  PluginState& operator=(const PluginState&) = delete;

  bool isUpdateInProgress() const { return updateInProgress; }
  ProSelection* getManualSelection() const { return manualSelection; }
  int32_t getManualSelectionCount() const { return manualSelectionCount; }
  orvScene_target* getSceneTarget() { return &sceneTarget; }

  // ---- The settings file (defined in plugin/core/PluginSettings.cpp) ----
  // "vistrel_plugin_settings.xml" in the working directory. Loading keeps every option the file
  // does not give. A save replaces the file whole or, when it fails, not at all; the failure is
  // ignored.
  void loadSettings();
  void saveSettings();

  // ---- Settings in memory ----
  PluginSettings getSettings() const { return settings; }
  bool isManualSelection() const { return settings.selectionMode == 1; }

  // None of the setters saves.
  void setTessellationQuality(float quality);  // remembers the quality it replaces
  void restoreTessellationQuality();
  void setUpAxis(int32_t axis) { settings.upAxis = axis; }
  void setSelectionMode(bool manual) { settings.selectionMode = manual ? 1 : 0; }
  void setFraPath(const std::wstring& path) { settings.fraPath = path; }
  void setIncludeNURBS(bool include) { settings.includeNURBS = include; }
  void setSeparateMaterials(bool separate) { settings.separateMaterials = separate; }
  void setPromptForMechanism(bool prompt) { settings.promptForMechanism = prompt; }

  // ---- Cameras and units (defined in plugin/export/Cameras.cpp) ----
  // Model length units per metre, from the name of the model's length unit.
  float computeMeterScale(ProMdl model);
  // One camera for the host's current view, then one for each saved view of the model.
  void exportCameras(ProMdl model);

  // ---- Materials (defined in plugin/export/Materials.cpp) ----
  // The material block of one colour group of the part partName (its narrow model name).
  void writeMaterial(const std::string& partName, const MaterialKey& key);

  // ---- Trim loops (defined in plugin/export/TrimLoops.cpp) ----
  // The eight trim buffers as the trim parameters of the open "nurbs" geometry; nothing at all
  // while no loop has a curve.
  void writeTrimArrays();

  // ---- Exact surfaces (defined in plugin/export/ExactSurfaces.cpp) ----
  // The B-spline of surfaceData as the surface parameters of the open "nurbs" geometry; nothing
  // when the host gives none, or one whose counts do not fit together.
  void writeNurbsSurface(const ProSurfacedata* surfaceData);

  // ---- Mesh and trim buffers ----
  // Mesh of the triangle object being built, and the trim curves of the current exact surface.
  // Emptying them keeps their storage, so they grow to the largest part and are then reused.
  void emptyMeshBuffers();             // the four mesh buffers
  void emptyTrimBuffers();             // the eight trim buffers
  std::vector<float> meshVertices;     // x, y, z per vertex
  std::vector<float> meshNormals;      // x, y, z per vertex
  std::vector<float> meshUvs;          // u, v per vertex
  std::vector<int32_t> meshTriangles;  // three vertex indices per triangle
  std::vector<int32_t> trimNedges;     // edge curves per trim loop
  std::vector<int32_t> trimInside;     // per trim loop
  std::vector<int32_t> edgeOrder;      // degree + 1 per edge curve
  std::vector<int32_t> edgeNknots;     // knot count per edge curve
  std::vector<double> edgeMin;         // smallest knot per edge curve
  std::vector<double> edgeMax;         // largest knot per edge curve
  std::vector<double> edgeKnot;        // all knots in order
  std::vector<double> edgeUvw;         // u, v, weight per control point

  CommandId renderCommandId;
  CommandId exportCommandId;
  CommandId settingsCommandId;
  CommandId updateCommandId;

  // Each component's model version stamp at its last transfer; kept across commands.
  ComponentPathMap<ProVerstamp> componentVersions;
  orvScene_target sceneTarget;
  double previousTessellationQuality;
  // Per component, one placement per frame of the last frame file read.
  ComponentPathMap<std::vector<Transform>> animationTracks;
  int32_t animationFrameCount;
  bool updateInProgress;
  int32_t lastSyncoraPort;  // -1: no live connection yet
  // The components picked for a manual update; the array is the host's and never freed here.
  ProSelection* manualSelection;
  int32_t manualSelectionCount;
  int32_t animationFrameRate;
  float meterScale;  // model length units per metre
  PluginSettings settings;
};
