#pragma once
// What an object tells of its state (state_fields.h), built into JSON: for dumps and for the
// class-wide values the runner reads.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/state_fields.h"

namespace korvane {

// Builds the JSON of what is told: records as objects (a second record of one name becomes
// "Name#2", "Name#3" ...), lists as arrays.
class JsonFields final : public StateFields {
 public:
  JsonFields();
  nlohmann::json& json() { return root_; }

  void Bool(std::string_view field, bool value) override;
  void Int(std::string_view field, std::int64_t value) override;
  void Number(std::string_view field, double value) override;
  void Text(std::string_view field, std::string_view value) override;
  void Null(std::string_view field) override;
  void BeginRecord(std::string_view field, bool keptEmpty) override;
  void BeginList(std::string_view field) override;
  void End() override;

 private:
  struct Open {
    nlohmann::json* value;
    std::string key;  // in its parent record; empty in a list
    bool keptEmpty;
  };
  nlohmann::json& Put(std::string_view field, nlohmann::json value);

  nlohmann::json root_;
  std::vector<Open> open_;
  std::string lastKey_;  // the key the last field went in under
};

}  // namespace korvane
