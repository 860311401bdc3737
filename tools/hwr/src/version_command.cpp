// hwr check-version DATA: the kernel's build date and the data checksum.
#include <hwrkernel/hwr_api.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include "commands.h"
#include "data_file.h"

namespace hwrtool {

int runCheckVersion(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        return usageError(err, "check-version takes one DATA file");
    }
    DataFile file(args[0]);
    if (!file.base()) {
        err << "hwr: cannot map " << args[0] << "\n";
        return 1;
    }
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    h.pInternalDict = file.base();
    h.pPrivate = ram.data();
    if (uint16_t s = QZHWRInit(&h)) {
        err << "hwr: the data file is unusable (status " << s << ")\n";
        return 1;
    }
    uint32_t checksum = 0;
    char text[16] = {};
    if (uint16_t s = QZHWRCheckVersion(&h, &checksum, text)) {
        err << "hwr: version check failed (status " << s << ")\n";
        return 1;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", checksum);
    out << "build date: " << text << "\n"
        << "checksum: " << hex << "\n";
    return 0;
}

}  // namespace hwrtool
