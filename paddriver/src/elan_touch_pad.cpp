// The Elan pad: opening (handshake, stored bounds), report handling on the input thread, plug events and
// calibration on the main thread.
#include "paddriver/elan_touch_pad.h"

#include "elan_ic_converter.h"
#include "elan_ic_data_handler.h"
#include "hid_manager.h"
#include "pad_calibration.h"
#include "pad_main_queue.h"
#include "paddriver/calibration_window_controller.h"
#include "platform/user_defaults.h"

ElanTouchPad::ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID)
    : ElanTouchPad(vendorID, productID,
                   QZHidPadOptions::fromUserDefaults(platform::UserDefaults::standardUserDefaults())) {}

ElanTouchPad::ElanTouchPad(std::uint32_t vendorID, std::uint32_t productID, const QZHidPadOptions& options)
    : mainQueue_(std::make_shared<PadMainQueue>()), protocol_(options.elan) {
    hidManager = std::make_unique<HIDManager>(
        static_cast<std::int32_t>(vendorID), static_cast<std::int32_t>(productID), 1, kElanUsagePage,
        options.backend, HIDManagerTiming{options.devicePollInterval, options.readTimeoutMs}, this);
    if (hidManager->getLastConnectDeviceRef()) OpenDevice();
}

ElanTouchPad::~ElanTouchPad() {
    hidManager.reset();
    mainQueue_.reset();
}

bool ElanTouchPad::IsDeviceOpened() {
    return hidManager->getLastConnectDeviceRef() != nullptr;
}

bool ElanTouchPad::OpenDevice() {
    auto device = hidManager->getLastConnectDeviceRef();
    if (!device) return false;
    std::lock_guard<std::mutex> lock(stateMu_);
    if (!m_ElanDataHandler) m_ElanDataHandler = std::make_unique<ElanIC_DataHandler>();
    if (!m_ElanICConverter) m_ElanICConverter = std::make_unique<ElanIC_Converter>(protocol_);
    m_ElanICConverter->SetICInitData(*device);
    std::int64_t minX, maxX, minY, maxY;
    m_ElanICConverter->GetBoundaryXY(*device, minX, maxX, minY, maxY);
    m_ElanDataHandler->SetXYBoundary(minX, maxX, minY, maxY);
    decodingReady_ = true;
    return true;
}

bool ElanTouchPad::SetPadCommand(std::uint16_t command) {
    auto device = hidManager->getLastConnectDeviceRef();
    if (!device || command != 1) return false;
    const std::uint8_t erase[2] = {0x06, 0x01};
    return device->sendFeatureReport(erase, sizeof erase) >= 0;
}

void ElanTouchPad::setDelegate(TouchPadReportDelegate* delegate) {
    mainQueue_->setDelegate(delegate);
}

std::uint8_t ElanTouchPad::currentSeed() const {
    std::lock_guard<std::mutex> lock(stateMu_);
    return m_ElanICConverter ? m_ElanICConverter->seed() : 0;
}

void ElanTouchPad::currentBounds(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                                 std::int64_t& maxY) const {
    std::lock_guard<std::mutex> lock(stateMu_);
    minX = minY = 0;
    maxX = maxY = 1023;
    if (!m_ElanDataHandler) return;
    minX = m_ElanDataHandler->minX();
    maxX = m_ElanDataHandler->maxX();
    minY = m_ElanDataHandler->minY();
    maxY = m_ElanDataHandler->maxY();
}

void ElanTouchPad::rawDataReceive(const std::uint8_t* report, std::int32_t length) {
    if (!report || length < 8) {
        ++dropped_;
        return;
    }
    const std::uint8_t status = report[1];
    // Reports the pad sends for its own purposes; they change no state.
    if ((status & 0x10) || status == 0x06 || status == 0x07) return;

    std::lock_guard<std::mutex> lock(stateMu_);
    if (!decodingReady_) {
        ++dropped_;
        return;
    }
    std::uint16_t rawX = 0, rawY = 0;
    m_ElanICConverter->GetRawX(rawX, rawY, report);
    const std::uint64_t flags = padKeyTransitions(keys_, status);
    const bool pen = (status & kPadStatusPen) != 0;
    std::int64_t x = rawX, y = rawY;
    if (!m_ElanDataHandler->HandleData(pen, static_cast<std::uint32_t>(flags), x, y)) return;
    if (calibrating_) {
        if (flags == 0 && !pen) {
            CalibrationPoint point{static_cast<double>(rawX), static_cast<double>(rawY)};
            mainQueue_->post([this, point] {
                if (calibrationWndCtrl) calibrationWndCtrl->nextStep(point);
            });
        }
        return;
    }
    std::int32_t w, h;
    m_ElanDataHandler->GetRealLayoutHW(w, h);
    mainQueue_->postPointReport(pen, (65535 / w) * x, (65535 / h) * y, flags, 0);
}

void ElanTouchPad::devicePlugInOut(bool pluggedIn) {
    {
        // Reports of a new connection wait for its handshake.
        std::lock_guard<std::mutex> lock(stateMu_);
        decodingReady_ = false;
    }
    mainQueue_->post([this, pluggedIn] { handlePlug(pluggedIn); });
}

void ElanTouchPad::handlePlug(bool pluggedIn) {
    if (pluggedIn) {
        OpenDevice();
    } else if (calibrationWndCtrl) {
        calibrationWndCtrl->performClose();
    }
    if (auto* d = mainQueue_->delegate()) d->HWPlugin(pluggedIn);
}

CalibrationResult ElanTouchPad::Calibration(const TipImages& tipImages) {
    if (calibrationWndCtrl) return CalibrationResultFailed;
    CalibrationWindowController window(tipImages);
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
    if (code == 1 || points.size() != 2) return CalibrationResultCancelled;
    PadCalibrationBounds bounds;
    if (!padCalibrationBounds(kElanCalibration, points[0], points[1], bounds)) return CalibrationResultFailed;
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        if (m_ElanDataHandler)
            m_ElanDataHandler->SetXYBoundary(bounds.minX, bounds.maxX, bounds.minY, bounds.maxY);
    }
    auto device = hidManager->getLastConnectDeviceRef();
    bool stored = device && device->sendFeatureReport(bounds.report.data(), bounds.report.size()) >= 0;
    return stored ? CalibrationResultCalibrated : CalibrationResultFailed;
}
