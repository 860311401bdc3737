// MosArtIC_DataHandler: the MosArt pad's calibrated bounds and the clamp to them.
#pragma once

#include <cstdint>

namespace paddriver {

class MosArtIC_DataHandler {
  public:
    MosArtIC_DataHandler() { setXYBoundary(0, 4096, 0, 4096); }

    void setXYBoundary(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY);
    // Clamps to the bounds and moves the origin to their minimum; always true.
    bool adjustRawXY(std::int64_t& rawX, std::int64_t& rawY) const;
    void getRealLayoutHW(std::int32_t& width, std::int32_t& height) const;

    std::int64_t cyHeight() const { return m_cyHeight; }
    std::int64_t cxWidth() const { return m_cxWidth; }
    std::int64_t maxX() const { return m_MaxX; }
    std::int64_t maxY() const { return m_MaxY; }
    std::int64_t minX() const { return m_MinX; }
    std::int64_t minY() const { return m_MinY; }

  private:
    std::int64_t m_cyHeight = 1, m_cxWidth = 1;
    std::int64_t m_MaxX = 0, m_MaxY = 0, m_MinX = 0, m_MinY = 0;
};

}  // namespace paddriver
