/*
 * Passes samples up to the knee unchanged and bends louder ones along tanh towards the ceiling,
 * keeping their sign.
 */
#include "platform/host/audio_mix.h"

#include <cmath>

namespace korvane {

float SoftLimit(float sample) {
  const float size = std::fabs(sample);
  if (size <= kLimiterKnee) return sample;
  const float room = kLimiterCeiling - kLimiterKnee;
  // tanh has slope 1 at 0, so the curve leaves the knee without a kink.
  const float bent = kLimiterKnee + room * std::tanh((size - kLimiterKnee) / room);
  return std::copysign(std::fmin(bent, kLimiterCeiling), sample);
}

}  // namespace korvane
