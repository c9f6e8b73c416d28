// A library for the LoadLibraryW tests: one exported function with a known answer.
extern "C" int win32_test_library_answer() { return 42; }
