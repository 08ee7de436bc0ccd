#pragma once
// Typed reads of content tables. Every failed read throws a ContentError whose message names
// the file, the place in it (a JSON pointer) and what was expected, for example
//   content/levels.json: /levels/3/wave/0/goblin: expected a non-negative integer, found "x"
// so the game can refuse to start with that message instead of running on half-read data.
//
//   ContentDocument doc = assets.Open("levels.json");
//   ContentReader level = doc.root().Array("levels", 1).At(3);
//   int goblins = level.Array("wave").At(0).Int("goblin", 0);
#include <climits>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace korvane {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A place in a loaded document. Readers are small views: the document must stay where it is
// while they are used. A missing member is a reader too, and fails on its first read.
class ContentReader {
 public:
  using Pointer = nlohmann::json::json_pointer;
  static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

  ContentReader(const nlohmann::json& value, const std::string& file, Pointer where = Pointer());

  const std::string& file() const { return *file_; }
  const Pointer& pointer() const { return where_; }
  bool exists() const { return value_ != nullptr; }
  const nlohmann::json& json() const;  // the value itself; fails when missing

  bool Has(std::string_view key) const;              // this is an object with that member
  ContentReader Member(std::string_view key) const;  // fails when this is not an object
  ContentReader At(size_t index) const;              // fails beyond the end of this array
  size_t size() const;                               // entries of an array, members of an object

  // This value, checked.
  int AsInt(int min = INT_MIN, int max = INT_MAX) const;
  float AsFloat(float min = -kNoLimit, float max = kNoLimit) const;
  std::string AsString(size_t minLength = 0) const;
  bool AsBool() const;
  const ContentReader& AsArray(size_t minLength = 0) const;
  const ContentReader& AsObject() const;

  // A member of this object, checked.
  int Int(std::string_view key, int min = INT_MIN, int max = INT_MAX) const {
    return Member(key).AsInt(min, max);
  }
  float Float(std::string_view key, float min = -kNoLimit, float max = kNoLimit) const {
    return Member(key).AsFloat(min, max);
  }
  std::string String(std::string_view key, size_t minLength = 0) const {
    return Member(key).AsString(minLength);
  }
  bool Bool(std::string_view key) const { return Member(key).AsBool(); }
  Color32 Color(std::string_view key) const;  // [r, g, b, a], each 0 to 255
  ContentReader Array(std::string_view key, size_t minLength = 0) const;
  ContentReader Object(std::string_view key) const;

  // f(name, reader) for each member of this object, in name order.
  template <class F>
  void ForEachMember(F&& f) const {
    AsObject();
    for (auto it = value_->begin(); it != value_->end(); ++it)
      f(it.key(), ContentReader(it.value(), *file_, where_ / it.key()));
  }

  // Throws "file: /pointer: expected <expected>, found <this value>".
  [[noreturn]] void Fail(std::string_view expected) const;

 private:
  ContentReader(const nlohmann::json* value, const std::string* file, Pointer where)
      : value_(value), file_(file), where_(std::move(where)) {}

  const nlohmann::json* value_;  // null for a missing member
  const std::string* file_;
  Pointer where_;
};

// A loaded JSON file and the path its errors name. (Its implicit members copy and move a string
// and a json value; the lint cannot see that moving them throws nothing.)
struct ContentDocument {  // NOLINT(bugprone-exception-escape)
  std::string file;
  nlohmann::json data;
  ContentReader root() const { return {data, file}; }
};

}  // namespace korvane
