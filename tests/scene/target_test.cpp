// The output handle: plain groups, the camera block with its environment shader, get_api.
#include <string>

#include "scene/orvScene_target.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/camera_block.h"

namespace {

// Checks the output handle by pointing its api at a writer over a memory stream and comparing the
// text and the captured shader buffer with exact strings. The camera tests start with
// begin_camera_with_environment, which sends the camera head and reflection map lines to the
// stream while the environment shader goes into a buffer that shader_buffer() then returns. This
// string is the whole text expected in that buffer, down to the missing newline after the last
// brace.
const std::string environment =
    "\"orv_envmap\" {\n"
    "  \"texture\" \"startup.hdr\",\n"
    "  \"format\" 3,\n"
    "  \"radius\" 25,\n"
    "  \"transform\" 0 0 -1 0 1 0 0 0 0 1 0 0 0 0 0 1,\n"
    "}";

void writeCamera(orvScene_target& target, const char* name) {
  target.begin_camera_with_environment(name);
  target.camera_position(0, 0, 2000);
  target.camera_direction(0, 0, -1);
  target.camera_up(0, 1, 0);
  target.camera_fov(55);
  target.end_camera();
}

TEST(Target, StartsEmpty) {
  orvScene_target target;
  EXPECT_EQ(target.file, nullptr);
  EXPECT_EQ(target.api, nullptr);
  EXPECT_EQ(target.get_api(), nullptr);
}

TEST(Target, GetApiReturnsTheCurrentInterface) {
  MemoryScene scene;
  orvScene_target target;
  target.api = &scene.w();
  EXPECT_EQ(target.get_api(), &scene.w());
  target.api = nullptr;  // as after a finished export
  EXPECT_EQ(target.get_api(), nullptr);
}

TEST(Target, PlainGroup) {
  MemoryScene scene;
  orvScene_target target;
  target.api = &scene.w();
  EXPECT_TRUE(target.begin_group("top"));
  target.end_group();
  EXPECT_EQ(scene.text(), "\ngroup \"top\" {\n}\n");
}

TEST(Target, CameraBlockWithEnvironment) {
  MemoryScene scene(true);
  orvScene_target target;
  target.api = &scene.w();
  writeCamera(target, "Current Creo camera");
  EXPECT_EQ(scene.text(), cameraBlock("\"Current Creo camera\""));
  EXPECT_EQ(contentOf(scene->shader_buffer()), environment);
  EXPECT_EQ(scene->section, orvScene_api_file::SECTION_NONE);
  EXPECT_FALSE(scene->capture);
}

TEST(Target, TwoCamerasCaptureTheirOwnBuffers) {
  MemoryScene scene;
  orvScene_target target;
  target.api = &scene.w();
  target.begin_camera_with_environment("a");
  // The buffer has to be fetched before the next camera begins, since shader_buffer() then returns
  // the newer one. Reading the first buffer after the second capture shows that its text was left
  // alone.
  orvScene_buffer* first = scene->shader_buffer();
  target.end_camera();
  target.begin_camera_with_environment("b");
  orvScene_buffer* second = scene->shader_buffer();
  target.end_camera();
  EXPECT_NE(first, second);
  EXPECT_EQ(contentOf(first), environment);
  EXPECT_EQ(contentOf(second), environment);
  EXPECT_EQ(scene.text(), "\ncamera \"a\" {\n" + kReflectionMapLines + "}\n\ncamera \"b\" {\n" +
                              kReflectionMapLines + "}\n");
}

TEST(Target, CameraValuesPassThroughFloat) {
  MemoryScene scene;
  orvScene_target target;
  target.api = &scene.w();
  // Begins the camera on the writer itself, so no reflection map lines come between the head and
  // the values.
  scene->begin_camera(nullptr);
  target.camera_position(0.1f, -0.2f, 1e-3f);
  target.camera_fov(0.1f);
  EXPECT_EQ(scene.text(), "\ncamera {\n  position 0.1 -0.2 0.001\n  fov 0.1\n");
}

TEST(Target, RefusedCameraWritesIntoTheOpenBlock) {
  MemoryScene scene;
  orvScene_target target;
  target.api = &scene.w();
  // The open object makes the writer refuse the camera section, so the expected text has no camera
  // head. The later lines still land inside the object, and end_camera adds no brace but does
  // reset the section, although the object's block is still open.
  scene->begin_object("o", true);
  target.begin_camera_with_environment("c");
  target.camera_fov(55);
  target.end_camera();
  EXPECT_EQ(scene.text(), "\nobject \"o\" {\n" + kReflectionMapLines + "  fov 55\n");
  EXPECT_EQ(scene->section, orvScene_api_file::SECTION_NONE);
}

}  // namespace
