/*
 * Holds the state of the simulated host: models, commands, scripted answers and reported faults. A
 * test fills it with models, commands and answers; the toolkit functions then reach it through
 * session() and take the answers from the front of their queues, one per call. Call counts, block
 * accounting, dialogs and the model index are left to four helper objects, to which many methods
 * just pass on. reset() empties it all for the next run, after which handles given out earlier
 * must not be used.
 */
#include <cstdlib>

#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_dialog_store.h"
#include "platform/toolkit/impl/tk_ledger.h"
#include "platform/toolkit/impl/tk_model_index.h"
#include "platform/toolkit/session/session.h"

#ifndef VISTREL_TOOLKIT_TEXT_DIR
// Used when the build defines no directory of its own.
#define VISTREL_TOOLKIT_TEXT_DIR "text"
#endif

namespace tk {

namespace {

// The value is moved out before pop_front destroys its element. An empty queue gives none, which
// callers such as ProSelect turn into a cancelled answer.
template <class T>
std::optional<T> takeFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

Session::Session()
    : calls_(std::make_unique<CallGate>()),
      ledger_(std::make_unique<Ledger>()),
      dialogs_(std::make_unique<DialogStore>()),
      modelIndex_(std::make_unique<ModelIndex>()) {}

// Defined here, where the helper types are complete, as unique_ptr needs that to delete them.
Session::~Session() = default;

void Session::reset() {
  calls_->clear();
  ledger_->clear();
  dialogs_->clear();
  // The index is keyed by model addresses, so it is emptied together with the models; an entry
  // left behind would make holds() accept a destroyed model.
  modelIndex_->clear();
  models_.clear();
  commands_.clear();
  current_ = nullptr;
  mode_ = PROTK_MODE_NONE;
  currentView_ = kIdentity;
  defaultAppearance_.reset();
  textDirectory_.clear();
  fileAnswers_.clear();
  fileRequests_.clear();
  selectAnswers_.clear();
  simprepAnswers_.clear();
  faults_.clear();
}

// Each model lives in its own heap object, so its address stays good as a handle when models_
// grows. The back pointers are set after the move, when the surfaces, quilts and edges have their
// final owner. Indexing comes last, and from then on holds() accepts the model.
ProMdl Session::addModel(Model model) {
  models_.push_back(std::make_unique<Model>(std::move(model)));
  Model* held = models_.back().get();
  for (Surface& surface : held->surfaces) {
    surface.model = held;
    for (Contour& contour : surface.contours) contour.surface = &surface;
  }
  for (Quilt& quilt : held->quilts) quilt.model = held;
  for (Edge& edge : held->edges) edge.model = held;
  modelIndex_->add(*held);
  return held;
}

bool Session::holds(const Model* model) const { return modelIndex_->holds(model); }

// The mode follows the model: none for null, assembly for an assembly, and part for every other
// type.
void Session::setCurrentModel(ProMdl model) {
  current_ = model;
  if (!model)
    mode_ = PROTK_MODE_NONE;
  else
    mode_ = model->type == PROTK_MDL_ASSEMBLY ? PROTK_MODE_ASSEMBLY : PROTK_MODE_PART;
}

// A directory set on the session wins, then a non-empty environment variable, then the built-in
// default.
std::string Session::textDirectory() const {
  if (!textDirectory_.empty()) return textDirectory_;
  const char* fromEnvironment = std::getenv("VISTREL_TEXT_DIR");
  if (fromEnvironment && *fromEnvironment) return fromEnvironment;
  return VISTREL_TOOLKIT_TEXT_DIR;
}

std::optional<FileBoxAnswer> Session::takeFileBoxAnswer() { return takeFront(fileAnswers_); }
std::optional<SelectAnswer> Session::takeSelectAnswer() { return takeFront(selectAnswers_); }
std::optional<SimprepAnswer> Session::takeSimprepAnswer() { return takeFront(simprepAnswers_); }

void Session::scriptDialog(const std::string& dialog, DialogScript script) {
  dialogs_->addScript(dialog, std::move(script));
}

const Dialog* Session::dialog(const std::string& name) const { return dialogs_->latest(name); }

int Session::dialogShowings(const std::string& name) const { return dialogs_->showings(name); }

// Drops what is still queued, but leaves models, commands, file requests and faults alone.
void Session::dropAnswers() {
  fileAnswers_.clear();
  selectAnswers_.clear();
  simprepAnswers_.clear();
  dialogs_->dropScripts();
}

std::vector<std::string> Session::commandNames() const {
  std::vector<std::string> names;
  for (const auto& command : commands_) names.push_back(command->name);
  return names;
}

Command* Session::commandNamed(const std::string& name) const {
  for (const auto& command : commands_)
    if (command->name == name) return command.get();
  return nullptr;
}

const Command* Session::command(const std::string& name) const { return commandNamed(name); }

// The command's access function is asked first, and the action runs only when it answers
// available. The result tells the cases apart: not found, found but not run, and run with a
// result.
CommandRun Session::runCommand(const std::string& name) {
  CommandRun run;
  Command* chosen = commandNamed(name);
  if (!chosen) return run;
  run.found = true;
  run.access = chosen->access(0);
  if (run.access != PROTK_ACCESS_AVAILABLE) return run;
  run.ran = true;
  run.result = chosen->action(chosen, nullptr);
  return run;
}

// Null when the name is taken, which keeps names unique for commandNamed(). The returned address
// stays good while further commands are added.
Command* Session::addCommand(Command command) {
  if (commandNamed(command.name)) return nullptr;
  commands_.push_back(std::make_unique<Command>(std::move(command)));
  return commands_.back().get();
}

// Compares addresses without reading the command, so a handle of unknown origin can be tested.
Command* Session::knownCommand(CommandId command) {
  for (const auto& held : commands_)
    if (held.get() == command) return held.get();
  return nullptr;
}

void Session::failCall(const std::string& function, ProError status, int skip, int times) {
  calls_->fail(function, status, skip, times);
}

int Session::callCount(const std::string& function) const { return calls_->count(function); }

std::vector<std::string> Session::outstanding() const { return ledger_->outstanding(); }

// Made at the first call and shared by all callers.
Session& session() {
  static Session instance;
  return instance;
}

}  // namespace tk
