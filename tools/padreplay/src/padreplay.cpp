// padreplay: the pad driver without a desktop. `--encode` writes ink JSON lines as a pad session file; a
// session file given as FILE is played by the pad emulator and read through the real driver, and every
// pen report, key transition and plug event that reaches the application is printed.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "inklines/ink_line.h"
#include "paddriver/elan_touch_pad.h"
#include "paddriver/mosart_touch_pad.h"
#include "paddriver/qz_hid_pad_manager.h"
#include "padsim/ink_session.h"
#include "padsim/pad_emulator.h"
#include "padsim/pad_session.h"
#include "platform/main_loop.h"
#include "toolcli/command_line.h"

namespace {

const char* kUsage =
    "usage: padreplay --encode [--family elan|mosart] [--end-key L|M|R|Ex|Clr] < ink.jsonl > session.pad\n"
    "       padreplay [--family elan|mosart] [--calibrate] FILE\n";

int usage(const std::string& why) {
    std::cerr << toolcli::usageLine("padreplay", why) << "\n";
    return toolcli::kUsageStatus;
}

struct KeyBits {
    const char* name;
    std::uint64_t pressed, released;
};
constexpr KeyBits kKeys[] = {
    {"L", paddriver::kTouchPadButtonLDown, paddriver::kTouchPadButtonLUp},
    {"M", paddriver::kTouchPadButtonMDown, paddriver::kTouchPadButtonMUp},
    {"R", paddriver::kTouchPadButtonRDown, paddriver::kTouchPadButtonRUp},
    {"Ex", paddriver::kTouchPadButtonExDown, paddriver::kTouchPadButtonExUp},
    {"Clr", paddriver::kTouchPadButtonClrDown, paddriver::kTouchPadButtonClrUp},
};

class PrintingDelegate : public paddriver::TouchPadReportDelegate {
  public:
    void PointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags,
                     std::int64_t pressure) override {
        std::printf("report pen=%d x=%lld y=%lld flags=0x%04llx pressure=%lld\n", pen ? 1 : 0,
                    static_cast<long long>(x), static_cast<long long>(y),
                    static_cast<unsigned long long>(flags), static_cast<long long>(pressure));
        for (const auto& k : kKeys) {
            if (flags & k.pressed) std::printf("key %s pressed\n", k.name);
            if (flags & k.released) std::printf("key %s released\n", k.name);
        }
        ++reports;
    }
    void HWPlugin(bool pluggedIn) override {
        std::printf("%s\n", pluggedIn ? "plugged in" : "removed");
        removed = !pluggedIn;
    }
    std::size_t reports = 0;
    bool removed = false;
};

int encode(padsim::PadFamily family, std::optional<std::uint8_t> endKey) {
    std::vector<padsim::Ink> items;
    std::string line;
    std::size_t number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        padsim::Ink ink;
        std::string why;
        // The ink is the recogniser's page ink, as hwr takes it: whole numbers in 0 .. 32767.
        if (!inklines::readInkLine(line, inklines::kPageCoordinates, &why) ||
            !padsim::parseInkLine(line, ink, &why)) {
            std::cerr << "padreplay: ink line " << number << ": " << why << "\n";
            return 1;
        }
        items.push_back(std::move(ink));
    }
    padsim::writePadSession(std::cout, padsim::writeInkSession(items, family, endKey));
    std::cout.flush();
    return std::cout ? 0 : 1;
}

void printBounds(paddriver::TouchPad* pad) {
    std::int64_t minX, maxX, minY, maxY;
    if (auto* e = dynamic_cast<paddriver::ElanTouchPad*>(pad))
        e->currentBounds(minX, maxX, minY, maxY);
    else
        static_cast<paddriver::MosArtTouchPad*>(pad)->currentBounds(minX, maxX, minY, maxY);
    std::printf("bounds x=%lld..%lld y=%lld..%lld\n", static_cast<long long>(minX),
                static_cast<long long>(maxX), static_cast<long long>(minY), static_cast<long long>(maxY));
}

