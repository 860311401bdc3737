// The emulated pad: one state shared by the backend and the device objects of its openings. A device of
// an earlier opening fails every call, as a real handle does once its pad was unplugged.
#include "padsim/pad_emulator.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "paddriver/elan_touch_pad.h"
#include "paddriver/mosart_touch_pad.h"
#include "padsim/report_encoder.h"

namespace padsim {

using Clock = std::chrono::steady_clock;

// The state that PadEmulator and its devices share through a shared_ptr, so a device may outlive
// the emulator. `mu` guards all that changes; `cv` wakes both readers waiting for something to
// send and callers of waitUntilSent. Samples are queued as they are and encoded when a reader
// fetches them.
struct PadEmulator::Core {
    Core(PadFamily f, const paddriver::ElanProtocol& e, const paddriver::MosArtProtocol& m)
        : family(f), elanEncoder(e), mosArtEncoder(m) {}

    // Either a sample still to be encoded or, with `raw` set, bytes sent just as they are.
    // `unplugAfter` pulls the plug once this item has been handed out.
    struct Item {
        bool raw = false;
        PenSample sample;
        std::vector<std::uint8_t> bytes;
        bool unplugAfter = false;
    };

    const PadFamily family;
    ElanReportEncoder elanEncoder;
    const MosArtReportEncoder mosArtEncoder;

    mutable std::mutex mu;
    mutable std::condition_variable cv;
    bool plugged = true;
    // Number of the latest opening. A device compares it with its own number to learn whether a
    // later opening has replaced it.
    int connection = 0;
    // Set once the driver has read the bounds and cleared by every opening; until then queued
    // items stay where they are.
    bool streaming = false;
    bool paused = false;
    bool realTime = false;
    bool answersHandshake = true;
    bool acceptsBounds = true;
    std::array<std::uint8_t, 4> stored = {0x33, 0xCC, 0x55, 0xAA};
    std::uint8_t seed = 0;
    std::deque<Item> queue;
    std::vector<FeatureReportRecord> records;
    std::size_t sent = 0;
    int erases = 0;
    std::function<void(const PenSample&)> gate;
    // The gate has already been called for the front sample, so a read that has to wait or times
    // out does not call it again. sendFront clears it for the next item.
    bool frontGated = false;
    bool haveLastDue = false;
    // The moment the last sample was due, paired with its session time in `lastTimeMs`. Together
    // they turn the next sample's time into a moment on the clock.
    Clock::time_point lastDue;
    std::int64_t lastTimeMs = 0;
    bool readerWaiting = false;  // a reader came back after the last report and found nothing to send
    bool reportOut = false;      // a report was handed out and its reader has not come back since

    platform::HidDeviceInfo info() const {
        platform::HidDeviceInfo i;
        bool elan = family == PadFamily::Elan;
        i.path = elan ? "emulator:elan" : "emulator:mosart";
        i.vendorId = static_cast<std::uint16_t>(elan ? paddriver::kElanVendorID : paddriver::kMosArtVendorID);
        i.productId =
            static_cast<std::uint16_t>(elan ? paddriver::kElanProductID : paddriver::kMosArtProductID);
        i.usagePage =
            static_cast<std::uint16_t>(elan ? paddriver::kElanUsagePage : paddriver::kMosArtUsagePage);
        i.usage = 1;
        i.product = elan ? "Emulated Elan pad" : "Emulated MosArt pad";
        return i;
    }

    // Call with `mu` held. Clearing readerWaiting makes waitUntilSent wait until a reader has come
    // back to an empty queue after this item, not before it.
    void push(Item item) {
        queue.push_back(std::move(item));
        readerWaiting = false;
        cv.notify_all();
    }

    // Encodes the front item into `buffer` and takes it off the queue; answers the bytes copied.
    int sendFront(std::uint8_t* buffer, std::size_t capacity) {
        // Needs `mu` held and a queue that is not empty. Encoding waits until now because an Elan
        // report depends on the seed of the current connection and on the strokes already sent
        // over it.
        Item item = std::move(queue.front());
        queue.pop_front();
        frontGated = false;
        std::size_t n = 0;
        if (item.raw) {
            n = std::min(capacity, item.bytes.size());
            // An empty raw report has no bytes to copy, and its data() may be null, which memcpy
            // must not be given.
            if (n) std::memcpy(buffer, item.bytes.data(), n);
        } else if (family == PadFamily::Elan) {
            std::array<std::uint8_t, kElanReportSize> report;
            elanEncoder.encode(item.sample, report);
            n = std::min(capacity, report.size());
            std::memcpy(buffer, report.data(), n);
        } else {
            std::array<std::uint8_t, kMosArtReportSize> report;
            mosArtEncoder.encode(item.sample, report);
            n = std::min(capacity, report.size());
            std::memcpy(buffer, report.data(), n);
        }
        if (!item.raw) lastTimeMs = item.sample.timeMs;
        ++sent;
        reportOut = true;
        // The report itself still reaches the reader; the next read finds the pad gone and answers
        // -1.
        if (item.unplugAfter) plugged = false;
        cv.notify_all();
        return static_cast<int>(n);
    }
};

namespace {

class EmulatedDevice final : public platform::HidDevice {
  public:
    EmulatedDevice(std::shared_ptr<PadEmulator::Core> core, int connection)
        : core_(std::move(core)), connection_(connection), info_(core_->info()) {}

