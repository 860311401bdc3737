// Bounds, tremor filter and layout of the Elan pad. The filter only damps jumps toward larger raw values,
// the direction in which the pad's sensor overshoots.
#include "elan_ic_data_handler.h"

#include "pad_bounds.h"

namespace paddriver {

// Turns a raw position into one that is clamped, smoothed and rotated to the pad's layout.
// HandleData runs these steps in that order and overwrites the caller's coordinates, which may
// come out as those of an earlier report. The bounds set here drive the clamp, and the extents
// derived from them drive the rotation and the reported size. The filter keeps two positions
// between calls, so reports must be passed in the order they arrived.
void ElanIC_DataHandler::SetXYBoundary(std::int64_t minX, std::int64_t maxX, std::int64_t minY,
                                       std::int64_t maxY) {
    m_MinX = minX;
    m_MaxX = maxX;
    m_MinY = minY;
    m_MaxY = maxY;
    m_cxWidth = padBoundsExtent(minX, maxX);
    m_cyHeight = padBoundsExtent(minY, maxY);
}

void ElanIC_DataHandler::SetXYBoundary2Default() {
    SetXYBoundary(0, 1023, 0, 1023);
}

bool ElanIC_DataHandler::AdjustRawXY(std::int64_t& rawX, std::int64_t& rawY) const {
    rawX = padClampToBounds(rawX, m_MinX, m_MaxX);
    rawY = padClampToBounds(rawY, m_MinY, m_MaxY);
    return true;
}

bool ElanIC_DataHandler::TremonFilter(bool penDown, std::uint32_t btnFlag, std::int64_t& x, std::int64_t& y) {
    // On lifting, the oldest held position is delivered once and the newer one is dropped. Later
    // pen-up reports pass only if a button flag is set, with their own position.
    if (!penDown) {
        bool buffered = m_FilterIndex > 0;
        if (buffered) {
            x = m_FilterX[0];
            y = m_FilterY[0];
        }
        m_FilterIndex = 0;
        return buffered || btnFlag != 0;
    }
    // The first two reports of a stroke only fill the buffer; the third can release the first.
    if (m_FilterIndex < 2) {
        m_FilterX[m_FilterIndex] = x;
        m_FilterY[m_FilterIndex] = y;
        ++m_FilterIndex;
        m_bFilterOutput = false;
        return false;
    }
    // From 100 to 180 is a jump at once (80 > 70). 100, 140, 150 is one too, as the rise of 40 is
    // followed by only 10, while 100, 140, 170 passes.
    auto jumps = [](std::int64_t a, std::int64_t b, std::int64_t c) {
        return b - a > 70 || (b - a > 30 && c - b < 20);
    };
    // A jump on either axis drops the oldest position on both and delivers nothing.
    if (jumps(m_FilterX[0], m_FilterX[1], x) || jumps(m_FilterY[0], m_FilterY[1], y)) {
        m_FilterX[0] = m_FilterX[1];
        m_FilterY[0] = m_FilterY[1];
        m_FilterX[1] = x;
        m_FilterY[1] = y;
        return false;
    }
    // Lifts a middle value lying below both neighbours: 100, 90, 110 becomes 100, 105, 110.
    auto smooth = [](std::int64_t a, std::int64_t& b, std::int64_t c) {
        if (b < a && b < c) b = (a + c) / 2;
    };
    smooth(m_FilterX[0], m_FilterX[1], x);
    smooth(m_FilterY[0], m_FilterY[1], y);
    // The oldest position is saved before the shift, and x and y are stored before they are
    // overwritten with it.
    std::int64_t outX = m_FilterX[0], outY = m_FilterY[0];
    m_FilterX[0] = m_FilterX[1];
    m_FilterY[0] = m_FilterY[1];
    m_FilterX[1] = x;
    m_FilterY[1] = y;
    x = outX;
    y = outY;
    m_bFilterOutput = true;
    return true;
}

// Layouts 1 and 2 are opposite quarter turns. With m_cyHeight at 1023, layout 1 sends (100, 200)
// to (823, 100). An unknown layout gives (0, 0).
void ElanIC_DataHandler::ConvertRawXYbyLayoutType(std::int64_t& rawX, std::int64_t& rawY) const {
    std::int64_t x = rawX, y = rawY;
    switch (m_nLayoutType) {
        case 0:
            break;
        case 1:
            rawX = m_cyHeight - y, rawY = x;
            break;
        case 2:
            rawX = y, rawY = m_cxWidth - x;
            break;
        default:
            rawX = 0, rawY = 0;
            break;
    }
}

void ElanIC_DataHandler::GetRealLayoutHW(std::int32_t& width, std::int32_t& height) const {
    bool upright = m_nLayoutType == 0;
    width = static_cast<std::int32_t>(upright ? m_cxWidth : m_cyHeight);
    height = static_cast<std::int32_t>(upright ? m_cyHeight : m_cxWidth);
}

bool ElanIC_DataHandler::HandleData(bool penDown, std::uint32_t btnFlag, std::int64_t& x, std::int64_t& y) {
    AdjustRawXY(x, y);
    if (!TremonFilter(penDown, btnFlag, x, y)) return false;
    ConvertRawXYbyLayoutType(x, y);
    return true;
}

}  // namespace paddriver
