// Scrambling and enciphering of pen samples, the inverse of the driver's decoding.
#include "padsim/report_encoder.h"

#include <cstring>

#include "paddriver/touch_pad.h"

namespace padsim {

namespace {
// Rotates within four bits, for an `n` of 0 to 15: 0001 becomes 1000, and 0110 becomes 0011.
std::uint8_t rotateRight4(std::uint8_t n) {
    return static_cast<std::uint8_t>(((n >> 1) | (n << 3)) & 0x0F);
}

std::uint8_t statusOf(const PenSample& s) {
    return static_cast<std::uint8_t>((s.pen ? paddriver::kPadStatusPen : 0) |
                                     (s.keys & paddriver::kPadStatusKeys));
}
}  // namespace

void elanEncodePosition(const paddriver::ElanNibbleMap& map, std::uint16_t x, std::uint16_t y,
                        const std::uint8_t noise[4], std::uint8_t* positionBytes) {
    std::uint8_t nib[12] = {};
    bool primary[12] = {};
    // Mark the nibbles that carry position data; the others get noise first, as the map may name
    // them as XOR partners below.
    for (const auto& t : map)
        primary[t.source] = true;
    int k = 0;
    for (int i = 0; i < 12; ++i)
        if (!primary[i]) nib[i] = noise[k++ & 3] & 0x0F;
    // Eight nibbles, lowest first: 0 to 3 are x, 4 to 7 are y. An x of 0x019C gives C, 9, 1, 0.
    const std::uint32_t out = static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 16;
    for (int o = 0; o < 8; ++o) {
        const auto& t = map[o];
        std::uint8_t n = (out >> (4 * o)) & 0x0F;
        // Reads the partner in its final form, so a map may name an unused nibble or the source of
        // an earlier entry, but not of a later one.
        if (t.xorSource >= 0) n ^= nib[t.xorSource];
        nib[t.source] = t.rotate ? rotateRight4(n) : n;
    }
    for (int b = 0; b < 6; ++b)
        positionBytes[b] = static_cast<std::uint8_t>(nib[2 * b] | nib[2 * b + 1] << 4);
}

ElanReportEncoder::ElanReportEncoder(const paddriver::ElanProtocol& protocol) : protocol_(protocol) {
    startConnection(0);
}

// The noise state is not reset, so the noise runs on from one connection to the next.
void ElanReportEncoder::startConnection(std::uint8_t seed) {
    seed_ = seed;
    nextCaseKey_ = paddriver::elanFirstCaseKey(protocol_, seed);
    caseKey_ = nextCaseKey_;
    prevPen_ = false;
    downX_ = downY_ = 0;
}

// A 32-bit xorshift. Its state must not be 0, from which it would never move; a start other than 0
// never leads there.
std::uint8_t ElanReportEncoder::noise() {
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    return static_cast<std::uint8_t>(noiseState_);
}

// Call once for each sample sent, in order, as the key of a stroke depends on the one before.
void ElanReportEncoder::encode(const PenSample& s, std::array<std::uint8_t, kElanReportSize>& report) {
    const auto x = static_cast<std::uint16_t>(s.x), y = static_cast<std::uint16_t>(s.y);
    const std::uint8_t status = statusOf(s);
    // The driver passes over these statuses without touching its stroke state; so does the pad.
    const bool skipped = status == 0x06 || status == 0x07;
    const bool downEdge = !skipped && s.pen && !prevPen_, upEdge = !skipped && !s.pen && prevPen_;
    // The new key takes effect with the touch and holds until the next one, so the lift and the
    // hovering after it still use the same map.
    if (downEdge) caseKey_ = nextCaseKey_;
    const auto& map =
        protocol_.nibbleMaps[(seed_ & 0x03) * paddriver::kElanMapsPerFamily + (caseKey_ & 0x0F)];
    report[0] = kInputReportID;
    report[1] = status;
    const std::uint8_t pad[4] = {noise(), noise(), noise(), noise()};
    elanEncodePosition(map, x, y, pad, report.data() + 2);
    if (downEdge) {
        downX_ = x;
        downY_ = y;
    } else if (upEdge) {
        // The positions of the touch and the lift decide the next key, which waits in nextCaseKey_
        // until the pen comes down again.
        nextCaseKey_ = paddriver::elanNextCaseKey(
            protocol_, paddriver::elanChecksum(protocol_, downX_, downY_, x, y), seed_);
    }
    if (!skipped) prevPen_ = s.pen;
}

MosArtReportEncoder::MosArtReportEncoder(const paddriver::MosArtProtocol& protocol) {
    cipher_.Init(protocol.key.data(), static_cast<std::int32_t>(protocol.key.size()), protocol.reductionByte);
}

void MosArtReportEncoder::encode(const PenSample& s,
                                 std::array<std::uint8_t, kMosArtReportSize>& report) const {
    // Bytes 7 to 16 carry no data but are enciphered too, so they need a fixed value.
    report.fill(0);
    report[0] = kInputReportID;
    report[1] = statusOf(s);
    // Low byte first: 412 is 0x019C and goes out as 9C 01.
    report[2] = static_cast<std::uint8_t>(s.x & 0xFF);
    report[3] = static_cast<std::uint8_t>(s.x >> 8);
    report[4] = static_cast<std::uint8_t>(s.y & 0xFF);
    report[5] = static_cast<std::uint8_t>(s.y >> 8);
    report[6] = s.pressure;
    // One AES block of 16 bytes, from the status on; the report ID before it stays readable.
    cipher_.Encrypt(report.data() + 1, 16);
}

}  // namespace padsim
