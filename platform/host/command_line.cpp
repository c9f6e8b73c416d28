/*
 * Turns the program's arguments into a HostCommandLine in one pass from left to right. Each
 * command or touch option appends a step, and an answer option is attached to the last step, so
 * the order of the arguments carries meaning. Nothing is run here: the first argument that does
 * not fit throws an InputError and no partial result is returned. The help text describes the same
 * grammar and has to change along with the parser.
 */
#include "platform/host/command_line.h"

#include <cstring>

#include "platform/host/input_error.h"
#include "platform/host/user_answers.h"

namespace host {

namespace {

// Throws, so the code after a call to it can rely on the condition that was checked.
[[noreturn]] void refuse(const std::string& what) { throw InputError("vistrel_host: " + what); }

// Only the exact lower-case word cancels; "./cancel" names a file called cancel.
FileChoice choiceOf(const std::string& text) {
  return text == "cancel" ? FileChoice{true, ""} : FileChoice{false, text};
}

// The commands that have an option of their own.
struct Shortcut {
  const char* option;
  const char* command;
};
// commandShortcut() compares the spelling of --export and --settings again, because these two take
// values. A row added here alone gives an option without an argument.
constexpr Shortcut kShortcuts[] = {{"--export", "Vistrel Export"},
                                   {"--render", "Vistrel Render"},
                                   {"--update", "Vistrel Update"},
                                   {"--settings", "Vistrel Settings"}};

class Parser {
 public:
  Parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  // Good for one call only, as it moves the result out. The known options are tested before the
  // leading dash, and the dash before the model file, so a mistyped option is not taken for a
  // file.
  HostCommandLine parse() {
    while (at_ < argc_) {
      const std::string option = argv_[at_++];
      if (option == "--help" || option == "-h") {
        // Parsing goes on after this, so a bad argument later on the line is still refused.
        line_.help = true;
      } else if (option == "--module") {
        if (line_.module) refuse("--module given twice");
        line_.module = argument(option);
      } else if (option == "--command") {
        const std::string name = argument(option);
        addCommand(name, option + " \"" + name + "\"");
        // Set afterwards because addCommand() enters every step with byName false.
        line_.steps.back().byName = true;
      } else if (const Shortcut* shortcut = shortcutOf(option)) {
        commandShortcut(*shortcut);
      } else if (option == "--touch") {
        const std::string model = argument(option);
        // A touch is a step as well, so an answer written after it no longer reaches the command
        // before it and is refused.
        line_.steps.push_back({Step::Kind::Touch, model, option + " " + model, false, {}});
      } else if (option == "--save" || option == "--frames" || option == "--rep" ||
                 option == "--select") {
        answer(option, argument(option));
      } else if (option.rfind("-", 0) == 0) {
        refuse("unknown option " + option + " (vistrel_host --help lists them)");
      } else if (!line_.steps.empty()) {
        // A model file is accepted only while there are no steps; --module may come before it,
        // since it adds none.
        refuse("unexpected " + quoted(option) + " after " + line_.steps.back().given +
               " (the model file comes before the commands)");
      } else if (line_.modelFile) {
        refuse("a second model file " + quoted(option) + " (one model file at most)");
      } else {
        line_.modelFile = option;
      }
    }
    // line_ is a member, so without the move the return would copy it.
    return std::move(line_);
  }

 private:
  // The result points into the constant table and stays valid for the whole run; null means the
  // option is not a shortcut.
  static const Shortcut* shortcutOf(const std::string& option) {
    for (const Shortcut& shortcut : kShortcuts)
      if (option == shortcut.option) return &shortcut;
    return nullptr;
  }

  // Refuses a following word that starts with two dashes, so "--export --render" reports a missing
  // file and does not save to one named --render. A single dash is let through. The end of the
  // arguments is tested first, before argv_ is read.
  std::string argument(const std::string& option) {
    if (at_ == argc_ || std::strncmp(argv_[at_], "--", 2) == 0)
      refuse(option + " needs an argument (vistrel_host --help)");
    return argv_[at_++];
  }

  void addCommand(const std::string& name, const std::string& given) {
    line_.steps.push_back({Step::Kind::Command, name, given, false, {}});
  }

  void commandShortcut(const Shortcut& shortcut) {
    const std::string option = shortcut.option;
    if (option == "--export") {
      const std::string file = argument(option);
      addCommand(shortcut.command, option + " " + file);
      // Fills the same field as --save, so "--export a.vrz --save b.vrz" is refused as a second
      // answer.
      line_.steps.back().answers.save = choiceOf(file);
    } else if (option == "--settings" && at_ < argc_ && argv_[at_][0] != '-') {
      // The values are optional: the next word is taken unless it starts with a dash. "--settings
      // --render" is thus two steps, while any other word after --settings is read as its values.
      const std::string values = argv_[at_++];
      addCommand(shortcut.command, option + " " + values);
      line_.steps.back().answers.settings = settingsScript(values);
    } else {
      addCommand(shortcut.command, option);
    }
  }

