// The host simulator run as a program: bad input refused with one message before anything runs
// or is written, and a plug-in module of the tests' own loaded, started, its commands run by name
// with the answers of the command line and judged by what they did, then stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/live/instance_folder.h"
#include "tests/live/live_test_support.h"
#include "tests/renderer/renderer_registry.h"
#include "tests/support/environment.h"
#include "tests/support/golden_file.h"
#include "tests/support/program_run.h"
#include "tests/support/registry_content.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

// Used both to start the host and in the expected module log, where the path shows up again, so
// the two must be the same string.
const std::string kProgram = builtFile(VISTREL_HOST_PROGRAM);
const std::string kTestModule = builtFile(VISTREL_HOST_TEST_MODULE);
const std::string kPluginModule = builtFile(VISTREL_PLUGIN_MODULE);
const std::string kToolkitLibrary = builtFile(VISTREL_TOOLKIT_LIBRARY);
// The command list as the host prints it for the plug-in, shared by the start line of a run and
// the refusal of an unregistered command.
const std::string kRegistered =
    "registered \"Vistrel Settings\", \"Vistrel Render\", \"Vistrel Export\", \"Vistrel Update\"";

// Every file below the directory, with its contents.
std::map<std::string, std::string> filesIn(const fs::path& directory) {
  // Keys are paths relative to the directory, so two listings can be compared directly. Folders
  // get the entry "(folder)", so even an empty folder that a run leaves behind makes the listings
  // differ.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    files[fs::relative(entry.path(), directory).string()] =
        entry.is_regular_file() ? fileText(entry.path().string()) : "(folder)";
  return files;
}

// Two separate directories: the host runs in work_, while its output and the module's log go to
// captured_. A listing of work_ therefore shows what the host itself wrote and nothing the fixture
// put there.
class HostProgram : public ::testing::Test {
 protected:
  // The variable lives in the environment of the test process and would be passed on to the
  // programs of later tests, pointing at a log in a directory that is gone by then. Unsetting it
  // does no harm in tests that did not set it.
  void TearDown() override { unsetEnvironment("VISTREL_TEST_MODULE_LOG"); }

  // vistrel_host with args, in the working directory, its output caught beside it.
  ProgramRun host(const std::vector<std::string>& args) {
    // The output files are rewritten through the same two names on each run, so a test that calls
    // host several times has to keep the returned ProgramRun for what it still wants to check.
    return runProgram(kProgram, args, work_.path().string(), captured_.file("out"),
                      captured_.file("err"));
  }

  void write(const std::string& name, const std::string& content) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a host run can read it. Binary mode keeps line ends as given, which the line and
    // column numbers in the expected messages depend on.
    std::ofstream(work_.file(name), std::ios::binary) << content;
  }

  // The test module logs to a file beside the output.
  void logModule() { setEnvironment("VISTREL_TEST_MODULE_LOG", captured_.file("log")); }
  std::string moduleLog() { return fileText(captured_.file("log")); }

  TemporaryDirectory work_{"vistrel-host"};
  TemporaryDirectory captured_{"vistrel-host-output"};
};

// ---- Bad input ----------------------------------------------------------------------------------

// The start of a file of one part, P, with feature 1; a case adds the rest of the part.
const std::string kPart = R"({"models": [{"name": "P", "type": "part", "features": [{"id": 1}], )";
// Three vertices, so 0 to 2 are the valid indices. The cases use -1 and 3, the first values
// outside on either side.
const std::string kTriangle = R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]])";

