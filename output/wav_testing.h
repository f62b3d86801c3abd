// Writes small 16-bit WAV files, the music fixtures of the sound and video
// tests and benchmarks: a plain RIFF header and the samples as given.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace wav_testing {

// Interleaved samples, `channels` of them a frame.
inline void writeWav(const std::string& path, uint32_t rate, uint16_t channels,
                     const std::vector<int16_t>& data) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = uint32_t(data.size() * 2);
  out << "RIFF";
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(uint16_t(channels * 2));
  u16(16);
  out << "data";
  u32(bytes);
  out.write(reinterpret_cast<const char*>(data.data()), bytes);
}

inline void writeMonoWav(const std::string& path, uint32_t rate, const std::vector<int16_t>& data) {
  writeWav(path, rate, 1, data);
}

}  // namespace wav_testing