  void answer(const std::string& option, const std::string& value) {
    // The empty test comes first, since back() on an empty vector is undefined. Only a command can
    // be answered, so "--touch LINK --rep A" is refused and the message quotes the touch.
    if (line_.steps.empty() || line_.steps.back().kind != Step::Kind::Command)
      refuse(option + " " + value + " answers the command before it, and " +
             (line_.steps.empty() ? "no command comes before it"
                                  : line_.steps.back().given + " is no command"));
    Step& step = line_.steps.back();
    CommandAnswers& answers = step.answers;
    // For answers that hold a single value: a second one is refused instead of silently replacing
    // the first. The check is per step, so two commands may each have their own --save.
    auto once = [&](bool given) {
      if (given) refuse(option + " given twice for " + step.given);
    };
    if (option == "--save") {
      once(answers.save.has_value());
      answers.save = choiceOf(value);
    } else if (option == "--frames") {
      once(answers.frames.has_value());
      answers.frames = choiceOf(value);
    } else if (option == "--rep") {
      once(answers.representation.has_value());
      // Kept as plain text, with "cancel" included, unlike the file answers that choiceOf()
      // splits.
      answers.representation = value;
    } else {
      // This answer may be repeated, but a cancel has to stand alone. Refused are a path after
      // cancel, cancel after a path, and cancel twice; "--select 11/21 --select 12" keeps both in
      // order.
      const bool cancelled = !answers.components.empty() && answers.components[0] == "cancel";
      if (cancelled || (value == "cancel" && !answers.components.empty()))
        refuse("--select cancel and --select PATH both given for " + step.given);
      answers.components.push_back(value);
    }
  }

  const int argc_;
  const char* const* argv_;
  // Index of the next argument not yet consumed. It starts at 1 because argv[0] is the program's
  // name.
  int at_ = 1;
  HostCommandLine line_;
};

}  // namespace

HostCommandLine parseCommandLine(int argc, const char* const* argv) {
  return Parser(argc, argv).parse();
}

std::string helpText() {
  // A raw string, so line breaks and indentation are printed exactly as they stand here, and a
  // closing parenthesis directly followed by a double quote would end it.
  return R"(vistrel_host: the host simulator. It loads a model file into the simulated host, loads the
plug-in module, starts it, runs the commands named on the command line in order with the answers
given there, stops the plug-in and unloads it.

usage: vistrel_host [MODEL] [--module PATH] [STEP [ANSWER...]]...

  MODEL                  a model file (JSON, docs/model-file.md); none: the built-in demo
                         assembly (examples/models/demo_assembly.json)
  --module PATH          the plug-in module to load; default: vistrel.so next to vistrel_host
  --help, -h             this text

Steps, taken in the order given:
  --export FILE|cancel   "Vistrel Export", saving to FILE (or cancelling its file box)
  --render               "Vistrel Render"
  --update               "Vistrel Update"
  --settings [VALUES]    "Vistrel Settings"; VALUES are what the user does in the settings dialog,
                         in order, separated by commas:
                           quality=Q      the quality spin box (0 to 1)
                           slider=N       the quality slider (0 to 10000)
                           materials=on|off, nurbs=on|off, prompt=on|off   the check buttons
                           axis=x|y|z|-x|-y|-z            the up axis
                           selection=automatic|manual     how Update picks its components
                           press=OK|Cancel|Update|Render  a button (Update and Render also run
                                                          those commands, from the dialog)
  --command NAME         any command the module registered, by its name
  --touch MODEL          gives the model named MODEL a new version stamp, so that the next
                         Update sees it changed

Answers, for the command just before them (a command that asks for something no answer is given
for is answered with a cancel, and a dialog is closed):
  --save FILE|cancel     the file box (--export FILE gives it)
  --frames FILE|cancel   the animation dialog: FILE typed in and Export pressed (or Cancel)
  --rep NAME|ID|cancel   the simplified representation to pick, of the open model
  --select PATH|cancel   a component to pick for a manual Update: its path from the open model
                         down, ids or model names separated by '/' (11/21, WRIST_ASSY/GRIPPER);
                         repeat it to pick several

Exit status:
  0  every command did its job
  1  a command did not: its access function did not make it available, it asked for something
     that no answer was given for, an answer given for it was not asked for, a file given to
     its file box was not written (missing, empty or unchanged), or a Render or Update (also
     from the settings dialog) stored no whole transfer at the renderer stand-in, in the folder
     that VISTREL_RENDERER_OUTPUT names; the steps after it are not taken
  2  bad input: the command line, the model file, an answer that the open model cannot take, a
     file to save in a folder that does not exist, or a command that the module did not
     register; nothing is run or written
  3  the module could not be loaded, lacks an entry point, or refused to start

Examples:
  vistrel_host --export out/demo.vrz
  vistrel_host model.json --export out/a.vrz --render
  vistrel_host model.json --settings quality=0.5,nurbs=off,press=OK --touch LINK --update
  vistrel_host arm.json --export out/arm.vrz --rep NO_SPARE --frames arm.fra
  vistrel_host arm.json --settings selection=manual,press=Update --select 11/21 --select 12
  vistrel_host --module build/plugin/other.so --command "Vistrel Settings"
)";
}

}  // namespace host
