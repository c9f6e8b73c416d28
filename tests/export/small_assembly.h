// Models for the walk's tests: parts with a surface of one triangle, and the small assembly of
// the golden scene (a sub-assembly, three coloured parts, a hidden component, a saved view).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"

// One surface of one triangle, made by the feature featureId, coloured when colour is given.
tk::Surface triangleSurface(int surfaceId, int featureId,
                            std::optional<tk::Appearance> colour = std::nullopt);
// Adds a feature (not a component) and the one surface it made to model.
void addOwnSurface(tk::Model& model, int featureId, int surfaceId,
                   std::optional<tk::Appearance> colour = std::nullopt);
// A part with one surface.
tk::Model trianglePart(const std::wstring& name,
                       std::optional<tk::Appearance> colour = std::nullopt);

// ARM_ASSY, opened in the host's window:
//   11 WRIST_ASSY, moved 50 along z, with a surface of its own, holding
//        21 GRIPPER (red surface), moved 10 along x
//   12 BASE (green as a whole part)
//   13 LINK (blue surface), turned a quarter about z and moved 20 along x
//   14 LINK again, moved -20 along x, hidden by the one simplified representation
//   and a surface of its own; saved view FRONT.
// change, when given, is applied to each model (parts and assemblies) before the session takes it.
ProMdl openSmallAssembly(const std::function<void(tk::Model&)>& change = {});

// The walk of the small assembly as the outputs run it: its representation resolved, then the
// whole walk inside the top group "ARM_ASSY". False, with nothing written, when the
// representation cannot be resolved.
bool writeSmallAssemblyTree(PluginState& state, ProMdl top);
