// ElanIC_DataHandler: what happens to a descrambled Elan position before it is scaled: the clamp to the
// calibrated bounds, the tremor filter that holds the pen two reports back, and the pad's layout.
#pragma once

#include <cstdint>

namespace paddriver {

class ElanIC_DataHandler {
  public:
    ElanIC_DataHandler() { SetXYBoundary2Default(); }

    void SetXYBoundary(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY);
    void SetXYBoundary2Default();
    // Clamp, filter, layout; false when the report delivers nothing.
    bool HandleData(bool penDown, std::uint32_t btnFlag, std::int64_t& x, std::int64_t& y);
    bool AdjustRawXY(std::int64_t& rawX, std::int64_t& rawY) const;
    bool TremonFilter(bool penDown, std::uint32_t btnFlag, std::int64_t& x, std::int64_t& y);
    void ConvertRawXYbyLayoutType(std::int64_t& rawX, std::int64_t& rawY) const;
    void GetRealLayoutHW(std::int32_t& width, std::int32_t& height) const;
    void SetPadLayout(std::int32_t layoutType) { m_nLayoutType = layoutType; }
    bool GetFilterOutput() const { return m_bFilterOutput; }

    std::int64_t minX() const { return m_MinX; }
    std::int64_t maxX() const { return m_MaxX; }
    std::int64_t minY() const { return m_MinY; }
    std::int64_t maxY() const { return m_MaxY; }
    std::int64_t width() const { return m_cxWidth; }
    std::int64_t height() const { return m_cyHeight; }

  private:
    std::int64_t m_FilterX[2] = {};
    std::int64_t m_FilterY[2] = {};
    bool m_bFilterOutput = false;
    std::int32_t m_nLayoutType = 0;
    std::int64_t m_cyHeight = 1;
    std::int64_t m_cxWidth = 1;
    std::int64_t m_FilterIndex = 0;
    std::int64_t m_MaxX = 0, m_MaxY = 0, m_MinX = 0, m_MinY = 0;
};

}  // namespace paddriver
