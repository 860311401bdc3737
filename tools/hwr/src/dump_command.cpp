// hwr dump DATA: the header, the directory and the byte range of every slot, then the model tables (HMM
// models, components and states, clusters, built-in records, phrase entries); a file whose directory points
// outside it, or whose model tables name records outside their tables, is reported as damaged (exit 1).
#include <hwrfeature/data_view.h>
#include <hwrkernel/data_schema.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>
#include <vector>

#include "commands.h"
#include "data_file.h"
#include "qzrecognizer/data_tables.h"

namespace hwrtool {

namespace layout = hwr::layout;

int runDump(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        return usageError(err, "dump takes one DATA file");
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
    if (!f.has(layout::kDirectoryOffset, layout::kSlotCount * 4)) {
        err << "hwr: damaged data file: the directory does not fit in " << file.length() << " bytes\n";
        return 1;
    }
    std::vector<uint32_t> dir(layout::kSlotCount);
    std::set<uint64_t> starts = {f.size};
    for (uint32_t s = 0; s < layout::kSlotCount; ++s) {
        dir[s] = f.u32(layout::kDirectoryOffset + 4 * s);
        if (dir[s] != 0) starts.insert(layout::kTableArea + static_cast<uint64_t>(dir[s]));
    }
    std::vector<int> outside;
    for (uint32_t s = 0; s < layout::kSlotCount; ++s) {
        const int slot = static_cast<int>(s);
        const uint64_t at = layout::kTableArea + static_cast<uint64_t>(dir[s]);
        const bool value = layout::slotKind(slot) == layout::SlotKind::kValue;
        const bool read = layout::readBy(slot, layout::kBothBuilds);
        const bool bad = value ? !layout::slotFits(slot, dir[s], f.size) : at > f.size;
        if (bad && read) outside.push_back(slot);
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
                          read ? "" : "  (not read)");
        }
        out << line;
    }
    std::vector<std::string> faults;
    if (outside.empty()) recognizer::dumpModelTables(recognizer::SlotTables{f, dir}, out, faults);
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    h.pInternalDict = file.base();
    h.pPrivate = ram.data();
    const uint16_t status = QZHWRInit(&h);
    for (int s : outside)
        err << "hwr: damaged data file: slot " << layout::slotLabel(s) << " points outside the file\n";
    for (const auto& what : faults)
        err << "hwr: damaged data file: " << what << "\n";
    if (!faults.empty() && outside.empty() && status == 0) return 1;
    if (!outside.empty() || status != 0) {
        err << "hwr: damaged data file: " << outside.size()
            << " directory slot(s) point outside the file (status " << status << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace hwrtool
