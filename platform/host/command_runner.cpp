#include "platform/host/command_runner.h"

#include <sys/stat.h>
#include <time.h>

#include <functional>

#include "platform/host/live_report.h"
#include "platform/toolkit/session/session_utf8.h"

namespace host {

namespace {

// ---- What a command asks for --------------------------------------------------------------------

// One kind of request a command may make of the user, counted in the session, and the answer
// the command line gives for it.
struct Question {
  const char* what;
  const char* option;
  const char* unanswered;  // what the host does without an answer
  std::function<int()> asked;
  std::function<bool(const SessionAnswers&)> answered;
  std::function<std::string(const Step&)> answer;  // as the user gave it
  std::function<std::string()> shown;              // the request as the report names it
};

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

std::string choiceText(const std::optional<FileChoice>& choice) {
  return choice->cancel ? "cancel" : choice->path;
}

const std::vector<Question>& questions() {
  static const std::vector<Question> all = {
      {"a file box", "--save", "cancelled",
       [] { return static_cast<int>(tk::session().fileBoxRequests().size()); },
       [](const SessionAnswers& a) { return a.fileBox.has_value(); },
       [](const Step& s) { return choiceText(s.answers.save); },
       [] {
         return "file box \"" + tk::encodeUtf8(tk::session().fileBoxRequests().back().title) + "\"";
       }},
      {"the animation dialog", "--frames", "closed",
       [] { return tk::session().dialogShowings(kAnimationDialog); },
       [](const SessionAnswers& a) { return a.animation.has_value(); },
       [](const Step& s) { return choiceText(s.answers.frames); },
       [] { return std::string("animation dialog"); }},
      {"a simplified representation", "--rep", "cancelled",
       [] { return tk::session().callCount("ProSimprepSelect"); },
       [](const SessionAnswers& a) { return a.simprep.has_value(); },
       [](const Step& s) { return *s.answers.representation; },
       [] { return std::string("simplified representation"); }},
      {"components", "--select", "cancelled", [] { return tk::session().callCount("ProSelect"); },
       [](const SessionAnswers& a) { return a.select.has_value(); },
       [](const Step& s) { return joined(s.answers.components); },
       [] { return std::string("components"); }},
      {"the settings dialog", "--settings VALUES", "closed",
       [] { return tk::session().dialogShowings(kSettingsDialog); },
       [](const SessionAnswers& a) { return a.settings.has_value(); },
       [](const Step& s) { return s.given.substr(s.given.find(' ') + 1); },
       [] { return std::string("settings dialog"); }},
  };
  return all;
}

// ---- Files a command writes ---------------------------------------------------------------------

struct FileState {
  bool exists = false;
  long long size = 0;
  timespec modified{};
};

FileState fileState(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return {true, static_cast<long long>(status.st_size), status.st_mtim};
}

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// File times come from a coarse clock, so a rewrite in the tick of the last write would leave the
// time as it was: when a file was written in the current tick, wait for the next (for a file
// stamped in the future, at most a tenth of a second).
void awaitNewerFileTime(const FileState& file) {
  if (!file.exists) return;
  for (int waited = 0; waited < 100; ++waited) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (before(file.modified, now)) return;
    const timespec millisecond{0, 1000000};
    nanosleep(&millisecond, nullptr);
  }
}

bool writtenSince(const FileState& earlier, const FileState& later) {
  return later.exists &&
         (!earlier.exists || later.size != earlier.size ||
          before(earlier.modified, later.modified) || before(later.modified, earlier.modified));
}

// ---- The report ---------------------------------------------------------------------------------

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}
  void line(const std::string& text) { out_ << "  " << text << "\n"; }
  void fail(const std::string& text) {
    out_ << "  FAILED: " << text << "\n";
    failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  std::ostream& out_;
  bool failed_ = false;
};

void queue(const SessionAnswers& answers) {
  tk::Session& session = tk::session();
  if (answers.fileBox) session.answerFileBox(*answers.fileBox);
  if (answers.animation) session.scriptDialog(kAnimationDialog, *answers.animation);
  if (answers.simprep) session.answerSimprepSelect(*answers.simprep);
  if (answers.select) session.answerSelect(*answers.select);
  if (answers.settings) session.scriptDialog(kSettingsDialog, *answers.settings);
}

// What the session and the files held before the command ran.
struct Before {
  std::vector<int> asked;  // per question
  int finishedShowings = 0;
  size_t fileBoxes = 0;
  FileState saved;  // the file given to the file box
  FileState settings;
};

