// Commands registered with the host and run by their names, and the answers that a host drops
// between two commands.
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"

namespace {

// Registers small callbacks as host commands and checks what the session stores, which
// registrations it refuses and how a command is run by name. The callbacks are given no test data,
// so they leave their traces in the globals ran and ranWith, and answerAccess takes its reply from
// accessAnswer. SetUp puts these globals back before each test. A run asks the access function
// first and calls the action only when the reply is PROTK_ACCESS_AVAILABLE. The last test queues
// answers of four kinds and checks that dropAnswers removes them.
std::vector<std::string> ran;
int accessAnswer = PROTK_ACCESS_AVAILABLE;
CommandId ranWith = nullptr;

// The text depends on hostData, so a run that passed a pointer would show up as "first with data"
// in ran.
int recordFirst(CommandId command, void* hostData) {
  ran.push_back(hostData ? "first with data" : "first");
  ranWith = command;
  return 0;
}
int recordSecond(CommandId, void*) {
  ran.push_back("second");
  // A value other than 0, so that the test can follow it into run.result.
  return 7;
}
// A request with a mode other than 0 gets -100, which would show up in run.access and keep the
// action from running.
int answerAccess(int mode) { return mode == 0 ? accessAnswer : -100; }

class CommandsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ran.clear();
    accessAnswer = PROTK_ACCESS_AVAILABLE;
    ranWith = nullptr;
  }
};

TEST_F(CommandsTest, RegisteredCommandsKeepWhatThePlugInGave) {
  CommandId first = nullptr, second = nullptr;
  // The last two numbers are the flags for non-active and accessory windows. They are 1, 0 here
  // and 0, 1 below, so the two commands differ in both.
  ASSERT_EQ(PROTK_OK, ProCmdActionAdd("First", recordFirst, 2, answerAccess, 1, 0, &first));
  ASSERT_EQ(PROTK_OK, ProCmdActionAdd("Second", recordSecond, 5, answerAccess, 0, 1, &second));
  EXPECT_NE(first, second);
  EXPECT_EQ(PROTK_OK, ProCmdIconSet(first, "first.gif"));
  EXPECT_EQ(PROTK_OK,
            ProCmdDesignate(first, "firstLabel", "firstHelp", "First command", L"msg.txt"));

  EXPECT_EQ((std::vector<std::string>{"First", "Second"}), tk::session().commandNames());
  const tk::Command* held = tk::session().command("First");
  ASSERT_NE(nullptr, held);
  // The id handed out is the address of the command that the session holds.
  EXPECT_EQ(first, held);
  EXPECT_EQ(recordFirst, held->action);
  EXPECT_EQ(answerAccess, held->access);
  EXPECT_EQ(2, held->priority);
  EXPECT_EQ(1, held->nonActiveWindows);
  EXPECT_EQ(0, held->accessoryWindows);
  EXPECT_EQ("first.gif", held->icon);
  EXPECT_TRUE(held->designated);
  EXPECT_EQ("firstLabel", held->labelKey);
  EXPECT_EQ("firstHelp", held->helpKey);
  EXPECT_EQ("First command", held->description);
  EXPECT_EQ(L"msg.txt", held->messageFile);
  const tk::Command* other = tk::session().command("Second");
  ASSERT_NE(nullptr, other);
  EXPECT_EQ("", other->icon);
  EXPECT_FALSE(other->designated);
  EXPECT_EQ(nullptr, tk::session().command("Third"));
}

