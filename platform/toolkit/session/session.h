// The simulated host session behind the toolkit: the stand-in's own interface for tests and for
// the host simulator (never for the plug-in). Every toolkit function reads the one session that
// session() returns; reset() gives each test a clean one.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/session/session_commands.h"
#include "platform/toolkit/session/session_dialogs.h"
#include "platform/toolkit/session/session_model.h"

namespace tk {

class CallGate;
class Ledger;
class DialogStore;
class ModelIndex;

// The user's answer to the next file box.
struct FileBoxAnswer {
  ProError status = PROTK_OK;
  std::optional<std::wstring> path;  // written into the result buffer when present

  static FileBoxAnswer choose(std::wstring path) { return {PROTK_OK, std::move(path)}; }
  static FileBoxAnswer cancel() { return {PROTK_CANCELLED, std::nullopt}; }
};

// What the plug-in showed in a file box.
struct FileBoxRequest {
  std::string function;  // "ProFileSave" or "ProFileOpen"
  std::wstring title;
  std::wstring filter;
  std::wstring startFolder;
  std::wstring startName;
};

// The user's pick of components: each one by its ids from the top model down (no ids: the top
// model itself).
struct SelectAnswer {
  ProError status = PROTK_OK;
  std::vector<std::vector<int>> paths;
};

// The user's choice among the simplified representations of the model.
struct SimprepAnswer {
  ProError status = PROTK_OK;
  int simprepId = 0;
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Drops every model, answer, script, dialog, injected failure, count and fault, and frees every
  // block the toolkit handed out.
  void reset();

  // ---- Models ----
  // The session keeps its own copy; the handle points at it. Containers of a held model must not
  // be resized (handles point into them); their values may be edited between calls.
  ProMdl addModel(Model model);
  bool holds(const Model* model) const;
  // Opens the model in the host's window (null: none) and sets the mode that fits its type.
  void setCurrentModel(ProMdl model);
  ProMdl currentModel() const { return current_; }
  void setMode(int mode) { mode_ = mode; }
  int mode() const { return mode_; }
  void setCurrentView(const Matrix& matrix) { currentView_ = matrix; }
  const Matrix& currentView() const { return currentView_; }
  void setDefaultAppearance(std::optional<Appearance> appearance) {
    defaultAppearance_ = appearance;
  }
  const std::optional<Appearance>& defaultAppearance() const { return defaultAppearance_; }

  // ---- Message files ----
  // Where message files are looked up: this directory when set, else $VISTREL_TEXT_DIR, else the
  // source tree's text/.
  void setTextDirectory(std::string directory) { textDirectory_ = std::move(directory); }
  std::string textDirectory() const;

  // ---- The scripted user ----
  // Answers are used in the order given; with none left a file box is cancelled.
  void answerFileBox(FileBoxAnswer answer) { fileAnswers_.push_back(std::move(answer)); }
  std::optional<FileBoxAnswer> takeFileBoxAnswer();
  void recordFileBox(FileBoxRequest request) { fileRequests_.push_back(std::move(request)); }
  const std::vector<FileBoxRequest>& fileBoxRequests() const { return fileRequests_; }

  void answerSelect(SelectAnswer answer) { selectAnswers_.push_back(std::move(answer)); }
  std::optional<SelectAnswer> takeSelectAnswer();
  void answerSimprepSelect(SimprepAnswer answer) { simprepAnswers_.push_back(answer); }
  std::optional<SimprepAnswer> takeSimprepAnswer();

  // The steps the user takes the next time the named dialog is shown; each showing takes the next
  // script. A showing without a script, or whose script ends without an action ending the dialog,
  // ends as if the window was closed (PROTK_DIALOG_CLOSED).
  void scriptDialog(const std::string& dialog, DialogScript script);

  // The dialog as it stands, or as it stood when last destroyed; null when never created.
  const Dialog* dialog(const std::string& name) const;
  // How often a dialog of that name has been shown, over all its creations.
  int dialogShowings(const std::string& name) const;

  // Drops the file-box, pick and representation answers and the dialog scripts that nothing has
  // used yet, so that they cannot answer a later request.
  void dropAnswers();

  // ---- Commands ----
  // The names of the registered commands, in the order of registration.
  std::vector<std::string> commandNames() const;
  // The registered command of that name, or null.
  const Command* command(const std::string& name) const;
  // Runs the command as the host does when the user chooses it: its access function first (with
  // mode 0), then its action (with the command's id and null data), only when the access answers
  // PROTK_ACCESS_AVAILABLE.
  CommandRun runCommand(const std::string& name);
  // For the toolkit functions: a new command (null when the name is taken), and the command a
  // handle points at (null when it points at none).
  Command* addCommand(Command command);
  Command* knownCommand(CommandId command);

  // ---- Failure injection and call counts ----
  // The named toolkit function returns status without doing anything, after letting `skip` calls
  // through, for `times` calls (-1: from then on).
  void failCall(const std::string& function, ProError status, int skip = 0, int times = -1);
  int callCount(const std::string& function) const;

  // ---- Accounting ----
  // One line per toolkit array, host string or record handed out to the plug-in and not freed.
  std::vector<std::string> outstanding() const;
  // Misuse seen by the toolkit: frees of unknown or already freed pointers, frees through the
  // wrong function, unknown handles, dialogs or components, script steps that found nothing.
  const std::vector<std::string>& faults() const { return faults_; }
  void reportFault(std::string fault) { faults_.push_back(std::move(fault)); }
  // The faults seen so far, which are then forgotten (for tests that provoke them).
  std::vector<std::string> takeFaults() { return std::exchange(faults_, {}); }

  // The stand-in's internals, for the toolkit functions.
  CallGate& calls() { return *calls_; }
  Ledger& ledger() { return *ledger_; }
  DialogStore& dialogs() { return *dialogs_; }
  const ModelIndex& modelIndex() const { return *modelIndex_; }

 private:
  Command* commandNamed(const std::string& name) const;

  std::unique_ptr<CallGate> calls_;
  std::unique_ptr<Ledger> ledger_;
  std::unique_ptr<DialogStore> dialogs_;
  std::unique_ptr<ModelIndex> modelIndex_;
  std::vector<std::unique_ptr<Model>> models_;
  std::vector<std::unique_ptr<Command>> commands_;
  ProMdl current_ = nullptr;
  int mode_ = PROTK_MODE_NONE;
  Matrix currentView_ = kIdentity;
  std::optional<Appearance> defaultAppearance_;
  std::string textDirectory_;
  std::deque<FileBoxAnswer> fileAnswers_;
  std::vector<FileBoxRequest> fileRequests_;
  std::deque<SelectAnswer> selectAnswers_;
  std::deque<SimprepAnswer> simprepAnswers_;
  std::vector<std::string> faults_;
};

Session& session();

}  // namespace tk
