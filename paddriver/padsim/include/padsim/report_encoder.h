// The pad's side of the report protocols: turns a pen sample into the input report that a pad of its
// family sends. The Elan encoder scrambles with the seed of the current connection and follows the case
// key from stroke to stroke exactly as the driver does; the MosArt encoder enciphers bytes 1 to 16.
#pragma once

#include <array>
#include <cstdint>

#include "paddriver/elan_protocol.h"
#include "paddriver/mosart_protocol.h"
#include "paddriver/tvox_aes128.h"
#include "padsim/pad_session.h"

namespace padsim {

inline constexpr std::uint8_t kInputReportID = 0x01;
inline constexpr std::size_t kElanReportSize = 8;
inline constexpr std::size_t kMosArtReportSize = 17;

class ElanReportEncoder {
  public:
    explicit ElanReportEncoder(const paddriver::ElanProtocol& protocol);
    // A new connection with the seed of its handshake.
    void startConnection(std::uint8_t seed);
    void encode(const PenSample& sample, std::array<std::uint8_t, kElanReportSize>& report);

  private:
    std::uint8_t noise();

    paddriver::ElanProtocol protocol_;
    std::uint8_t seed_ = 0;
    std::uint8_t caseKey_ = 0;
    std::uint8_t nextCaseKey_ = 0;
    bool prevPen_ = false;
    std::uint16_t downX_ = 0, downY_ = 0;
    std::uint32_t noiseState_ = 0x2545F491;
};

// Builds the six position bytes (report bytes 2 to 7) that `map` turns into (x, y); the nibbles that the
// map does not use carry `noise`.
void elanEncodePosition(const paddriver::ElanNibbleMap& map, std::uint16_t x, std::uint16_t y,
                        const std::uint8_t noise[4], std::uint8_t* positionBytes);

class MosArtReportEncoder {
  public:
    explicit MosArtReportEncoder(const paddriver::MosArtProtocol& protocol);
    void encode(const PenSample& sample, std::array<std::uint8_t, kMosArtReportSize>& report) const;

  private:
    paddriver::TVoxAes128_Aes128 cipher_;
};

}  // namespace padsim
