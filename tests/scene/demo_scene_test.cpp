// The demo scene, compared byte for byte with the checked-in golden file data/demo_scene.vrz.
#include <string>

#include "examples/demo_scene_content.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/golden_file.h"

namespace {

TEST(DemoScene, MatchesTheGoldenFile) {
  MemoryScene scene(true);
  orvScene_target target;
  target.api = &scene.w();
  writeDemoScene(target);
  const std::string written = scene.close();
  const std::string golden = goldenText("tests/scene/data/demo_scene.vrz", written);
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(written.size(), golden.size());
  EXPECT_TRUE(written == golden) << "the demo scene differs from tests/scene/data/demo_scene.vrz";
}

}  // namespace
