/*
 * Builds the settings from the process environment, replacing a default only when a variable's
 * text passes its checks.
 */
#include "platform/live/renderer_settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/live/instance_folder.h"

namespace vistrel_live {

namespace {

constexpr int portsTried = 100;

// value comes in as the default and is written only if the whole text is a number from low to
// high: for a port, "80x" and "70000" both leave it as it was.
void readInteger(const char* name, int low, int high, int& value) {
  const char* text = std::getenv(name);
  if (!text || !*text) return;
  char* end;
  // strtol sets errno on overflow but does not clear it on success, so an older error would reject
  // a good number.
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  if (errno == 0 && *end == '\0' && number >= low && number <= high)
    value = static_cast<int>(number);
}

}  // namespace

RendererSettings rendererSettings() {
  RendererSettings settings;
  readInteger("VISTREL_RENDERER_VERSION", 1, 1000000, settings.versionMajor);
  readInteger("VISTREL_RENDERER_PORT", 1, 65535, settings.firstPort);
  // First port 65500 would give 65599, so the last is held at 65535.
  settings.lastPort =
      settings.firstPort + portsTried - 1 > 65535 ? 65535 : settings.firstPort + portsTried - 1;

  const char* output = std::getenv("VISTREL_RENDERER_OUTPUT");
  settings.outputFolder = output && *output ? output : userTemporaryFolder("vistrel-transfers");

  if (const char* idle = std::getenv("VISTREL_RENDERER_IDLE_SECONDS"); idle && *idle) {
    char* end;
    const double seconds = std::strtod(idle, &end);
    if (*end == '\0' && std::isfinite(seconds) && seconds > 0) settings.idleSeconds = seconds;
  }
  settings.instanceFolder = instanceFolder();
  return settings;
}

}  // namespace vistrel_live
