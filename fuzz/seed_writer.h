// Writing a seed of a harness into the seed folder, shared by the seed writers of every kind of input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace seeds {

using Bytes = std::vector<std::uint8_t>;

// The seed folder, set once by main.
extern std::filesystem::path root;
// Set when a seed could not be written or made.
extern bool failed;

// Writes <root>/<harness>/<name>.
void put(const std::string& harness, const std::string& name, const Bytes& bytes);
void put(const std::string& harness, const std::string& name, const std::string& text);
void fail(const std::string& what);
// The whole of a file (empty when it cannot be read).
std::string readAll(const std::filesystem::path& path);

// The image harness's PNG, BMP and JPEG seeds of every chunk, depth and marker kind.
void imageSeeds();
// The StarDict and Lingoes harnesses' seeds.
void dictionarySeeds();
// NotewellMac's harness seeds: Post signals and the dictionary's keyed archives.
void messageSeeds();
// The online engines' answers.
void onlineSeeds();
// The OCR data harness's seeds, from the language data fixture folder the OCR data writer made.
void ocrDataSeeds(const std::filesystem::path& fixture);

}  // namespace seeds