    const platform::HidDeviceInfo& info() const override { return info_; }
    std::size_t maxInputReportSize() const override { return 64; }

    // Answers the bytes copied, 0 when the timeout passes, or -1 when this opening is no longer
    // live. The deadline is fixed once, so wake-ups and gate calls in between do not lengthen the
    // wait.
    int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override {
        auto& c = *core_;
        std::unique_lock<std::mutex> lock(c.mu);
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        if (c.reportOut) {
            // Back for more: whatever the reader did with the last report is done.
            c.reportOut = false;
            c.cv.notify_all();
        }
        for (;;) {
            // Checked on every round, since the pad may be unplugged or opened anew while the lock
            // is released.
            if (!live()) return -1;
            if (c.streaming && !c.paused && !c.queue.empty()) {
                auto& front = c.queue.front();
                if (!front.raw && c.gate && !c.frontGated) {
                    c.frontGated = true;
                    // The gate runs on a copy and without the lock, so it may call the emulator's
                    // own methods, which take the same mutex. The queue, the pause or the plug may
                    // have changed by the time it returns, so the loop starts over instead of
                    // using `front`.
                    auto gate = c.gate;
                    const PenSample next = front.sample;
                    lock.unlock();
                    gate(next);
                    lock.lock();
                    continue;
                }
                auto now = Clock::now();
                if (c.realTime && !front.raw) {
                    // With a last sample of time 16 and a next one of time 816, the next is due
                    // 800 ms after the last one was due. The first sample after a restart of the
                    // clock is due at once.
                    auto due = c.haveLastDue
                                   ? c.lastDue + std::chrono::milliseconds(front.sample.timeMs - c.lastTimeMs)
                                   : now;
                    if (due > now) {
                        // The sample stays at the front of the queue and is sent by a later read.
                        if (now >= deadline) return 0;
                        c.cv.wait_until(lock, std::min(due, deadline));
                        continue;
                    }
                    // Stores when the sample was due, not when it was read, so a slow reader's
                    // delays do not add up over the session.
                    c.lastDue = due;
                    c.haveLastDue = true;
                }
                return c.sendFront(buffer, capacity);
            }
            // Tells waitUntilSent that everything queued was fetched and its reader has returned;
            // the flag keeps it to one notification for each time the queue runs dry.
            if (c.queue.empty() && !c.readerWaiting) {
                c.readerWaiting = true;
                c.cv.notify_all();
            }
            if (c.cv.wait_until(lock, deadline) == std::cv_status::timeout) return live() ? 0 : -1;
        }
    }

    int sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        auto& c = *core_;
        std::lock_guard<std::mutex> lock(c.mu);
        // Recorded before any check, so refused reports show up in featureReports too.
        c.records.push_back({true, std::vector<std::uint8_t>(data, data + length)});
        if (!live() || length < 2) return -1;
        switch (data[0]) {
            // The handshake: the driver chooses the seed, and the encoder starts its case key and
            // stroke state afresh from it.
            case 0x02:
                if (c.family != PadFamily::Elan) return -1;
                c.seed = data[1];
                c.elanEncoder.startConnection(c.seed);
                return static_cast<int>(length);
            case 0x04:
                if (length < 5 || !c.acceptsBounds) return -1;
                std::memcpy(c.stored.data(), data + 1, 4);
                return static_cast<int>(length);
            case 0x06:
                if (data[1] != 0x01) return -1;
                ++c.erases;
                return static_cast<int>(length);
            default:
                return -1;
        }
    }

    // The caller puts the report ID in buffer[0], and the answer is written behind it. Answers the
    // length including that ID, or -1.
    int getFeatureReport(std::uint8_t* buffer, std::size_t length) override {
        auto& c = *core_;
        std::lock_guard<std::mutex> lock(c.mu);
        if (!live() || length < 1) return -1;
        int n = -1;
        if (buffer[0] == 0x02 && c.family == PadFamily::Elan && length >= 2) {
            // The XOR with a value other than 0 makes the answer differ from the seed in every
            // case, which plays a pad that fails the handshake.
            buffer[1] = c.answersHandshake ? c.seed : static_cast<std::uint8_t>(c.seed ^ 0x5A);
            n = 2;
        } else if (buffer[0] == 0x04 && length >= 5) {
            std::memcpy(buffer + 1, c.stored.data(), 4);
            n = 5;
            // Reading the bounds is the driver's last step of opening: the pad may talk now.
            c.streaming = true;
            // Restarts the real-time clock, so the first sample of this connection is not measured
            // against one sent before it.
            c.haveLastDue = false;
            c.cv.notify_all();
        }
        // A refused request is recorded with its ID byte alone.
        c.records.push_back({false, n > 0 ? std::vector<std::uint8_t>(buffer, buffer + n)
                                          : std::vector<std::uint8_t>(buffer, buffer + 1)});
        return n;
    }

