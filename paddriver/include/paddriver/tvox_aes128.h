// The MosArt pad's block cipher: AES (FIPS-197) with a settable reduction byte for every doubling in the
// field, in the column mixing and in the round constants. With the byte 0x1B it is AES exactly. Written
// here because no library lets the reduction change; the S-box and row shift stay those of FIPS-197.
#pragma once

#include <cstdint>

namespace paddriver {

class TVoxAes128_Aes128 {
  public:
    // Sets the reduction byte, builds the tables and expands a 16-, 24- or 32-byte key; answers the
    // expanded key length (176, 208, 240), or 0 for any other key length.
    std::int32_t Init(const std::uint8_t* key, std::int32_t keyLength, std::uint8_t reductionByte);
    void ExpandKey(const std::uint8_t* key, std::int32_t keyLength);

    // Both work in place on whole 16-byte blocks; a length that is not a positive multiple of 16, or no
    // expanded key, leaves the bytes as they are.
    void Encrypt(std::uint8_t* bytes, std::int32_t length) const;
    void Decrypt(std::uint8_t* bytes, std::int32_t length) const;

    // The round steps, on one 16-byte state.
    void AddRoundKey(std::uint8_t* state, const std::uint8_t* roundKey) const;
    void SubBytes(std::uint8_t* state, bool inverse) const;
    void ShiftRows(std::uint8_t* state, bool inverse) const;
    void MixColumns(std::uint8_t* state) const;
    void MixColumns_Inv(std::uint8_t* state) const;

    // Each answers a table and writes its length.
    static const std::uint8_t* GetSBoxTable(std::int32_t* length);
    const std::uint8_t* GetSBoxInvTable(std::int32_t* length) const;
    static const std::uint8_t* GetShiftRowTable(std::int32_t* length);
    const std::uint8_t* GetShiftRowInvTable(std::int32_t* length) const;
    const std::uint8_t* GetXTimeTable(std::int32_t* length) const;
    const std::uint8_t* GetExpandKey(std::int32_t* length) const;

  private:
    std::int32_t rounds() const { return expandKeyLen / 16 - 1; }

    std::int32_t expandKeyLen = 0;
    std::uint8_t xTimeXorVal = 0;
    std::uint8_t sBoxInv[256] = {};
    std::uint8_t shiftRowTabInv[16] = {};
    std::uint8_t xTime[256] = {};
    std::uint8_t expandKey[240] = {};
};

}  // namespace paddriver
