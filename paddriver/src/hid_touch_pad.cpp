// The pad classes' shared part: opening, report handling on the input thread, plug events and calibration
// on the main thread.
#include "paddriver/hid_touch_pad.h"

#include "hid_manager.h"
#include "pad_calibration.h"
#include "pad_main_queue.h"
#include "paddriver/calibration_window_controller.h"

namespace paddriver {

// Runs a pad from raw report to delegate call. On the input thread, rawDataReceive decodes a
// report, updates the key states, adjusts and scales the position under stateMu_, then posts the
// result to the main queue. A plug event shuts decoding at once and posts handlePlug, which opens
// it again on the main thread through OpenDevice. Calibration diverts positions to a modal window,
// then applies and stores the new bounds. A derived class calls startReading from its constructor
// and stopReading from its destructor, because the input thread calls its overrides.
HIDTouchPad::HIDTouchPad(std::int32_t reportLength)
    : reportLength_(reportLength), mainQueue_(std::make_shared<PadMainQueue>()) {}

HIDTouchPad::~HIDTouchPad() {
    stopReading();
}

void HIDTouchPad::startReading(std::uint32_t vendorID, std::uint32_t productID, std::int32_t usagePage,
                               const QZHidPadOptions& options) {
    // The input thread may call back before this assignment is done; rawDataReceive and
    // devicePlugInOut do not touch hidManager.
    hidManager = std::make_unique<HIDManager>(
        static_cast<std::int32_t>(vendorID), static_cast<std::int32_t>(productID), 1, usagePage,
        options.backend, HIDManagerTiming{options.devicePollInterval, options.readTimeoutMs}, this);
    // A device found during construction is opened here, so its reports need not wait for a posted
    // plug event.
    if (hidManager->getLastConnectDeviceRef()) OpenDevice();
}

void HIDTouchPad::stopReading() {
    // The manager goes first: its destructor ends the input thread, which posts through
    // mainQueue_. Dropping the queue then expires the token of jobs still waiting, which hold a
    // bare this pointer.
    hidManager.reset();
    mainQueue_.reset();
}

bool HIDTouchPad::isControlReport(const std::uint8_t*) const {
    return false;
}

bool HIDTouchPad::IsDeviceOpened() {
    return hidManager->getLastConnectDeviceRef() != nullptr;
}

bool HIDTouchPad::OpenDevice() {
    auto device = hidManager->getLastConnectDeviceRef();
    if (!device) return false;
    // The lock spans the whole opening, including any device reads in openDecoding, so no report
    // is decoded with half-prepared state.
    std::lock_guard<std::mutex> lock(stateMu_);
    openDecoding(*device);
    decodingReady_ = true;
    return true;
}

bool HIDTouchPad::SetPadCommand(std::uint16_t command) {
    auto device = hidManager->getLastConnectDeviceRef();
    if (!device || command != 1) return false;
    const std::uint8_t erase[2] = {0x06, 0x01};
    return device->sendFeatureReport(erase, sizeof erase) >= 0;
}

void HIDTouchPad::setDelegate(TouchPadReportDelegate* delegate) {
    mainQueue_->setDelegate(delegate);
}

void HIDTouchPad::currentBounds(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                                std::int64_t& maxY) const {
    std::lock_guard<std::mutex> lock(stateMu_);
    // Before the first opening there may be no bounds to report, and the full raw range stands in.
    if (boundsInUse(minX, maxX, minY, maxY)) return;
    minX = minY = 0;
    maxX = maxY = calibrationSpec().rawMax;
}

void HIDTouchPad::rawDataReceive(const std::uint8_t* report, std::int32_t length) {
    if (!report || length < reportLength_) {
        ++dropped_;
        return;
    }
    // Tested before decodingReady_, so a control report is never counted as dropped.
    if (isControlReport(report)) return;

    std::lock_guard<std::mutex> lock(stateMu_);
    if (!decodingReady_) {
        ++dropped_;
        return;
    }
    const DecodedReport decoded = decodeReport(report);
    // Runs for each decoded report, even one that goes no further, so the next status is compared
    // with the latest one.
    const std::uint64_t flags = padKeyTransitions(keys_, decoded.status);
    const bool pen = (decoded.status & kPadStatusPen) != 0;
    std::int64_t x = decoded.rawX, y = decoded.rawY;
    if (!adjustPosition(pen, flags, x, y)) return;
    if (calibrating_) {
        // Only a report with no key change and a clear pen bit counts as a calibration tap. It
        // passes on the raw position, because x and y may already be clamped to the old bounds.
        if (flags == 0 && !pen) {
            CalibrationPoint point{static_cast<double>(decoded.rawX), static_cast<double>(decoded.rawY)};
            mainQueue_->post([this, point] {
                // Checked again on the main thread, since the window may have closed while the job
                // waited.
                if (calibrationWndCtrl) calibrationWndCtrl->nextStep(point);
            });
        }
        return;
    }
    scalePosition(x, y);
    mainQueue_->postPointReport(pen, x, y, flags, decoded.pressure);
}

void HIDTouchPad::devicePlugInOut(bool pluggedIn) {
    {
        // Reports of a new connection wait for its opening.
        std::lock_guard<std::mutex> lock(stateMu_);
        decodingReady_ = false;
    }
    mainQueue_->post([this, pluggedIn] { handlePlug(pluggedIn); });
}

void HIDTouchPad::handlePlug(bool pluggedIn) {
    if (pluggedIn) {
        // Decoding is ready before the delegate hears of the pad.
        OpenDevice();
    } else if (calibrationWndCtrl) {
        calibrationWndCtrl->performClose();
    }
    if (auto* d = mainQueue_->delegate()) d->HWPlugin(pluggedIn);
}

CalibrationResult HIDTouchPad::Calibration(const TipImages& tipImages) {
    // A second call made while the window is up fails instead of replacing the pointer to the
    // first window.
    if (calibrationWndCtrl) return kCalibrationResultFailed;
    CalibrationWindowController window(tipImages);
    // Points to a local object, so it is cleared before returning. Main-thread code alone uses it
    // and needs no lock, whereas calibrating_ is read by the input thread.
    calibrationWndCtrl = &window;
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        calibrating_ = true;
    }
    std::int32_t code = window.runModal();
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        calibrating_ = false;
    }
    calibrationWndCtrl = nullptr;
    const auto& points = window.getCalibrationPoints();
    if (code == 1 || points.size() != 2) return kCalibrationResultCancelled;
    PadCalibrationBounds bounds;
    if (!padCalibrationBounds(calibrationSpec(), points[0], points[1], bounds))
        return kCalibrationResultFailed;
    {
        // The new bounds take effect before they are stored. If sending them fails, the result is
        // a failure although they stay in use until the next opening.
        std::lock_guard<std::mutex> lock(stateMu_);
        applyBounds(bounds.minX, bounds.maxX, bounds.minY, bounds.maxY);
    }
    auto device = hidManager->getLastConnectDeviceRef();
    bool stored = device && device->sendFeatureReport(bounds.report.data(), bounds.report.size()) >= 0;
    return stored ? kCalibrationResultCalibrated : kCalibrationResultFailed;
}

}  // namespace paddriver
