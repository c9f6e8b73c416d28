// Assembly structure as the host hands it out: feature visits, component models and paths,
// version stamps, selections and simplified representations.
#include <utility>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"

namespace {

// Builds a small assembly in the toolkit session and checks what the Pro* calls return for it.
// AssemblyTest fills the session with three nested models, and SimprepTest adds two simplified
// representations to the top one. The visits call free functions (record, collectIds,
// collectItems), which hand their findings back through the void* argument. ProSelect and
// ProSimprepSelect take the answer queued before the call. A test that provokes a fault counts it
// and then resets the session.
tk::Feature component(int id, ProMdl model) {
  tk::Feature feature;
  feature.id = id;
  feature.type = PROTK_FEAT_COMPONENT;
  feature.component = model;
  return feature;
}

// Sets no component model, so the feature can be visited but gives no model and cannot be a step
// in a path.
tk::Feature plainFeature(int id, int type) {
  tk::Feature feature;
  feature.id = id;
  feature.type = type;
  return feature;
}

class AssemblyTest : public ToolkitTest {
 protected:
  // TOP holds SUB (id 10), a datum (id 11) and a component whose model is missing (id 12);
  // SUB holds the part BOLT (id 20).
  void SetUp() override {
    ToolkitTest::SetUp();
    // The models are added from the bottom up, because component() needs the handle that addModel
    // returned for the child. The locals hide the members of the same name, so this-> is needed to
    // reach the stored handles.
    tk::Model bolt;
    bolt.name = L"BOLT";
    bolt.versionStamp = "b1";
    this->bolt = tk::session().addModel(bolt);
    tk::Model sub;
    sub.name = L"SUB";
    sub.type = PROTK_MDL_ASSEMBLY;
    sub.features = {component(20, this->bolt)};
    this->sub = tk::session().addModel(sub);
    tk::Model top;
    top.name = L"TOP";
    top.type = PROTK_MDL_ASSEMBLY;
    // One feature for each outcome: a component with a model, a feature that is no component, and
    // a component whose model is null.
    top.features = {component(10, this->sub), plainFeature(11, 923), component(12, nullptr)};
    this->top = tk::session().addModel(top);
    // ProSelect is given no model, yet the selection tests expect top as the owner of the picked
    // paths.
    tk::session().setCurrentModel(this->top);
  }

