#pragma once
// The advertising service. Korvane carries no advertising network: a request shows nothing
// and is recorded, so tests and the headless runner can see when the game asks for one.
namespace korvane {

class Ads {
 public:
  void ShowInterstitial();
  int requests() const { return requests_; }

 private:
  int requests_ = 0;
};

}  // namespace korvane
