/*
 * Checks a JSON value's type before converting it, so a mismatch comes back as false with the
 * output untouched rather than as an exception.
 */
#include "platform/reflect_value.h"

#include <nlohmann/json.hpp>

namespace korvane {

namespace {
// `j` as a V, when `holds` says it is one.
template <class V>
bool ReadWhen(bool holds, const nlohmann::json& j, V& out) {
  if (!holds) return false;
  out = j.get<V>();
  return true;
}
}  // namespace

bool ReadWhole(const nlohmann::json& j, std::int64_t& out) {
  // The library counts unsigned numbers as integers too, and its parser stores 5 as unsigned but
  // -5 as signed, so 5 is left to ReadWholeUnsigned.
  return ReadWhen(j.is_number_integer() && !j.is_number_unsigned(), j, out);
}

bool ReadWholeUnsigned(const nlohmann::json& j, std::uint64_t& out) {
  return ReadWhen(j.is_number_unsigned(), j, out);
}

bool ReadNumber(const nlohmann::json& j, float& out) {
  return ReadWhen(j.is_number(), j, out);
}

bool ReadNumber(const nlohmann::json& j, double& out) {
  return ReadWhen(j.is_number(), j, out);
}

bool ReadBool(const nlohmann::json& j, bool& out) {
  // Takes signed and unsigned alike: 0 gives false and 2 gives true, while 1.0 is a float and
  // fails.
  if (j.is_number_integer()) {
    out = j.get<long long>() != 0;
    return true;
  }
  return ReadWhen(j.is_boolean(), j, out);
}

bool ReadText(const nlohmann::json& j, std::string& out) {
  return ReadWhen(j.is_string(), j, out);
}

bool ReadTriple(const nlohmann::json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

bool ReadListSize(const nlohmann::json& j, std::size_t& size) {
  if (!j.is_array()) return false;
  size = j.size();
  return true;
}

const nlohmann::json& ListElement(const nlohmann::json& j, std::size_t i) {
  // Unchecked access: i must be below the size that ReadListSize gave.
  return j[i];
}

}  // namespace korvane