// The cases go from the text inwards: syntax, with line and column; then the structure, with the
// path of the offending field; then references between parts of the model; and last the command
// line and its answers. In the last group no model file is named where the step or answer is at
// fault, so those run against the built-in assembly: for 12/99, component 12 leads to ARM_ASSY,
// and 99 is not found there.
TEST_F(HostProgram, BadInputGetsOneMessageAndNothingRunsOrIsWritten) {
  // Columns count from 1: in {"models": [}) the stray brace is character 13. For the number out of
  // range, column 15 is the last character of 1e999. Control points follow from knots and degree:
  // 4 knots of degree 1 make 4 - 1 - 1 = 2 in each direction, hence 2 x 2 points for the surface
  // and 2 weights for the curve. Knots are counted from 0, so in 0, 1, 0, 1 it is knot 2 that goes
  // down.
  struct Case {
    const char* what;
    // The case of the vertex index past the end puts two other parts in front, so its message must
    // say models[2]; an index stuck at 0 would show.
    std::string model;  // model.json; empty: none written
    std::vector<std::string> args;
    // Without the line end, which the comparison below adds.
    std::string message;
  } cases[] = {
      {"not JSON",
       R"({"models": [})",
       {"model.json"},
       "model.json:1:13: syntax error while parsing value - unexpected '}'; expected '[', '{', or "
       "a literal"},
      {"an empty file",
       " ",
       {"model.json"},
       "model.json:1:2: syntax error while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal"},
      {"text after the document",
       "{\"models\": []}\nmore",
       {"model.json"},
       "model.json:2:1: syntax error while parsing value - invalid literal; last read: "
       "'\"models\": []}<U+000A>m'; expected end of input"},
      {"a number out of range",
       "{\n \"view\": [1e999]}",
       {"model.json"},
       "model.json:2:15: number overflow parsing '1e999'"},
      {"nesting too deep",
       std::string(100, '['),
       {"model.json"},
       "model.json:1:65: nested deeper than 64 levels"},
      {"no object at the top",
       "[]",
       {"model.json"},
       "model.json: the document: must be an object, not an array"},
      {"a field missing",
       R"({"models": [{"name": "P"}]})",
       {"model.json"},
       "model.json: models[0].type: missing"},
      {"an unknown field",
       R"({"models": [], "modles": []})",
       {"model.json"},
       "model.json: modles: unknown field (known here: open, view, defaultAppearance, models)"},
      {"an unknown field of no plain name",
       R"({"models": [{"a\nb": 1}]})",
       {"model.json"},
       "model.json: models[0][\"a\\u000ab\"]: unknown field (known here: name, type, "
       "versionStamp, lengthUnit, outline, appearance, features, surfaces, quilts, edges, layers, "
       "views, simpreps)"},
      {"a wrong type",
       kPart + R"("surfaces": [{"id": "1", "feature": 1}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].id: must be an integer, not a string"},
      {"a fraction for an id",
       kPart + R"("surfaces": [{"id": 1.5, "feature": 1}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].id: must be a whole number, not 1.5"},
      {"an id out of range",
       kPart + R"("surfaces": [{"id": 3000000000, "feature": 1}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].id: out of range: 3000000000"},
      {"a feature that does not resolve",
       kPart + R"("surfaces": [{"id": 1, "feature": 9}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].feature: 9 names no feature of the model (features)"},
      {"an edge that does not resolve",
       kPart + R"("surfaces": [{"id": 1, "feature": 1, "contours": [{"edges": [4]}]}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].contours[0].edges[0]: 4 names no edge of the model "
       "(edges)"},
      {"an id given twice",
       kPart + R"("surfaces": [{"id": 1, "feature": 1}, {"id": 1, "feature": 1}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[1].id: the id of surfaces[0] too"},
      {"a component of no model",
       R"({"models": [{"name": "A", "type": "assembly", "features": [{"id": 1, "component": "B"}]}]})",
       {"model.json"},
       "model.json: models[0].features[0].component: \"B\" names no model of the file"},
      {"a component in a part",
       R"({"models": [{"name": "A", "type": "part", "features": [{"id": 1, "component": "A"}]}]})",
       {"model.json"},
       "model.json: models[0].features[0].component: a part places no components"},
      {"an assembly placing itself",
       R"({"models": [{"name": "A", "type": "assembly", "features": [{"id": 1, "component": "B"}]},
                      {"name": "B", "type": "assembly", "features": [{"id": 2, "component": "A"}]}]})",
       {"model.json"},
       "model.json: models[1].features[0].component: \"A\" would place itself"},
      {"a model name given twice",
       R"({"models": [{"name": "A", "type": "part"}, {"name": "A", "type": "part"}]})",
       {"model.json"},
       "model.json: models[1].name: the name of models[0] too"},
      {"a representation path that does not resolve",
       R"({"models": [{"name": "A", "type": "assembly",
                       "simpreps": [{"id": 1, "name": "R", "items": [{"path": [3], "action": "exclude"}]}]}]})",
       {"model.json"},
       "model.json: models[0].simpreps[0].items[0].path: 3 names no component of \"A\" that places "
       "a model"},
      {"an open model that is not there",
       R"({"open": "X", "models": []})",
       {"model.json"},
       "model.json: open: \"X\" names no model of the file"},
      {"a negative degree",
       kPart + R"("surfaces": [{"id": 1, "feature": 1, "bspline": {"uDegree": -1, "vDegree": 1,
          "uKnots": [], "vKnots": [], "points": []}}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].bspline.uDegree: must be at least 1, not -1"},
      {"a negative vertex index",
       kPart + R"("surfaces": [{"id": 1, "feature": 1, "mesh": {)" + kTriangle +
           R"(, "triangles": [[0, -1, 2]]}}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].mesh.triangles[0][1]: -1 names no vertex (the mesh has "
       "3)"},
      {"a vertex index past the vertices",
       R"({"models": [{"name": "A", "type": "part"}, {"name": "B", "type": "part"}, )" +
           kPart.substr(kPart.find("{\"name\"")) +
           R"("surfaces": [{"id": 1, "feature": 1, "mesh": {)" + kTriangle +
           R"(, "triangles": [[0, 1, 2], [2, 1, 3]]}}]}]})",
       {"model.json"},
       "model.json: models[2].surfaces[0].mesh.triangles[1][2]: 3 names no vertex (the mesh has "
       "3)"},
      {"normals that do not fit the vertices",
       kPart + R"("surfaces": [{"id": 1, "feature": 1, "mesh": {)" + kTriangle +
           R"(, "normals": [[0, 0, 1]], "triangles": []}}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].mesh.normals: holds 1 entries for 3 vertices"},
      {"a point of two numbers",
       kPart +
           R"("surfaces": [{"id": 1, "feature": 1, "mesh": {"vertices": [[0, 0]], "triangles": []}}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].mesh.vertices[0]: must be an array of 3 numbers, not 2 "
       "elements"},
      {"control points that do not fit the knots",
       kPart + R"("surfaces": [{"id": 1, "feature": 1, "bspline": {"uDegree": 1, "vDegree": 1,
          "uKnots": [0, 0, 1, 1], "vKnots": [0, 0, 1, 1], "points": [[0, 0, 0]]}}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].bspline.points: holds 1 control points; the knots and "
       "degrees make 2 x 2"},
      {"knots that go down",
       kPart + R"("surfaces": [{"id": 1, "feature": 1, "bspline": {"uDegree": 1, "vDegree": 1,
          "uKnots": [0, 1, 0, 1], "vKnots": [0, 0, 1, 1], "points": [[0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]]}}]}]})",
       {"model.json"},
       "model.json: models[0].surfaces[0].bspline.uKnots: knot 2 is smaller than the one before "
       "it"},
      {"weights that do not fit the curve",
       kPart + R"("edges": [{"id": 1, "sides": [{"curve": {"degree": 1, "knots": [0, 0, 1, 1],
          "weights": [1], "points": [[0, 0], [1, 0]]}}, {}]}]}]})",
       {"model.json"},
       "model.json: models[0].edges[0].sides[0].curve.weights: holds 1 weights for 2 control "
       "points"},
      {"an edge of one side",
       kPart + R"("edges": [{"id": 1, "sides": [{}]}]}]})",
       {"model.json"},
       "model.json: models[0].edges[0].sides: must hold 2 elements, not 1"},
      {"a host number of no name",
       kPart + R"("layers": [{"id": 1, "displayStatus": "visible"}]}]})",
       {"model.json"},
       "model.json: models[0].layers[0].displayStatus: must be \"displayed\", \"isolated\", or an "
       "integer, not \"visible\""},
      {"no model file",
       "",
       {"missing.json"},
       "missing.json: cannot be read: No such file or directory"},
      {"a folder for a model file", "", {"."}, ".: cannot be read: Is a directory"},
      {"an unknown option",
       "",
       {"--exprt", "a.vrz"},
       "vistrel_host: unknown option --exprt (vistrel_host --help lists them)"},
      {"a representation the open model lacks",
       "",
       {"--export", "a.vrz", "--rep", "NONE"},
       "vistrel_host: --rep NONE: the open model has no simplified representation of that name or "
       "id"},
      {"a component path that does not resolve",
       "",
       {"--update", "--select", "12/99"},
       "vistrel_host: --select 12/99: \"99\" names no component of \"ARM_ASSY\""},
      {"a file to save in no folder",
       "",
       {"--export", "nowhere/a.vrz"},
       "vistrel_host: \"nowhere/a.vrz\": no folder \"nowhere\" to save in"},
      {"a touch of no model",
       "",
       {"--touch", "NONE", "--update"},
       "vistrel_host: --touch NONE: the model file has no model \"NONE\""},
      {"a command the module did not register",
       "",
       {"--module", kTestModule, "--command", "Host Test Save", "--export", "a.vrz"},
       "vistrel_host: --export a.vrz: the module registered no command \"Vistrel Export\" (it "
       "registered \"Host Test Save\", \"Host Test Ask\", \"Host Test Nothing\", \"Host Test "
       "Unavailable\")"},
      {"a command the plug-in did not register",
       "",
       {"--export", "a.vrz", "--command", "Vistrel Nothing"},
       "vistrel_host: --command \"Vistrel Nothing\": the module registered no command \"Vistrel "
       "Nothing\" (it " +
           kRegistered + ")"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, so a model.json of the case before cannot be picked
    // up, and the missing-file cases find none.
    fs::remove_all(work_.path());
    fs::create_directory(work_.path());
    if (!c.model.empty()) write("model.json", c.model);
    // Taken after the model file is written, so that file counts as part of the unchanged state.
    const auto before = filesIn(work_.path());
    const ProgramRun run = host(c.args);
    // Status 2 stands for refused input. A command that failed gives 1 and a module that did not
    // start gives 3, as the tests further down expect.
    EXPECT_EQ(2, run.status) << c.what;
    // The whole error output is compared, so a second message or a stray warning fails the case as
    // well.
    EXPECT_EQ(c.message + "\n", run.err) << c.what;
    // A run that gets going prints the line about its model first. Empty output therefore shows
    // that the refusal came before that point, even for a command name that can only be checked
    // once the module has registered its commands.
    EXPECT_EQ("", run.out) << c.what;
    EXPECT_EQ(before, filesIn(work_.path())) << c.what;
  }
}

