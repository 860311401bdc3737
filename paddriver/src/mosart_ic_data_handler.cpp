// Bounds and clamp of the MosArt pad.
#include "mosart_ic_data_handler.h"

#include <algorithm>

void MosArtIC_DataHandler::setXYBoundary(std::int64_t minX, std::int64_t maxX, std::int64_t minY,
                                         std::int64_t maxY) {
    m_MinX = minX;
    m_MaxX = maxX;
    m_MinY = minY;
    m_MaxY = maxY;
    m_cxWidth = minX < maxX ? maxX - minX : 1;
    m_cyHeight = minY < maxY ? maxY - minY : 1;
}

bool MosArtIC_DataHandler::adjustRawXY(std::int64_t& rawX, std::int64_t& rawY) const {
    rawX = std::clamp(rawX, m_MinX, std::max(m_MinX, m_MaxX)) - m_MinX;
    rawY = std::clamp(rawY, m_MinY, std::max(m_MinY, m_MaxY)) - m_MinY;
    return true;
}

void MosArtIC_DataHandler::getRealLayoutHW(std::int32_t& width, std::int32_t& height) const {
    width = static_cast<std::int32_t>(m_cxWidth);
    height = static_cast<std::int32_t>(m_cyHeight);
}
