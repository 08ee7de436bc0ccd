/*
 * Keeps events as JSON objects in the order they arrive, each with its name under the "event" key,
 * which is what counting matches on.
 */
#include "platform/host/event_log.h"

#include <algorithm>

namespace korvane {

void EventLog::Record(const std::string& event, nlohmann::json details) {
  if (!recording) return;
  details["event"] = event;
  events_.push_back(std::move(details));
}

void EventLog::RecordCall(const std::string& object, std::string_view className,
                          std::string_view method) {
  // Record still drops the call while recording is off, so both flags must be set.
  if (recordingCalls)
    Record("call", {{"object", object}, {"class", className}, {"method", method}});
}

size_t EventLog::Count(const std::string& event) const {
  return static_cast<size_t>(
      std::count_if(events_.begin(), events_.end(),
                    [&](const nlohmann::json& e) { return e.value("event", "") == event; }));
}

}  // namespace korvane
