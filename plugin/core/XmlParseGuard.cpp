#include "plugin/core/XmlParseGuard.h"

#include <cctype>
#include <cstring>

// Each step below follows the parser's own reading of the construct it names, so that both see
// the same tags, and a construct ends where the parser goes on after it. A null position means
// the parser stops there: the rest of the text is never parsed.

namespace {

// ---- Characters, as the parser tests them ----

bool isSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

// Bytes from 127 up count as letters, whatever the locale.
bool isLetter(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 127 ? std::isalpha(byte) != 0 : true;
}

bool isLetterOrDigit(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 127 ? std::isalnum(byte) != 0 : true;
}

bool isNameStart(char c) { return isLetter(c) || c == '_'; }

bool isNameCharacter(char c) {
  return isLetterOrDigit(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

const char* skipSpace(const char* p) {
  while (*p && isSpace(*p)) ++p;
  return p;
}

// Whether p begins with tag. Case is ignored the way the parser ignores it: tolower of the plain
// char, in the process's locale.
bool startsWith(const char* p, const char* tag, bool ignoreCase) {
  for (; *tag; ++p, ++tag) {
    if (!*p) return false;
    if (ignoreCase ? std::tolower(*p) != std::tolower(*tag) : *p != *tag) return false;
  }
  return true;
}

// ---- Text ----

// Where the parser goes on after the '&' at p. A numeric reference runs to the next ';' and is
// taken when the characters before that ';', back to the nearest x (hexadecimal) or # (decimal),
// are digits, whatever lies before them; so it may step over a '<' or a quote. Any other '&' is one
// character here: the named references hold no character that ends a text.
const char* referenceEnd(const char* p) {
  if (p[1] != '#' || p[2] == '\0') return p + 1;
  const bool hexadecimal = p[2] == 'x';
  if (hexadecimal && p[3] == '\0') return nullptr;
  const char* semicolon = std::strchr(p + (hexadecimal ? 3 : 2), ';');
  if (!semicolon) return nullptr;
  for (const char* q = semicolon - 1; *q != (hexadecimal ? 'x' : '#'); --q) {
    const bool digit = (*q >= '0' && *q <= '9') ||
                       (hexadecimal && ((*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F')));
    if (!digit) return nullptr;
  }
  return semicolon + 1;
}

// The end character of a text that runs from p: the '<' after an element's text, the quote that
// closes an attribute value. References are stepped over as the parser decodes them.
const char* textEnd(const char* p, char end) {
  while (p && *p && *p != end) p = *p == '&' ? referenceEnd(p) : p + 1;
  return p && *p ? p : nullptr;
}

// ---- Tags ----

// After an attribute name=value, quoted or not; p at the name.
const char* attributeEnd(const char* p) {
  p = skipSpace(p);
  if (!isNameStart(*p)) return nullptr;
  while (*p && isNameCharacter(*p)) ++p;
  if (!*p) return nullptr;
  p = skipSpace(p);
  if (*p != '=') return nullptr;
  p = skipSpace(p + 1);
  if (*p == '\'' || *p == '"') {
    const char* close = textEnd(p + 1, *p);
    // The parser fails on a value that closes the text.
    return close && close[1] ? close + 1 : nullptr;
  }
  for (; *p && !isSpace(*p) && *p != '/' && *p != '>'; ++p) {
    if (*p == '\'' || *p == '"') return nullptr;
  }
  return p;
}

// After a declaration ("<?xml" in any case, also "<?xml-stylesheet"); p after its first five
// characters. Only its version, encoding and standalone values are read as attributes, so a '>'
// inside their quotes does not end it, one inside any other quotes does.
const char* declarationEnd(const char* p) {
  while (*p) {
    if (*p == '>') return p + 1;
    p = skipSpace(p);
    if (startsWith(p, "version", true) || startsWith(p, "encoding", true) ||
        startsWith(p, "standalone", true)) {
      p = attributeEnd(p);
      if (!p) return nullptr;
    } else {
      while (*p && *p != '>' && !isSpace(*p)) ++p;
    }
  }
  return nullptr;
}

// At the '>' or "/>" after the name and attributes of a start tag; p after its '<'. Null too when
// the tag has more attributes than the bound.
const char* startTagEnd(const char* p, bool& tooManyAttributes) {
  p = skipSpace(p);
  if (!isNameStart(*p)) return nullptr;
  while (*p && isNameCharacter(*p)) ++p;
  for (int attributes = 0;; ++attributes) {
    p = skipSpace(p);
    if (!*p || *p == '>' || *p == '/') return *p ? p : nullptr;
    if (attributes == kXmlMaxAttributes) {
      tooManyAttributes = true;
      return nullptr;
    }
    p = attributeEnd(p);
    if (!p || !*p) return nullptr;
  }
}

// After the next '>' from p: where an unknown construct (DOCTYPE, processing instruction, "</" at
// the top level, "<" before anything else) or an end tag ends.
const char* pastNext(const char* p, char c) {
  p = std::strchr(p, c);
  return p ? p + 1 : nullptr;
}

// After the first end from p on.
const char* pastNext(const char* p, const char* end) {
  p = std::strstr(p, end);
  return p ? p + std::strlen(end) : nullptr;
}

}  // namespace

bool xmlParseStaysBounded(const char* p) {
  int depth = 0;  // elements open
  while (p) {
    // Between nodes the parser skips white space. At the top level anything but a '<' ends its
    // reading; inside an element it is text up to the next '<'.
    p = skipSpace(p);
    if (!*p) return true;
    if (*p != '<') {
      p = depth > 0 ? textEnd(p, '<') : nullptr;
    } else if (depth > 0 && p[1] == '/') {
      // An end tag; one that does not close the open element stops the parser.
      --depth;
      p = pastNext(p, '>');
    } else if (startsWith(p, "<?xml", true)) {
      p = declarationEnd(p + 5);
    } else if (startsWith(p, "<!--", false)) {
      p = pastNext(p + 4, "-->");
    } else if (startsWith(p, "<![CDATA[", false)) {
      p = pastNext(p + 9, "]]>");
    } else if (startsWith(p, "<!", false) || !isNameStart(p[1])) {
      p = pastNext(p, '>');
    } else {
      if (++depth > kXmlMaxNesting) return false;
      bool tooManyAttributes = false;
      p = startTagEnd(p + 1, tooManyAttributes);
      if (tooManyAttributes) return false;
      if (!p) return true;
      if (*p == '/') {
        // An empty element closes at once; a '/' without its '>' stops the parser.
        --depth;
        p = p[1] == '>' ? p + 2 : nullptr;
      } else {
        ++p;
      }
    }
  }
  return true;
}
