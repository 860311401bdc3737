// PadEmulator: a writing pad behind the platform's HID interface, for tests and demos. Installed as the HID
// backend (platform::setHidBackend) or handed to QZHidPadOptions, it is found and opened like a real pad of
// its family and behaves as one:
// - it answers the Elan handshake (feature report 2) and keeps the stored calibration bounds (feature report
//   4, "not calibrated" until written), refuses what its family does not know, and records every feature
//   report it is sent or asked for;
// - it sends the samples it is given as input reports of its family, scrambled with the seed of the
//   current opening (Elan) or enciphered (MosArt). Sending starts once the driver has read the stored
//   bounds, the last step of opening, and can be held back with setPaused;
// - unplugging it makes reads fail (the driver sees the removal) and takes it out of enumeration; a played
//   session unplugs it after its last sample unless told otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "paddriver/elan_protocol.h"
#include "paddriver/mosart_protocol.h"
#include "padsim/pad_session.h"
#include "platform/hid_device.h"

namespace padsim {

struct FeatureReportRecord {
    bool set = false;                 // set by the driver, else asked for
    std::vector<std::uint8_t> bytes;  // as sent, or as answered
};

class PadEmulator final : public platform::HidBackend {
  public:
    explicit PadEmulator(PadFamily family,
                         const paddriver::ElanProtocol& elan = paddriver::ElanProtocol::defaults(),
                         const paddriver::MosArtProtocol& mosArt = paddriver::MosArtProtocol::defaults());
    ~PadEmulator() override;

    PadFamily family() const;
    platform::HidDeviceInfo deviceInfo() const;

    void plugIn();
    void unplug();
    bool isPluggedIn() const;

    // Queues every sample of a session; with unplugAtEnd the pad is unplugged once the last was read.
    void playSession(const PadSession& session, bool unplugAtEnd = true);
    void queueSample(const PenSample& sample);
    // Sends bytes as one input report, as they are (short or damaged reports for tests).
    void queueRawReport(std::vector<std::uint8_t> bytes);
    // Sends samples at the gaps between their times instead of as fast as they are read.
    void setRealTime(bool realTime);
    void setPaused(bool paused);
    // Called on the reading thread before each sample is sent, in order; it may block (a replay that
    // waits until its application is idle before a key changes, or that keeps step with its main queue).
    void setSampleGate(std::function<void(const PenSample& next)> gate);

    // Pad behaviour.
    void setAnswersHandshake(bool answers);
    void setAcceptsBoundsReport(bool accepts);
    void setStoredBounds(const std::array<std::uint8_t, 4>& bytes);
    std::array<std::uint8_t, 4> storedBounds() const;

    // What happened.
    std::vector<FeatureReportRecord> featureReports() const;
    int openings() const;
    std::uint8_t seed() const;  // as offered in the current opening's handshake
    std::size_t sentReports() const;
    std::size_t pendingReports() const;
    int eraseCount() const;
    // Waits until every queued report was read and the reader came back for more, so that whatever it did
    // with the last one is done (or until the pad is unplugged and the reader came back after the last
    // report it was given, which a played session's last report does); false on time-out.
    bool waitUntilSent(double timeoutSeconds) const;

    // platform::HidBackend
    std::vector<platform::HidDeviceInfo> enumerate(const platform::HidMatch& match) override;
    std::shared_ptr<platform::HidDevice> open(const platform::HidDeviceInfo& info) override;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace padsim
