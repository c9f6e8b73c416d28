#pragma once
// Render and Update: the model open in the host sent live to a renderer through the live
// library's scene object, with the scene operations that the export writes into a file.

class PluginState;

// Sends the whole model to a renderer that it starts (or to the one at the port that the registry
// records, when no new one answers in time). Prints "Failed" on the standard output when no
// renderer could be connected. Sends nothing when the animation dialog is cancelled, no model is
// open or the user cancels the choice of simplified representation.
void renderScene(PluginState& state);

// Sends to the running renderer used last, else the running one at the highest port, else as
// Render does: geometry only for the visible components whose model changed since the last
// transfer or that the user picked (in manual selection mode), the others as their groups with
// placement and animation, the top model's own surfaces always whole.
void updateScene(PluginState& state);
