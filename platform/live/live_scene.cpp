#include "platform/live/live_scene.h"

#include <cstdarg>
#include <cstdio>

namespace vistrel_live {

LiveScene::~LiveScene() { end_live(); }

bool LiveScene::connect(const char* host, int port, int argument) {
  if (writer_) return false;
  connection_ = LiveConnection::open(host, port, id_, argument);
  if (!connection_) return false;
  // Binary arrays, as the plug-in's export writes them.
  writer_ = std::make_unique<orvScene_api_file>(connection_->stream(), true);
  return true;
}

bool LiveScene::end_live() {
  if (!writer_) return false;
  writer_.reset();  // closes the stream: the scene is complete, the host's locale back
  const bool received = connection_->finish();
  connection_.reset();
  return received;
}

// The text formatted here, at the size at which the writer cuts it, then given to the writer.
void LiveScene::print_text(const char* format, ...) {
  orvScene_api* target = scene();
  if (!target) return;
  char text[orvScene_api_file::printTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  target->print_text("%s", text);
}

}  // namespace vistrel_live
