// The hidapi (hidraw) backend. hidapi keeps a per-device error string that every call rewrites, so calls on
// one device are serialised; the reader waits in short slices and steps aside while a feature report is
// waiting, which keeps feature reports from the main thread prompt.
#include <hidapi/hidapi.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/hid_device.h"
#include "platform/utf8.h"

namespace platform {

namespace {

std::string toUtf8(const wchar_t* s) {
    std::string out;
    if (!s) return out;
    for (; *s; ++s)
        appendUtf8(out, static_cast<char32_t>(static_cast<std::uint32_t>(*s)));
    return out;
}

// Longest time the reader holds the device in one call, so a feature report never waits longer.
constexpr int kReadSliceMs = 10;

class HidapiDevice final : public HidDevice {
  public:
    HidapiDevice(hid_device* dev, HidDeviceInfo info) : dev_(dev), info_(std::move(info)) {}
    ~HidapiDevice() override { hid_close(dev_); }

    const HidDeviceInfo& info() const override { return info_; }

    int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (controlWaiting_.load() > 0)
                std::this_thread::yield();
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            int slice = static_cast<int>(left < kReadSliceMs ? (left > 0 ? left : 0) : kReadSliceMs);
            int n;
            {
                std::lock_guard<std::mutex> lock(mu_);
                n = hid_read_timeout(dev_, buffer, capacity, slice);
            }
            if (n != 0 || slice == 0 || std::chrono::steady_clock::now() >= deadline) return n < 0 ? -1 : n;
        }
    }

    int sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        ControlCall call(*this);
        int n = hid_send_feature_report(dev_, data, length);
        return n < 0 ? -1 : n;
    }

    int getFeatureReport(std::uint8_t* buffer, std::size_t length) override {
        ControlCall call(*this);
        int n = hid_get_feature_report(dev_, buffer, length);
        return n < 0 ? -1 : n;
    }

  private:
    struct ControlCall {
        explicit ControlCall(HidapiDevice& d) : d(d) {
            ++d.controlWaiting_;
            d.mu_.lock();
        }
        ~ControlCall() {
            d.mu_.unlock();
            --d.controlWaiting_;
        }
        HidapiDevice& d;
    };

    hid_device* dev_;
    HidDeviceInfo info_;
    std::mutex mu_;
    std::atomic<int> controlWaiting_{0};
};

class HidapiBackend final : public HidBackend {
  public:
    bool start() override {
        std::call_once(initOnce_, [this] { initialised_ = hid_init() == 0; });
        return initialised_;
    }

    std::vector<HidDeviceInfo> enumerate(const HidMatch& match) override {
        std::vector<HidDeviceInfo> found;
        if (!start()) return found;
        auto vid = static_cast<unsigned short>(match.vendorId < 0 ? 0 : match.vendorId);
        auto pid = static_cast<unsigned short>(match.productId < 0 ? 0 : match.productId);
        std::lock_guard<std::mutex> lock(enumerateMu_);
        hid_device_info* list = hid_enumerate(vid, pid);
        for (auto* d = list; d; d = d->next) {
            HidDeviceInfo info;
            info.path = d->path ? d->path : "";
            info.vendorId = d->vendor_id;
            info.productId = d->product_id;
            info.usagePage = d->usage_page;
            info.usage = d->usage;
            info.product = toUtf8(d->product_string);
            if (match.matches(info)) found.push_back(std::move(info));
        }
        hid_free_enumeration(list);
        return found;
    }

    std::shared_ptr<HidDevice> open(const HidDeviceInfo& info) override {
        if (!start() || info.path.empty()) return nullptr;
        hid_device* dev = hid_open_path(info.path.c_str());
        if (!dev) return nullptr;
        return std::make_shared<HidapiDevice>(dev, info);
    }

  private:
    std::once_flag initOnce_;
    bool initialised_ = false;
    std::mutex enumerateMu_;
};

}  // namespace

std::shared_ptr<HidBackend> makeHidapiBackend() {
    static std::shared_ptr<HidBackend> backend = std::make_shared<HidapiBackend>();
    return backend;
}

}  // namespace platform
