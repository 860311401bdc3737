// The values of the Elan pad's report protocol: the 64 nibble maps that descramble a report's position,
// the checksum that derives a stroke's case key from the previous stroke, and how the handshake seed is
// folded into the case keys. A real pad's values can be supplied in these forms (see
// qz_hid_pad_options.h); the defaults are this driver's own.
//
// A report carries twelve position nibbles in bytes 2 to 7: nibble 2k is the low nibble of byte 2+k,
// nibble 2k+1 its high nibble. A map builds eight output nibbles, the four of x (low to high) then the
// four of y; each output is one source nibble, optionally rotated left by one bit within its four bits,
// optionally exclusive-or another source nibble.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace paddriver {

struct ElanNibbleTerm {
    std::uint8_t source = 0;     // 0..11
    bool rotate = false;         // rotate the source nibble left by one bit
    std::int8_t xorSource = -1;  // 0..11, or -1 for none
    bool operator==(const ElanNibbleTerm&) const = default;
};
using ElanNibbleMap = std::array<ElanNibbleTerm, 8>;

// Four families of 16 maps; the family is chosen by the seed's two low bits, the map by the low nibble of
// the stroke's case key.
inline constexpr int kElanMapFamilies = 4;
inline constexpr int kElanMapsPerFamily = 16;
using ElanNibbleMaps = std::array<ElanNibbleMap, kElanMapFamilies * kElanMapsPerFamily>;

struct ElanProtocol {
    ElanNibbleMaps nibbleMaps{};  // family f, map i at index 16 f + i

    // checksum = (sum of byteWeights[i] x byte i + sum of nibbleWeights[j] x nibble j + offset) mod 256,
    // over the bytes (low, high) and nibbles (low to high) of pen-down x, pen-down y, pen-up x, pen-up y.
    std::array<std::uint8_t, 8> checksumByteWeights{};
    std::array<std::uint8_t, 16> checksumNibbleWeights{};
    std::uint8_t checksumOffset = 0;

    // With lo and hi the seed's nibbles: first case key = (f0 lo + f1 hi + f2) mod 256; every later case
    // key = checksum xor ((f3 lo + f4 hi + f5) mod 256).
    std::array<std::uint8_t, 6> seedFold{};

    // The handshake repeats its exchange every handshakePause seconds until the pad echoes the seed or
    // handshakeTimeout seconds have passed. Not part of the protocol: a bound on how long opening blocks.
    double handshakeTimeout = 2.0;
    double handshakePause = 0.02;

    static ElanProtocol defaults();
};

// A map may be used only when its eight outputs can be produced on the pad's side for any position: the
// eight source nibbles are distinct and every exclusive-or partner is one of the four unused nibbles.
bool elanNibbleMapIsInvertible(const ElanNibbleMap& map);

// Applies a map to the six position bytes of a report (report bytes 2 to 7).
void elanApplyNibbleMap(const ElanNibbleMap& map, const std::uint8_t* positionBytes, std::uint16_t& x,
                        std::uint16_t& y);

std::uint8_t elanChecksum(const ElanProtocol& protocol, std::uint16_t downX, std::uint16_t downY,
                          std::uint16_t upX, std::uint16_t upY);
std::uint8_t elanFirstCaseKey(const ElanProtocol& protocol, std::uint8_t seed);
std::uint8_t elanNextCaseKey(const ElanProtocol& protocol, std::uint8_t checksum, std::uint8_t seed);

// Text forms, as settings hold them. A map is eight terms separated by spaces, each "S", "Sr", "S^T" or
// "Sr^T" (S, T nibble numbers, r for the rotation); the 64 maps are separated by ";". The checksum is 25
// numbers (8 byte weights, 16 nibble weights, the offset) and the fold 6 numbers, separated by spaces.
// Parsing answers false (and says why in *error) for text that is not in the form or maps that are not
// invertible.
bool parseElanNibbleMaps(const std::string& text, ElanNibbleMaps& maps, std::string* error);
bool parseElanNibbleMap(const std::string& text, ElanNibbleMap& map, std::string* error);
std::string formatElanNibbleMap(const ElanNibbleMap& map);
bool parseElanChecksum(const std::string& text, ElanProtocol& protocol, std::string* error);
bool parseElanSeedFold(const std::string& text, ElanProtocol& protocol, std::string* error);

}  // namespace paddriver
