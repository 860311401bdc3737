// Pad session files as padsim reads them, and the session written back read again the same.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "padsim/pad_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    padsim::PadSession session;
    std::string error;
    if (!padsim::readPadSession(in, session, &error)) return 0;
    std::ostringstream out;
    padsim::writePadSession(out, session);
    std::istringstream again(out.str());
    padsim::PadSession reread;
    if (!padsim::readPadSession(again, reread, &error) || reread.samples != session.samples ||
        reread.family != session.family || reread.droppedRecords != 0)
        std::abort();  // a session it wrote is one it reads back
    return 0;
}
