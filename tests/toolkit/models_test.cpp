// The session's models, the current model and the host's mode.
#include "tests/toolkit/toolkit_fixture.h"

namespace {

using ModelsTest = ToolkitTest;

TEST_F(ModelsTest, NoModelOpen) {
  // The pointer starts as a value that is not null, so the check below proves that the failed call
  // cleared it.
  ProMdl model = reinterpret_cast<ProMdl>(&model);
  EXPECT_EQ(ProMdlCurrentGet(&model), PROTK_NOT_FOUND);
  EXPECT_EQ(model, nullptr);
  int mode = -1;
  EXPECT_EQ(ProModeCurrentGet(&mode), PROTK_OK);
  EXPECT_EQ(mode, PROTK_MODE_NONE);
}

TEST_F(ModelsTest, OpeningAModelSetsTheModeOfItsType) {
  struct Case {
    int type;
    int mode;
  } cases[] = {{PROTK_MDL_PART, PROTK_MODE_PART}, {PROTK_MDL_ASSEMBLY, PROTK_MODE_ASSEMBLY}};
  for (const Case& c : cases) {
    tk::Model record;
    record.name = L"CAR";
    record.type = c.type;
    ProMdl held = tk::session().addModel(record);
    // Making a model current also sets the mode that fits its type. The test never sets the mode
    // itself before checking it.
    tk::session().setCurrentModel(held);

    ProMdl current = nullptr;
    int mode = -1, type = -1;
    EXPECT_EQ(ProMdlCurrentGet(&current), PROTK_OK);
    EXPECT_EQ(current, held);
    ProModeCurrentGet(&mode);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(ProMdlTypeGet(current, &type), PROTK_OK);
    EXPECT_EQ(type, c.type);
  }
  // A mode set directly replaces the one that came from the model, although the assembly is still
  // current.
  tk::session().setMode(3);
  int mode = 0;
  ProModeCurrentGet(&mode);
  EXPECT_EQ(mode, 3);
}

TEST_F(ModelsTest, NameIsCutToFitAProName) {
  struct Case {
    std::wstring name;
    std::wstring got;
  } cases[] = {
      {L"BRACKET", L"BRACKET"},
      {std::wstring(31, L'A'), std::wstring(31, L'A')},
      {std::wstring(40, L'B'), std::wstring(31, L'B')},
  };
  for (const Case& c : cases) {
    tk::Model record;
    record.name = c.name;
    ProMdl model = tk::session().addModel(record);
    ProName name;
    // Without the filler, a missing terminator could go unnoticed. A ProName takes 31 characters
    // and the terminator: 31 fit exactly, and 40 are cut to 31.
    std::fill(std::begin(name), std::end(name), L'X');
    EXPECT_EQ(ProMdlNameGet(model, name), PROTK_OK);
    EXPECT_EQ(std::wstring(name), c.got);
  }
}

TEST_F(ModelsTest, HandlesTheSessionDoesNotHoldAreRefused) {
  tk::Model record;
  // The record is real but was never added to the session, so its address is not a handle. The
  // session must refuse it by looking the address up.
  ProMdl stranger = reinterpret_cast<ProMdl>(&record);
  ProName name;
  int type;
  EXPECT_EQ(ProMdlNameGet(nullptr, name), PROTK_BAD_INPUTS);
  EXPECT_EQ(ProMdlNameGet(stranger, name), PROTK_BAD_INPUTS);
  EXPECT_EQ(ProMdlTypeGet(stranger, &type), PROTK_BAD_INPUTS);
  EXPECT_EQ(tk::session().takeFaults().size(), 2u);  // null is a plain error, not a fault
}

TEST_F(ModelsTest, HeldRecordsPointBackAtTheirOwners) {
  tk::Model record;
  record.surfaces.resize(2);
  record.surfaces[1].contours.resize(1);
  record.quilts.resize(1);
  record.edges.resize(1);
  // The session holds its own copy of the record, so the back pointers have to lead to addresses
  // inside that copy, down to the contour and its surface.
  ProMdl model = tk::session().addModel(record);
  EXPECT_EQ(model->surfaces[1].model, model);
  EXPECT_EQ(model->surfaces[1].contours[0].surface, &model->surfaces[1]);
  EXPECT_EQ(model->quilts[0].model, model);
  EXPECT_EQ(model->edges[0].model, model);
}

}  // namespace
