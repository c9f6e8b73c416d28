// The model walk: cameras, components with their filter, placements and visibility, the
// simplified representation, updates with version stamps and manual selection, and the golden
// scene of a small assembly.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "plugin/core/Transform.h"
#include "plugin/export/ModelWalk.h"
#include "plugin/export/SimplifiedRepresentation.h"
#include "tests/export/export_fixture.h"
#include "tests/export/small_assembly.h"
#include "tests/support/golden_file.h"

namespace {

// ---- Reading the scene back ---------------------------------------------------------------------

// The scene text with every binary array block replaced by "<blob>".
std::string withoutBlobs(const std::string& text) {
  // Binary data can hold bytes that look like newlines, braces or quotes, so it has to go before
  // readScene splits the text into lines. readBinaryBlock moves i past the block, which is why the
  // loop has no increment of its own.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (binaryBlockAt(text, i)) {
      readBinaryBlock(text, i);
      out += "<blob>";
    } else {
      out += text[i++];
    }
  }
  return out;
}

// What a group holds, as far as the walk decides it.
struct Group {
  std::string name;
  std::vector<std::string> flags;
  std::vector<std::string> objects;
  std::vector<std::string> animations;
  std::string transform;
  // Held by pointer, so a nested group keeps its address when its parent's list grows; readScene
  // and find both hand around raw pointers into this tree.
  std::vector<std::unique_ptr<Group>> groups;

  // name, * when it holds an object, its groups in parentheses.
  std::string compact() const {
    // "SUB(P1* P2*) SUB*" reads as a group SUB holding two parts with geometry, followed by a
    // second group SUB that holds the sub-assembly's own surfaces. A missing star means the group
    // was written without an object.
    std::string out = name + (objects.empty() ? "" : "*");
    if (groups.empty()) return out;
    out += "(";
    for (size_t i = 0; i < groups.size(); ++i) out += (i ? " " : "") + groups[i]->compact();
    return out + ")";
  }
  // Searches depth first, trying a group before its contents; nth counts from 0. In
  // OUTER(INNER(PIN*) INNER*) with nth 1, the first INNER lowers the count to 0, PIN does not
  // match, and the second INNER is returned. Gives nullptr when nothing matches.
  const Group* find(const std::string& wanted, int nth = 0) const {
    for (const auto& group : groups) {
      if (group->name == wanted && nth-- == 0) return group.get();
      if (const Group* inner = group->find(wanted, nth)) return inner;
    }
    return nullptr;
  }
};

struct Scene {
  std::vector<std::string> cameras;
  Group top;  // the unnamed level around the file's top group
};

// Works line by line with two stacks: groups holds the groups still open, isGroup one entry per
// open block of whatever kind. Statements count only when the innermost block is a group, so what
// stands inside an object or a camera is passed over.
Scene readScene(const std::string& text) {
  Scene scene;
  std::vector<Group*> groups = {&scene.top};
  std::vector<bool> isGroup = {true};  // per open block
  std::istringstream lines(withoutBlobs(text));
  for (std::string line; std::getline(lines, line);) {
    // A line of blanks needs no special case: erase(0, npos) empties it, and npos + 1 then wraps
    // to 0.
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    const bool atGroupLevel = isGroup.back();
    if (line == "}") {
      // Closing an object, camera or other inner block drops only its isGroup entry; the stack of
      // groups shrinks when a group itself closes. Popping both each time would attach later
      // statements to the wrong parent.
      if (isGroup.back()) groups.pop_back();
      isGroup.pop_back();
    } else if (!line.empty() && line.back() == '{') {
      if (atGroupLevel && line.rfind("group ", 0) == 0) {
        auto group = std::make_unique<Group>();
        group->name = quotedName(line);
        // The parent takes ownership first; the raw pointer put on the stack afterwards then
        // refers to a group that stays in the tree.
        groups.back()->groups.push_back(std::move(group));
        groups.push_back(groups.back()->groups.back().get());
        isGroup.push_back(true);
        continue;
      }
      if (atGroupLevel && line.rfind("camera ", 0) == 0) scene.cameras.push_back(quotedName(line));
      if (atGroupLevel && line.rfind("object ", 0) == 0)
        groups.back()->objects.push_back(quotedName(line));
      // The name kept is the second quoted one on the line: the inner find gives the first opening
      // quote, the outer find its closing quote, and the last + 1 starts the search behind it.
      if (atGroupLevel && line.rfind("animation ", 0) == 0)
        groups.back()->animations.push_back(
            quotedName(line, line.find('"', line.find('"') + 1) + 1));
      // Every block that is not a group pushes false, including those whose name was just kept, so
      // that its closing brace finds an entry to pop.
      isGroup.push_back(false);
    } else if (atGroupLevel && line.rfind("flags ", 0) == 0) {
      groups.back()->flags.push_back(line.substr(6));
    } else if (atGroupLevel && line.rfind("transform ", 0) == 0) {
      groups.back()->transform = line.substr(10);
    }
  }
  return scene;
}

