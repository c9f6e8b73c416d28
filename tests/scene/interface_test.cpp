// The scene interface: its virtual slot order (a binary contract with the live library) and the
// base class's default bodies.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/scene/scene_test_support.h"

namespace {

#if defined(__GNUC__) && !defined(_WIN32)
// Itanium C++ ABI: a pointer to a virtual member function holds 1 + the byte offset of its entry in
// the virtual table. The destructor takes the first two entries (complete and deleting), so slot s
// of the interface (s >= 1) is entry s + 1.
template <typename F>
ptrdiff_t slotOf(F f) {
  struct Raw {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  static_assert(sizeof(F) == sizeof(Raw), "Itanium member pointer");
  std::memcpy(&raw, &f, sizeof raw);
  EXPECT_EQ(raw.ptr % sizeof(void*), 1u) << "not a virtual function";
  return static_cast<ptrdiff_t>((raw.ptr - 1) / sizeof(void*)) - 1;
}

#define SLOT(name) std::make_pair(#name, slotOf(&orvScene_api::name))

TEST(Interface, OperationsStandInTheirSlots) {
  const std::vector<std::pair<const char*, ptrdiff_t>> slots = {
      SLOT(reserved_1),       SLOT(render),          SLOT(connect),         SLOT(end_live),
      SLOT(reserved_5),       SLOT(transform),       SLOT(scale),           SLOT(rotate),
      SLOT(translate),        SLOT(motion),          SLOT(begin_group),     SLOT(end_group),
      SLOT(begin_frame),      SLOT(end_frame),       SLOT(begin_matrix),    SLOT(end_matrix),
      SLOT(reserved_17),      SLOT(begin_options),   SLOT(end_options),     SLOT(begin_camera),
      SLOT(end_camera),       SLOT(modify_camera),   SLOT(begin_image),     SLOT(end_image),
      SLOT(begin_output),     SLOT(end_output),      SLOT(begin_object),    SLOT(end_object),
      SLOT(set_object_flags), SLOT(reserved_30),     SLOT(modify_object),   SLOT(reserved_32),
      SLOT(begin_light),      SLOT(modify_light),    SLOT(end_light),       SLOT(global_photons),
      SLOT(caustic_photons),  SLOT(volume_photons),  SLOT(define_geometry), SLOT(begin_geometry),
      SLOT(end_geometry),     SLOT(reserved_42),     SLOT(begin_accel),     SLOT(end_accel),
      SLOT(reserved_45),      SLOT(reserved_46),     SLOT(write_instance),  SLOT(begin_animation),
      SLOT(end_animation),    SLOT(begin_material),  SLOT(use_material),    SLOT(end_material),
      SLOT(material_shader),  SLOT(modify_material), SLOT(begin_shader),    SLOT(end_shader),
      SLOT(reserved_57),      SLOT(shader_buffer),   SLOT(push_buffer),     SLOT(pop_buffer),
      SLOT(begin_load),       SLOT(end_load),        SLOT(write_attribute), SLOT(print_text),
      SLOT(set_mode),         SLOT(reserved_66),     SLOT(write_progress),  SLOT(write_icon),
      SLOT(binary_param),     SLOT(set_id),          SLOT(set_flags),       SLOT(set_param),
      SLOT(shader_param),     SLOT(array_element),   SLOT(reserved_75),     SLOT(begin_array),
      SLOT(end_array),        SLOT(reserved_78)};
  ASSERT_EQ(slots.size(), 78u);
  for (size_t i = 0; i < slots.size(); ++i)
    EXPECT_EQ(slots[i].second, static_cast<ptrdiff_t>(i + 1)) << slots[i].first;
}
#endif

TEST(Interface, ParamTypeCodes) {
  EXPECT_EQ(PT_FLOAT3, 1u);
  EXPECT_EQ(PT_FLOAT4, 2u);
  EXPECT_EQ(PT_FLOAT, 3u);
  EXPECT_EQ(PT_DOUBLE, 4u);
  EXPECT_EQ(PT_DOUBLE3, 5u);
  EXPECT_EQ(PT_INT, 6u);
  EXPECT_EQ(PT_BOOL, 7u);
  EXPECT_EQ(PT_MATRIX, 9u);
  EXPECT_EQ(PT_STRING, 10u);
  EXPECT_EQ(PT_SHADER_REF, 11u);
  EXPECT_EQ(PT_STRING_REF, 13u);
  EXPECT_EQ(PT_FLOAT2, 14u);
  EXPECT_EQ(PT_FLOAT4_ALT, 15u);
  EXPECT_EQ(PT_INT2, 16u);
  EXPECT_EQ(PT_INT3, 17u);
  EXPECT_EQ(PT_INT4, 18u);
  EXPECT_EQ(PT_ARRAY, 0x8000u);
  EXPECT_EQ(PT_ARRAY | PT_INT, 0x8006u);
  EXPECT_EQ(sizeof(orvParamType), 4u);
  EXPECT_EQ(sizeof(orvParamArray::count), 4u);
}

// An implementation that replaces only the pure operations keeps the base bodies of connect,
// end_live and reserved_5.
TEST(Interface, BaseBodiesReturnFalse) {
  struct Minimal : WriterProbe {
    using WriterProbe::WriterProbe;
    bool connect(const char* h, int p, int f) override { return orvScene_api::connect(h, p, f); }
    bool end_live() override { return orvScene_api::end_live(); }
    bool reserved_5() override { return orvScene_api::reserved_5(); }
  } minimal(nullptr, false);
  orvScene_api& api = minimal;
  EXPECT_FALSE(api.connect("127.0.0.1", 1, 1));
  EXPECT_FALSE(api.end_live());
  EXPECT_FALSE(api.reserved_5());
}

}  // namespace
