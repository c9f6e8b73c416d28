#include "plugin/export/Cameras.h"

#include "plugin/export/NarrowNames.h"

// ---- Cameras ----

namespace {

// The view's orientation matrix; the identity when the host cannot give it.
Transform readViewMatrix(ProMdl model, ProView view) {
  ProMatrix matrix;
  if (ProViewMatrixGet(model, view, matrix) != PROTK_OK) return kIdentityTransform;
  return transformOf(matrix);
}

// A camera looking down -z from 2000 units, turned by the inverse of the view's orientation.
void writeCamera(orvScene_target& target, const Transform& view, const char* name) {
  Transform camera;
  if (!invertTransform(view.data(), camera.data())) camera = kIdentityTransform;
  camera[12] = camera[13] = camera[14] = 0.0;

  target.begin_camera_with_environment(name);
  target.camera_position(0.0f, 0.0f, 2000.0f);
  target.camera_direction(0.0f, 0.0f, -1.0f);
  target.camera_up(0.0f, 1.0f, 0.0f);
  target.camera_fov(55.0f);
  target.get_api()->transform(camera.data(), false);
  target.get_api()->set_param("projection", PT_STRING, "orthographic");
  target.end_camera();
}

}  // namespace

void PluginState::exportCameras(ProMdl model) {
  writeCamera(sceneTarget, readViewMatrix(model, nullptr), "Current Creo camera");

  ProLine* names = nullptr;
  int count = 0;
  if (ProViewNamesGet(model, &names, nullptr, &count) != PROTK_OK || !names) return;
  for (int i = 0; i < count; ++i) {
    ProView saved = nullptr;
    if (ProViewNameToView(model, names[i], &saved) != PROTK_OK) continue;
    const Transform view = readViewMatrix(model, saved);
    char name[kViewNameBytes];
    narrowAnsiName(names[i], PROTK_LINE_SIZE, name, kViewNameBytes);
    writeCamera(sceneTarget, view, name);
  }
  ProArrayFree(&names);
}

// ---- Meter scale ----

float PluginState::computeMeterScale(ProMdl model) {
  // Model length units per metre; the names are compared whole and case-sensitive.
  struct UnitScale {
    const wchar_t* name;
    float scale;
  };
  static const UnitScale scales[] = {
      {L"cm", 100.0f},  {L"ft", 3.28084f},   {L"in", 39.37008f},
      {L"mm", 1000.0f}, {L"mil", 39370.08f}, {L"micron", 1000000.0f},
  };
  ProUnitsystem system{};
  ProUnit unit{};
  ProMdlPrincipalunitsystemGet(model, &system);
  ProUnitsystemUnitGet(&system, PROTK_UNIT_LENGTH, &unit);
  for (const UnitScale& s : scales)
    if (std::wcscmp(unit.name, s.name) == 0) return s.scale;
  return 1.0f;  // metres, and any unit without a name or not listed
}
