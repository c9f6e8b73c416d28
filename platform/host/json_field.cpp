/*
 * Reads typed values out of a parsed JSON document and keeps the path of each one for messages.
 * Stepping to a member or element makes a new JsonField whose path extends its parent's; the
 * readers then check the JSON kind before they convert, and a mismatch ends in failAt, which
 * throws InputError. A field only refers to its JSON value and to the file name, so both must
 * outlive the field and those derived from it. The bulk readers convert elements directly and
 * build an element's path only for an error.
 */
#include "platform/host/json_field.h"

#include <cstdint>
#include <limits>

#include "platform/host/input_error.h"
#include "platform/toolkit/session/session_utf8.h"

namespace host {

namespace {

using nlohmann::json;

// "a string", "an array", ... for the messages.
std::string kindOf(const json& value) {
  // Signed, unsigned and floating values are separate types in the library; all three fall to the
  // default.
  switch (value.type()) {
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::null:
      return "null";
    default:
      return "a number";
  }
}

// The path of a field; a key that is not a plain word (one the file made up) goes in brackets,
// quoted, so that the message stays one line and tells where the key ends.
std::string fieldPath(const std::string& path, const std::string& key) {
  // Below models[2], the key mesh gives models[2].mesh and the key "a b" gives models[2]["a b"].
  // An empty key is bracketed too, since it would otherwise be invisible.
  const bool word = !key.empty() && key.find_first_not_of(
                                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789_") == std::string::npos;
  if (!word) return path + "[" + quoted(key) + "]";
  return path.empty() ? key : path + "." + key;
}

std::string childPath(const std::string& path, size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// The value as a T, or the reason it is none; nothing is allocated for a value that fits.
template <class T>
std::optional<std::string> convert(const json& value, T& out);

// The parser stores a non-negative integer as unsigned and a negative one as signed, so each is
// compared in its own type before get<int>, which would narrow without a word. 2147483648 is
// refused on the unsigned branch, while -2147483648 passes on the signed one. A number written
// with a fraction or exponent is refused even when whole, as 2.0 is.
template <>
std::optional<std::string> convert(const json& value, int& out) {
  if (value.is_number_float()) return "must be a whole number, not " + value.dump();
  if (!value.is_number()) return "must be an integer, not " + kindOf(value);
  if (value.is_number_unsigned()) {
    if (value.get<json::number_unsigned_t>() > uint64_t(std::numeric_limits<int>::max()))
      return "out of range: " + value.dump();
  } else {
    const json::number_integer_t number = value.get<json::number_integer_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
      return "out of range: " + value.dump();
  }
  out = value.get<int>();
  return std::nullopt;
}

// Integers are taken as well; one beyond 2^53 may be rounded to the nearest double.
template <>
std::optional<std::string> convert(const json& value, double& out) {
  if (!value.is_number()) return "must be a number, not " + kindOf(value);
  out = value.get<double>();
  return std::nullopt;
}

// Only the argument's type matters: tuples passes T() to pick the noun for its message.
const char* valueNoun(int) { return "integers"; }
const char* valueNoun(double) { return "numbers"; }

}  // namespace

// An empty path stands for the whole document, which has no name of its own.
void JsonField::failAt(const std::string& place, const std::string& what) const {
  throw InputError(fileName_ + ": " + (place.empty() ? "the document" : place) + ": " + what);
}

void JsonField::fail(const std::string& what) const { failAt(path_, what); }

// Rejecting unknown fields catches a misspelt optional one, which the readers with a fallback
// would otherwise take as missing. Required fields are not checked here; at does that. The library
// keeps keys sorted, so the field reported is the first in key order, not in file order.
void JsonField::expectObject(std::initializer_list<const char*> known) const {
  if (!value_.is_object()) fail("must be an object, not " + kindOf(value_));
  for (const auto& field : value_.items()) {
    bool found = false;
    for (const char* key : known) found = found || field.key() == key;
    if (found) continue;
    std::string list;
    for (const char* key : known) list += std::string(list.empty() ? "" : ", ") + key;
    failAt(fieldPath(path_, field.key()), "unknown field (known here: " + list + ")");
  }
}

// A field present with the value null is found, not missing. The result refers into the document
// itself, not to a copy.
std::optional<JsonField> JsonField::find(const char* key) const {
  if (!value_.is_object()) fail("must be an object, not " + kindOf(value_));
  auto found = value_.find(key);
  if (found == value_.end()) return std::nullopt;
  return JsonField(*found, fileName_, fieldPath(path_, key));
}

JsonField JsonField::at(const char* key) const {
  std::optional<JsonField> field = find(key);
  // failAt does not return, so the field below is known to hold a value.
  if (!field) failAt(fieldPath(path_, key), "missing");
  return *field;
}

void JsonField::expectArray(std::optional<size_t> size) const {
  if (!value_.is_array()) fail("must be an array, not " + kindOf(value_));
  if (size && value_.size() != *size)
    fail("must hold " + std::to_string(*size) + " elements, not " + std::to_string(value_.size()));
}

// The bounds check is needed because the library's own operator[] on a constant array does not
// make one.
JsonField JsonField::operator[](size_t index) const {
  expectArray();
  if (index >= value_.size()) fail("has no element " + std::to_string(index));
  return JsonField(value_[index], fileName_, childPath(path_, index));
}

// Without a size, an empty array is accepted and gives an empty vector.
std::vector<JsonField> JsonField::elements(std::optional<size_t> size) const {
  expectArray(size);
  std::vector<JsonField> fields;
  fields.reserve(value_.size());
  for (size_t i = 0; i < value_.size(); ++i) fields.push_back((*this)[i]);
  return fields;
}

int JsonField::integer() const {
  int out = 0;
  // convert returns a reason only on failure, and out is set only on success.
  if (std::optional<std::string> wrong = convert(value_, out)) fail(*wrong);
  return out;
}

double JsonField::number() const {
  double out = 0;
  if (std::optional<std::string> wrong = convert(value_, out)) fail(*wrong);
  return out;
}

// The numbers 0 and 1 are not taken as flags.
bool JsonField::flag() const {
  if (!value_.is_boolean()) fail("must be true or false, not " + kindOf(value_));
  return value_.get<bool>();
}

std::string JsonField::text() const {
  if (!value_.is_string()) fail("must be a string, not " + kindOf(value_));
  return value_.get<std::string>();
}

std::wstring JsonField::name() const {
  const std::string utf8 = text();
  // Tested before decoding, so the message carries the place of the field.
  if (utf8.empty()) fail("must not be empty");
  return tk::decodeUtf8(utf8);
}

// Names are compared exactly, case included. A string that matches none falls through to the error
// at the end, as do fractions and other kinds. An integer goes through integer() for its range
// check and need not be one of the named values.
int JsonField::hostNumber(NumberNames names) const {
  if (value_.is_string()) {
    for (const auto& named : names)
      if (value_.get<std::string>() == named.first) return named.second;
  } else if (value_.is_number_integer()) {
    return integer();
  }
  // With the names a and b the message reads: must be "a", "b", or an integer, not "c".
  std::string list;
  for (const auto& named : names) list += std::string("\"") + named.first + "\", ";
  fail("must be " + list + "or an integer, not " + value_.dump());
}

// The vector gets its full size first and each element is converted in place; reading stops at the
// first one that does not fit.
template <class T>
std::vector<T> JsonField::values(std::optional<size_t> size) const {
  expectArray(size);
  std::vector<T> values(value_.size());
  for (size_t i = 0; i < value_.size(); ++i)
    if (std::optional<std::string> wrong = convert(value_[i], values[i]))
      failAt(childPath(path_, i), *wrong);
  return values;
}

template <class T, size_t width>
std::vector<std::array<T, width>> JsonField::tuples() const {
  expectArray();
  std::vector<std::array<T, width>> tuples(value_.size());
  for (size_t i = 0; i < value_.size(); ++i) {
    const json& tuple = value_[i];
    // The width is checked before the inner loop, which indexes the tuple without a bounds check.
    // A pair where three doubles are expected gives "must be an array of 3 numbers, not 2
    // elements".
    if (!tuple.is_array() || tuple.size() != width)
      failAt(childPath(path_, i),
             "must be an array of " + std::to_string(width) + " " + valueNoun(T()) + ", not " +
                 (tuple.is_array() ? std::to_string(tuple.size()) + " elements" : kindOf(tuple)));
    for (size_t k = 0; k < width; ++k)
      if (std::optional<std::string> wrong = convert(tuple[k], tuples[i][k]))
        failAt(childPath(childPath(path_, i), k), *wrong);
  }
  return tuples;
}

// The template bodies are in this source file, so other sources can link only to the instances
// listed here. A new element type also needs its own convert, and for tuples a valueNoun.
template std::vector<double> JsonField::values<double>(std::optional<size_t>) const;
template std::vector<int> JsonField::values<int>(std::optional<size_t>) const;
template std::vector<std::array<double, 2>> JsonField::tuples<double, 2>() const;
template std::vector<std::array<double, 3>> JsonField::tuples<double, 3>() const;
template std::vector<std::array<int, 3>> JsonField::tuples<int, 3>() const;

// In this and the other readers with a fallback, the fallback stands only for a missing key; a
// value of the wrong kind, null included, still throws.
bool JsonField::flagOr(const char* key, bool fallback) const {
  std::optional<JsonField> field = find(key);
  return field ? field->flag() : fallback;
}

int JsonField::integerOr(const char* key, int fallback) const {
  std::optional<JsonField> field = find(key);
  return field ? field->integer() : fallback;
}

double JsonField::numberOr(const char* key, double fallback) const {
  std::optional<JsonField> field = find(key);
  return field ? field->number() : fallback;
}

std::string JsonField::textOr(const char* key, const std::string& fallback) const {
  std::optional<JsonField> field = find(key);
  return field ? field->text() : fallback;
}

// The fallback is returned as it is, without being checked against names.
int JsonField::hostNumberOr(const char* key, NumberNames names, int fallback) const {
  std::optional<JsonField> field = find(key);
  return field ? field->hostNumber(names) : fallback;
}

}  // namespace host