// A transform as the scene writes it.
std::string transformText(const double m[16]) {
  std::string out;
  char number[32];
  for (int i = 0; i < 16; ++i) {
    // Rounded to float before printing, because the texts are compared as strings and a double
    // could print a different last digit. %g gives at most six significant digits, so 32 bytes are
    // plenty.
    std::snprintf(number, sizeof number, "%s%g", i ? " " : "", double(float(m[i])));
    out += number;
  }
  return out;
}

// The handle dereferences to the model in the session, so a test can change a model after adding
// it, for example give it a new version stamp between two walks.
tk::Model& held(ProMdl model) { return *model; }

// ---- The walk as the outputs run it -------------------------------------------------------------

class ModelTree : public ExportFixture {
 protected:
  // The output's steps around the walk: the representation first (assembly mode), then the top
  // group "TOP" holding the walk. The scene as read back, or nothing when the pick was cancelled.
  std::optional<Scene> walk(ProMdl top, int mode = PROTK_MODE_ASSEMBLY, bool topSelected = false) {
    // root keeps only the address of this map, so the map has to live until exportModelTree has
    // returned.
    ComponentPathMap<ProSimprepAction> actions;
    TraversalContext root;
    root.simprepActions = &actions;
    root.selected = topSelected;
    // A false result means the pick was cancelled. Returning here, before the group is opened,
    // leaves the scene without a half-written TOP.
    if (mode == PROTK_MODE_ASSEMBLY && !resolveSimprep(top, root)) return std::nullopt;
    state->sceneTarget.begin_group("TOP");
    exportModelTree(*state, top, mode, root, "TOP");
    state->sceneTarget.end_group();
    // The text is read before reopenScene starts a fresh scene, so a test can walk several times
    // and see each result alone. The version stamps in state survive, and the update tests rely on
    // that.
    Scene scene = readScene(sceneText());
    reopenScene();
    return scene;
  }

  // The groups inside the top group, compact.
  std::string walkCompact(ProMdl top, int mode = PROTK_MODE_ASSEMBLY, bool topSelected = false) {
    std::optional<Scene> scene = walk(top, mode, topSelected);
    if (!scene) return "cancelled";
    if (scene->top.groups.size() != 1) return "no single top group";
    std::string inner = scene->top.groups[0]->compact();
    // Cuts "TOP(" from the front and ")" from the end: "TOP(Q*)" has 7 characters, so substr(4, 2)
    // leaves "Q*". A group without contents is plain "TOP" and gives an empty string.
    return inner == "TOP" ? "" : inner.substr(4, inner.size() - 5);
  }

  // The user's pick for a manual update, as the Update command asks for it.
  void pick(std::vector<std::vector<int>> paths) {
    // Each inner vector is a path of component ids: {10, 21} is P2 inside SUB, and an empty path
    // the top model. The answer has to be queued before ProSelect is called, which then fills the
    // array and the count in state. The function returns void because ASSERT_EQ requires it.
    state->settings.selectionMode = 1;
    tk::session().answerSelect({PROTK_OK, std::move(paths)});
    ASSERT_EQ(PROTK_OK, ProSelect("prt_or_asm", -1, nullptr, nullptr, nullptr, nullptr,
                                  &state->manualSelection, &state->manualSelectionCount));
  }
};

