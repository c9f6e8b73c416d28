#pragma once
// Whether TinyXML's parser reads a text within bounded stack and time. It parses an element inside
// another by recursion, so deep nesting exhausts the stack, and it compares each attribute of an
// element with every one before it, so a tag of many attributes takes quadratic time.

constexpr int kXmlMaxNesting = 32;
constexpr int kXmlMaxAttributes = 64;

// True when, read as TinyXML reads it byte by byte (TIXML_ENCODING_LEGACY, up to the first NUL),
// text holds no element more than kXmlMaxNesting deep and none with more than kXmlMaxAttributes
// attributes in its tag. Text, comments, CDATA sections, declarations, DOCTYPE and processing
// instructions count as the parser takes them, as no element; where the parser would stop on a
// fault, nothing after it counts. Takes time linear in the text and no recursion.
bool xmlParseStaysBounded(const char* text);