  private:
    // Call with `mu` held.
    bool live() const { return core_->plugged && core_->connection == connection_; }

    std::shared_ptr<PadEmulator::Core> core_;
    const int connection_;
    const platform::HidDeviceInfo info_;
};

}  // namespace

PadEmulator::PadEmulator(PadFamily family, const paddriver::ElanProtocol& elan,
                         const paddriver::MosArtProtocol& mosArt)
    : core_(std::make_shared<Core>(family, elan, mosArt)) {}

// Wakes reads that are still blocked, which then answer -1; the devices keep Core alive through
// their own pointer.
PadEmulator::~PadEmulator() {
    unplug();
}

PadFamily PadEmulator::family() const {
    return core_->family;
}

platform::HidDeviceInfo PadEmulator::deviceInfo() const {
    return core_->info();
}

void PadEmulator::plugIn() {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->plugged = true;
    core_->cv.notify_all();
}

void PadEmulator::unplug() {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->plugged = false;
    core_->cv.notify_all();
}

bool PadEmulator::isPluggedIn() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->plugged;
}

// The samples go in behind whatever is already queued, all under one lock, so nothing can slip
// between them and back() is surely this session's last sample. An empty session has no item to
// carry the mark, so the pad is unplugged at once.
void PadEmulator::playSession(const PadSession& session, bool unplugAtEnd) {
    std::lock_guard<std::mutex> lock(core_->mu);
    for (const auto& s : session.samples)
        core_->push({false, s, {}, false});
    if (unplugAtEnd) {
        if (session.samples.empty())
            core_->plugged = false;
        else
            core_->queue.back().unplugAfter = true;
    }
    core_->cv.notify_all();
}

void PadEmulator::queueSample(const PenSample& sample) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->push({false, sample, {}, false});
}

void PadEmulator::queueRawReport(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->push({true, {}, std::move(bytes), false});
}

void PadEmulator::setRealTime(bool realTime) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->realTime = realTime;
    core_->haveLastDue = false;
}

void PadEmulator::setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->paused = paused;
    // Drops the old due time, so the samples held back during a pause are not all overdue and sent
    // in a burst; the next one goes out at once and the rest keep their distance from it.
    core_->haveLastDue = false;
    core_->cv.notify_all();
}

// An empty function turns the gate off. A gate already running finishes on its own copy.
void PadEmulator::setSampleGate(std::function<void(const PenSample&)> gate) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->gate = std::move(gate);
}

void PadEmulator::setAnswersHandshake(bool answers) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->answersHandshake = answers;
}

void PadEmulator::setAcceptsBoundsReport(bool accepts) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->acceptsBounds = accepts;
}

void PadEmulator::setStoredBounds(const std::array<std::uint8_t, 4>& bytes) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->stored = bytes;
}

std::array<std::uint8_t, 4> PadEmulator::storedBounds() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->stored;
}

std::vector<FeatureReportRecord> PadEmulator::featureReports() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->records;
}

int PadEmulator::openings() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->connection;
}

std::uint8_t PadEmulator::seed() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->seed;
}

std::size_t PadEmulator::sentReports() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->sent;
}

std::size_t PadEmulator::pendingReports() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->queue.size();
}

int PadEmulator::eraseCount() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->erases;
}

// An empty queue is not enough, as the reader may still be working on the last report; hence the
// wait until it has come back for more. Once the pad is unplugged the rest of the queue can't be
// sent, so it is enough that no report is still out. False when the time runs out first.
bool PadEmulator::waitUntilSent(double timeoutSeconds) const {
    std::unique_lock<std::mutex> lock(core_->mu);
    return core_->cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
        return (core_->queue.empty() && core_->readerWaiting) || (!core_->plugged && !core_->reportOut);
    });
}

std::vector<platform::HidDeviceInfo> PadEmulator::enumerate(const platform::HidMatch& match) {
    std::lock_guard<std::mutex> lock(core_->mu);
    auto info = core_->info();
    if (!core_->plugged || !match.matches(info)) return {};
    return {info};
}

// Null while unplugged or for another path. Raising the number makes devices of earlier openings
// fail, and streaming stays off until the new device has read the bounds. Items still queued are
// kept for the new opening.
std::shared_ptr<platform::HidDevice> PadEmulator::open(const platform::HidDeviceInfo& info) {
    std::lock_guard<std::mutex> lock(core_->mu);
    if (!core_->plugged || info.path != core_->info().path) return nullptr;
    ++core_->connection;
    core_->streaming = false;
    return std::make_shared<EmulatedDevice>(core_, core_->connection);
}

}  // namespace padsim