// TOP holds SUB (10, with a surface of its own) holding P1 (20) and P2 (21), and the part Q (30).
struct TwoLevels {
  ProMdl top, sub, p1, p2, q;
};

// Models are added from the parts upwards, since componentFeature takes the handle of a model
// already in the session. With topSurface the walk ends in one more group, TOP*; tests that look
// only at components leave it out.
TwoLevels addTwoLevels(bool topSurface = true) {
  TwoLevels m;
  m.p1 = tk::session().addModel(trianglePart(L"P1"));
  m.p2 = tk::session().addModel(trianglePart(L"P2"));
  m.q = tk::session().addModel(trianglePart(L"Q"));
  tk::Model sub = assemblyModel(L"SUB", {componentFeature(20, m.p1), componentFeature(21, m.p2)});
  addOwnSurface(sub, 1, 1);
  m.sub = tk::session().addModel(sub);
  tk::Model top = assemblyModel(L"TOP", {componentFeature(10, m.sub), componentFeature(30, m.q)});
  if (topSurface) addOwnSurface(top, 1, 1);
  m.top = tk::session().addModel(top);
  tk::session().setCurrentModel(m.top);
  return m;
}

// ---- Modes and cameras --------------------------------------------------------------------------

TEST_F(ModelTree, CamerasComeFirstAndTheModeDecidesWhatFollows) {
  TwoLevels m = addTwoLevels();
  held(m.top).views = {{L"FRONT", tk::kIdentity}};
  // By this table mode 5 walks the components and the top model's own surfaces, modes 1 and 2
  // write those surfaces alone, and the remaining modes leave the group empty. The cameras are
  // expected in every mode.
  struct Case {
    int mode;
    bool update;
    std::string groups;
  } cases[] = {
      {5, false, "SUB(P1* P2*) SUB* Q* TOP*"},
      {5, true, "SUB(P1* P2*) SUB* Q* TOP*"},  // nothing stored yet: everything changed
      {1, false, "TOP*"},
      {1, true, "TOP*"},
      {2, false, "TOP*"},
      {0, false, ""},
      {3, false, ""},
      {4, false, ""},
      {6, false, ""},
      {-1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Without this the update in mode 5 would find the stamps recorded by the export before it and
    // write the components without geometry.
    state->componentVersions.clear();
    state->updateInProgress = c.update;
    std::optional<Scene> scene = walk(m.top, c.mode);
    ASSERT_TRUE(scene);
    ASSERT_EQ(1u, scene->top.groups.size());
    EXPECT_EQ((std::vector<std::string>{"Current Creo camera", "FRONT"}), scene->cameras);
    std::string compact = scene->top.groups[0]->compact();
    EXPECT_EQ(c.groups.empty() ? "TOP" : "TOP(" + c.groups + ")", compact);
  }
}

TEST_F(ModelTree, TopModelsOwnSurfacesHaveTheIdentityAndAlwaysTheirGeometry) {
  TwoLevels m = addTwoLevels();
  // This first walk is an export; it records the stamps against which the second one finds nothing
  // changed.
  walk(m.top);
  state->updateInProgress = true;  // nothing changed since
  std::optional<Scene> scene = walk(m.top);
  const Group& top = *scene->top.groups[0];
  EXPECT_EQ("SUB(P1 P2) SUB Q TOP*", top.compact().substr(4, top.compact().size() - 5));
  // find looks below the outer TOP, so this is the inner group of the same name, the one holding
  // the surfaces.
  const Group* own = top.find("TOP");
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(kIdentityText, own->transform);
  EXPECT_EQ(std::vector<std::string>{"1024"}, own->flags);
}

// ---- The component filter -----------------------------------------------------------------------

TEST_F(ModelTree, FilterSkipsAComponentWithItsSubtree) {
  struct Case {
    const char* what;
    // Runs after the models are in the session. features[0] is the component SUB, so a skipped
    // component shows as "Q*": SUB, its own surfaces and both parts are gone.
    std::function<void(tk::Model& top)> edit;
    std::string groups;
  };
  // Puts component feature 10 on one layer per status, with layer ids from 100 up. Statuses 1 and
  // -1 let it pass; one layer with status 2 or 3 is enough to skip it, even when another layer
  // shows it.
  auto onLayers = [](tk::Model& top, std::vector<int> statuses) {
    for (size_t i = 0; i < statuses.size(); ++i) {
      tk::Layer layer;
      layer.id = 100 + int(i);
      layer.displayStatus = statuses[i];
      layer.items = {{PROTK_ITEM_FEATURE, 10}};
      top.layers.push_back(layer);
    }
  };
  // The last row marks a limit of the filter: the hidden flag of a component feature does not skip
  // it, while a feature or layer item status does.
  const Case cases[] = {
      {"everything passes", [](tk::Model&) {}, "SUB(P1* P2*) SUB* Q*"},
      {"feature status not 0", [](tk::Model& t) { t.features[0].status = 1; }, "Q*"},
      {"layer item status 0", [](tk::Model& t) { t.features[0].layerStatus = 0; }, "Q*"},
      {"layer item status 2", [](tk::Model& t) { t.features[0].layerStatus = 2; }, "Q*"},
      {"model not available", [](tk::Model& t) { t.features[0].component = nullptr; }, "Q*"},
      {"not a component feature", [](tk::Model& t) { t.features[0].type = 917; }, "Q*"},
      {"layer displayed", [&](tk::Model& t) { onLayers(t, {1}); }, "SUB(P1* P2*) SUB* Q*"},
      {"layer isolated",
       [&](tk::Model& t) {
         onLayers(t, {-1, 1});
       },
       "SUB(P1* P2*) SUB* Q*"},
      {"layer blanked", [&](tk::Model& t) { onLayers(t, {2}); }, "Q*"},
      {"one of two layers hidden",
       [&](tk::Model& t) {
         onLayers(t, {3, 1});
       },
       "Q*"},
      {"hidden flag", [](tk::Model& t) { t.features[0].hidden = true; }, "SUB(P1* P2*) SUB* Q*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::session().reset();
    TwoLevels m = addTwoLevels(false);
    c.edit(held(m.top));
    EXPECT_EQ(c.groups, walkCompact(m.top));
  }
}

TEST_F(ModelTree, FilterAsksEveryLayerAndFreesTheLayerArray) {
  TwoLevels m = addTwoLevels(false);
  for (int status : {3, 2, 1}) {
    tk::Layer layer;
    layer.id = 100 + status;
    layer.displayStatus = status;
    layer.items = {{PROTK_ITEM_FEATURE, 10}};
    held(m.top).layers.push_back(layer);
  }
  TraversalContext context;
  context.model = m.top;
  ProFeature sub{PROTK_ITEM_FEATURE, 10, m.top};
  EXPECT_EQ(PROTK_SKIP, filterVisibleComponent(&sub, &context));
  // The layer with status 3 already settles the answer, so three calls show that the filter does
  // not stop at the first layer that hides the component.
  EXPECT_EQ(3, tk::session().callCount("ProLayerDisplaystatusGet"));
  // A layer item status the host does not give counts as 1.
  held(m.top).layers.clear();
  // The layers were removed first, because any one of them could still cause a skip and mask the
  // effect of the failing status call.
  tk::session().failCall("ProLayeritemStatusGet", PROTK_FAILED);
  EXPECT_EQ(PROTK_OK, filterVisibleComponent(&sub, &context));
}

// ---- Placements ---------------------------------------------------------------------------------

TEST_F(ModelTree, PlacementsAreRelativeToTheEnclosingGroup) {
  // TOP holds OUTER (5), OUTER holds INNER (6), INNER holds PIN (7); each placement turns and
  // moves.
  const tk::Matrix outerAt = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  // Elements 12 to 14 hold the translation, here 5 along y. The three placements turn about
  // different axes, so a placement given relative to the top model, or multiplied in the wrong
  // order, would print differently.
  const tk::Matrix innerAt = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 5, 0, 1};
  const tk::Matrix pinAt = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
  ProMdl pin = addModel(trianglePart(L"PIN"));
  tk::Model innerModel = assemblyModel(L"INNER", {componentFeature(7, pin, pinAt)});
  addOwnSurface(innerModel, 1, 1);
  ProMdl inner = addModel(innerModel);
  ProMdl outer = addModel(assemblyModel(L"OUTER", {componentFeature(6, inner, innerAt)}));
  ProMdl top = openModel(assemblyModel(L"TOP", {componentFeature(5, outer, outerAt)}));

  std::optional<Scene> scene = walk(top);
  ASSERT_TRUE(scene);
  // A sub-assembly's own surfaces stand in a second group beside the one with its components, not
  // inside it. Both INNER groups therefore have the same parent and need the same placement.
  EXPECT_EQ("TOP(OUTER(INNER(PIN*) INNER*))", scene->top.groups[0]->compact());
  const Group& t = *scene->top.groups[0];
  EXPECT_EQ(transformText(outerAt.data()), t.find("OUTER")->transform);
  EXPECT_EQ(transformText(innerAt.data()), t.find("INNER", 0)->transform);
  EXPECT_EQ(transformText(innerAt.data()), t.find("INNER", 1)->transform);  // its own surfaces
  EXPECT_EQ(transformText(pinAt.data()), t.find("PIN")->transform);
  EXPECT_EQ(std::vector<std::string>{"32768"}, t.find("OUTER")->flags);
  EXPECT_EQ(std::vector<std::string>{"1024"}, t.find("INNER", 1)->flags);
}

TEST_F(ModelTree, SubassemblyThatCannotBeInvertedLeavesItsPartsInTopModelPlacement) {
  // A placement that squashes x to nothing has no inverse.
  const tk::Matrix squashed = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 0, 0, 1};
  const tk::Matrix pinAt = translationMatrix(1, 2, 3);
  ProMdl pin = addModel(trianglePart(L"PIN"));
  ProMdl sub = addModel(assemblyModel(L"SUB", {componentFeature(7, pin, pinAt)}));
  ProMdl top = openModel(assemblyModel(L"TOP", {componentFeature(5, sub, squashed)}));
  double inTop[16];
  // The product goes into the middle argument. PIN's offset (1, 2, 3) loses its x to the squashing
  // and is then moved by 4, so it ends at (4, 2, 3) in the top model.
  multiplyTransforms(pinAt.data(), inTop, squashed.data());

  std::optional<Scene> scene = walk(top);
  ASSERT_TRUE(scene);
  EXPECT_EQ(transformText(inTop), scene->top.find("PIN")->transform);
  EXPECT_EQ(transformText(squashed.data()), scene->top.find("SUB")->transform);
}

