#pragma once
// Export: the model open in the host written into the scene file named by exportPath.

class PluginState;

// Writes the header lines, the renderer's import options and the whole model as one top group
// into exportPath, through a scene-file writer with binary arrays. Stops without opening a file
// when the animation dialog is cancelled, exportPath is empty, no model is open or the user
// cancels the choice of simplified representation. True only when the file was opened and all
// of it reached the file without a write error.
bool exportScene(PluginState& state);
