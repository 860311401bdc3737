// The MosArt pad: opening (cipher, stored bounds), report handling on the input thread, plug events and
// calibration on the main thread.
#include "paddriver/mosart_touch_pad.h"

#include <cstring>

#include "hid_manager.h"
#include "mosart_ic_converter.h"
#include "mosart_ic_data_handler.h"
#include "pad_calibration.h"
#include "pad_main_queue.h"
#include "paddriver/calibration_window_controller.h"
#include "platform/user_defaults.h"

MosArtTouchPad::MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID)
    : MosArtTouchPad(vendorID, productID,
                     QZHidPadOptions::fromUserDefaults(platform::UserDefaults::standardUserDefaults())) {}

MosArtTouchPad::MosArtTouchPad(std::uint32_t vendorID, std::uint32_t productID,
                               const QZHidPadOptions& options)
    : mainQueue_(std::make_shared<PadMainQueue>()), protocol_(options.mosArt) {
    hidManager = std::make_unique<HIDManager>(
        static_cast<std::int32_t>(vendorID), static_cast<std::int32_t>(productID), 1, kMosArtUsagePage,
        options.backend, HIDManagerTiming{options.devicePollInterval, options.readTimeoutMs}, this);
    if (hidManager->getLastConnectDeviceRef()) OpenDevice();
}

MosArtTouchPad::~MosArtTouchPad() {
    hidManager.reset();
    mainQueue_.reset();
}

bool MosArtTouchPad::IsDeviceOpened() {
    return hidManager->getLastConnectDeviceRef() != nullptr;
}

bool MosArtTouchPad::OpenDevice() {
    auto device = hidManager->getLastConnectDeviceRef();
    if (!device) return false;
    std::lock_guard<std::mutex> lock(stateMu_);
    m_Aes128.Init(protocol_.key.data(), static_cast<std::int32_t>(protocol_.key.size()),
                  protocol_.reductionByte);
    if (!m_MosArtICConverter) m_MosArtICConverter = std::make_unique<MosArtIC_Converter>();
    if (!m_MosArtDataHandler) m_MosArtDataHandler = std::make_unique<MosArtIC_DataHandler>();
    std::int64_t minX, maxX, minY, maxY;
    m_MosArtICConverter->getBoundaryXY(*device, minX, maxX, minY, maxY);
    m_MosArtDataHandler->setXYBoundary(minX, maxX, minY, maxY);
    decodingReady_ = true;
    return true;
}

bool MosArtTouchPad::SetPadCommand(std::uint16_t command) {
    auto device = hidManager->getLastConnectDeviceRef();
    if (!device || command != 1) return false;
    const std::uint8_t erase[2] = {0x06, 0x01};
    return device->sendFeatureReport(erase, sizeof erase) >= 0;
}

void MosArtTouchPad::setDelegate(TouchPadReportDelegate* delegate) {
    mainQueue_->setDelegate(delegate);
}

void MosArtTouchPad::currentBounds(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY,
                                   std::int64_t& maxY) const {
    std::lock_guard<std::mutex> lock(stateMu_);
    minX = minY = 0;
    maxX = maxY = 4096;
    if (!m_MosArtDataHandler) return;
    minX = m_MosArtDataHandler->minX();
    maxX = m_MosArtDataHandler->maxX();
    minY = m_MosArtDataHandler->minY();
    maxY = m_MosArtDataHandler->maxY();
}

void MosArtTouchPad::rawDataReceive(const std::uint8_t* report, std::int32_t length) {
    if (!report || length < 17) {
        ++dropped_;
        return;
    }
    std::lock_guard<std::mutex> lock(stateMu_);
    if (!decodingReady_) {
        ++dropped_;
        return;
    }
    // Deciphered in a copy: the report buffer belongs to the HID reader.
    std::uint8_t block[16];
    std::memcpy(block, report + 1, sizeof block);
    m_Aes128.Decrypt(block, sizeof block);
    const std::uint8_t status = block[0];
    const std::int64_t rawX = block[1] | block[2] << 8;
    const std::int64_t rawY = block[3] | block[4] << 8;
    const std::int64_t pressure = block[5];
    const std::uint64_t flags = padKeyTransitions(keys_, status);
    const bool pen = (status & kPadStatusPen) != 0;
    std::int64_t x = rawX, y = rawY;
    m_MosArtDataHandler->adjustRawXY(x, y);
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
    m_MosArtDataHandler->getRealLayoutHW(w, h);
    const auto outX = static_cast<std::int64_t>(static_cast<double>(x) * (65535.0 / w));
    const auto outY = static_cast<std::int64_t>(static_cast<double>(y) * (65535.0 / h));
    mainQueue_->postPointReport(pen, outX, outY, flags, pressure);
}

void MosArtTouchPad::devicePlugInOut(bool pluggedIn) {
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        decodingReady_ = false;
    }
    mainQueue_->post([this, pluggedIn] { handlePlug(pluggedIn); });
}

void MosArtTouchPad::handlePlug(bool pluggedIn) {
    if (pluggedIn) {
        OpenDevice();
    } else if (calibrationWndCtrl) {
        calibrationWndCtrl->performClose();
    }
    if (auto* d = mainQueue_->delegate()) d->HWPlugin(pluggedIn);
}

CalibrationResult MosArtTouchPad::Calibration(const TipImages& tipImages) {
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
    if (!padCalibrationBounds(kMosArtCalibration, points[0], points[1], bounds))
        return CalibrationResultFailed;
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        if (m_MosArtDataHandler)
            m_MosArtDataHandler->setXYBoundary(bounds.minX, bounds.maxX, bounds.minY, bounds.maxY);
    }
    auto device = hidManager->getLastConnectDeviceRef();
    bool stored = device && device->sendFeatureReport(bounds.report.data(), bounds.report.size()) >= 0;
    return stored ? CalibrationResultCalibrated : CalibrationResultFailed;
}
