#pragma once
// The C runtime's locale objects, and the number conversion that reads in a given one instead of
// the process's locale.

#include <clocale>

typedef struct vistrel_crt_locale* _locale_t;

extern "C" {
// A locale of the category (LC_ALL, LC_NUMERIC, ...) and the name, "C" for the C locale; null when
// there is none of that name. _free_locale gives it back.
_locale_t _create_locale(int category, const char* locale);
void _free_locale(_locale_t locale);

// strtof, with the radix character and the number forms of the given locale.
float _strtof_l(const char* text, char** end, _locale_t locale);
}
