// QZHidPadManager: the pad driver's facade. An application makes one for a pad type (0 Elan, 1 MosArt),
// asks whether the pad is connected, sets its TouchPadReportDelegate and from then on receives pen reports
// and plug events on the main queue. It also erases the pad's display and runs the two-point calibration.
// Use it from the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "paddriver/qz_hid_pad_options.h"
#include "paddriver/touch_pad.h"

namespace paddriver {

inline constexpr std::int32_t kTouchPadTypeElan = 0;
inline constexpr std::int32_t kTouchPadTypeMosArt = 1;

class QZHidPadManager final : public TouchPadReportDelegate {
  public:
    // initWithTouchPadType: with the protocol values of the program's user defaults. Another type than 0
    // or 1 gives a manager without a pad.
    explicit QZHidPadManager(std::int32_t touchPadType);
    QZHidPadManager(std::int32_t touchPadType, const QZHidPadOptions& options);
    ~QZHidPadManager() override;
    QZHidPadManager(const QZHidPadManager&) = delete;
    QZHidPadManager& operator=(const QZHidPadManager&) = delete;

    bool isHardwareConnect() const;
    void setDelegate(TouchPadReportDelegate* delegate) { m_TouchPadDelegate = delegate; }
    bool erasePadScreen();
    CalibrationResult calibrationTouchPad(const TipImages& tipImages);

    void PointReport(bool penTouching, std::int64_t pointX, std::int64_t pointY, std::uint64_t buttonFlag,
                     std::int64_t pressure) override;
    void HWPlugin(bool pluggedIn) override;

    // The pad object, or null for another type.
    TouchPad* currentTouchPad() const { return m_currentConnectTouchPad.get(); }

  private:
    TouchPadReportDelegate* m_TouchPadDelegate = nullptr;
    std::unique_ptr<TouchPad> m_currentConnectTouchPad;
};

}  // namespace paddriver
