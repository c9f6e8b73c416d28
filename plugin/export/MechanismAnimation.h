#pragma once
// Mechanism animation: the frame file of a host mechanism run read into the state's animation
// tracks, and one component's track written into the scene as an animation block.

#include <cstdio>

#include "platform/toolkit/toolkit.h"

class PluginState;

// ---- Frame file ----

// Reads the frame file on stream (open for reading; it is first set back to its start) into
// state's animationTracks, which it replaces, and animationFrameCount. A component whose
// placement never changes gets no track. Records that do not follow the frame file's form are
// dropped and the reading goes on after them; a frame count that is not a number, or too large
// for the blocks' 32-bit millisecond timestamps, leaves the count held.
void readFraAnimation(PluginState& state, FILE* stream);

// ---- Animation blocks ----

// Writes the track of componentPath, if it has one, as an "fbx_animation" block named name,
// with each frame's placement made relative to the current placement of placementPath.
void writeComponentAnimation(PluginState& state, ProAsmcomppath componentPath,
                             ProAsmcomppath placementPath, const char* name);
