// The German numeric locale, whose decimal separator is a comma, for tests of code that must not
// depend on the process's locale: "de_DE.UTF-8" here (scripts/setup generates it),
// "German_Germany.1252" on Windows.
#pragma once

#include <clocale>
#include <string>

constexpr const char* kGermanLocaleNames[] = {"de_DE.UTF-8", "German_Germany.1252"};

// Switches LC_NUMERIC to German; the name in force, or "" when the system has no German locale.
inline std::string setGermanNumericLocale() {
  for (const char* name : kGermanLocaleNames) {
    if (const char* set = std::setlocale(LC_NUMERIC, name)) return set;
  }
  return "";
}
