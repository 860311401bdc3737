// The English dictionary table's lookups over a table from outside, in both kernel builds' search code:
// the first line of the input is a word to look up beside a few fixed ones, the rest is the table, held in
// an allocation of exactly its size. The table's length word is trusted only as far as the bytes go, as
// installation makes sure of for the table of a data file.
#include <hwrkernel/english_dictionary.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(data, '\n', std::min<size_t>(size, 40)));
    const size_t wordLength = nl ? static_cast<size_t>(nl - data) : 0;
    const std::string asked(reinterpret_cast<const char*>(data), wordLength);
    const size_t tableStart = nl ? wordLength + 1 : 0;
    const size_t tableSize = size - tableStart;
    if (tableSize < 4) return 0;
    std::unique_ptr<uint8_t[]> table(new uint8_t[tableSize]);
    std::memcpy(table.get(), data + tableStart, tableSize);
    int32_t length;
    std::memcpy(&length, table.get(), 4);
    if (length < 0 || static_cast<size_t>(length) > tableSize) {
        length = static_cast<int32_t>(std::min<size_t>(tableSize, INT32_MAX));
        std::memcpy(table.get(), &length, 4);
    }
    const uint8_t* t = table.get();
    for (const std::string& word : {asked, std::string("cat"), std::string("walked"), std::string("cities"),
                                    std::string("Happiest"), std::string("ab")}) {
        char buf[64] = {};
        std::memcpy(buf, word.data(), std::min<size_t>(word.size(), sizeof buf - 1));
        uint8_t out = 0;
        hwr::plain::WordSearch(t, buf, 0xFFFF, t, &out);
        hwr::plain::WordSearch(t, buf, 0x0001, t, &out);
        hwr::plain::WordSearchPrefix(t, buf, t, &out);
        hwr::plain::PrototypeSearch(t, t, buf, &out);
        hwr::plain::isStringInDictA(t, t, buf, &out);
        hwr::eng::WordSearchPrefix(nullptr, buf, t, &out);
    }
    return 0;
}