Before takeBefore(const std::optional<std::string>& savePath) {
  tk::Session& session = tk::session();
  Before before;
  for (const Question& question : questions()) before.asked.push_back(question.asked());
  before.finishedShowings = session.dialogShowings(kExportFinishedDialog);
  before.fileBoxes = session.fileBoxRequests().size();
  if (savePath) before.saved = fileState(*savePath);
  before.settings = fileState(kSettingsFileName);
  awaitNewerFileTime(before.saved);
  awaitNewerFileTime(before.settings);
  return before;
}

// Each request the command made, and whether the command line had answered it.
void reportRequests(const PlannedStep& planned, const Before& before, Report& report) {
  for (size_t q = 0; q < questions().size(); ++q) {
    const Question& question = questions()[q];
    const int asked = question.asked() - before.asked[q];
    const bool answered = question.answered(planned.answers);
    if (asked > 0 && answered) report.line(question.shown() + ": " + question.answer(planned.step));
    if (asked > (answered ? 1 : 0))
      report.fail(std::string("asked for ") + question.what + " that no " + question.option +
                  " answers (" + question.unanswered + ")");
    if (asked == 0 && answered)
      report.fail(std::string("the command did not ask for ") + question.what + ", which " +
                  question.option + " " + question.answer(planned.step) + " answers");
  }
}

// The file given to a file box that was shown must have been written; the settings file may
// have been.
void reportFiles(const std::optional<std::string>& savePath, const Before& before, Report& report) {
  if (savePath && tk::session().fileBoxRequests().size() > before.fileBoxes) {
    const FileState after = fileState(*savePath);
    if (!writtenSince(before.saved, after))
      report.fail(*savePath + " was not written");
    else if (after.size == 0)
      report.fail(*savePath + " was written empty");
    else
      report.line("wrote " + *savePath + ", " + std::to_string(after.size) + " bytes");
  }
  if (writtenSince(before.settings, fileState(kSettingsFileName)))
    report.line(std::string("saved the settings in ") + kSettingsFileName);
}

// Whether the command must send the model to a renderer: Render and Update, also from the
// settings dialog's buttons, with a model open, unless the user cancels a question on the way.
bool transfersLive(const PlannedStep& planned) {
  const Step& step = planned.step;
  bool live = step.name == "Vistrel Render" || step.name == "Vistrel Update";
  if (planned.answers.settings)
    for (const tk::DialogStep& dialogStep : *planned.answers.settings)
      live = live || (dialogStep.kind == tk::DialogStep::Kind::Press &&
                      (dialogStep.component == kSettingsUpdateButton ||
                       dialogStep.component == kSettingsRenderButton));
  const bool cancelled = (step.answers.frames && step.answers.frames->cancel) ||
                         step.answers.representation == std::optional<std::string>("cancel");
  return live && !cancelled && tk::session().currentModel();
}

bool runCommand(const PlannedStep& planned, std::ostream& out) {
  const Step& step = planned.step;
  tk::Session& session = tk::session();
  out << step.given;
  if (!step.byName) out << ": \"" << step.name << "\"";
  out << "\n";
  Report report(out);

  queue(planned.answers);
  std::wstring finishedText;
  session.scriptDialog(kExportFinishedDialog, exportFinishedScript(&finishedText));
  const std::optional<std::string> savePath =
      step.answers.save && !step.answers.save->cancel
          ? std::optional<std::string>(hostPath(step.answers.save->path))
          : std::nullopt;
  const Before before = takeBefore(savePath);
  const LiveTransfers live(transfersLive(planned));

  const tk::CommandRun run = session.runCommand(step.name);
  session.dropAnswers();
  if (!run.ran) {
    report.fail("not available now (its access function answered " + std::to_string(run.access) +
                ")");
    return false;
  }
  reportRequests(planned, before, report);
  if (session.dialogShowings(kExportFinishedDialog) > before.finishedShowings)
    report.line("finished dialog: \"" + tk::encodeUtf8(finishedText) + "\"");
  reportFiles(savePath, before, report);
  const LiveReport transfer = live.since();
  for (const std::string& line : transfer.lines) report.line(line);
  if (transfer.failed) report.fail("the live transfer did not arrive");
  return !report.failed();
}

}  // namespace

std::string nextVersionStamp(const std::string& stamp) {
  if (!stamp.empty() && stamp.size() < 18 &&
      stamp.find_first_not_of("0123456789") == std::string::npos)
    return std::to_string(std::stoll(stamp) + 1);
  return stamp + "+1";
}

bool takeStep(const PlannedStep& planned, std::ostream& out) {
  if (planned.step.kind == Step::Kind::Command) return runCommand(planned, out);
  tk::Model& model = *planned.touched;
  const std::string before = model.versionStamp;
  model.versionStamp = nextVersionStamp(before);
  out << planned.step.given << ": version stamp \"" << before << "\" -> \"" << model.versionStamp
      << "\"\n";
  return true;
}

}  // namespace host
