/*
 * Checks how computeMeterScale turns a model's length unit name into a factor: the six short names
 * give units per metre, and other spellings, an empty name or a failing unit system query give 1.
 */
#include <string>

#include "tests/export/export_fixture.h"

namespace {

class ComputeMeterScale : public ExportFixture {};

TEST_F(ComputeMeterScale, TakesTheLengthUnitsNameWholeAndCaseSensitive) {
  struct Case {
    std::wstring unit;
    double scale;  // the float as the scene receives it
  };
  const Case cases[] = {
      {L"cm", 100},
      {L"ft", 3.2808399200439453},  // 3.28084 held as a float
      {L"in", 39.370079040527344},
      {L"mm", 1000},
      {L"mil", 39370.078125},  // 39370.08 held as a float
      {L"micron", 1000000},
      {L"m", 1},
      {L"MM", 1},
      {L"mm ", 1},
      {L"c", 1},
      {L"", 1},  // the host gives no length unit
  };
  for (const Case& c : cases) {
    tk::Model model = partModel(L"BRACKET");
    model.lengthUnit = c.unit;
    // The float result is widened for an exact comparison, so the table needs the widened float;
    // 3.28084 written as a double would not compare equal.
    EXPECT_EQ(c.scale, static_cast<double>(state->computeMeterScale(addModel(model))))
        << "unit \"" << std::string(c.unit.begin(), c.unit.end()) << "\"";
  }
}

TEST_F(ComputeMeterScale, IsOneWhenTheHostGivesNoUnitSystem) {
  tk::Model model = partModel(L"BRACKET");
  model.lengthUnit = L"mm";
  ProMdl held = addModel(model);
  tk::session().failCall("ProMdlPrincipalunitsystemGet", PROTK_UNAVAILABLE);
  EXPECT_EQ(1.0f, state->computeMeterScale(held));
}

}  // namespace
