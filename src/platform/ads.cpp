#include "platform/ads.h"

#include "platform/engine.h"

namespace korvane {

void Ads::ShowInterstitial() {
  ++requests_;
  Engine::Get().events().Record("advert", {{"kind", "interstitial"}});
}

}  // namespace korvane
