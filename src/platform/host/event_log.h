#pragma once
// What the platform did that tests and the headless runner want to see: sounds played,
// adverts asked for, scenes loaded. Log lines live in Log.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/guard.h"

namespace korvane {

class EventLog {
 public:
  bool recording = true;
  bool recordingCalls = false;  // calls by name and trigger callbacks, as they are made
  // {"event": "call", "object": ..., "class": ..., "method": ...} when recordingCalls is on.
  void RecordCall(const std::string& object, std::string_view className, std::string_view method);
  void Record(const std::string& event, nlohmann::json details = nlohmann::json::object());
  const std::vector<nlohmann::json>& events() const { return events_; }
  size_t Count(const std::string& event) const;
  void Clear() { events_.clear(); }

 private:
  std::vector<nlohmann::json> events_;
};

}  // namespace korvane
