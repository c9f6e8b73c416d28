// The host simulator's command line: the steps in order with their answers, the settings
// dialog's values as dialog steps, answers resolved against the open model, and the refusals.
#include "platform/host/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/command_runner.h"
#include "platform/host/input_error.h"
#include "platform/host/model_file.h"
#include "platform/host/user_answers.h"
#include "tests/support/host_session.h"

namespace {

// Puts a program name in front, because parseCommandLine takes argv as main does and reads its
// options from index 1 on. The list is taken by value, so the insertion leaves the caller's copy
// alone.
host::HostCommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vistrel_host");
  return host::parseCommandLine(static_cast<int>(args.size()), args.data());
}

// Turns the InputError of a bad command line into its text. A line that parses yields
// "(accepted)", so a missing refusal shows up as a plain text mismatch; an exception of another
// type passes through and fails the test.
std::string refusal(std::vector<const char*> args) {
  try {
    parse(std::move(args));
  } catch (const host::InputError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(CommandLine, StepsComeInOrderWithTheAnswersThatFollowThem) {
  // Six options here open a step: --export, --render, --settings, --touch, --update and --command.
  // The others attach to the step before them, except the model file and --module, which belong to
  // the whole line.
  const host::HostCommandLine line = parse(
      {"model.json",     "--export", "out/a.vrz", "--frames",   "arm.fra",
       "--rep",          "NO_SPARE", "--render",  "--settings", "quality=0.5,nurbs=off,press=OK",
       "--touch",        "LINK",     "--update",  "--select",   "11/21",
       "--select",       "12",       "--module",  "m.so",       "--command",
       "Vistrel Export", "--save",   "cancel"});
  EXPECT_FALSE(line.help);
  EXPECT_EQ("model.json", line.modelFile);
  EXPECT_EQ("m.so", line.module);
  // An ASSERT, since the lines below index the steps and would read past the end of a shorter
  // list.
  ASSERT_EQ(6u, line.steps.size());

  const host::Step& exported = line.steps[0];
  EXPECT_EQ(host::Step::Kind::Command, exported.kind);
  EXPECT_EQ("Vistrel Export", exported.name);
  // The text in given holds the option and its own argument, without the answers that follow;
  // messages and the run's output use it to name the step.
  EXPECT_EQ("--export out/a.vrz", exported.given);
  // The argument of --export is itself the save answer, which is why a further --save for the same
  // step is refused as given twice.
  ASSERT_TRUE(exported.answers.save);
  EXPECT_FALSE(exported.answers.save->cancel);
  EXPECT_EQ("out/a.vrz", exported.answers.save->path);
  ASSERT_TRUE(exported.answers.frames);
  EXPECT_EQ("arm.fra", exported.answers.frames->path);
  EXPECT_EQ("NO_SPARE", exported.answers.representation);

  EXPECT_EQ("Vistrel Render", line.steps[1].name);
  // Answers stay with their own step: neither the file of --export before it nor the settings
  // after it reach the render step.
  EXPECT_FALSE(line.steps[1].answers.save);
  EXPECT_FALSE(line.steps[1].answers.settings);
  EXPECT_EQ("Vistrel Settings", line.steps[2].name);
  EXPECT_EQ("--settings quality=0.5,nurbs=off,press=OK", line.steps[2].given);
  ASSERT_TRUE(line.steps[2].answers.settings);
  EXPECT_EQ(3u, line.steps[2].answers.settings->size());
  EXPECT_EQ(host::Step::Kind::Touch, line.steps[3].kind);
  EXPECT_EQ("LINK", line.steps[3].name);
  EXPECT_EQ("Vistrel Update", line.steps[4].name);
  // A repeated --select adds to the list in the order given, where a repeated --save is refused.
  EXPECT_EQ((std::vector<std::string>{"11/21", "12"}), line.steps[4].answers.components);
  EXPECT_EQ("Vistrel Export", line.steps[5].name);
  EXPECT_EQ("--command \"Vistrel Export\"", line.steps[5].given);
  // Steps 0 and 5 both carry the name "Vistrel Export"; byName tells the one spelled out with
  // --command from the shorthand option.
  EXPECT_TRUE(line.steps[5].byName);
  EXPECT_FALSE(line.steps[0].byName);
  ASSERT_TRUE(line.steps[5].answers.save);
  // The word "cancel" in place of a file becomes the cancel flag, not a path.
  EXPECT_TRUE(line.steps[5].answers.save->cancel);

  // The value of --settings is optional: a following word that starts with dashes is read as the
  // next option, so --help is still seen and the step stays in the list.
  const host::HostCommandLine bare = parse({"--settings", "--help"});
  EXPECT_TRUE(bare.help);
  EXPECT_FALSE(bare.modelFile);
  ASSERT_EQ(1u, bare.steps.size());
  EXPECT_FALSE(bare.steps[0].answers.settings);  // opened without values
}

// The whole message is compared, so each case pins the wording as well as the refusal. The pair
// --export --render shows that an option is not swallowed as a missing argument.
TEST(CommandLine, BadCommandLinesAreRefusedWithOneMessage) {
  struct Case {
    std::vector<const char*> args;
    std::string message;
  } cases[] = {
      {{"--exprt", "a.vrz"},
       "vistrel_host: unknown option --exprt (vistrel_host --help lists them)"},
      {{"-x"}, "vistrel_host: unknown option -x (vistrel_host --help lists them)"},
      {{"--export"}, "vistrel_host: --export needs an argument (vistrel_host --help)"},
      {{"--export", "--render"}, "vistrel_host: --export needs an argument (vistrel_host --help)"},
      {{"a.json", "b.json"},
       "vistrel_host: a second model file \"b.json\" (one model file at most)"},
      {{"--render", "a.json"},
       "vistrel_host: unexpected \"a.json\" after --render (the model file comes before the "
       "commands)"},
      {{"--frames", "a.fra", "--render"},
       "vistrel_host: --frames a.fra answers the command before it, and no command comes before "
       "it"},
      {{"--render", "--touch", "A", "--save", "x"},
       "vistrel_host: --save x answers the command before it, and --touch A is no command"},
      {{"--export", "a.vrz", "--save", "b.vrz"},
       "vistrel_host: --save given twice for --export a.vrz"},
      {{"--update", "--select", "11", "--select", "cancel"},
       "vistrel_host: --select cancel and --select PATH both given for --update"},
      {{"--module", "a.so", "--module", "b.so"}, "vistrel_host: --module given twice"},
      {{"--settings", "quality=high"},
       "vistrel_host: --settings: quality must be a number, not \"high\""},
      {{"--settings", "nurbs=yes"},
       "vistrel_host: --settings: nurbs must be on or off, not \"yes\""},
      {{"--settings", "press=Apply"},
       "vistrel_host: --settings: press must be OK, Cancel, Update or Render, not \"Apply\""},
      {{"--settings", "colour=red"},
       "vistrel_host: --settings: \"colour=red\" is no KEY=VALUE of quality, slider, materials, "
       "nurbs, prompt, axis, selection, press"},
      {{"--settings", "slider=1.5"},
       "vistrel_host: --settings: slider must be an integer, not \"1.5\""},
  };
  // The argument count is just a hint in the failure output. Several cases share a count, so the
  // message is what identifies the case.
  for (const Case& c : cases) EXPECT_EQ(c.message, refusal(c.args)) << c.args.size();
}

TEST(CommandLine, SettingsValuesBecomeTheDialogStepsInOrder) {
  // Eight KEY=VALUE entries go in and eight dialog steps come out in the written order, with the
  // button press last.
  const tk::DialogScript script = host::settingsScript(
      "quality=0.57,slider=2900,materials=off,nurbs=on,prompt=on,axis=-z,selection=manual,"
      "press=Render");
  ASSERT_EQ(8u, script.size());
  using Kind = tk::DialogStep::Kind;
  EXPECT_EQ(Kind::SetNumber, script[0].kind);
  EXPECT_EQ("stepbox", script[0].component);
  // Compared exactly, not within a tolerance: the parsed text must give the same double as the
  // literal 0.57.
  EXPECT_EQ(0.57, script[0].number);
  EXPECT_EQ(Kind::MoveSlider, script[1].kind);
  EXPECT_EQ("Vistrel_Tess_Level_Slider", script[1].component);
  EXPECT_EQ(2900, script[1].position);
  EXPECT_EQ(Kind::Check, script[2].kind);
  EXPECT_EQ("Vistrel_Separate_Materials_Check", script[2].component);
  EXPECT_FALSE(script[2].checked);
  EXPECT_EQ("Vistrel_NURBS_Check", script[3].component);
  EXPECT_TRUE(script[3].checked);
  EXPECT_EQ("Vistrel_Mechanism_Prompt_Check", script[4].component);
  EXPECT_EQ(Kind::Pick, script[5].kind);
  EXPECT_EQ("Vistrel_Axis_Radiogroup", script[5].component);
  // Radio buttons are picked by component name, so the value -z has to be translated: it becomes
  // "nzaxis".
  EXPECT_EQ(std::vector<std::string>{"nzaxis"}, script[5].names);
  EXPECT_EQ("Vistrel_Update_Radiogroup", script[6].component);
  EXPECT_EQ(std::vector<std::string>{"manual"}, script[6].names);
  EXPECT_EQ(Kind::Press, script[7].kind);
  EXPECT_EQ("Vistrel_Export", script[7].component);  // the settings dialog's Render button

  // An accepted frames answer takes two steps, the path typed in and then the export button. A
  // cancelled one starts with the cancel button, and its path is not needed.
  const tk::DialogScript frames = host::framesScript({false, "arm.fra"});
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(L"arm.fra", frames[0].text);
  EXPECT_EQ("Vistrel_Animation_Export", frames[1].component);
  EXPECT_EQ("Vistrel_Animation_Cancel", host::framesScript({true, ""})[0].component);
}

// ---- Answers resolved against the open model ----------------------------------------------------

class Answers : public HostSessionTest {
 protected:
  // The base class prepares the session first; the model is then loaded into it, and only after
  // that does currentModel give the assembly the paths start from.
  void SetUp() override {
    HostSessionTest::SetUp();
    host::loadModelFile(host::readModelFile(std::string(VISTREL_SOURCE_DIR) +
                                            "/tests/host/data/small_assembly.json"));
    top = tk::session().currentModel();
  }
  // Same scheme as refusal above, for a path resolved from the top assembly.
  std::string pathRefusal(const std::string& path) {
    try {
      host::componentPath(top, path);
    } catch (const host::InputError& error) {
      return error.what();
    }
    return "(accepted)";
  }
  ProMdl top = nullptr;
};

TEST_F(Answers, ComponentsArePickedByIdsOrNames) {
  // Each part between slashes is looked up in the assembly the part before it reached, by id or by
  // name, and the two may be mixed. WRIST_ASSY is component 11 of the top and GRIPPER is 21 inside
  // it, so three spellings give {11, 21}.
  EXPECT_EQ((std::vector<int>{11, 21}), host::componentPath(top, "11/21"));
  EXPECT_EQ((std::vector<int>{11, 21}), host::componentPath(top, "WRIST_ASSY/GRIPPER"));
  EXPECT_EQ((std::vector<int>{11, 21}), host::componentPath(top, "WRIST_ASSY/21"));
  EXPECT_EQ(std::vector<int>{12}, host::componentPath(top, "BASE"));
  EXPECT_EQ(std::vector<int>{14}, host::componentPath(top, "14"));

  // A name placed twice is refused rather than resolved to the first match; an id stays
  // unambiguous.
  EXPECT_EQ(
      "vistrel_host: --select LINK: \"LINK\" is placed more than once in \"ARM_ASSY\" (give "
      "the component's id)",
      pathRefusal("LINK"));
  // The message names the assembly where the lookup failed: 11 was found, so it speaks of
  // WRIST_ASSY and not of the top.
  EXPECT_EQ("vistrel_host: --select 11/22: \"22\" names no component of \"WRIST_ASSY\"",
            pathRefusal("11/22"));
  EXPECT_EQ("vistrel_host: --select 12/1: \"1\" names no component of \"BASE\"",
            pathRefusal("12/1"));
  EXPECT_EQ("vistrel_host: --select 1: \"1\" names no component of \"ARM_ASSY\"", pathRefusal("1"));
  // A trailing slash is not dropped; it leaves an empty last part, which is looked up and refused
  // like a wrong name.
  EXPECT_EQ("vistrel_host: --select 11/: \"\" names no component of \"WRIST_ASSY\"",
            pathRefusal("11/"));
}

TEST_F(Answers, EachAnswerBecomesWhatTheScriptedUserGives) {
  host::CommandAnswers given;
  given.save = host::FileChoice{false, "a.vrz"};
  given.representation = "NO_SPARE";
  given.components = {"11/21", "BASE"};
  host::SessionAnswers resolved = host::resolveAnswers(given, top);
  ASSERT_TRUE(resolved.fileBox);
  EXPECT_EQ(PROTK_OK, resolved.fileBox->status);
  EXPECT_EQ(L"a.vrz", resolved.fileBox->path);
  ASSERT_TRUE(resolved.simprep);
  EXPECT_EQ(5, resolved.simprep->simprepId);
  ASSERT_TRUE(resolved.select);
  EXPECT_EQ((std::vector<std::vector<int>>{{11, 21}, {12}}), resolved.select->paths);
  // An answer that was not given stays empty, which differs from a cancelled one: that is present
  // and carries a status.
  EXPECT_FALSE(resolved.animation);

  given = {};
  given.save = host::FileChoice{true, ""};
  given.representation = "5";
  given.components = {"cancel"};
  resolved = host::resolveAnswers(given, top);
  // Cancelling still yields a file box answer, with the cancelled status and no path.
  EXPECT_EQ(PROTK_CANCELLED, resolved.fileBox->status);
  EXPECT_FALSE(resolved.fileBox->path);
  // The text "5" finds by id the same representation that NO_SPARE found by name.
  EXPECT_EQ(5, resolved.simprep->simprepId);
  EXPECT_EQ(PROTK_CANCELLED, resolved.select->status);

  // Only the representation changes from here on; the cancelled save and selection stay in given.
  given.representation = "cancel";
  EXPECT_EQ(PROTK_CANCELLED, host::resolveAnswers(given, top).simprep->status);
  given.representation = "MASTER";
  EXPECT_THROW(host::resolveAnswers(given, top), host::InputError);
  given.representation = "6";
  EXPECT_THROW(host::resolveAnswers(given, top), host::InputError);
}

// A short run of digits is counted up, with a carry where needed (99 to 100). Other text, the
// empty stamp and the 18-digit number get "+1" appended, so the stamp changes in those cases too.
TEST(VersionStamps, ATouchGivesANewStamp) {
  EXPECT_EQ("2", host::nextVersionStamp("1"));
  EXPECT_EQ("100", host::nextVersionStamp("99"));
  EXPECT_EQ("A+1", host::nextVersionStamp("A"));
  EXPECT_EQ("+1", host::nextVersionStamp(""));
  EXPECT_EQ("123456789012345678+1", host::nextVersionStamp("123456789012345678"));
}

}  // namespace