TEST_F(HostProgram, AModelFileOverTheSizeLimitIsNotRead) {
  write("model.json", "{}");
  // One byte over the limit: 256 x 2^20 + 1 = 268435457. The file is now "{}" followed by zero
  // bytes, which is not valid JSON, so getting the size message and not a syntax error shows that
  // the size is checked before the text is parsed.
  fs::resize_file(work_.file("model.json"), (uintmax_t(256) << 20) + 1);  // sparse
  const ProgramRun run = host({"model.json"});
  EXPECT_EQ(2, run.status);
  EXPECT_EQ("model.json: larger than 256 MiB\n", run.err);
}

// ---- The module ---------------------------------------------------------------------------------

TEST_F(HostProgram, TheModuleStartsRunsCommandsByNameAndStops) {
  // Has to come before the host is started, since the module finds its log file through the
  // environment that the new process inherits.
  logModule();
  // The same command runs twice, first with a file and then with a cancel. Both end well, because
  // a cancel that was asked for on the command line is an answer and not a failure. The touch in
  // between shows that steps of both kinds keep their order.
  const ProgramRun run =
      host({"--module", kTestModule, "--command", "Host Test Save", "--save", "saved.txt",
            "--touch", "LINK", "--command", "Host Test Save", "--save", "cancel"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  // Compared as a whole, which fixes the order of the lines: under each step come the file box and
  // then the file written. The cancelled step has no "wrote" line, and LINK's stamp goes from "1"
  // to "2" as nextVersionStamp counts.
  EXPECT_EQ(
      "model demo_assembly.json (built in): 6 models, \"DEMO_ASSY\" open\n"
      "module " +
          kTestModule +
          ": registered \"Host Test Save\", \"Host Test Ask\", "
          "\"Host Test Nothing\", \"Host Test Unavailable\"\n"
          "--command \"Host Test Save\"\n"
          "  file box \"Save the test file\": saved.txt\n"
          "  wrote saved.txt, 27 bytes\n"
          "--touch LINK: version stamp \"1\" -> \"2\"\n"
          "--command \"Host Test Save\"\n"
          "  file box \"Save the test file\": cancel\n",
      run.out);
  // These are the 27 bytes the output reports, line end included. The cancelled second save has
  // left them as they were.
  EXPECT_EQ("written by the test module\n", fileText(work_.file("saved.txt")));
  // The module's own view of the run: started once, 0 for the file box that was answered, -3 for
  // the one that was cancelled, and terminate as the last entry, after the steps.
  EXPECT_EQ("initialize 13 " + kProgram + " 1 vistrel_host\nfile box 0\nfile box -3\nterminate\n",
            moduleLog());
}

// Requests and answers must match both ways: a file box without --save fails the command, and so
// does a --save that no file box used. Success reported by the command is not enough either, as
// the chosen file has to be written.
TEST_F(HostProgram, ACommandThatDidNotDoItsJobFailsTheRunAndEndsIt) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    // A part of the standard output. Failures of a command are reported there under its step,
    // unlike refused input, which goes to the error output.
    std::string failure;
  } cases[] = {
      {"a request without an answer",
       {"--command", "Host Test Save"},
       "  FAILED: asked for a file box that no --save answers (cancelled)\n"},
      {"an answer without a request",
       {"--command", "Host Test Nothing", "--save", "x.txt"},
       "  FAILED: the command did not ask for a file box, which --save x.txt answers\n"},
      {"a file not written",
       {"--command", "Host Test Ask", "--save", "x.txt"},
       "  FAILED: x.txt was not written\n"},
      {"a command not available",
       {"--command", "Host Test Unavailable", "--command", "Host Test Save", "--save", "x.txt"},
       "  FAILED: not available now (its access function answered 2)\n"
       "stopped: the 1 steps after --command \"Host Test Unavailable\" are not taken\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--module", kTestModule};
    // The steps follow the module option, so every case runs against the test module and not the
    // plug-in.
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    const ProgramRun run = host(args);
    // Status 1: the run started and a command did not do its job.
    EXPECT_EQ(1, run.status) << c.what;
    EXPECT_NE(std::string::npos, run.out.find(c.failure)) << c.what << "\n" << run.out;
    // In the last case the second command would have written x.txt, so its absence shows that the
    // steps after a failure are not taken. No case leaves the file behind, which lets them share
    // one folder without clearing it.
    EXPECT_FALSE(fs::exists(work_.file("x.txt"))) << c.what;
  }
}

