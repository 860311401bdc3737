// The scripted kernel's entry points.
#include "app_fake_kernel.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

// Stands in for the recogniser's kernel by filling its table of function pointers with scripted
// functions. These receive no pointer to the test's object, so they reach it through current(): an
// AppFakeKernel must exist before the table is used and outlive its last call. A page is handled
// in two calls, where processStrokes stores a stroke count and finalProcess turns it into the
// scripted units; an on-line-time pass does both at once. The entry points hold the mutex while
// they touch the shared counts and learn records.
AppFakeKernel* AppFakeKernel::current_ = nullptr;

// (-1, -1) closes a stroke, (-2, -2) ends the list, and (-1, 0) ends it while closing the last
// stroke. So A (-1, -1) B (-1, 0) and A (-1, -1) B (-1, -1) (-2, -2) both count 2. A null list
// gives 0, and the index limit stops a list with no end mark.
int strokesInPointList(const point_type* points) {
    int strokes = 0;
    for (int i = 0; points && i < 100000; ++i) {
        const point_type p = points[i];
        if (p.x == -2 && p.y == -2) break;
        if (p.x == -1 && p.y == -1) ++strokes;
        if (p.x == -1 && p.y == 0) return strokes + 1;
    }
    return strokes;
}

namespace {

// Copies up to and including the (-1, 0) end mark, so stored and queried ink are cut at the same
// place and can be compared whole; null gives an empty list.
std::vector<point_type> sentenceList(const point_type* points) {
    std::vector<point_type> list;
    for (int i = 0; points && i < 100000; ++i) {
        list.push_back(points[i]);
        if (points[i].x == -1 && points[i].y == 0) break;
    }
    return list;
}

alignas(16) std::uint8_t gData[2048];

std::int64_t ramSize() {
    return 4096;
}
void* buildFileMapping(const char*, const char*, const char*, void** handle, std::uint32_t* length) {
    *handle = nullptr;
    *length = sizeof gData;
    return gData;
}
std::uint16_t releaseFileMapping(void*, void*, std::uint32_t) {
    return HWR_OK;
}
std::uint16_t init(HWRData* h) {
    return h && h->pPrivate && h->pInternalDict ? HWR_OK : HWR_ERR_NO_DATA;
}
std::uint16_t setValue(HWRData*, std::uint32_t) {
    return HWR_OK;
}
std::uint16_t setResolution(HWRData*, std::uint32_t, std::uint32_t) {
    return HWR_OK;
}

std::uint16_t recognize(HWRData*, const point_type* points, std::int16_t* out) {
    AppFakeKernel& k = AppFakeKernel::current();
    const std::vector<point_type> ink = sentenceList(points);
    std::lock_guard<std::mutex> lock(k.mu);
    for (const auto& r : k.learnRecords) {
        // The sizes are compared first because this form of std::equal reads as many points from
        // r.ink as ink has. The first match wins, so of two records with the same ink the older
        // one answers.
        if (r.ink.size() == ink.size() &&
            std::equal(ink.begin(), ink.end(), r.ink.begin(),
                       [](const point_type& a, const point_type& b) { return a.x == b.x && a.y == b.y; })) {
            int w = 0;
            // A sequence starts with 0xFFFF and -1, then holds each code followed by 0: codes
            // 0x4F60, 0x597D are written as 0xFFFF, -1, 0x4F60, 0, 0x597D, 0.
            out[w++] = static_cast<std::int16_t>(0xFFFF);
            out[w++] = -1;
            for (std::uint16_t c : r.codes) {
                out[w++] = static_cast<std::int16_t>(c);
                out[w++] = 0;
            }
            return HWR_OK;
        }
    }
    out[0] = 0x4E00;
    out[1] = 10;
    return HWR_OK;
}

std::uint16_t processStrokes(HWRData*, const point_type* points) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    k.pendingPageStrokes_ = strokesInPointList(points);
    return HWR_OK;
}

