// vistrel_host: the host simulator. It reads the command line and the model file, puts the models
// into the simulated host's session, loads and starts the plug-in module, takes the steps in
// order, then stops the plug-in and unloads it. Bad input is refused before anything runs.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/host/command_runner.h"
#include "platform/host/demo_assembly_json.h"
#include "platform/host/input_error.h"
#include "platform/host/model_file.h"
#include "platform/host/plugin_module.h"
#include "platform/toolkit/session/session_utf8.h"

namespace {

// The process exit codes. kBadInput also covers a step that names a command the started module did
// not register.
enum ExitStatus { kDone = 0, kCommandFailed = 1, kBadInput = 2, kModuleFailed = 3 };

// The model file named on the command line, or the built-in demo assembly.
host::ModelFile modelFileOf(const host::HostCommandLine& line) {
  if (line.modelFile) return host::readModelFile(*line.modelFile);
  // sizeof counts the whole array, so the 1 taken off leaves the closing null out of the JSON
  // text.
  return host::parseModelFile(std::string_view(kDemoAssembly, sizeof kDemoAssembly - 1),
                              kDemoAssemblyName);
}

// Every step with its answers resolved against the loaded models.
std::vector<host::PlannedStep> planOf(const host::HostCommandLine& line,
                                      const std::vector<ProMdl>& models) {
  // Touch steps look their model up by name. The other steps have their answers resolved against
  // the current model, so loadModelFile must have run first.
  std::vector<host::PlannedStep> plan;
  for (const host::Step& step : line.steps) {
    host::PlannedStep planned{step, {}, nullptr};
    if (step.kind == host::Step::Kind::Touch) {
      // The loop needs no early exit: parseModelFile refuses two models of the same name, so at
      // most one matches.
      for (ProMdl model : models)
        if (tk::encodeUtf8(model->name) == step.name) planned.touched = model;
      if (!planned.touched)
        throw host::InputError("vistrel_host: " + step.given + ": the model file has no model " +
                               host::quoted(step.name));
    } else {
      planned.answers = host::resolveAnswers(step.answers, tk::session().currentModel());
    }
    plan.push_back(std::move(planned));
  }
  return plan;
}

std::string quotedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
  return list.empty() ? "none" : list;
}

}  // namespace

int main(int argc, char* argv[]) {
  host::HostCommandLine line;
  std::vector<host::PlannedStep> plan;
  std::string loaded;  // reported once every input is known to be good
  try {
    line = host::parseCommandLine(argc, argv);
    if (line.help) {
      std::cout << host::helpText();
      return kDone;
    }
    // Loading comes before planning because planOf reads the session's current model, which
    // loadModelFile sets.
    const std::vector<ProMdl> models = host::loadModelFile(modelFileOf(line));
    plan = planOf(line, models);
    const ProMdl open = tk::session().currentModel();
    loaded = "model " + (line.modelFile ? *line.modelFile : std::string(kDemoAssemblyName)) + ": " +
             std::to_string(models.size()) + " models, " +
             (open ? host::quoted(tk::encodeUtf8(open->name)) + " open" : std::string("none open"));
  } catch (const host::InputError& error) {
    std::cerr << error.what() << "\n";
    return kBadInput;
  }

  const std::string modulePath = line.module ? *line.module : host::defaultModulePath();
  std::unique_ptr<host::PluginModule> module;
  try {
    module = std::make_unique<host::PluginModule>(modulePath);
  } catch (const host::ModuleError& error) {
    std::cerr << "vistrel_host: " << error.what() << "\n";
    return kModuleFailed;
  }
  std::wstring refusal;
  // Any nonzero status counts as a refusal. terminate is not called then; leaving main only
  // unloads the module.
  if (const int status = module->initialize(argc, argv, &refusal)) {
    std::cerr << "vistrel_host: the plug-in module " << modulePath << " refused to start (status "
              << status << "): " << tk::encodeUtf8(refusal) << "\n";
    return kModuleFailed;
  }
  const std::vector<std::string> registered = tk::session().commandNames();
  int status = kDone;
  // Command names are checked only once the module has started, against what the session then
  // holds. The first unknown one ends the check, and the failure falls through to terminate
  // because the module is already running.
  for (const host::PlannedStep& planned : plan)
    if (planned.step.kind == host::Step::Kind::Command &&
        !tk::session().command(planned.step.name)) {
      std::cerr << "vistrel_host: " << planned.step.given << ": the module registered no command \""
                << planned.step.name << "\" (it registered " << quotedList(registered) << ")\n";
      status = kBadInput;
      break;
    }
  if (status == kDone)
    std::cout << loaded << "\nmodule " << modulePath << ": registered " << quotedList(registered)
              << "\n";
  // The status test skips the whole plan after an unknown command and ends the loop after the
  // first failing step. With 5 steps and a failure at i = 1, the message counts 5 - 1 - 1 = 3
  // steps not taken.
  for (size_t i = 0; status == kDone && i < plan.size(); ++i)
    if (!host::takeStep(plan[i], std::cout)) {
      status = kCommandFailed;
      if (i + 1 < plan.size())
        std::cout << "stopped: the " << plan.size() - i - 1 << " steps after " << plan[i].step.given
                  << " are not taken\n";
    }
  // Reached after a failed step as well as after a successful run. It must come before module goes
  // out of scope, because the destructor only unloads the library.
  module->terminate();
  return status;
}
