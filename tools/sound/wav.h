// Writes 16-bit PCM mono WAV files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvane::sound {

// Throws std::runtime_error naming the file when it cannot be written.
void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples,
              int sampleRate);

}  // namespace korvane::sound
