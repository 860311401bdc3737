// What the word recogniser reads of the kernel: the user dictionary, boxes and end points of the stored
// strokes, a stroke run closed as a point list, one-character recognition of a stroke run, and an ink
// dump for diagnosis. GetSegMemPointer, GetConstantPointer and ResetRecognitionForZorvik are in
// services.cpp.
#pragma once

#include "word_records.h"

HWR_NAMESPACE_BEGIN

uint8_t* GetUserDictPointer(HWRData* handle);
int16_t GetUserDictMode(HWRData* handle);
// The box of strokes f..f+c-1 (left, top, right, bottom); 1, or 0 for a bad range.
int16_t GetBoundBoxZorvik(HWRData* handle, int16_t f, int16_t c, int16_t* box);
// Start and end point of stroke s; 1, or 0.
int16_t GetStrokeStartEndZorvik(HWRData* handle, int16_t s, int16_t* out);
// The first point of stroke f in the point store; the c-th end mark from there becomes (-1, 0).
point_type* GetSubPointZorvik(HWRData* handle, int16_t f, int16_t c);
// Recognises strokes f..f+c-1 as one character into recogResult: box, count n, n entries (code, variant,
// distance, record index; a -2 code followed by its record's codes and a 0).
int16_t* RecognizeForZorvik(WordSegParam& param, int16_t f, int16_t c);
// Appends a record (count, points, tag and five zeros) to a dump file; -1 when n is 0, else 0.
int16_t SaveInkToFile(const char* path, const point_type* points, int16_t n, int16_t tag);

// Runs the one-character recogniser on the work point buffer with the word recogniser's mode flag
// (0x40) and cuts the candidate list to `limit`; the mode flags are put back.
void RecognizeWorkPoints(EngineState& st, int limit);
// The codes of multi-character record `index` (up to five, a 0 ends them early); returns how many.
int MultiRecordCodes(const EngineState& st, int index, uint16_t codes[5]);

// Writes the kernel's current box and its first `count` candidates in the recognition output layout.
// Returns the number of 16-bit words written.
int WriteRecognitionOutput(const EngineState& st, int count, int16_t* out, int capacity);

HWR_NAMESPACE_END
