// The process's environment as the C runtime's getenv reads it, for tests that point a stand-in
// at their own files: setenv and unsetenv here, _putenv_s on Windows, where an empty value
// removes the variable.
#pragma once

#include <cstdlib>
#include <string>

inline void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void unsetEnvironment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}