std::uint16_t finalProcess(HWRData*, std::int16_t* result, tagStructBoundBox* boxes) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    const int strokes = k.pendingPageStrokes_;
    // Recorded before the check for an answer, so a failed pass still appears in pagePasses().
    k.pagePasses_.push_back(strokes);
    if (!k.pageAnswer) return HWR_ERR_FAILED;
    // Runs with mu locked: a pageAnswer that calls pagePasses() or another locking accessor would
    // deadlock.
    const std::vector<FakeUnit> units = k.pageAnswer(strokes);
    int w = 0;
    // Layout: the unit count, then for each unit its code count and its codes, each followed by 0,
    // and a closing 0. Units {A, B} and {C} become 2, 2, A, 0, B, 0, 1, C, 0, 0.
    result[w++] = static_cast<std::int16_t>(units.size());
    for (std::size_t u = 0; u < units.size(); ++u) {
        result[w++] = static_cast<std::int16_t>(units[u].codes.size());
        for (std::uint16_t c : units[u].codes) {
            result[w++] = static_cast<std::int16_t>(c);
            result[w++] = 0;
        }
        if (boxes) {
            // Each unit takes one stroke and the last takes the rest, as a start and an exclusive
            // end. With 5 strokes and 3 units the pairs are 0-1, 1-2 and 2-5.
            const int last =
                u + 1 == units.size() ? strokes : std::min<int>(strokes, static_cast<int>(u) + 1);
            boxes[u] = tagStructBoundBox{static_cast<std::int16_t>(u), static_cast<std::int16_t>(last), {}};
        }
    }
    result[w] = 0;
    return HWR_OK;
}

std::uint16_t splitRecognition(HWRData*, const point_type*, std::int16_t*, tagStructBoundBox*) {
    return HWR_ERR_FAILED;
}

std::int16_t isRecogInk(HWRData*, const point_type*, std::int16_t) {
    return 1;
}

std::uint16_t processOnLineTimeR(HWRData*, std::int16_t, const point_type*, std::int16_t lastStroke,
                                 std::int16_t* page, std::int32_t, std::int16_t) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    // lastStroke is a zero-based index, so 2 means three strokes.
    const int strokes = lastStroke + 1;
    k.onlinePasses_.push_back(strokes);
    if (!k.onlineAnswer) return HWR_ERR_FAILED;
    const std::vector<FakeUnit> units = k.onlineAnswer(strokes);
    int w = 0;
    page[w++] = 1;  // one line: its kind and box, then its characters
    for (int i = 0; i < 5; ++i)
        page[w++] = 0;
    page[w++] = static_cast<std::int16_t>(units.size());
    int stroke = 0;
    for (std::size_t u = 0; u < units.size(); ++u) {
        for (int i = 0; i < 4; ++i)
            page[w++] = 0;
        page[w++] = static_cast<std::int16_t>(units[u].codes.size());
        for (std::uint16_t c : units[u].codes) {
            page[w++] = static_cast<std::int16_t>(c);
            page[w++] = 0;
        }
        // Gives one stroke to each unit, the remainder to the last, and none once the strokes run
        // out. With 3 strokes and 2 units the first writes 1, 0 (count, then index) and the second
        // 2, 1, 2.
        const int own = u + 1 == units.size() ? std::max(strokes - stroke, 0) : (stroke < strokes ? 1 : 0);
        page[w++] = static_cast<std::int16_t>(own);
        for (int s = 0; s < own; ++s)
            page[w++] = static_cast<std::int16_t>(stroke++);
    }
    return HWR_OK;
}

std::uint16_t finalProcessOnLineTimeR(HWRData*) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    ++k.finalOnline_;
    return HWR_OK;
}

std::int16_t removeFlyPoints(point_type*, std::int16_t) {
    return 0;
}

std::uint16_t recogSentence(HWRData*, point_type*, std::int16_t, std::int16_t*) {
    return HWR_ERR_FAILED;
}

std::uint16_t utf16to32(HWRData* h, const std::uint16_t* codes, std::uint32_t* out, std::int32_t n) {
    return recognizer::realKernel().plain->QZHWRConvertUTF16_2_UTF32(h, codes, out, n);
}
std::uint16_t utf32to16(HWRData* h, const std::uint32_t* cps, std::uint16_t* out, std::int32_t n) {
    return recognizer::realKernel().plain->QZHWRConvertUTF32_2_UTF16(h, cps, out, n);
}

