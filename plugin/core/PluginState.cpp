#include "plugin/core/PluginState.h"

PluginState* PluginState::instancePointer = nullptr;

PluginState* PluginState::instance() {
  if (!instancePointer) instancePointer = new PluginState();
  return instancePointer;
}

// The members are built in declaration order; the settings file may replace each default, and
// the quality it gives is also the one a restore goes back to.
PluginState::PluginState() {
  settings.upAxis = 1;
  settings.includeNURBS = true;
  settings.separateMaterials = true;
  settings.promptForMechanism = false;
  settings.tessellationQuality = 0.2;
  settings.selectionMode = 0;

  loadSettings();

  animationFrameRate = 25;
  meterScale = 1.0f;
  lastSyncoraPort = -1;
  renderCommandId = nullptr;
  exportCommandId = nullptr;
  settingsCommandId = nullptr;
  updateCommandId = nullptr;
  previousTessellationQuality = settings.tessellationQuality;
  animationFrameCount = 0;
  updateInProgress = false;
  manualSelection = nullptr;
  manualSelectionCount = 0;
}

// Saves nothing and makes no host call: manualSelection belongs to the host.
PluginState::~PluginState() = default;

void PluginState::setTessellationQuality(float quality) {
  previousTessellationQuality = settings.tessellationQuality;
  settings.tessellationQuality = quality;
}

void PluginState::restoreTessellationQuality() {
  settings.tessellationQuality = previousTessellationQuality;
}

void PluginState::emptyMeshBuffers() {
  meshVertices.clear();
  meshNormals.clear();
  meshUvs.clear();
  meshTriangles.clear();
}

void PluginState::emptyTrimBuffers() {
  trimNedges.clear();
  trimInside.clear();
  edgeOrder.clear();
  edgeNknots.clear();
  edgeMin.clear();
  edgeMax.clear();
  edgeKnot.clear();
  edgeUvw.clear();
}
