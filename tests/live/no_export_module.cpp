// A library for the loader tests that lacks the live library's initializer.
extern "C" __attribute__((visibility("default"))) int live_test_library_without_initializer() {
  return 0;
}
