// hwr dump DATA: the header, the directory and the byte range of every slot; a file whose directory
// points outside it is reported as damaged (exit 1).
#include <hwrfeature/data_view.h>
#include <hwrkernel/data_layout.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>
#include <vector>

#include "commands.h"
#include "data_file.h"

namespace hwrtool {
namespace {

namespace slot = hwr::layout::slot;

bool is_value_slot(int s) {
    return s == slot::kWritingArea || s == slot::kChecksumLength || s == slot::kConnectorBase ||
           s == slot::kClassPenaltyCount || s == slot::kSupportedTypes || s == slot::kLangId ||
           s == slot::kPenaltySeqLow || s == slot::kPenaltySeqHigh || (s >= 176 && s <= 179) ||
           s == slot::kTypeClassCount || s == slot::kAlnumClassCount || s == 154 || s == 155 || s == 166 ||
           s == 167;
}

bool is_read(int s) {
    return !((s >= 69 && s <= 84) || s == 62 || s == 66 || s == 67 || (s >= 141 && s <= 147) ||
             (s >= 150 && s <= 155) || s == 166 || s == 167 || s == 174 || s == 175 ||
             s >= slot::kFirstReserved);
}

}  // namespace

int run_dump(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: hwr dump DATA\n";
        return 2;
    }
    DataFile file(args[0]);
    if (!file.base()) {
        err << "hwr: cannot map " << args[0] << "\n";
        return 1;
    }
    const hwr::DataView f{file.bytes(), file.length()};
    char line[160];
    std::snprintf(line, sizeof line, "file: %u bytes\nheader: %02X %02X %02X %02X\n", file.length(), f.u8(0),
                  f.u8(1), f.u8(2), f.u8(3));
    out << line;
    if (!f.has(hwr::layout::kDirectoryOffset, hwr::layout::kSlotCount * 4)) {
        err << "hwr: damaged data file: the directory does not fit in " << file.length() << " bytes\n";
        return 1;
    }
    std::vector<uint32_t> dir(hwr::layout::kSlotCount);
    std::set<uint64_t> starts = {f.size};
    for (uint32_t s = 0; s < hwr::layout::kSlotCount; ++s) {
        dir[s] = f.u32(hwr::layout::kDirectoryOffset + 4 * s);
        if (dir[s] != 0) starts.insert(hwr::layout::kTableArea + static_cast<uint64_t>(dir[s]));
    }
    int outside = 0;
    for (uint32_t s = 0; s < hwr::layout::kSlotCount; ++s) {
        const uint64_t at = hwr::layout::kTableArea + static_cast<uint64_t>(dir[s]);
        const bool value = is_value_slot(static_cast<int>(s));
        const bool bad = value ? !f.has(at, 2) : at > f.size;
        if (bad && is_read(static_cast<int>(s))) ++outside;
        if (value) {
            std::snprintf(line, sizeof line, "slot %3u: offset %10u  value %s%u\n", s, dir[s],
                          bad ? "OUTSIDE " : "", bad ? 0u : (f.has(at, 4) ? f.u32(at) : f.u16(at)));
        } else if (dir[s] == 0) {
            std::snprintf(line, sizeof line,
                          "slot %3u: offset %10u  (none; table-area start for fixed slots)\n", s, 0u);
        } else {
            const uint64_t end = *starts.upper_bound(at);
            std::snprintf(line, sizeof line, "slot %3u: offset %10u  bytes %llu..%llu%s%s\n", s, dir[s],
                          static_cast<unsigned long long>(at),
                          static_cast<unsigned long long>(std::max(at, end)), bad ? "  OUTSIDE THE FILE" : "",
                          is_read(static_cast<int>(s)) ? "" : "  (not read)");
        }
        out << line;
    }
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    h.pInternalDict = file.base();
    h.pPrivate = ram.data();
    const uint16_t status = QZHWRInit(&h);
    if (outside > 0 || status != 0) {
        err << "hwr: damaged data file: " << outside << " directory slot(s) point outside the file (status "
            << status << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace hwrtool
