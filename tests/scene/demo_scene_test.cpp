// The demo scene, compared byte for byte with the checked-in golden file data/demo_scene.vrz.
// After an intended change of the output, regenerate it with
//   build/examples/vistrel_demo_scene tests/scene/data/demo_scene.vrz
// and review the difference before committing it.
#include <fstream>
#include <iterator>
#include <string>

#include "examples/demo_scene_content.h"
#include "scene_test_support.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DemoScene, MatchesTheGoldenFile) {
  MemoryScene scene(true);
  orvScene_target target;
  target.api = &scene.w();
  writeDemoScene(target);
  const std::string written = scene.close();
  const std::string golden = readFile(VISTREL_SOURCE_DIR "/tests/scene/data/demo_scene.vrz");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(written.size(), golden.size());
  EXPECT_TRUE(written == golden) << "the demo scene differs from tests/scene/data/demo_scene.vrz";
}

}  // namespace