  // Handles from addModel, set anew by each SetUp and not used again once a test has reset the
  // session.
  ProMdl top = nullptr;
  ProMdl sub = nullptr;
  ProMdl bolt = nullptr;
};

struct Visit {
  std::vector<int> seen;
  // No feature in the fixture has the id -1, so by default nothing is skipped and nothing ends the
  // visit.
  int skip = -1;
  int stopAt = -1;
};

ProError skipOne(ProFeature* feature, void* data) {
  return feature->id == static_cast<Visit*>(data)->skip ? PROTK_SKIP : PROTK_OK;
}

// Stores the id before it decides whether to stop, so the feature that ends the visit is still
// listed in seen.
ProError record(ProFeature* feature, ProError status, void* data) {
  auto* visit = static_cast<Visit*>(data);
  EXPECT_EQ(status, PROTK_OK);
  EXPECT_EQ(feature->type, PROTK_ITEM_FEATURE);
  visit->seen.push_back(feature->id);
  return feature->id == visit->stopAt ? PROTK_FAILED : PROTK_OK;
}

TEST_F(AssemblyTest, FeatureVisitFollowsFeatureOrderFilterAndAction) {
  // In the last row record stores 10 and 11, then returns PROTK_FAILED for 11. The visit ends
  // there with that status and never reaches 12. A skipped feature, as in the second row, does not
  // end the visit.
  struct Case {
    int skip;
    int stopAt;
    std::vector<int> seen;
    ProError status;
  } cases[] = {
      {-1, -1, {10, 11, 12}, PROTK_OK},
      {11, -1, {10, 12}, PROTK_OK},
      {-1, 11, {10, 11}, PROTK_FAILED},
  };
  for (const Case& c : cases) {
    Visit visit;
    visit.skip = c.skip;
    visit.stopAt = c.stopAt;
    EXPECT_EQ(ProSolidFeatVisit(top, record, skipOne, &visit), c.status);
    EXPECT_EQ(visit.seen, c.seen) << c.skip << " " << c.stopAt;
  }
  Visit unfiltered;
  // Without a filter the action gets each feature. The visits of top above list 10 but not 20, so
  // a visit stays on one level and SUB needs its own.
  EXPECT_EQ(ProSolidFeatVisit(sub, record, nullptr, &unfiltered), PROTK_OK);
  EXPECT_EQ(unfiltered.seen, std::vector<int>{20});
}

TEST_F(AssemblyTest, ComponentModelOnlyForAvailableComponents) {
  // A feature that is no component, a component without a model and an id that top does not hold
  // give the same status, so a caller cannot tell them apart by it.
  struct Case {
    int id;
    ProError status;
    ProMdl model;
  } cases[] = {{10, PROTK_OK, sub},
               {11, PROTK_NOT_FOUND, nullptr},
               {12, PROTK_NOT_FOUND, nullptr},
               {99, PROTK_NOT_FOUND, nullptr}};
  for (const Case& c : cases) {
    ProFeature feature{PROTK_ITEM_FEATURE, c.id, top};
    ProMdl model = nullptr;
    EXPECT_EQ(ProAsmcompMdlGet(&feature, &model), c.status) << c.id;
    EXPECT_EQ(model, c.model) << c.id;
  }
}

TEST_F(AssemblyTest, ComponentPathsLeadThroughAvailableComponents) {
  // The initialiser sets two ids and fills the other 24 with zeros, so a call told that there are
  // 26 ids stays inside the array.
  const int deep[26] = {10, 20};
  // The length, not the list, decides how far the path goes: {10, 20} with length 1 leads to SUB
  // only, and length 0 stands for top itself.
  struct Case {
    std::vector<int> ids;
    int length;
    ProError status;
  } cases[] = {
      {{}, 0, PROTK_OK},
      {{10, 20}, 2, PROTK_OK},
      {{10, 20}, 1, PROTK_OK},
      {{20}, 1, PROTK_BAD_INPUTS},         // BOLT is in SUB, not in TOP
      {{11}, 1, PROTK_BAD_INPUTS},         // not a component
      {{12}, 1, PROTK_BAD_INPUTS},         // model not available
      {{10, 20, 1}, 3, PROTK_BAD_INPUTS},  // past a part
      {{}, -1, PROTK_BAD_INPUTS},
  };
  for (const Case& c : cases) {
    ProAsmcomppath path{};
    // Marks to test against: 77 must survive a refused call, and the 5 in a slot beyond the paths
    // used here must be cleared by a successful one.
    path.table_num = 77;
    path.comp_id_table[24] = 5;
    EXPECT_EQ(ProAsmcomppathInit(top, c.ids.data(), c.length, &path), c.status) << c.length;
    if (c.status != PROTK_OK) {
      EXPECT_EQ(path.table_num, 77);
      continue;
    }
    EXPECT_EQ(path.owner, top);
    EXPECT_EQ(path.table_num, c.length);
    for (int i = 0; i < c.length; ++i) EXPECT_EQ(path.comp_id_table[i], c.ids[i]);
    // The longest accepted path has two ids, so a zero here shows that the unused part of the
    // table is cleared as well.
    EXPECT_EQ(path.comp_id_table[24], 0);
  }
  ProAsmcomppath path{};
  EXPECT_EQ(ProAsmcomppathInit(top, deep, 26, &path), PROTK_BAD_INPUTS);
}

TEST_F(AssemblyTest, VersionStampsCompareByValueAndOutliveTheSession) {
  ProVerstamp first = nullptr, again = nullptr, changed = nullptr;
  ASSERT_EQ(ProMdlVerstampGet(bolt, &first), PROTK_OK);
  ASSERT_EQ(ProMdlVerstampGet(bolt, &again), PROTK_OK);
  // The result is 1 for equal, 0 for different and an error code for a bad handle, so it must not
  // be read as a plain true or false.
  EXPECT_EQ(ProVerstampEqual(first, again), 1);
  // The model is changed in place. The stamp in first still stands for "b1", so a stamp keeps the
  // value from the time it was taken.
  bolt->versionStamp = "b2";
  ASSERT_EQ(ProMdlVerstampGet(bolt, &changed), PROTK_OK);
  EXPECT_EQ(ProVerstampEqual(first, changed), 0);

  // first is kept across the reset on purpose: it must still equal a stamp taken from a new model
  // with the same text.
  tk::session().reset();
  tk::Model other;
  other.versionStamp = "b1";
  ProVerstamp fresh = nullptr;
  ASSERT_EQ(ProMdlVerstampGet(tk::session().addModel(other), &fresh), PROTK_OK);
  EXPECT_EQ(ProVerstampEqual(first, fresh), 1);
  // fresh has not been freed, yet nothing is listed, so stamps do not count as blocks that the
  // caller owes back.
  EXPECT_EQ(tk::session().outstanding().size(), 0u);

  EXPECT_EQ(ProVerstampEqual(first, reinterpret_cast<ProVerstamp>(&fresh)), PROTK_BAD_INPUTS);
  EXPECT_EQ(tk::session().faults().size(), 1u);
  tk::session().reset();
}

TEST_F(AssemblyTest, SelectionGivesTheScriptedPicksAsHostOwnedPaths) {
  // Each inner list is one pick, given as component ids from top downwards; the empty list picks
  // top itself.
  tk::session().answerSelect({PROTK_OK, {{10, 20}, {}, {10}}});
  ProSelection* picked = nullptr;
  int count = -1;
  // With -1 the number of picks is not limited and all three arrive. The limit of 1 further down
  // cuts a script of two picks to the first count of one.
  ASSERT_EQ(ProSelect("prt_or_asm", -1, nullptr, nullptr, nullptr, nullptr, &picked, &count),
            PROTK_OK);
  ASSERT_EQ(count, 3);
  const std::vector<std::vector<int>> expected = {{10, 20}, {}, {10}};
  for (int i = 0; i < count; ++i) {
    ProAsmcomppath path{};
    ASSERT_EQ(ProSelectionAsmcomppathGet(picked[i], &path), PROTK_OK);
    EXPECT_EQ(path.owner, top);
    // Only the first table_num entries belong to the path; for the pick of top itself the range is
    // empty.
    EXPECT_EQ(std::vector<int>(path.comp_id_table, path.comp_id_table + path.table_num),
              expected[i]);
  }
  EXPECT_TRUE(tk::session().outstanding().empty());  // the host keeps the array

  tk::session().answerSelect({PROTK_OK, {{10}, {10, 20}}});
  ASSERT_EQ(ProSelect("prt_or_asm", 1, nullptr, nullptr, nullptr, nullptr, &picked, &count),
            PROTK_OK);
  EXPECT_EQ(count, 1);
}

TEST_F(AssemblyTest, SelectionRefusalsWriteNothing) {
  struct Case {
    const char* filter;
    bool scripted;
    ProError answer;
    ProError status;
  } cases[] = {
      {"prt_or_asm", false, PROTK_OK, PROTK_CANCELLED},
      {"prt_or_asm", true, PROTK_CANCELLED, PROTK_CANCELLED},
      {"prt_or_asm", true, PROTK_FAILED, PROTK_FAILED},
      {"edge", true, PROTK_OK, PROTK_BAD_INPUTS},
  };
  for (const Case& c : cases) {
    // The scripted pick is a valid one, so a refusal comes from the answer's status or from the
    // filter.
    if (c.scripted) tk::session().answerSelect({c.answer, {{10}}});
    ProSelection* picked = nullptr;
    int count = -1;
    EXPECT_EQ(ProSelect(c.filter, -1, nullptr, nullptr, nullptr, nullptr, &picked, &count),
              c.status);
    EXPECT_EQ(picked, nullptr);
    EXPECT_EQ(count, -1);
    // Removes an answer that the call may have left in the queue, so that it cannot serve the next
    // case.
    tk::session().takeSelectAnswer();
  }
}

TEST_F(AssemblyTest, PickOfNoComponentIsAScriptFault) {
  // Feature 11 is no component. That pick is dropped and reported as a fault, while the call still
  // succeeds and delivers the pick of 10.
  tk::session().answerSelect({PROTK_OK, {{11}, {10}}});
  ProSelection* picked = nullptr;
  int count = -1;
  ASSERT_EQ(ProSelect("prt_or_asm", -1, nullptr, nullptr, nullptr, nullptr, &picked, &count),
            PROTK_OK);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(tk::session().faults().size(), 1u);
  ProAsmcomppath path{};
  EXPECT_EQ(ProSelectionAsmcomppathGet(reinterpret_cast<ProSelection>(&path), &path),
            PROTK_BAD_INPUTS);
  EXPECT_EQ(tk::session().faults().size(), 2u);
  tk::session().reset();
}

class SimprepTest : public AssemblyTest {
 protected:
  void SetUp() override {
    AssemblyTest::SetUp();
    tk::Simprep master;
    // Here -1 is the id of a real representation, so it cannot serve as a mark for "none chosen".
    master.id = -1;
    master.name = L"MASTER";
    tk::Simprep light;
    light.id = 7;
    light.name = L"LIGHT";
    light.defaultRule = 3;
    tk::SimprepItem shown;
    shown.path = {10, 20};
    shown.actionType = 2;
    tk::SimprepItem pathless;
    // An item without a path comes back with table_num -1, which keeps it apart from a path of
    // length 0, the assembly itself.
    pathless.hasPath = false;
    pathless.actionType = 4;
    light.items = {shown, pathless};
    model().simpreps = {master, light};
  }
  tk::Model& model() { return *top; }
};

ProError collectIds(ProSimprep* simprep, ProError, void* data) {
  static_cast<std::vector<int>*>(data)->push_back(simprep->id);
  return PROTK_OK;
}

// Copies the item, so the test can look at the list after the visit has ended.
ProError collectItems(ProSimprepdataitem* item, ProError, void* data) {
  static_cast<std::vector<ProSimprepdataitem>*>(data)->push_back(*item);
  return PROTK_OK;
}

TEST_F(SimprepTest, RepresentationsAreVisitedInOrderAndChosenByTheUser) {
  std::vector<int> ids;
  EXPECT_EQ(ProSolidSimprepVisit(top, nullptr, collectIds, &ids), PROTK_OK);
  EXPECT_EQ(ids, (std::vector<int>{-1, 7}));

  struct Case {
    bool scripted;
    tk::SimprepAnswer answer;
    ProError status;
    int id;
  } cases[] = {
      {true, {PROTK_OK, 7}, PROTK_OK, 7},
      {true, {PROTK_OK, -1}, PROTK_OK, -1},
      {true, {PROTK_CANCELLED, 7}, PROTK_CANCELLED, 55},
      {false, {}, PROTK_CANCELLED, 55},
  };
  for (const Case& c : cases) {
    if (c.scripted) tk::session().answerSimprepSelect(c.answer);
    // No representation has the id 55. It must still be there after a cancelled choice, even when
    // the scripted answer names 7.
    ProSimprep chosen{PROTK_ITEM_SIMPREP, 55, top};
    EXPECT_EQ(ProSimprepSelect(top, &chosen), c.status);
    EXPECT_EQ(chosen.id, c.id);
  }
}

TEST_F(SimprepTest, DataCarriesDefaultRuleAndItemsAndIsFreedOnce) {
  ProSimprep light{PROTK_ITEM_SIMPREP, 7, top};
  ProSimprepdata* data = nullptr;
  ASSERT_EQ(ProSimprepdataGet(&light, &data), PROTK_OK);
  EXPECT_EQ(data->defaultRule, 3);
  EXPECT_EQ(std::wstring(data->name), L"LIGHT");
  std::vector<ProSimprepdataitem> items;
  EXPECT_EQ(ProSimprepdataitemVisit(data, nullptr, collectItems, &items), PROTK_OK);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].path.table_num, 2);
  EXPECT_EQ(items[0].path.comp_id_table[1], 20);
  EXPECT_EQ(items[0].action.type, 2);
  EXPECT_EQ(items[1].path.table_num, -1);
  EXPECT_EQ(items[1].action.type, 4);
  // The data block stays listed as owed by the caller until ProSimprepdataFree takes it back.
  EXPECT_EQ(tk::session().outstanding().size(), 1u);

  // The free call sets the caller's pointer to null, so a second free of the same block can be
  // tried only through a copy.
  ProSimprepdata* kept = data;
  EXPECT_EQ(ProSimprepdataFree(&data), PROTK_OK);
  EXPECT_EQ(data, nullptr);
  EXPECT_TRUE(tk::session().outstanding().empty());
  EXPECT_EQ(ProSimprepdataFree(&kept), PROTK_BAD_INPUTS);
  EXPECT_EQ(tk::session().faults().size(), 1u);
  tk::session().reset();
}

TEST_F(SimprepTest, DataOfAnUnknownRepresentationIsRefused) {
  // The id 8 is simply not found, whereas the handle below has an existing id but the wrong item
  // type and counts as bad input.
  ProSimprep missing{PROTK_ITEM_SIMPREP, 8, top};
  ProSimprep notARep{PROTK_ITEM_FEATURE, 7, top};
  ProSimprepdata* data = nullptr;
  EXPECT_EQ(ProSimprepdataGet(&missing, &data), PROTK_NOT_FOUND);
  EXPECT_EQ(ProSimprepdataGet(&notARep, &data), PROTK_BAD_INPUTS);
  EXPECT_EQ(data, nullptr);
}

}  // namespace
