// Taking the steps of a run: each command run by its name with the answers the user has ready,
// then judged by what it asked for and what it wrote; each touch a new version stamp for a model.
// Every step is reported on the output stream.
#pragma once

#include <ostream>

#include "platform/host/command_line.h"
#include "platform/host/user_answers.h"

namespace host {

// A step with its answers resolved against the session (and, for a touch, the model).
struct PlannedStep {
  Step step;
  SessionAnswers answers;
  tk::Model* touched = nullptr;
};

// The settings file that the plug-in keeps in the working directory.
constexpr const char* kSettingsFileName = "vistrel_plugin_settings.xml";

// False when the step did not do its job; the report says why.
bool takeStep(const PlannedStep& planned, std::ostream& out);

// The stamp a touch gives: one more for a number, else the text with "+1" added.
std::string nextVersionStamp(const std::string& stamp);

}  // namespace host
