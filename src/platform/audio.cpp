#include "platform/audio.h"

namespace korvane {

void AudioMixer::Reset() {}

}  // namespace korvane