TEST_F(CommandsTest, RegistrationRefusesWhatCannotBeRun) {
  CommandId held = nullptr;
  ASSERT_EQ(PROTK_OK, ProCmdActionAdd("Taken", recordFirst, 2, answerAccess, 1, 0, &held));
  // Each row breaks one condition and keeps the rest valid. The first uses recordSecond, so an
  // overwritten "Taken" would be seen in its action afterwards.
  struct Case {
    const char* what;
    const char* name;
    ProCmdAction action;
    ProCmdAccess access;
    bool withId;
    ProError status;
  } cases[] = {
      {"a name taken", "Taken", recordSecond, answerAccess, true, PROTK_FAILED},
      {"no name", nullptr, recordFirst, answerAccess, true, PROTK_BAD_INPUTS},
      {"an empty name", "", recordFirst, answerAccess, true, PROTK_BAD_INPUTS},
      {"no action", "A", nullptr, answerAccess, true, PROTK_BAD_INPUTS},
      {"no access function", "A", recordFirst, nullptr, true, PROTK_BAD_INPUTS},
      {"nowhere to write the id", "A", recordFirst, answerAccess, false, PROTK_BAD_INPUTS},
  };
  for (const Case& c : cases) {
    CommandId id = nullptr;
    EXPECT_EQ(c.status,
              ProCmdActionAdd(c.name, c.action, 2, c.access, 1, 0, c.withId ? &id : nullptr))
        << c.what;
    EXPECT_EQ(nullptr, id) << c.what;
  }
  EXPECT_EQ((std::vector<std::string>{"Taken"}), tk::session().commandNames());
  EXPECT_EQ(recordFirst, tk::session().command("Taken")->action);

  // A handle that is no command is misuse.
  int notACommand = 0;
  auto* stray = reinterpret_cast<CommandId>(&notACommand);
  EXPECT_EQ(PROTK_BAD_INPUTS, ProCmdIconSet(stray, "x.gif"));
  EXPECT_EQ(PROTK_BAD_INPUTS, ProCmdDesignate(nullptr, "l", "h", "d", L"msg.txt"));
  // The stray handle and the null handle make one fault each. The six refused registrations add
  // none: they are ordinary errors, not misuse.
  EXPECT_EQ(2u, tk::session().takeFaults().size());
}

TEST_F(CommandsTest, RunningByNameAsksTheAccessFunctionFirst) {
  CommandId first = nullptr, second = nullptr;
  ProCmdActionAdd("First", recordFirst, 2, answerAccess, 1, 0, &first);
  ProCmdActionAdd("Second", recordSecond, 2, answerAccess, 1, 0, &second);

  tk::CommandRun run = tk::session().runCommand("Second");
  EXPECT_TRUE(run.found);
  EXPECT_EQ(PROTK_ACCESS_AVAILABLE, run.access);
  EXPECT_TRUE(run.ran);
  EXPECT_EQ(7, run.result);
  run = tk::session().runCommand("First");
  EXPECT_TRUE(run.ran);
  EXPECT_EQ(first, ranWith);  // its own id, and no host data
  EXPECT_EQ((std::vector<std::string>{"second", "first"}), ran);

  // Any reply other than PROTK_ACCESS_AVAILABLE keeps the action from running, and the reply
  // itself is passed on in run.access.
  for (int refusal : {0, 1, 2, 4, -1}) {
    accessAnswer = refusal;
    run = tk::session().runCommand("First");
    EXPECT_TRUE(run.found);
    EXPECT_EQ(refusal, run.access);
    EXPECT_FALSE(run.ran) << refusal;
  }
  // Still the two entries from before the loop, so none of the refused runs reached recordFirst.
  EXPECT_EQ(2u, ran.size());

  run = tk::session().runCommand("Unknown");
  EXPECT_FALSE(run.found);
  EXPECT_FALSE(run.ran);

  tk::session().reset();
  EXPECT_TRUE(tk::session().commandNames().empty());
  EXPECT_FALSE(tk::session().runCommand("First").found);
}

TEST_F(CommandsTest, UnusedAnswersAreDropped) {
  // One answer of each kind is queued, so that a queue which dropAnswers left filled would be
  // noticed below.
  tk::session().answerFileBox(tk::FileBoxAnswer::choose(L"a.vrz"));
  tk::session().answerSelect({PROTK_OK, {{}}});
  tk::session().answerSimprepSelect({PROTK_OK, 5});
  tk::session().scriptDialog("D", {tk::DialogStep::press("OK")});
  tk::session().dropAnswers();

  ProPath result = L"untouched";
  EXPECT_EQ(PROTK_CANCELLED, ProFileSave(L"t", L"*.vrz", nullptr, nullptr, L"", L"", result));
  EXPECT_FALSE(tk::session().takeSelectAnswer().has_value());
  EXPECT_FALSE(tk::session().takeSimprepAnswer().has_value());
  ASSERT_EQ(PROTK_OK, ProUIDialogCreate("D", nullptr));
  // With its script gone, the dialog closes without an action ending it.
  EXPECT_EQ(PROTK_DIALOG_CLOSED, ProUIDialogActivate("D", nullptr));
  ProUIDialogDestroy("D");
}

}  // namespace
