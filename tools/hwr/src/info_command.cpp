// hwr info: the work-memory sizes of both kernel builds.
#include <hwrkernel/hwr_api.h>

#include <ostream>

#include "commands.h"

namespace hwrtool {

int runInfo(const Args&, std::ostream& out, std::ostream&) {
    out << "work memory (plain build): " << QZHWRGetRamSize() << " bytes\n";
    out << "work memory (English build): " << QZHWRGetRamSize_eng() << " bytes\n";
    return 0;
}

}  // namespace hwrtool