TEST_F(HostProgram, AFileThatExistedMustBeWrittenAgain) {
  // With a file already in place, looking for its existence after the command would pass wrongly.
  // Host Test Ask asks for the file and writes nothing, so the step has to fail although x.txt is
  // there.
  write("x.txt", "old");
  ProgramRun run = host({"--module", kTestModule, "--command", "Host Test Ask", "--save", "x.txt"});
  EXPECT_EQ(1, run.status);
  // The old content survives the failed run, so the host does not clear the target beforehand.
  EXPECT_EQ("old", fileText(work_.file("x.txt")));
  // The second save writes the same bytes as the first and still has to count as written. A check
  // by content or size would call the file unchanged here.
  run = host({"--module", kTestModule, "--command", "Host Test Save", "--save", "x.txt",
              "--command", "Host Test Save", "--save", "x.txt"});
  EXPECT_EQ(0, run.status) << run.out;
}

TEST_F(HostProgram, AModuleThatCannotStartEndsTheRun) {
  logModule();
  // Makes the module refuse in its start function. It is unset right after the run, because
  // TearDown clears only the log variable and the runs below must not inherit it.
  setEnvironment("VISTREL_TEST_MODULE_REFUSE", "1");
  ProgramRun run =
      host({"--module", kTestModule, "--command", "Host Test Save", "--save", "x.txt"});
  unsetEnvironment("VISTREL_TEST_MODULE_REFUSE");
  // Status 3 is shared by the three ways a module can fail to start: it refuses, it cannot be
  // loaded, or it has no entry function.
  EXPECT_EQ(3, run.status);
  EXPECT_EQ("vistrel_host: the plug-in module " + kTestModule +
                " refused to start (status 1): refused for the test\n",
            run.err);
  EXPECT_EQ("", run.out);
  // A module that refused to start is not stopped either: terminate belongs to a successful
  // initialize.
  EXPECT_EQ(std::string::npos, moduleLog().find("terminate"));

  run = host({"--module", "none.so"});
  EXPECT_EQ(3, run.status);
  // Only the start of the message is compared. What follows is the reason for the failed load,
  // whose wording is left open here.
  EXPECT_EQ(0u, run.err.find("vistrel_host: cannot load the plug-in module none.so: ")) << run.err;
  // A library that does load but lacks user_initialize_plus, so the run gets past loading and ends
  // at the search for the entry function.
  run = host({"--module", kToolkitLibrary});
  EXPECT_EQ(3, run.status);
  EXPECT_EQ(
      "vistrel_host: the plug-in module " + kToolkitLibrary + " exports no user_initialize_plus\n",
      run.err);
  // The first run named a save to x.txt; as the module never started, that step was not taken.
  EXPECT_FALSE(fs::exists(work_.file("x.txt")));
}

