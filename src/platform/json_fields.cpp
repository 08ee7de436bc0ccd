/*
 * Builds JSON from a run of field calls, with open_ as the stack of containers begun and not yet
 * ended. Put adds to the innermost one, so its parents stay unchanged and the stacked pointers
 * into root_ stay valid. Each End must pair with a Begin, since the root's own entry has to
 * remain.
 */
#include "platform/json_fields.h"

namespace korvane {

JsonFields::JsonFields() : root_(nlohmann::json::object()) {
  open_.push_back({&root_, {}, true});
}

nlohmann::json& JsonFields::Put(std::string_view field, nlohmann::json value) {
  nlohmann::json& into = *open_.back().value;
  if (into.is_array()) {
    into.push_back(std::move(value));
    return into.back();
  }
  lastKey_ = field;
  // A third "hit" finds "hit" and "hit#2" taken and goes in as "hit#3".
  for (int n = 2; into.contains(lastKey_); ++n)
    lastKey_ = std::string(field) + "#" + std::to_string(n);
  return into[lastKey_] = std::move(value);
}

void JsonFields::Bool(std::string_view field, bool value) {
  Put(field, value);
}

void JsonFields::Int(std::string_view field, std::int64_t value) {
  Put(field, value);
}

void JsonFields::Number(std::string_view field, double value) {
  Put(field, value);
}

void JsonFields::Text(std::string_view field, std::string_view value) {
  Put(field, value);
}

void JsonFields::Null(std::string_view field) {
  Put(field, nullptr);
}

void JsonFields::BeginRecord(std::string_view field, bool keptEmpty) {
  nlohmann::json& record = Put(field, nlohmann::json::object());
  open_.push_back({&record, open_.back().value->is_object() ? lastKey_ : "", keptEmpty});
}

void JsonFields::BeginList(std::string_view field) {
  open_.push_back({&Put(field, nlohmann::json::array()), {}, true});
}

void JsonFields::End() {
  const Open closed = open_.back();
  open_.pop_back();
  nlohmann::json& parent = *open_.back().value;
  if (!closed.keptEmpty && closed.value->empty()) {
    if (parent.is_array()) {
      // Nothing joins a parent while its child is open, so the child is still last.
      parent.erase(parent.size() - 1);
    } else {
      parent.erase(closed.key);
    }
  }
}

}  // namespace korvane
