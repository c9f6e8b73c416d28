// The host's placement of a component along its path, which the animation and the model walk
// build every group transform on.
#include <array>

#include "tests/export/export_fixture.h"

namespace {

class ComponentPlacement : public ExportFixture {};

const tk::Matrix kQuarterTurnZ = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(ComponentPlacement, IsTheProductOfThePlacementsDownThePath) {
  // top holds sub (id 5, turned a quarter about z), sub holds the part (id 8, moved along x).
  ProMdl part = addModel(partModel(L"PIN"));
  ProMdl sub =
      addModel(assemblyModel(L"SUB", {componentFeature(8, part, translationMatrix(1, 0, 0))}));
  tk::Matrix subPlacement = kQuarterTurnZ;
  subPlacement[12] = 10;
  ProMdl top = addModel(assemblyModel(L"TOP", {componentFeature(5, sub, subPlacement)}));

  struct Case {
    const char* what;
    std::vector<int> ids;
    tk::Matrix expected;
  };
  // The part's origin moves 1 along x in sub, which turns it onto y and moves it 10 along x.
  const Case cases[] = {
      {"top model itself", {}, tk::kIdentity},
      {"sub-assembly", {5}, subPlacement},
      {"part in the sub-assembly", {5, 8}, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProAsmcomppath path{top, {}, static_cast<int>(c.ids.size())};
    for (size_t i = 0; i < c.ids.size(); ++i) path.comp_id_table[i] = c.ids[i];
    ProMatrix m;
    ASSERT_EQ(PROTK_OK, ProAsmcomppathTrfGet(&path, 1, m));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.expected[i], m[i / 4][i % 4]) << "element " << i;
  }
}

TEST_F(ComponentPlacement, RefusesAPathTheModelDoesNotHold) {
  ProMdl part = addModel(partModel(L"PIN"));
  tk::Feature notAComponent = componentFeature(7, part);
  notAComponent.type = 917;
  tk::Feature unavailable = componentFeature(9, nullptr);
  ProMdl top =
      addModel(assemblyModel(L"TOP", {componentFeature(5, part), notAComponent, unavailable}));
  struct Case {
    const char* what;
    ProAsmcomppath path;
    int flag;
    ProError status;
  };
  const Case cases[] = {
      {"unknown id", {top, {6}, 1}, 1, PROTK_NOT_FOUND},
      {"feature that places no component", {top, {7}, 1}, 1, PROTK_NOT_FOUND},
      {"component model not available", {top, {9}, 1}, 1, PROTK_NOT_FOUND},
      {"below a part", {top, {5, 5}, 2}, 1, PROTK_NOT_FOUND},
      {"more ids than a path holds", {top, {5}, 26}, 1, PROTK_BAD_INPUTS},
      {"negative length", {top, {5}, -1}, 1, PROTK_BAD_INPUTS},
      {"other direction", {top, {5}, 1}, 0, PROTK_BAD_INPUTS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProAsmcomppath path = c.path;
    ProMatrix m = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_EQ(c.status, ProAsmcomppathTrfGet(&path, c.flag, m));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(7, m[i / 4][i % 4]) << "element " << i;
  }
}

}  // namespace