// ---- The plug-in module ----------------------------------------------------------------------

TEST_F(HostProgram, TheDemoAssemblyExportedMatchesTheGoldenSceneFile) {
  // Neither a model file nor --module is given, so the built-in assembly and the plug-in itself
  // are used, as the first two output lines confirm.
  const ProgramRun run = host({"--export", "demo.vrz"});
  EXPECT_EQ(0, run.status) << run.err;
  // Read before the output is compared, because the expected text contains the file's size.
  const std::string scene = fileText(work_.file("demo.vrz"));
  EXPECT_EQ(
      "model demo_assembly.json (built in): 6 models, \"DEMO_ASSY\" open\n"
      "module " +
          kPluginModule + ": " + kRegistered + "\n" +
          "--export demo.vrz: \"Vistrel Export\"\n"
          "  file box \"Save as vrz\": demo.vrz\n"
          "  finished dialog: \"The scene file has been written.\"\n"
          "  wrote demo.vrz, " +
          std::to_string(scene.size()) + " bytes\n" +
          "  saved the settings in vistrel_plugin_settings.xml\n",
      run.out);
  // A plain comparison inside EXPECT_TRUE, so a difference prints the one sentence below and not
  // two complete scene files.
  EXPECT_TRUE(scene == goldenText("tests/host/data/demo_assembly.vrz", scene))
      << "the export differs from tests/host/data/demo_assembly.vrz";
  // The export also has an effect on the settings: the chosen path is stored, and the file lands
  // in the working directory of the run.
  EXPECT_NE(std::string::npos,
            fileText(work_.file("vistrel_plugin_settings.xml")).find("<exportPath>demo.vrz<"));
}