TEST_F(ModelTree, NestingDeeperThanAComponentPathIsLeftOut) {
  // LOOP places itself: the walk stops where a component path has no id left.
  tk::Model looped = assemblyModel(L"LOOP", {componentFeature(1, nullptr)});
  addOwnSurface(looped, 2, 1);
  ProMdl loop = openModel(looped);
  // The component is set only now because the model's own handle does not exist before openModel
  // returns it.
  held(loop).features[0].component = loop;
  std::optional<Scene> scene = walk(loop);
  ASSERT_TRUE(scene);
  int depth = 0;
  const Group* enclosing = nullptr;
  const Group* level = scene->top.groups[0].get();
  // Follows the first child down, which is the group with the components. At the end level is the
  // empty innermost group and enclosing the group around it.
  while (!level->groups.empty()) {
    enclosing = level;
    level = level->groups[0].get();
    ++depth;
  }
  EXPECT_EQ(PROTK_PATH_IDS, depth);
  // The deepest sub-assembly holds nothing; its own surfaces follow it.
  EXPECT_EQ("LOOP(LOOP LOOP*)", enclosing->compact());
  // Each level has a path one id longer, so there is one stamp for every length from 1 to
  // PROTK_PATH_IDS.
  EXPECT_EQ(size_t(PROTK_PATH_IDS), state->componentVersions.size());
}

