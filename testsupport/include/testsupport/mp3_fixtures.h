// MP3 clips for audio tests, made at test time: sox synthesises a tone as WAV and lame encodes it. Both are
// test packages of scripts/install-deps; without them the clip is empty and the test skips.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// A sine tone of `seconds` at `frequency` Hz, `channels` channels at `rate` Hz, as MP3 bytes written in
// `folder`; empty when sox or lame is missing or fails.
inline std::vector<std::uint8_t> makeToneMp3(const std::filesystem::path& folder, double seconds,
                                             int frequency, int rate = 22050, int channels = 1) {
    std::string stem = "tone-" + std::to_string(frequency) + "-" + std::to_string(channels) + "-" +
                       std::to_string(static_cast<int>(seconds * 1000));
    std::filesystem::path wav = folder / (stem + ".wav");
    std::filesystem::path mp3 = folder / (stem + ".mp3");
    std::string command = "sox -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                          " -b 16 '" + wav.string() + "' synth " + std::to_string(seconds) + " sine " +
                          std::to_string(frequency) + " >/dev/null 2>&1 && lame --quiet '" + wav.string() +
                          "' '" + mp3.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(mp3, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testsupport