int replay(const std::string& path, std::optional<padsim::PadFamily> family, bool calibrate) {
    padsim::PadSession session;
    std::string why;
    if (!padsim::readPadSessionFile(path, session, &why)) {
        std::cerr << "padreplay: " << why << "\n";
        return 1;
    }
    if (family && *family != session.family)
        return usage(std::string("the session is for a ") + padsim::familyName(session.family) + " pad");

    platform::MainLoop& mainQueue = platform::MainLoop::main();
    paddriver::QZHidPadOptions options;
    auto emulator = std::make_shared<padsim::PadEmulator>(session.family, options.elan, options.mosArt);
    // Held back until the driver is set up, so that a short session cannot end before it is looked at.
    emulator->setPaused(true);
    auto stopping = std::make_shared<std::atomic<bool>>(false);
    if (calibrate) {
        // Each sample waits until the main queue has handled the reports before it, so the taps end the
        // calibration before the samples after them are read.
        emulator->setSampleGate([&mainQueue, stopping](const padsim::PenSample&) {
            auto handled = std::make_shared<std::atomic<bool>>(false);
            mainQueue.post([handled] { handled->store(true); });
            while (!handled->load() && !stopping->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    emulator->playSession(session);
    options.backend = emulator;
    options.devicePollInterval = 0.05;
    PrintingDelegate delegate;
    paddriver::QZHidPadManager manager(padsim::familyPadType(session.family), options);
    manager.setDelegate(&delegate);
    if (!manager.isHardwareConnect()) {
        std::cerr << "padreplay: the emulated pad did not connect\n";
        return 1;
    }
    if (calibrate) {
        // The taps are sent once the window is open.
        mainQueue.post([&] { emulator->setPaused(false); });
        paddriver::CalibrationResult result = manager.calibrationTouchPad({"upper-left", "lower-right"});
        auto stored = emulator->storedBounds();
        std::printf("calibration result=%d stored=%d,%d,%d,%d\n", static_cast<int>(result), stored[0],
                    stored[1], stored[2], stored[3]);
        printBounds(manager.currentTouchPad());
    } else {
        emulator->setPaused(false);
    }
    const double limit =
        60.0 + static_cast<double>(session.samples.empty() ? 0 : session.samples.back().timeMs) / 1000;
    bool ended = mainQueue.runUntil([&] { return delegate.removed; }, limit);
    stopping->store(true);
    std::fflush(stdout);
    std::fprintf(stderr, "padreplay: %zu samples, %zu pen reports, %zu session lines dropped\n",
                 session.samples.size(), delegate.reports, session.droppedRecords);
    if (!ended) {
        std::cerr << "padreplay: the session did not end\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool encodeMode = false, calibrate = false, help = false;
    std::optional<padsim::PadFamily> family;
    std::optional<std::uint8_t> endKey;
    std::optional<std::string> familyName, endKeyName;
    toolcli::CommandLine line("padreplay", kUsage);
    line.flag("--encode", &encodeMode)
        .flag("--calibrate", &calibrate)
        .flag("-h", &help)
        .option("--family", [&](const std::string& v) { familyName = v; })
        .option("--end-key", [&](const std::string& v) { endKeyName = v; });
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    if (familyName) {
        padsim::PadFamily f;
        if (!padsim::parseFamily(*familyName, f)) return usage("--family takes elan or mosart");
        family = f;
    }
    if (endKeyName) {
        std::uint8_t bit;
        if (!padsim::parsePadKeyName(*endKeyName, bit)) return usage("--end-key takes L, M, R, Ex or Clr");
        endKey = bit;
    }
    if (line.arguments().size() > 1) return usage("one session file at a time");
    const std::string file = line.arguments().empty() ? std::string() : line.arguments()[0];
    if (encodeMode) {
        if (!file.empty() || calibrate) return usage("--encode reads ink from standard input");
        return encode(family.value_or(padsim::PadFamily::Elan), endKey);
    }
    if (endKey) return usage("--end-key goes with --encode");
    if (file.empty()) return usage("no session file");
    return replay(file, family, calibrate);
}