std::uint16_t buildAIRecord(HWRData*, std::uint16_t, std::uint32_t, const point_type*) {
    return HWR_OK;
}
std::uint16_t changeRecord(HWRData*, std::int16_t) {
    return HWR_OK;
}

std::uint16_t buildLearnRecord(HWRData*, std::int16_t n, const std::uint16_t* codes,
                               const point_type* points) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    if (n < 1 || n > HWR_MAX_SEQUENCE) return HWR_ERR_FAILED;
    k.learnRecords.push_back({std::vector<std::uint16_t>(codes, codes + n), sentenceList(points)});
    return HWR_OK;
}
std::uint16_t learnRecordCount(HWRData*, std::int16_t* count) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    *count = static_cast<std::int16_t>(k.learnRecords.size());
    return HWR_OK;
}
std::uint16_t learnRecord(HWRData*, std::int16_t index, HWRLearnRecord* out) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    std::memset(out, 0, sizeof *out);
    if (index < 0 || static_cast<std::size_t>(index) >= k.learnRecords.size()) {
        out->codeCount = -1;
        return HWR_ERR_FAILED;
    }
    const auto& codes = k.learnRecords[static_cast<std::size_t>(index)].codes;
    out->codeCount = static_cast<std::int16_t>(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        out->codes[i] = static_cast<std::int16_t>(codes[i]);
    return HWR_OK;
}
std::uint16_t deleteLearnRecord(HWRData*, std::int16_t index) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    if (index < 0 || static_cast<std::size_t>(index) >= k.learnRecords.size()) return HWR_ERR_FAILED;
    // Later records move down one place: after index 0 goes, the old index 2 is index 1, so
    // indices fetched earlier no longer fit.
    k.learnRecords.erase(k.learnRecords.begin() + index);
    return HWR_OK;
}
std::uint16_t updateLearnString(HWRData*, std::int16_t index, std::int16_t n, const std::uint16_t* codes) {
    AppFakeKernel& k = AppFakeKernel::current();
    std::lock_guard<std::mutex> lock(k.mu);
    if (index < 0 || static_cast<std::size_t>(index) >= k.learnRecords.size() || n < 1 ||
        n > HWR_MAX_SEQUENCE)
        return HWR_ERR_FAILED;
    // The ink is kept, so the record now answers that same ink with the new codes.
    k.learnRecords[static_cast<std::size_t>(index)].codes.assign(codes, codes + n);
    return HWR_OK;
}

// Entries are positional and must follow the field order of KernelEntryPoints. setValue fills
// three slots and changeRecord two; swapping entries of one signature would still compile.
const recognizer::KernelEntryPoints kTable{
    &ramSize,
    &buildFileMapping,
    &releaseFileMapping,
    &init,
    &setValue,
    &setResolution,
    &setValue,
    &setValue,
    &recognize,
    &processStrokes,
    &finalProcess,
    &splitRecognition,
    &isRecogInk,
    &processOnLineTimeR,
    &finalProcessOnLineTimeR,
    &removeFlyPoints,
    &recogSentence,
    &utf16to32,
    &utf32to16,
    &buildAIRecord,
    &changeRecord,
    &changeRecord,
    &buildLearnRecord,
    &learnRecordCount,
    &learnRecord,
    &deleteLearnRecord,
    &updateLearnString,
};

}  // namespace

// The newest object takes over the pointer, and destroying any of them clears it, which is why
// only one may exist at a time.
AppFakeKernel::AppFakeKernel() {
    current_ = this;
}

AppFakeKernel::~AppFakeKernel() {
    current_ = nullptr;
}

AppFakeKernel& AppFakeKernel::current() {
    return *current_;
}

recognizer::KernelBuilds AppFakeKernel::builds() const {
    return {&kTable, &kTable};
}

std::vector<int> AppFakeKernel::pagePasses() const {
    std::lock_guard<std::mutex> lock(mu);
    return pagePasses_;
}

std::vector<int> AppFakeKernel::onlinePasses() const {
    std::lock_guard<std::mutex> lock(mu);
    return onlinePasses_;
}

int AppFakeKernel::finalOnlinePasses() const {
    std::lock_guard<std::mutex> lock(mu);
    return finalOnline_;
}

}  // namespace tolvane
