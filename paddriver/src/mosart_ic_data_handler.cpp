// Bounds and clamp of the MosArt pad.
#include "mosart_ic_data_handler.h"

#include "pad_bounds.h"

namespace paddriver {

// Stores bounds and their extents together, so that the clamp in adjustRawXY and the sizes from
// getRealLayoutHW agree when a position is scaled.
void MosArtIC_DataHandler::setXYBoundary(std::int64_t minX, std::int64_t maxX, std::int64_t minY,
                                         std::int64_t maxY) {
    m_MinX = minX;
    m_MaxX = maxX;
    m_MinY = minY;
    m_MaxY = maxY;
    m_cxWidth = padBoundsExtent(minX, maxX);
    m_cyHeight = padBoundsExtent(minY, maxY);
}

bool MosArtIC_DataHandler::adjustRawXY(std::int64_t& rawX, std::int64_t& rawY) const {
    // With bounds 100..3900, raw 50 becomes 0 and raw 4000 becomes 3800, the full width.
    rawX = padClampToBounds(rawX, m_MinX, m_MaxX);
    rawY = padClampToBounds(rawY, m_MinY, m_MaxY);
    return true;
}

void MosArtIC_DataHandler::getRealLayoutHW(std::int32_t& width, std::int32_t& height) const {
    width = static_cast<std::int32_t>(m_cxWidth);
    height = static_cast<std::int32_t>(m_cyHeight);
}

}  // namespace paddriver
