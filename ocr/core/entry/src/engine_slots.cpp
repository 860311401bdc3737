// The register of table checks and the list of slots on their stand-ins.
#include "ocrcore/engine_slots.h"

#include <algorithm>

namespace ocr {

namespace {

std::vector<OcrSlotCheck>& checks() {
    static std::vector<OcrSlotCheck> registered;
    return registered;
}

}  // namespace

bool OcrRegisterSlotCheck(OcrSlotCheck check) {
    auto& all = checks();
    if (check != nullptr && std::find(all.begin(), all.end(), check) == all.end()) all.push_back(check);
    return true;
}

std::vector<std::string> OcrStandInSlots() {
    std::vector<std::string> names;
    for (OcrSlotCheck check : checks())
        check(&names);
    return names;
}

std::string OcrStandInSlotLine() {
    const std::vector<std::string> names = OcrStandInSlots();
    if (names.empty()) return "none";
    std::string line;
    for (const std::string& name : names)
        line += (line.empty() ? "" : ", ") + name;
    return line;
}

}  // namespace ocr
