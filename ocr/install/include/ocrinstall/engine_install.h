// The one start-up call of a program that runs the OCR engine: it seats every entry-point table of the
// engine (the core's services, character recognition's neighbours, the language resources' line recognizer
// builds) from the libraries beside it: the language resources, character recognition, the Chinese,
// Japanese and Korean line recognizers, the alphabetic builds and the barcode reader. The front's image
// entries start real. Afterwards ocr::OcrStandInSlots() (ocrcore/engine_slots.h) is empty; a program that
// finds it is not says so rather than read nothing.
#pragma once

namespace ocr {

// Safe to call again (tests that put fakes in a table call it to put the engine back).
void OcrInstallEngine();

}  // namespace ocr