TEST_F(HostProgram, AnExportThatWroteNoCompleteSceneFileSaysSoAndFails) {
  fs::create_directory(work_.path() / "taken.vrz");  // a folder: the file cannot be opened
  // The command itself finishes and shows its dialog, so the failure has two sources that must
  // agree: what the plug-in tells the user and what the host finds on disk. The settings are saved
  // all the same, after the FAILED line.
  const ProgramRun run = host({"--export", "taken.vrz"});
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos,
            run.out.find("  finished dialog: \"No complete scene file was written.\"\n"
                         "  FAILED: taken.vrz was not written\n"
                         "  saved the settings in vistrel_plugin_settings.xml\n"))
      << run.out;
}

TEST_F(HostProgram, ASettingsRunChangesTheSettingsFile) {
  // Three values and the button that closes the dialog, in one argument. The host replays them as
  // dialog steps, and OK is what makes the plug-in keep them.
  const ProgramRun run = host({"--settings", "quality=0.5,axis=z,nurbs=off,press=OK"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_NE(std::string::npos,
            run.out.find("--settings quality=0.5,axis=z,nurbs=off,press=OK: \"Vistrel Settings\"\n"
                         "  settings dialog: quality=0.5,axis=z,nurbs=off,press=OK\n"
                         "  saved the settings in vistrel_plugin_settings.xml\n"))
      << run.out;
  const std::string settings = fileText(work_.file("vistrel_plugin_settings.xml"));
  // The stored form differs from the one typed: 0.5 is written with six decimals, the axis z as
  // the number 2, and off as false.
  for (const char* element : {"<tessellationQuality>0.500000</tessellationQuality>",
                              "<upAxis>2</upAxis>", "<includeNURBS>false</includeNURBS>"})
    EXPECT_NE(std::string::npos, settings.find(element)) << settings;
}

// The live folders of a run: the registry, the renderers' instances and their transfers, and the
// first port a renderer tries; set in the environment that the host and the renderers it starts
// inherit.
class HostLive : public HostProgram {
 protected:
  // Runs before the host is started, so the host and the renderer it launches see the same folders
  // and port. The two paths lie inside live_ and are therefore private to the test.
  void SetUp() override {
    setEnvironment("VISTREL_INSTANCE_DIR", instances_);
    setEnvironment("VISTREL_RENDERER_OUTPUT", output_);
    // A port found free at this moment, so a fixed number already in use elsewhere cannot disturb
    // the run.
    setEnvironment("VISTREL_RENDERER_PORT", std::to_string(live_test::freePort()));
    // Keeps the wait in TearDown short, while leaving the renderer of a Render alive long enough
    // for the Update that follows in the same run.
    setEnvironment("VISTREL_RENDERER_IDLE_SECONDS", "2");
  }
  void TearDown() override {
    // The renderers that the plug-in started end by themselves, soon after their last transfer.
    EXPECT_TRUE(
        live_test::waitFor([&] { return vistrel_live::runningInstances(instances_).empty(); }));
    for (const char* name : {"VISTREL_INSTANCE_DIR", "VISTREL_RENDERER_OUTPUT",
                             "VISTREL_RENDERER_PORT", "VISTREL_RENDERER_IDLE_SECONDS"})
      unsetEnvironment(name);
    // This override replaces the one in HostProgram, so that one has to be called here for the log
    // variable to be unset.
    HostProgram::TearDown();
  }
  // Gives the path without extension, with the number padded to four digits: stored(1) ends in
  // transfer-0001, and the callers add ".vrz".
  std::string stored(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "transfer-%04d", number);
    return (fs::path(output_) / name).string();
  }

  // Must stay above instances_ and output_: members are initialised in the order they are
  // declared, and both paths are made from this directory.
  TemporaryDirectory live_{"vistrel-host-live"};
  const std::string instances_ = live_.file("instances");
  const std::string output_ = live_.file("transfers");
  // Filled by each live test before it starts the host, since its content decides whether the
  // plug-in finds a renderer.
  RegistryContent registry_;
};

TEST_F(HostLive, ARenderOfTheDemoAssemblyArrivesAtTheRendererStandIn) {
  registry_.replace(renderer_test::installedRenderer(live_test::kRenderer) +
                    live_test::liveLibraryIn(live_test::kLiveLibraryFolder) +
                    renderer_test::portsOfVersion5());
  // One process takes all three steps, which is what lets the Update build on the Render: the
  // renderer is still running and the geometry already sent is known.
  const ProgramRun run = host({"--render", "--touch", "LINK", "--update"});
  EXPECT_EQ(0, run.status) << run.out << run.err;
  // Transfers are numbered in order of arrival, the Render's first and the Update's second. The
  // touch in between sends nothing and so takes no number.
  const std::string rendered = fileText(stored(1) + ".vrz");
  const std::string updated = fileText(stored(2) + ".vrz");
  // Set in SetUp, so getenv does not return null here.
  const std::string port = getenv("VISTREL_RENDERER_PORT");
  // The text runs on into the next step's line, so an extra line after the render's report would
  // break the match. The byte count is that of the stored file, which ties the report to what
  // really arrived.
  EXPECT_NE(std::string::npos,
            run.out.find("--render: \"Vistrel Render\"\n  renderer at port " + port + ": stored " +
                         stored(1) + ".vrz, " + std::to_string(rendered.size()) +
                         " bytes, ended whole\n--touch LINK"))
      << run.out;
  // The same port as for the Render: the Update went to the renderer already running and did not
  // start one on another port.
  EXPECT_NE(
      std::string::npos,
      run.out.find("--update: \"Vistrel Update\"\n  renderer at port " + port + ": stored " +
                   stored(2) + ".vrz, " + std::to_string(updated.size()) + " bytes, ended whole\n"))
      << run.out;
  // Found at position 0, so the stored file begins with this header and has nothing in front of
  // it.
  EXPECT_EQ(0u, rendered.find("//---orvane:zun:7---\n"));
  EXPECT_NE(std::string::npos, rendered.find("group \"DEMO_ASSY\" {\n  flags 32768\n"));
  // The Update reused the renderer and sent the geometry of the touched part only.
  EXPECT_EQ(std::string::npos, updated.find("object \"BASE\""));
  // Touching LINK changed its version stamp, so its geometry is sent again, while BASE kept its
  // stamp and its object block is left out.
  EXPECT_NE(std::string::npos, updated.find("object \"LINK\""));
}

TEST_F(HostLive, ARenderThatNothingReceivedFailsTheRun) {
  // No renderer installed.
  registry_.replace(live_test::liveLibraryIn(live_test::kLiveLibraryFolder));
  // The export after the render needs no renderer and would succeed by itself, which makes it a
  // good witness for whether the run stops at the failed step.
  const ProgramRun run = host({"--render", "--export", "demo.vrz"});
  // Status 1 and not 2: the command line is fine and the module started, but the transfer did not
  // arrive.
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos, run.out.find("--render: \"Vistrel Render\"\nFailed"
                                            "  FAILED: the live transfer did not arrive\n"
                                            "stopped: the 1 steps after --render are not taken\n"))
      << run.out;
  // No scene file, so the message that the remaining step is not taken matches what happened.
  EXPECT_FALSE(fs::exists(work_.file("demo.vrz")));
}

TEST_F(HostProgram, HelpExplainsTheStepsAndAnswers) {
  // Help needs no model file, no module and no step, and counts as success.
  const ProgramRun run = host({"--help"});
  EXPECT_EQ(0, run.status);
  // Only the presence of the words is checked, so the help text can be reworded freely as long as
  // these options and the two section titles remain.
  for (const char* word :
       {"--export", "--render", "--update", "--settings", "--command", "--touch", "--save",
        "--frames", "--rep", "--select", "--module", "Exit status", "Examples"})
    EXPECT_NE(std::string::npos, run.out.find(word)) << word;
}

}  // namespace
