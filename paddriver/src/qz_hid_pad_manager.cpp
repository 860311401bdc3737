// The facade: makes the pad object of a type and passes its callbacks on.
#include "paddriver/qz_hid_pad_manager.h"

#include "paddriver/elan_touch_pad.h"
#include "paddriver/mosart_touch_pad.h"
#include "platform/user_defaults.h"

namespace paddriver {

// Creates the pad object for a type, forwards commands to it and relays its reports and plug
// events to the outer delegate. The manager registers itself as the pad's delegate, so events
// travel from pad to manager to m_TouchPadDelegate. Without a pad, queries and commands answer
// false or failed.
QZHidPadManager::QZHidPadManager(std::int32_t touchPadType)
    : QZHidPadManager(touchPadType,
                      QZHidPadOptions::fromUserDefaults(platform::UserDefaults::standardUserDefaults())) {}

QZHidPadManager::QZHidPadManager(std::int32_t touchPadType, const QZHidPadOptions& options) {
    // An unknown type leaves the pointer null, which the other methods check.
    if (touchPadType == kTouchPadTypeElan)
        m_currentConnectTouchPad = std::make_unique<ElanTouchPad>(kElanVendorID, kElanProductID, options);
    else if (touchPadType == kTouchPadTypeMosArt)
        m_currentConnectTouchPad =
            std::make_unique<MosArtTouchPad>(kMosArtVendorID, kMosArtProductID, options);
    // The pad is already reading by now. Its queued jobs look up the delegate only when they run,
    // so those that run after this call reach the manager.
    if (m_currentConnectTouchPad) m_currentConnectTouchPad->setDelegate(this);
}

QZHidPadManager::~QZHidPadManager() = default;

bool QZHidPadManager::isHardwareConnect() const {
    return m_currentConnectTouchPad && m_currentConnectTouchPad->IsDeviceOpened();
}

bool QZHidPadManager::erasePadScreen() {
    return m_currentConnectTouchPad && m_currentConnectTouchPad->SetPadCommand(1);
}

CalibrationResult QZHidPadManager::calibrationTouchPad(const TipImages& tipImages) {
    // Without a pad there is nothing to calibrate; the window would wait for taps that never come.
    if (!m_currentConnectTouchPad) return kCalibrationResultFailed;
    // Does not return until the modal calibration window has ended.
    return m_currentConnectTouchPad->Calibration(tipImages);
}

void QZHidPadManager::PointReport(bool penTouching, std::int64_t pointX, std::int64_t pointY,
                                  std::uint64_t buttonFlag, std::int64_t pressure) {
    // Events that arrive while no outer delegate is set are discarded.
    if (m_TouchPadDelegate)
        m_TouchPadDelegate->PointReport(penTouching, pointX, pointY, buttonFlag, pressure);
}

void QZHidPadManager::HWPlugin(bool pluggedIn) {
    if (m_TouchPadDelegate) m_TouchPadDelegate->HWPlugin(pluggedIn);
}

}  // namespace paddriver
