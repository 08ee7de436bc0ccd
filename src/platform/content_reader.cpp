/*
 * Walks a parsed JSON document with readers that carry a value, the file's name and the JSON
 * pointer of their place. Member and At step down and extend that pointer, and the As functions
 * check the value before handing it out. Looking up a missing key does not fail by itself: it
 * gives a reader with a null value, which the As functions then refuse under the missing key's own
 * pointer. Mismatches end in Fail, which joins the place, the expectation and Describe's account
 * of what was found.
 */
#include "platform/content_reader.h"

#include <cfloat>
#include <cstdint>

#include "platform/number_text.h"

namespace korvane {

namespace {

std::string Entries(size_t n) {
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

// Containers are summed up and other values cut after 40 bytes, so a message stays short whatever
// the file holds.
std::string Describe(const nlohmann::json* v) {
  if (!v) return "nothing";
  if (v->is_object()) return "an object";
  if (v->is_array()) return "an array of " + Entries(v->size());
  std::string text = v->dump();
  constexpr size_t kShown = 40;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

// INT_MIN and INT_MAX stand for "no limit" and are left out of the text: (1, INT_MAX) gives "a
// positive integer", (0, 255) gives "an integer from 0 to 255".
std::string IntExpectation(int min, int max) {
  if (max == INT_MAX) {
    if (min == INT_MIN) return "an integer";
    if (min == 0) return "a non-negative integer";
    if (min == 1) return "a positive integer";
    return "an integer of at least " + std::to_string(min);
  }
  if (min == INT_MIN) return "an integer of at most " + std::to_string(max);
  return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string FloatExpectation(float min, float max) {
  const bool low = min != -ContentReader::kNoLimit, high = max != ContentReader::kNoLimit;
  if (!low && !high) return "a number";
  if (!high) return min == 0 ? "a non-negative number" : "a number of at least " + NumberText(min);
  if (!low) return "a number of at most " + NumberText(max);
  return "a number from " + NumberText(min) + " to " + NumberText(max);
}

}  // namespace

ContentReader::ContentReader(const nlohmann::json& value, const std::string& file, Pointer where)
    : value_(&value), file_(&file), where_(std::move(where)) {}

// Never returns, which is why callers may use value_ right after their check.
void ContentReader::Fail(std::string_view expected) const {
  const std::string place = where_.empty() ? "(top level)" : where_.to_string();
  throw ContentError(*file_ + ": " + place + ": expected " + std::string(expected) + ", found " +
                     Describe(value_));
}

const nlohmann::json& ContentReader::json() const {
  if (!value_) Fail("a value");
  return *value_;
}

// Does not throw, even on a missing value or a non-object; a member whose value is JSON null
// counts as present.
bool ContentReader::Has(std::string_view key) const {
  return value_ && value_->is_object() && value_->contains(std::string(key));
}

ContentReader ContentReader::Member(std::string_view key) const {
  AsObject();
  const std::string name(key);
  auto it = value_->find(name);
  return {it == value_->end() ? nullptr : &*it, file_, where_ / name};
}

ContentReader ContentReader::At(size_t index) const {
  // Asking for index + 1 entries makes the bounds check: At(3) on three entries fails with
  // "expected an array of at least 4 entries, found an array of 3 entries", placed at the array
  // itself.
  AsArray(index + 1);
  return {&(*value_)[index], file_, where_ / index};
}

// A missing value or a scalar counts as 0, so a loop over it runs no steps.
size_t ContentReader::size() const {
  return value_ && (value_->is_array() || value_->is_object()) ? value_->size() : 0;
}

int ContentReader::AsInt(int min, int max) const {
  // A number written with a fraction or exponent, such as 3.0, is stored as floating point and
  // refused here.
  if (!value_ || !value_->is_number_integer()) Fail(IntExpectation(min, max));
  // Unsigned values above the signed range are out of any int range anyway.
  const long long n = value_->is_number_unsigned() && value_->get<unsigned long long>() >
                                                          static_cast<unsigned long long>(LLONG_MAX)
                          ? LLONG_MAX
                          : value_->get<long long>();
  // Compared as long long before narrowing, so a value too big for int fails instead of wrapping.
  if (n < min || n > max) Fail(IntExpectation(min, max));
  return static_cast<int>(n);
}

float ContentReader::AsFloat(float min, float max) const {
  if (!value_ || !value_->is_number()) Fail(FloatExpectation(min, max));
  const double d = value_->get<double>();
  // Checked while still a double, because converting one beyond float's range is undefined; 1e39
  // fails here even with no limits given.
  if (d < -FLT_MAX || d > FLT_MAX) Fail(FloatExpectation(min, max));
  // The limits are floats, so the value is compared as the float the game will hold: 0.9 in
  // a file must pass a limit of 0.9f.
  const float f = static_cast<float>(d);
  if (f < min || f > max) Fail(FloatExpectation(min, max));
  return f;
}

std::string ContentReader::AsString(size_t minLength) const {
  const std::string expected =
      minLength == 0   ? "a string"
      : minLength == 1 ? "a non-empty string"
                       : "a string of at least " + std::to_string(minLength) + " characters";
  if (!value_ || !value_->is_string()) Fail(expected);
  const auto& text = value_->get_ref<const std::string&>();
  // Length is counted in bytes, so a non-ASCII character counts more than once.
  if (text.size() < minLength) Fail(expected);
  return text;
}

bool ContentReader::AsBool() const {
  if (!value_ || !value_->is_boolean()) Fail("true or false");
  return value_->get<bool>();
}

const ContentReader& ContentReader::AsArray(size_t minLength) const {
  const std::string expected =
      minLength == 0 ? "an array" : "an array of at least " + Entries(minLength);
  if (!value_ || !value_->is_array() || value_->size() < minLength) Fail(expected);
  return *this;
}

const ContentReader& ContentReader::AsObject() const {
  if (!value_ || !value_->is_object()) Fail("an object");
  return *this;
}

ContentReader ContentReader::Array(std::string_view key, size_t minLength) const {
  ContentReader r = Member(key);
  // The reader is returned by value, since AsArray's reference would point at this local.
  r.AsArray(minLength);
  return r;
}

ContentReader ContentReader::Object(std::string_view key) const {
  ContentReader r = Member(key);
  r.AsObject();
  return r;
}

Color32 ContentReader::Color(std::string_view key) const {
  const ContentReader c = Array(key, 4);
  // The range check makes the cast lossless, and a bad channel is reported at its own index;
  // entries past the fourth are ignored.
  const auto channel = [&](size_t i) { return static_cast<std::uint8_t>(c.At(i).AsInt(0, 255)); };
  return {channel(0), channel(1), channel(2), channel(3)};
}

}  // namespace korvane
