// Bounds-checked view of one table of the recognition data file: a base and a length. Every read past the
// end gives 0, so a short or damaged table yields no data rather than a read outside the mapping.
#pragma once

#include <cstdint>
#include <cstring>

namespace hwr {

struct DataView {
    const uint8_t* base = nullptr;
    uint32_t size = 0;

    bool empty() const { return base == nullptr || size == 0; }
    // True when `count` bytes from byte `offset` lie inside the table.
    bool has(uint64_t offset, uint64_t count) const {
        return base != nullptr && offset <= size && count <= size - offset;
    }
    DataView sub(uint64_t offset, uint64_t count) const {
        if (!has(offset, count)) return {};
        return {base + offset, static_cast<uint32_t>(count)};
    }
    DataView from(uint64_t offset) const {
        if (base == nullptr || offset > size) return {};
        return {base + offset, static_cast<uint32_t>(size - offset)};
    }

    uint8_t u8(uint64_t offset) const { return has(offset, 1) ? base[offset] : 0; }
    int8_t i8(uint64_t offset) const { return static_cast<int8_t>(u8(offset)); }
    uint16_t u16(uint64_t offset) const {
        if (!has(offset, 2)) return 0;
        return static_cast<uint16_t>(base[offset] | (base[offset + 1] << 8));
    }
    int16_t i16(uint64_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(uint64_t offset) const {
        if (!has(offset, 4)) return 0;
        return static_cast<uint32_t>(base[offset]) | (static_cast<uint32_t>(base[offset + 1]) << 8) |
               (static_cast<uint32_t>(base[offset + 2]) << 16) |
               (static_cast<uint32_t>(base[offset + 3]) << 24);
    }
    int32_t i32(uint64_t offset) const { return static_cast<int32_t>(u32(offset)); }

    // Element access of tables of 16-bit words.
    uint16_t word(uint64_t index) const { return u16(index * 2); }
    uint32_t words() const { return size / 2; }
};

}  // namespace hwr
