// AES with a settable field reduction: the doubling table is built from the reduction byte, and every
// multiplication in the column mixing and the round constants goes through it.
#include "paddriver/tvox_aes128.h"

#include <cstring>

namespace paddriver {

namespace {

// Enciphers and deciphers 16-byte blocks in place, each on its own with no chaining, using 16, 24
// or 32 byte keys. Init comes first: it derives the inverse tables, the doubling table and the
// round keys, which Encrypt and Decrypt only read. The reduction byte is part of the cipher: 0x1B
// gives standard AES, and any other value gives results that standard AES cannot decipher. A
// rejected key leaves expandKeyLen at 0, and both directions then return with the data unchanged.
const std::uint8_t kSBox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

// New byte i of the state is old byte kShiftRowTab[i] (bytes in column order).
const std::uint8_t kShiftRowTab[16] = {0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11};

}  // namespace

std::int32_t TVoxAes128_Aes128::Init(const std::uint8_t* key, std::int32_t keyLength,
                                     std::uint8_t reductionByte) {
    xTimeXorVal = reductionByte;
    // Inverting the forward table keeps the pair matched: sBoxInv[kSBox[b]] is b for every byte.
    for (int i = 0; i < 256; ++i)
        sBoxInv[kSBox[i]] = static_cast<std::uint8_t>(i);
    // Forward, place 1 takes old byte 5, so entry 5 here becomes 1.
    for (int i = 0; i < 16; ++i)
        shiftRowTabInv[kShiftRowTab[i]] = static_cast<std::uint8_t>(i);
    // Doubling shifts left and, if the top bit falls out, folds it back with the reduction byte.
    // With 0x1D, 0x40 becomes 0x80 and 0x80 becomes 0x1D.
    for (int i = 0; i < 256; ++i)
        xTime[i] = static_cast<std::uint8_t>(i < 128 ? i << 1 : ((i << 1) & 0xFF) ^ reductionByte);
    // Must follow the xTime loop, since the round constants are doubled through that table.
    ExpandKey(key, keyLength);
    return expandKeyLen;
}

void TVoxAes128_Aes128::ExpandKey(const std::uint8_t* key, std::int32_t keyLength) {
    // Cleared first and set only at the end, so a bad length or null key cannot leave an older key
    // in use.
    expandKeyLen = 0;
    std::memset(expandKey, 0, sizeof expandKey);
    int total;
    switch (keyLength) {
        case 16:
            // Sixteen bytes for each round key, one more than the rounds: 11 keys here, 13 for a
            // 24-byte key and 15 for a 32-byte one.
            total = 176;
            break;
        case 24:
            total = 208;
            break;
        case 32:
            total = 240;
            break;
        default:
            return;
    }
    if (!key) return;
    std::memcpy(expandKey, key, static_cast<std::size_t>(keyLength));
    std::uint8_t rcon = 1;
    for (int i = keyLength; i < total; i += 4) {
        std::uint8_t t[4];
        std::memcpy(t, expandKey + i - 4, 4);
        // At each multiple of the key length, the previous word is rotated by one byte and
        // substituted, and the round constant goes into its first byte.
        if (i % keyLength == 0) {
            // Saved because t[0] is overwritten before the last byte needs it.
            std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(kSBox[t[1]] ^ rcon);
            t[1] = kSBox[t[2]];
            t[2] = kSBox[t[3]];
            t[3] = kSBox[first];
            // Runs 1, 2, 4 up to 0x80, then depends on the reduction byte: 0x1D gives 0x1D and
            // 0x3A for the last two rounds of a 16-byte key.
            rcon = xTime[rcon];
        } else if (keyLength == 32 && i % keyLength == 16) {
            // A 32-byte key has an extra substitution halfway through each key length, without
            // rotation or constant.
            for (auto& b : t)
                b = kSBox[b];
        }
        // Each new word is the word one key length back XORed with t.
        for (int k = 0; k < 4; ++k)
            expandKey[i + k] = static_cast<std::uint8_t>(expandKey[i + k - keyLength] ^ t[k]);
    }
    expandKeyLen = total;
}

// XOR undoes itself, so both directions share this step.
void TVoxAes128_Aes128::AddRoundKey(std::uint8_t* state, const std::uint8_t* roundKey) const {
    for (int i = 0; i < 16; ++i)
        state[i] ^= roundKey[i];
}

void TVoxAes128_Aes128::SubBytes(std::uint8_t* state, bool inverse) const {
    const std::uint8_t* box = inverse ? sBoxInv : kSBox;
    for (int i = 0; i < 16; ++i)
        state[i] = box[state[i]];
}

void TVoxAes128_Aes128::ShiftRows(std::uint8_t* state, bool inverse) const {
    const std::uint8_t* tab = inverse ? shiftRowTabInv : kShiftRowTab;
    std::uint8_t old[16];
    // The permutation reads from a copy, as writing in place would destroy bytes still to be
    // moved.
    std::memcpy(old, state, 16);
    for (int i = 0; i < 16; ++i)
        state[i] = old[tab[i]];
}

void TVoxAes128_Aes128::MixColumns(std::uint8_t* state) const {
    for (int c = 0; c < 16; c += 4) {
        // All four inputs are saved, because each output depends on the whole column.
        std::uint8_t a0 = state[c], a1 = state[c + 1], a2 = state[c + 2], a3 = state[c + 3];
        // The shared sum leaves one doubling per output byte. Column 1, 0, 0, 0 has sum 1 and
        // becomes 2, 1, 1, 3.
        std::uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        // 2 a0 + 3 a1 + a2 + a3 = a0 + all + 2 (a0 + a1), and so on round the column.
        state[c] = a0 ^ all ^ xTime[a0 ^ a1];
        state[c + 1] = a1 ^ all ^ xTime[a1 ^ a2];
        state[c + 2] = a2 ^ all ^ xTime[a2 ^ a3];
        state[c + 3] = a3 ^ all ^ xTime[a3 ^ a0];
    }
}

void TVoxAes128_Aes128::MixColumns_Inv(std::uint8_t* state) const {
    // The inverse matrix (14, 11, 13, 9) is the forward one times (5, 0, 4, 0). Its products never leave
    // eight bits, so this holds whatever the reduction byte.
    for (int c = 0; c < 16; c += 4) {
        // Doubling twice multiplies by 4, and 5 a0 + 4 a2 equals a0 + 4 (a0 + a2), so one product
        // serves bytes 0 and 2. Both products are taken before the column changes.
        std::uint8_t u = xTime[xTime[state[c] ^ state[c + 2]]];
        std::uint8_t v = xTime[xTime[state[c + 1] ^ state[c + 3]]];
        state[c] ^= u;
        state[c + 1] ^= v;
        state[c + 2] ^= u;
        state[c + 3] ^= v;
    }
    MixColumns(state);
}

void TVoxAes128_Aes128::Encrypt(std::uint8_t* bytes, std::int32_t length) const {
    // A length that is not a whole number of blocks leaves all the data untouched; nothing is
    // padded.
    if (length <= 0 || length % 16 != 0 || expandKeyLen == 0) return;
    const int nr = rounds();
    for (std::int32_t off = 0; off < length; off += 16) {
        std::uint8_t* s = bytes + off;
        AddRoundKey(s, expandKey);
        for (int r = 1; r < nr; ++r) {
            SubBytes(s, false);
            ShiftRows(s, false);
            MixColumns(s);
            AddRoundKey(s, expandKey + 16 * r);
        }
        // The last round has no column mixing, which is why it stands outside the loop.
        SubBytes(s, false);
        ShiftRows(s, false);
        AddRoundKey(s, expandKey + 16 * nr);
    }
}

void TVoxAes128_Aes128::Decrypt(std::uint8_t* bytes, std::int32_t length) const {
    if (length <= 0 || length % 16 != 0 || expandKeyLen == 0) return;
    const int nr = rounds();
    for (std::int32_t off = 0; off < length; off += 16) {
        std::uint8_t* s = bytes + off;
        // Decryption starts from the last round key and walks back to the first.
        AddRoundKey(s, expandKey + 16 * nr);
        for (int r = nr - 1; r >= 1; --r) {
            ShiftRows(s, true);
            SubBytes(s, true);
            // The key is removed before the columns are unmixed, the reverse of Encrypt; swapping
            // the two would need transformed round keys.
            AddRoundKey(s, expandKey + 16 * r);
            MixColumns_Inv(s);
        }
        ShiftRows(s, true);
        SubBytes(s, true);
        AddRoundKey(s, expandKey);
    }
}

const std::uint8_t* TVoxAes128_Aes128::GetSBoxTable(std::int32_t* length) {
    if (length) *length = 256;
    return kSBox;
}

// Points into this object and is filled by Init, unlike the forward table, which is constant.
const std::uint8_t* TVoxAes128_Aes128::GetSBoxInvTable(std::int32_t* length) const {
    if (length) *length = 256;
    return sBoxInv;
}

const std::uint8_t* TVoxAes128_Aes128::GetShiftRowTable(std::int32_t* length) {
    if (length) *length = 16;
    return kShiftRowTab;
}

const std::uint8_t* TVoxAes128_Aes128::GetShiftRowInvTable(std::int32_t* length) const {
    if (length) *length = 16;
    return shiftRowTabInv;
}

const std::uint8_t* TVoxAes128_Aes128::GetXTimeTable(std::int32_t* length) const {
    if (length) *length = 256;
    return xTime;
}

// The length is 0 if the last Init rejected its key; the next Init rewrites the buffer in place.
const std::uint8_t* TVoxAes128_Aes128::GetExpandKey(std::int32_t* length) const {
    if (length) *length = expandKeyLen;
    return expandKey;
}

}  // namespace paddriver
