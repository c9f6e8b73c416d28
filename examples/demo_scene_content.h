// The demo scene: header lines, load blocks with the import options, and one top group holding a
// camera with its environment and one part (a group with flags, a triangle object whose arrays go
// out as binary blocks when the writer's binary arrays are on, its material with an anonymous
// "orv_diffuse" shader, an animation with streamed "matrices" and "timestamps", its placement).
// Every value is a constant, so the output is the same byte for byte on every run.
#ifndef DEMO_SCENE_CONTENT_H
#define DEMO_SCENE_CONTENT_H

#include "scene/orvScene_target.h"

// Writes the whole scene through target's scene interface.
void writeDemoScene(orvScene_target& target);

#endif
