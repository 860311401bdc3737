// Input reports of both writing-pad families as the pad driver decodes them: the first byte picks the
// family (even Elan, odd MosArt), the rest is cut into reports of the family's length (a short last one
// included), each handed to an opened pad of that family; the main queue then delivers what they gave.
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "paddriver/elan_touch_pad.h"
#include "paddriver/mosart_touch_pad.h"
#include "padsim/pad_emulator.h"
#include "padsim/report_encoder.h"
#include "platform/main_loop.h"

namespace {

class QuietDelegate : public paddriver::TouchPadReportDelegate {
  public:
    void PointReport(bool, std::int64_t, std::int64_t, std::uint64_t, std::int64_t) override {}
    void HWPlugin(bool) override {}
};

template <class Pad>
struct OpenedPad {
    std::shared_ptr<padsim::PadEmulator> emulator;
    std::unique_ptr<Pad> pad;
    QuietDelegate delegate;
    OpenedPad(padsim::PadFamily family, std::uint32_t vendor, std::uint32_t product) {
        emulator = std::make_shared<padsim::PadEmulator>(family);
        paddriver::QZHidPadOptions options;
        options.backend = emulator;
        options.readTimeoutMs = 10;
        pad = std::make_unique<Pad>(vendor, product, options);
        pad->setDelegate(&delegate);
        for (int i = 0; i < 500 && !pad->IsDeviceOpened(); ++i) {
            platform::MainLoop::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!pad->IsDeviceOpened()) std::abort();
        emulator->setPaused(true);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OpenedPad<paddriver::ElanTouchPad> elan(padsim::PadFamily::Elan, paddriver::kElanVendorID,
                                                   paddriver::kElanProductID);
    static OpenedPad<paddriver::MosArtTouchPad> mosArt(padsim::PadFamily::MosArt, paddriver::kMosArtVendorID,
                                                       paddriver::kMosArtProductID);
    if (size == 0) return 0;
    const bool isElan = data[0] % 2 == 0;
    paddriver::HIDTouchPad& pad = isElan ? static_cast<paddriver::HIDTouchPad&>(*elan.pad) : *mosArt.pad;
    const size_t reportSize = isElan ? padsim::kElanReportSize : padsim::kMosArtReportSize;
    for (size_t at = 1; at < size; at += reportSize) {
        const size_t n = std::min(reportSize, size - at);
        std::unique_ptr<uint8_t[]> report(new uint8_t[n]);  // exactly the report's bytes
        std::copy(data + at, data + at + n, report.get());
        pad.rawDataReceive(report.get(), static_cast<std::int32_t>(n));
    }
    platform::MainLoop::main().drain();
    return 0;
}
