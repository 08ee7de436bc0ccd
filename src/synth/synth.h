// Renders a sound definition to samples at kSampleRate.
#pragma once

#include <cstdint>
#include <vector>

#include "synth/definition.h"

namespace korvane::sound {

// Mono samples in [-1, 1], normalised to the definition's peak. A loop is exactly
// definition.length long and its last sample runs on into its first: notes, echoes and filters
// that ring past the end are folded back onto the start. Throws DefinitionError for a
// definition that renders silence.
std::vector<float> Render(const Definition& definition);

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples);

}  // namespace korvane::sound
