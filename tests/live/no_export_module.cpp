// A library for the loader tests that lacks the live library's initializer.
extern "C" int live_test_library_without_initializer() { return 0; }
