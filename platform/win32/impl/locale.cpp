// The runtime's locale objects as POSIX locale objects, and strtof in one.

#include <locale.h>
#include <stdlib.h>

#include <cerrno>

#include "platform/win32/win32_locale.h"

namespace {

locale_t toLocal(_locale_t locale) { return reinterpret_cast<locale_t>(locale); }

// The category's mask; 0 for a value that names no category.
int categoryMask(int category) {
  switch (category) {
    case LC_ALL:
      return LC_ALL_MASK;
    case LC_COLLATE:
      return LC_COLLATE_MASK;
    case LC_CTYPE:
      return LC_CTYPE_MASK;
    case LC_MONETARY:
      return LC_MONETARY_MASK;
    case LC_NUMERIC:
      return LC_NUMERIC_MASK;
    case LC_TIME:
      return LC_TIME_MASK;
    default:
      return 0;
  }
}

}  // namespace

extern "C" _locale_t _create_locale(int category, const char* locale) {
  const int mask = categoryMask(category);
  if (mask == 0 || !locale) {
    errno = EINVAL;
    return nullptr;
  }
  return reinterpret_cast<_locale_t>(newlocale(mask, locale, static_cast<locale_t>(0)));
}

extern "C" void _free_locale(_locale_t locale) {
  if (locale) freelocale(toLocal(locale));
}

extern "C" float _strtof_l(const char* text, char** end, _locale_t locale) {
  return strtof_l(text, end, toLocal(locale));
}
