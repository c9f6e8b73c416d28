// Feeds arbitrary bytes to the host simulator's model-file reader. Every input must give a model
// set or one clear message, a single line that names the file, and never a crash, a hang or an
// allocation that the input's size does not bound. A model set is then loaded into the session,
// and every component it places must be a model the session holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/host/input_error.h"
#include "platform/host/model_file.h"
#include "platform/toolkit/pro_features.h"

namespace {

const char* const kFileName = "fuzz.json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::ModelFile file;
  try {
    file = host::parseModelFile(text, kFileName);
  } catch (const host::InputError& error) {
    const std::string message = error.what();
    check(message.rfind(std::string(kFileName) + ":", 0) == 0, "a message that names no file");
    check(message.find('\n') == std::string::npos, "a message of more than one line");
    return 0;
  }
  tk::session().reset();
  const size_t count = file.models.size();
  const std::optional<size_t> open = file.open;
  const std::vector<ProMdl> models = host::loadModelFile(std::move(file));
  check(models.size() == count, "models lost on loading");
  for (ProMdl model : models)
    for (const tk::Feature& feature : model->features)
      check(!feature.component || tk::session().holds(feature.component),
            "a component placing a model the session does not hold");
  check(open ? tk::session().currentModel() == models[*open] : !tk::session().currentModel(),
        "another model open");
  tk::session().reset();
  return 0;
}
