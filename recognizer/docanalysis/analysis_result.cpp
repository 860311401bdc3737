// Release of the document analysis result: every list a call allocated, innermost first, each pointer
// set to null and each count to 0, so that a second release finds nothing to free.
#include <cstdlib>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

template <typename T>
static void release(T*& pointer) {
    std::free(pointer);
    pointer = nullptr;
}

void FreeSection(SectionRecord* section) {
    release(section->strokes);
    section->strokeCount = 0;
}

static void freeSections(SectionRecord*& sections, int16_t& count) {
    if (sections != nullptr)
        for (int i = 0; i < count; ++i)
            FreeSection(&sections[i]);
    release(sections);
    count = 0;
}

void FreeShape(ShapeRecord* shape) {
    std::free(shape->vertices);
    std::free(shape->strokes);
    if (shape->texts != nullptr)
        for (int i = 0; i < shape->textCount; ++i)
            FreeSection(&shape->texts[i]);
    std::free(shape->texts);
    *shape = ShapeRecord{};
}

static void freeTable(TableRecord* table) {
    release(table->hlines);
    table->hlineCount = 0;
    release(table->vlines);
    table->vlineCount = 0;
    release(table->frameStrokes);
    table->frameCount = 0;
    if (table->cells != nullptr)
        for (int i = 0; i < table->cellCount; ++i)
            freeSections(table->cells[i].texts, table->cells[i].textCount);
    release(table->cells);
    table->cellCount = 0;
}

HWR_NAMESPACE_END

extern "C" void HWR_EXPORT(QZHWRFreeAnalysisResult)(AnalysisResult* result) {
    using namespace hwr::HWR_BUILD_NS;
    if (result == nullptr) return;
    release(result->freeStrokes);
    result->freeCount = 0;
    freeSections(result->lines, result->lineCount);
    if (result->shapes != nullptr)
        for (int i = 0; i < result->shapeCount; ++i)
            FreeShape(&result->shapes[i]);
    release(result->shapes);
    result->shapeCount = 0;
    if (result->tables != nullptr)
        for (int i = 0; i < result->tableCount; ++i)
            freeTable(&result->tables[i]);
    release(result->tables);
    result->tableCount = 0;
}
