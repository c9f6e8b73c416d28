// The renderer stand-in's settings. It is started with no command line, so they come from its
// environment; a variable that is missing or not a valid number leaves the default.
#ifndef VISTREL_RENDERER_SETTINGS_H
#define VISTREL_RENDERER_SETTINGS_H

#include <string>

namespace vistrel_live {

struct RendererSettings {
  int versionMajor = 5;        // VISTREL_RENDERER_VERSION
  int firstPort = 5001;        // VISTREL_RENDERER_PORT: the first port tried
  int lastPort = 5100;         // the last one: 99 above the first, at most 65535
  std::string outputFolder;    // VISTREL_RENDERER_OUTPUT, else the user's temporary folder
                               // "vistrel-transfers"
  double idleSeconds = 600;    // VISTREL_RENDERER_IDLE_SECONDS: the renderer ends after this long
                               // without a connection, and a transfer after this long without bytes
  std::string instanceFolder;  // instance_folder.h
};

RendererSettings rendererSettings();

}  // namespace vistrel_live

#endif
