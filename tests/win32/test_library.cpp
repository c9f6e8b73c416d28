// A library for the LoadLibraryW tests: one exported function with a known answer.
extern "C" __attribute__((visibility("default"))) int win32_test_library_answer() { return 42; }
