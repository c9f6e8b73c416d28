/*
 * Checks which texts xmlParseStaysBounded accepts. It takes nesting up to 32 levels and up to 64
 * attributes, and refuses 33 and 65. The helpers build texts on either side of these limits, and a
 * single table pairs each text with the expected answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugin/core/XmlParseGuard.h"

namespace {

// A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Elements nested depth deep.
std::string nested(int depth) { return repeated("<a>", depth) + repeated("</a>", depth); }

// Numbering keeps the names distinct: a count of 2 gives <r a0='0' a1='1'/>.
std::string attributes(int count) {
  std::string tag = "<r";
  for (int i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
  return tag + "/>";
}

TEST(XmlParseGuard, CountsTheElementsTheParserSees) {
  // Forty unclosed tags pass the limit of 32, so a text holding them is bounded just when the
  // reading skips them or stops before them.
  const std::string tags40 = repeated("<a>", 40);
  struct Case {
    const char* what;
    std::string text;
    bool bounded;
  };
  const Case cases[] = {
      {"32 levels", nested(32), true},
      {"33 levels", nested(33), false},
      {"33 levels of empty innermost element", repeated("<a>", 32) + "<a/>", false},
      {"siblings", "<r>" + repeated("<a/><b></b>", 1000) + "</r>", true},
      {"64 attributes", attributes(64), true},
      {"65 attributes", attributes(65), false},
      // What holds tags without any being an element.
      {"a comment", "<r><!-- " + tags40 + " --></r>", true},
      {"a CDATA section", "<r><![CDATA[" + tags40 + "]]></r>", true},
      {"attribute values", "<r a=\"" + tags40 + "\" b='" + tags40 + "'/>", true},
      {"declaration values", "<?xml version=\"1.0\" encoding=\">" + tags40 + "\"?><r/>", true},
      {"a processing instruction", "<?pi " + repeated("<a ", 40) + "?><r/>", true},
      {"a reference up to its ';'", "<r>&#x" + tags40 + "x1;</r>", true},
      {"text after the NUL that ends the text", std::string("<r>\0", 4) + tags40, true},
      {"text before the first tag, which ends the reading", "settings" + tags40, true},
      {"a '<' before white space", repeated("< a>", 40), true},
      // What the parser takes for the end of a construct, so that the tags after it count.
      {"\"/>\" in text", repeated("<a>/>", 40), false},
      {"end tags in references", repeated("<a>&#x</a>x1;", 40), false},
      {"end tags in attribute values", repeated("<a t=\"</a>\">", 40), false},
      {"end tags in comments", repeated("<a><!--</a>-->", 40), false},
      {"end tags in CDATA sections", repeated("<a><![CDATA[</a>]]>", 40), false},
      {"a DOCTYPE up to its first '>'", "<!DOCTYPE r \"x>" + tags40, false},
      {"a declaration quote of another name", "<?xml other=\"x>" + tags40, false},
      {"declaration names in any case", "<?XML VERSION='>" + tags40 + "'?><r/>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // c_str() passes no length, so a NUL inside the string ends the text. That is why the NUL case
    // builds its string with an explicit length of 4.
    EXPECT_EQ(xmlParseStaysBounded(c.text.c_str()), c.bounded);
  }
}

}  // namespace
