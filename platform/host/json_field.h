// One value of a parsed JSON document with its place in it (models[2].surfaces[0].mesh), read as
// the type a reader expects. Every read that finds something else throws InputError naming the
// file and the place.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// The names a host number may be given by, beside the number itself.
using NumberNames = std::initializer_list<std::pair<const char*, int>>;

class JsonField {
 public:
  JsonField(const nlohmann::json& value, const std::string& fileName)
      : value_(value), fileName_(fileName) {}

  const std::string& path() const { return path_; }
  bool isNull() const { return value_.is_null(); }
  [[noreturn]] void fail(const std::string& what) const;

  // ---- Objects ----
  // The value must be an object whose fields are all among known.
  void expectObject(std::initializer_list<const char*> known) const;
  // A field that must be there, and one that may be missing.
  JsonField at(const char* key) const;
  std::optional<JsonField> find(const char* key) const;

  // ---- Arrays ----
  // The value must be an array (of exactly `size` elements, when given); its elements.
  std::vector<JsonField> elements(std::optional<size_t> size = std::nullopt) const;
  // One element of an array that values() or tuples() has read.
  JsonField operator[](size_t index) const;

  // ---- Values ----
  int integer() const;  // a whole number within int
  double number() const;
  bool flag() const;
  std::string text() const;
  std::wstring name() const;  // a text that is not empty, as the host's wide string
  // An int the host reports: the number, or one of names.
  int hostNumber(NumberNames names) const;
  // Arrays of plain values (T double or int), read without a field per element: one value each,
  // or an array of `width` values each.
  template <class T>
  std::vector<T> values(std::optional<size_t> size = std::nullopt) const;
  template <class T, size_t width>
  std::vector<std::array<T, width>> tuples() const;

  // ---- Fields that may be missing ----
  bool flagOr(const char* key, bool fallback) const;
  int integerOr(const char* key, int fallback) const;
  double numberOr(const char* key, double fallback) const;
  std::string textOr(const char* key, const std::string& fallback) const;
  int hostNumberOr(const char* key, NumberNames names, int fallback) const;

 private:
  JsonField(const nlohmann::json& value, const std::string& fileName, std::string path)
      : value_(value), fileName_(fileName), path_(std::move(path)) {}
  [[noreturn]] void failAt(const std::string& place, const std::string& what) const;
  void expectArray(std::optional<size_t> size = std::nullopt) const;

  const nlohmann::json& value_;
  const std::string& fileName_;
  std::string path_;  // empty: the document itself
};

}  // namespace host
