#include "platform/ads.h"

#include "platform/engine.h"
#include "platform/host/event_log.h"

namespace korvane {

void Ads::ShowInterstitial() {
  ++requests_;
  EventLog& events = Engine::Get().events();
  // The event is built only for a log that keeps it.
  if (events.recording) events.Record("advert", {{"kind", "interstitial"}});
}

}  // namespace korvane