TEST_F(ModelTree, ComponentOfAnotherModelTypeGetsNoGroupButItsStamp) {
  tk::Model drawing = partModel(L"SHEET");
  drawing.type = 3;
  // The drawing has a surface, so its missing group comes from the model type and not from a lack
  // of geometry.
  addOwnSurface(drawing, 1, 1);
  ProMdl sheet = addModel(drawing);
  ProMdl q = addModel(trianglePart(L"Q"));
  ProMdl top =
      openModel(assemblyModel(L"TOP", {componentFeature(8, sheet), componentFeature(9, q)}));
  EXPECT_EQ("Q*", walkCompact(top));
  EXPECT_EQ(2u, state->componentVersions.size());
}

// ---- Simplified representations -----------------------------------------------------------------

tk::SimprepItem item(std::vector<int> path, int action) {
  tk::SimprepItem made;
  made.path = std::move(path);
  made.actionType = action;
  return made;
}

tk::Simprep representation(int id, int rule, std::vector<tk::SimprepItem> items) {
  tk::Simprep made;
  made.id = id;
  made.name = L"REP" + std::to_wstring(id);
  // The rule applies to components that no item names; items then make exceptions for single
  // paths.
  made.defaultRule = rule;
  made.items = std::move(items);
  return made;
}

TEST_F(ModelTree, SimplifiedRepresentationDecidesWhichComponentsCarryGeometry) {
  tk::SimprepItem pathless = item({}, 3);
  // Differs from an item whose path is present but empty: here the path itself is absent.
  pathless.hasPath = false;
  struct Case {
    const char* what;
    std::vector<tk::Simprep> reps;
    std::optional<tk::SimprepAnswer> answer;
    std::string groups;
  };
  // The rows show two ways to treat a component without an item. Under rule 3 it follows its
  // parent: action 1 on {10} turns SUB from hidden to shown, and P1 and P2 go with it. Under rule
  // 2 it is shown whatever its parent does, so hiding {10} leaves both parts with a star. The top
  // level starts hidden under rule 3, except with id -1. Hidden components keep their group and
  // lose only the geometry.
  const Case cases[] = {
      {"none", {}, {}, "SUB(P1* P2*) SUB* Q*"},
      {"one, used without asking", {representation(7, 3, {})}, {}, "SUB(P1 P2) SUB Q"},
      {"several, cancelled",
       {representation(7, 2, {}), representation(8, 3, {})},
       tk::SimprepAnswer{PROTK_CANCELLED, 0},
       "cancelled"},
      {"several, the second chosen",
       {representation(7, 2, {}), representation(8, 3, {})},
       tk::SimprepAnswer{PROTK_OK, 8},
       "SUB(P1 P2) SUB Q"},
      {"several, a failed choice keeps the first",
       {representation(7, 2, {}), representation(8, 3, {})},
       tk::SimprepAnswer{PROTK_FAILED, 0},
       "SUB(P1* P2*) SUB* Q*"},
      {"id -1 starts the top level shown", {representation(-1, 3, {})}, {}, "SUB(P1* P2*) SUB* Q*"},
      {"rule 3: action 3 keeps hidden, others show",
       {representation(7, 3, {item({30}, 3), item({10, 20}, 2), item({10, 21}, 4)})},
       {},
       "SUB(P1* P2*) SUB Q"},
      {"rule 3: action 1 negates, other actions show",
       {representation(7, 3, {item({10}, 1), item({30}, 9)})},
       {},
       "SUB(P1* P2*) SUB* Q*"},
      {"rule 3: hidden sub-assembly hides its parts unless they are shown",
       {representation(7, 3, {item({10, 21}, 2)})},
       {},
       "SUB(P1 P2*) SUB Q"},
      {"rule 3 with id -1: action 1 hides",
       {representation(-1, 3, {item({10}, 1)})},
       {},
       "SUB(P1 P2) SUB Q*"},
      {"rule 2: actions 1 and 3 hide",
       {representation(7, 2, {item({30}, 1), item({10, 20}, 3)})},
       {},
       "SUB(P1 P2*) SUB* Q"},
      {"rule 2: parts of a hidden sub-assembly stay shown",
       {representation(7, 2, {item({10}, 3)})},
       {},
       "SUB(P1* P2*) SUB Q*"},
      {"later item of the same path wins",
       {representation(7, 2, {item({30}, 3), item({30}, 2)})},
       {},
       "SUB(P1* P2*) SUB* Q*"},
      {"items without a path or with a refused one are passed by",
       {representation(7, 2, {pathless, item({99}, 3), item({30, 1}, 3)})},
       {},
       "SUB(P1* P2*) SUB* Q*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Besides the models this clears the call counts, which the last check of each case needs to
    // start from 0.
    tk::session().reset();
    TwoLevels m = addTwoLevels(false);
    held(m.top).simpreps = c.reps;
    if (c.answer) tk::session().answerSimprepSelect(*c.answer);
    EXPECT_EQ(c.groups, walkCompact(m.top));
    // The user is asked only when there is a choice; a single representation is taken at once.
    EXPECT_EQ(c.reps.size() > 1 ? 1 : 0, tk::session().callCount("ProSimprepSelect"));
  }
}

TEST_F(ModelTree, UnreadableRepresentationDataShowsEverything) {
  TwoLevels m = addTwoLevels(false);
  held(m.top).simpreps = {representation(7, 3, {item({30}, 3)})};
  tk::session().failCall("ProSimprepdataGet", PROTK_FAILED);
  ComponentPathMap<ProSimprepAction> actions;
  TraversalContext root;
  root.simprepActions = &actions;
  // Both values are the opposite of the expected ones, so the checks below can pass only if
  // resolveSimprep sets them itself. It still returns true, since false would read as a cancelled
  // pick.
  root.visible = false;
  root.simprepDefaultRule = 0;
  EXPECT_TRUE(resolveSimprep(m.top, root));
  EXPECT_TRUE(root.visible);
  EXPECT_EQ(2, root.simprepDefaultRule);
  EXPECT_TRUE(actions.empty());
}

// ---- Updates ------------------------------------------------------------------------------------

TEST_F(ModelTree, UpdateSendsGeometryOfChangedAndPickedComponents) {
  TwoLevels m = addTwoLevels();
  struct Step {
    const char* what;
    std::function<void()> before;
    bool update;
    bool topPicked;
    std::string groups;
  };
  // The steps share one state and depend on their order: each update compares with the stamps left
  // by the steps before. "The new stamp was stored" means something only directly after P2 has
  // changed. A picked sub-assembly sends its parts as well, while a picked part sends nothing of
  // its parent.
  const Step steps[] = {
      {"export records every stamp", [] {}, false, false, "SUB(P1* P2*) SUB* Q* TOP*"},
      {"nothing changed", [] {}, true, false, "SUB(P1 P2) SUB Q TOP*"},
      {"P2 changed", [&] { held(m.p2).versionStamp = "2"; }, true, false, "SUB(P1 P2*) SUB Q TOP*"},
      {"the new stamp was stored", [] {}, true, false, "SUB(P1 P2) SUB Q TOP*"},
      {"sub-assembly picked", [&] { pick({{10}}); }, true, false, "SUB(P1* P2*) SUB* Q TOP*"},
      {"part picked",
       [&] {
         pick({{30}, {10, 21}});
       },
       true, false, "SUB(P1 P2*) SUB Q* TOP*"},
      {"top model picked", [&] { pick({{}}); }, true, true, "SUB(P1* P2*) SUB* Q* TOP*"},
      {"picks count in manual mode only",
       [&] {
         pick({{30}});
         state->settings.selectionMode = 0;
       },
       true, false, "SUB(P1 P2) SUB Q TOP*"},
      {"an export sends everything again", [] {}, false, false, "SUB(P1* P2*) SUB* Q* TOP*"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The pick of the previous step is cleared before the step's own preparation runs; the other
    // way round would wipe the new pick.
    state->settings.selectionMode = 0;
    state->manualSelection = nullptr;
    state->manualSelectionCount = 0;
    step.before();
    state->updateInProgress = step.update;
    EXPECT_EQ(step.groups, walkCompact(m.top, PROTK_MODE_ASSEMBLY, step.topPicked));
  }
}

TEST_F(ModelTree, HiddenComponentsGetNoGeometryEvenWhenChanged) {
  TwoLevels m = addTwoLevels(false);
  held(m.top).simpreps = {representation(7, 2, {item({30}, 3)})};
  pick({{30}});
  state->updateInProgress = true;
  // No stamp is stored yet, so every component counts as changed, and Q is picked on top of that.
  // It has no star all the same, because the representation hides it.
  EXPECT_EQ("SUB(P1* P2*) SUB* Q", walkCompact(m.top));
}

TEST_F(ModelTree, UnreadableStampCountsAsChangedAndIsNotKept) {
  TwoLevels m = addTwoLevels(false);
  walk(m.top);
  state->updateInProgress = true;
  // Lets three calls pass and fails one: SUB and its two parts are read before Q.
  tk::session().failCall("ProMdlVerstampGet", PROTK_FAILED, 3, 1);  // the fourth: Q
  EXPECT_EQ("SUB(P1 P2) SUB Q*", walkCompact(m.top));
  // Q's stamp from the first walk has to be gone too. If it were kept, the next update would find
  // Q unchanged and never send it.
  EXPECT_EQ(3u, state->componentVersions.size());
  EXPECT_EQ("SUB(P1 P2) SUB Q*", walkCompact(m.top));  // nothing stored to compare with
  // The walk before could read Q's stamp again and stored it, so now nothing differs.
  EXPECT_EQ("SUB(P1 P2) SUB Q", walkCompact(m.top));
}

TEST_F(ModelTree, SamePartAtTwoPathsKeepsTwoStamps) {
  ProMdl bolt = addModel(trianglePart(L"BOLT"));
  ProMdl top =
      openModel(assemblyModel(L"TOP", {componentFeature(3, bolt), componentFeature(4, bolt)}));
  EXPECT_EQ("BOLT* BOLT*", walkCompact(top));
  ASSERT_EQ(2u, state->componentVersions.size());
  // The map is keyed by component path rather than by model, and ordered, so the bolt at id 3
  // comes first and the one at id 4 last.
  EXPECT_EQ(3, state->componentVersions.begin()->first.comp_id_table[0]);
  EXPECT_EQ(4, state->componentVersions.rbegin()->first.comp_id_table[0]);
  state->updateInProgress = true;
  EXPECT_EQ("BOLT BOLT", walkCompact(top));
}

// ---- The golden scene ---------------------------------------------------------------------------

TEST_F(ModelTree, SmallAssemblyGivesTheGoldenScene) {
  ProMdl top = openSmallAssembly();
  ASSERT_TRUE(writeSmallAssemblyTree(*state, top));
  const std::string written = sceneText();

  const std::string golden = goldenText("tests/export/data/small_assembly.vrz", written);
  // The size is compared on its own to give a readable hint. The contents go through EXPECT_TRUE,
  // since EXPECT_EQ would print both scenes with their binary blocks.
  EXPECT_EQ(golden.size(), written.size());
  EXPECT_TRUE(golden == written) << "the walk differs from tests/export/data/small_assembly.vrz";
}

}  // namespace
