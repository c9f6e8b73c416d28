/*
 * Tests how the export picks the colour of a surface, orders material keys and writes material
 * blocks. A part with one surface goes into the host session, readSurfaceMaterial turns its
 * appearance into a key, and writeMaterial turns the key into scene text, from which the names are
 * read back. The appearance queries are counted by the session, which shows how far the search for
 * a colour went. The last test asks the host's query directly, without the export code.
 */
#include "plugin/export/Materials.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/export/export_fixture.h"

namespace {

constexpr int kSurfaceId = 41;

SurfaceProps propsOf(const tk::Appearance& a) {
  SurfaceProps props{};
  props.colorFactor = a.factor;
  props.red = a.red;
  props.green = a.green;
  props.blue = a.blue;
  return props;
}

// A part with one surface of kSurfaceId.
ProMdl addPart(const std::wstring& name, std::optional<tk::Appearance> surfaceAppearance) {
  tk::Model model = partModel(name);
  tk::Surface surface;
  surface.id = kSurfaceId;
  surface.appearance = surfaceAppearance;
  model.surfaces.push_back(surface);
  return tk::session().addModel(model);
}

// The count runs on through a test, so a caller takes the difference around the call it measures.
int appearanceQueries() { return tk::session().callCount("prodb_get_surface_props"); }

class ReadSurfaceMaterial : public ExportFixture {};

// The key holds factor times channel: 0.5 * (1, 0.5, 0.25) = (0.5, 0.25, 0.125) for the surface, 2
// * (0.25, 0.125, 0.5) = (0.5, 0.25, 1) for the host. The host's default is asked for with the
// same function as the surface, so reaching it costs a second query.
TEST_F(ReadSurfaceMaterial, FallsBackFromTheSurfaceToThePartToTheHostToGrey) {
  struct Case {
    const char* what;
    std::optional<tk::Appearance> surface, part, host;
    double red, green, blue;
    int queries;
  };
  const tk::Appearance own = {0.5, 1, 0.5, 0.25};
  const tk::Appearance part = {1, 0.1, 0.2, 0.3};
  const tk::Appearance host = {2, 0.25, 0.125, 0.5};
  const Case cases[] = {
      {"own appearance first", own, part, host, 0.5, 0.25, 0.125, 1},
      // The part's record is taken as it is: the host is not asked again.
      {"then the part's", std::nullopt, part, host, 0.1, 0.2, 0.3, 1},
      {"then the host's default", std::nullopt, std::nullopt, host, 0.5, 0.25, 1, 2},
      {"then mid grey", std::nullopt, std::nullopt, std::nullopt, 0.5, 0.5, 0.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProMdl owner = addPart(L"BRACKET", c.surface);
    // In the last case this also takes away the default that the earlier ones set.
    tk::session().setDefaultAppearance(c.host);
    std::optional<SurfaceProps> partProps;
    if (c.part) partProps = propsOf(*c.part);
    const int before = appearanceQueries();

    const MaterialKey key =
        readSurfaceMaterial(owner, kSurfaceId, partProps ? &*partProps : nullptr);

    EXPECT_EQ("color", key.baseName);
    EXPECT_EQ(L"", key.texturePath);
    EXPECT_EQ(c.red, key.red);
    EXPECT_EQ(c.green, key.green);
    EXPECT_EQ(c.blue, key.blue);
    EXPECT_EQ(c.queries, appearanceQueries() - before);
  }
}

// The surface's own 0.9 would show up in the key if any nonzero answer counted as success. The
// failure must hit the first query alone, as the default is fetched by the same function.
TEST_F(ReadSurfaceMaterial, TakesOnlyAnAnswerOfOneAsFilled) {
  ProMdl owner = addPart(L"BRACKET", tk::Appearance{1, 0.9, 0.9, 0.9});
  tk::session().setDefaultAppearance(tk::Appearance{1, 0.2, 0.4, 0.6});
  // The surface query answers 2 without filling the record: the host's default is used.
  tk::session().failCall("prodb_get_surface_props", 2, 0, 1);

  const MaterialKey key = readSurfaceMaterial(owner, kSurfaceId, nullptr);

  EXPECT_EQ(0.2, key.red);
  EXPECT_EQ(0.4, key.green);
  EXPECT_EQ(0.6, key.blue);
}

TEST(MaterialKeyLess, OrdersByRedGreenBlueThenTexture) {
  auto key = [](double r, double g, double b, std::wstring texture = L"",
                std::string base = "color") {
    return MaterialKey{base, texture, r, g, b};
  };
  struct Case {
    const char* what;
    MaterialKey a, b;
    bool less, greater;  // a < b, b < a
  };
  // 0.8 and 0.8001 both come to step 204 in a name (0.8001 * 255 = 204.03), yet the keys are
  // ordered apart, so two different keys can share a colour name. Keys of which neither is less,
  // such as two that differ in the base name alone, count as one in a container ordered by this
  // function.
  const Case cases[] = {
      {"red decides first", key(0.1, 0.9, 0.9), key(0.2, 0, 0), true, false},
      {"then green", key(0.5, 0.1, 0.9), key(0.5, 0.2, 0), true, false},
      {"then blue", key(0.5, 0.5, 0.1), key(0.5, 0.5, 0.2), true, false},
      {"then the texture path", key(0.5, 0.5, 0.5, L"a"), key(0.5, 0.5, 0.5, L"b"), true, false},
      {"a colour apart by less than a step", key(0.8, 0.8, 0.8), key(0.8001, 0.8, 0.8), true,
       false},
      {"equal keys", key(0.5, 0.5, 0.5), key(0.5, 0.5, 0.5), false, false},
      {"base names are not compared", key(0.5, 0.5, 0.5, L"", "color"),
       key(0.5, 0.5, 0.5, L"", "metal"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.less, MaterialKeyLess(c.a, c.b));
    EXPECT_EQ(c.greater, MaterialKeyLess(c.b, c.a));
  }
}

class WriteMaterial : public ExportFixture {};

// The material name of every block written, in order.
std::vector<std::string> materialNames(const std::string& text) {
  return textsBetween(text, "material \"", "\"");
}

TEST_F(WriteMaterial, NamesTheColourInStepsOf255WithOrWithoutThePart) {
  struct Case {
    const wchar_t* part;
    std::optional<tk::Appearance> colour;  // none: no appearance anywhere
    bool separate;
    const char* name;
  };
  // Each channel is factor * channel * 255, rounded: grey gives 0.5 * 255 = 127.5, so 128, and 2 *
  // 0.6 * 255 gives 306. The part's name is put in front in lower case when separate is set.
  const Case cases[] = {
      {L"BRACKET", tk::Appearance{1, 0.8, 0.8, 0.8}, true, "bracket:color:204:204:204"},
      {L"BRACKET", tk::Appearance{1, 0.8, 0.8, 0.8}, false, "color:204:204:204"},
      {L"BRACKET", std::nullopt, false, "color:128:128:128"},
      {L"Shaft_A1", tk::Appearance{1, 0, 0.5, 1}, true, "shaft_a1:color:0:128:255"},
      {L"BRACKET", tk::Appearance{0, 0.8, 0.6, 0.4}, false, "color:0:0:0"},
      // Channels above 1 are not clamped.
      {L"BRACKET", tk::Appearance{2, 0.6, 1, 0.5}, false, "color:306:510:255"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    ProMdl owner = addPart(c.part, c.colour);
    const std::wstring wide(c.part);
    state->settings.separateMaterials = c.separate;
    // Narrowing character by character is enough because the part names here are ASCII.
    state->writeMaterial(std::string(wide.begin(), wide.end()),
                         readSurfaceMaterial(owner, kSurfaceId, nullptr));
    expected.push_back(c.name);
  }
  // Read once, after the loop: sceneText closes the writer that writeMaterial needs.
  EXPECT_EQ(expected, materialNames(sceneText()));
}

TEST_F(WriteMaterial, GivesTheMaterialADiffuseSurfaceShaderOfTheColourItself) {
  state->settings.separateMaterials = false;
  state->writeMaterial("BRACKET", MaterialKey{"color", L"", 1.2, 0.5, 0.1});

  EXPECT_EQ(
      "material \"color:306:128:26\" {\n"
      "  surface   \"orv_diffuse\" {\n"
      "    \"diffuse\" 1.2 0.5 0.1,\n"
      "  }  \n"
      "}\n",
      sceneText());
}

// 1e300 * 255 is a finite double far outside an int. Such channels stop at the int limits and NaN
// becomes 0, so a channel takes at most the 11 characters of -2147483648.
TEST_F(WriteMaterial, NeverOverflowsTheNameWithColoursNoIntegerHolds) {
  state->settings.separateMaterials = false;
  state->writeMaterial("BRACKET", MaterialKey{"color", L"", 1e300, -1e300, std::nan("")});
  EXPECT_EQ(std::vector<std::string>{"color:2147483647:-2147483648:0"}, materialNames(sceneText()));
}

// The model-wide query that the model walk makes for every component.
TEST_F(ReadSurfaceMaterial, HostGivesAModelsOwnAppearance) {
  tk::Model model = partModel(L"BRACKET");
  model.appearance = tk::Appearance{0.5, 0.2, 0.4, 0.8};
  ProMdl withAppearance = addModel(model);
  ProMdl without = addModel(partModel(L"PIN"));

  SurfaceProps props{};
  // The factor comes back beside the channels and is not multiplied in: red is 0.2 here, not 0.5 *
  // 0.2.
  ASSERT_EQ(1, prodb_get_surface_props(withAppearance, PROTK_ITEM_PART_APPEARANCE, -1, 0, &props));
  EXPECT_EQ(0.5, props.colorFactor);
  EXPECT_EQ(0.2, props.red);
  EXPECT_EQ(0.4, props.green);
  EXPECT_EQ(0.8, props.blue);
  EXPECT_EQ(0, prodb_get_surface_props(without, PROTK_ITEM_PART_APPEARANCE, -1, 0, &props));
}

}  // namespace
