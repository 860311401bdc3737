// The one start-up call of a program that runs the OCR engine: it hands the core the language resources' and
// character recognition's services, hands the line driver its line recognizers (the Chinese,
// Japanese and Korean ones and the alphabetic builds, each named) and hands the language loader the
// alphabetic builds. The front's image entries start real. Afterwards ocr::OcrStandInSlots()
// (ocrcore/engine_slots.h) is empty; a program that finds it is not says so rather than read nothing.
#pragma once

namespace ocr {

// Safe to call again (tests that put fakes in a table call it to put the engine back).
void OcrInstallEngine();

}  // namespace ocr
