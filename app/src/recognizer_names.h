// The recogniser surface's names as the pen-input application uses them, declared once for its namespace.
#pragma once

#include "qzrecognizer/learn_ink_list.h"
#include "qzrecognizer/qz_recognizer.h"
#include "qzrecognizer/recog_config.h"
#include "qzrecognizer/recog_result.h"
#include "qzrecognizer/recognize_delegate.h"
#include "qzrecognizer/strokes.h"

namespace tolvane {

using recognizer::HardwareActionDelegate;
using recognizer::kResultCodeSequence;
using recognizer::kResultGesture;
using recognizer::kResultWords;
using recognizer::kSplitSlots;
using recognizer::kTaskCodeSequence;
using recognizer::kTaskGesture;
using recognizer::kTaskSegmentedCharacter;
using recognizer::kTaskSingleCharacter;
using recognizer::LearnInkList;
using recognizer::QZRecognizer;
using recognizer::RecogConfig;
using recognizer::RecognizeDelegate;
using recognizer::RecogResultStruct;
using recognizer::RecogResultStructEx;
using recognizer::SegmentResultStruct;
using recognizer::Stroke;
using recognizer::StrokeList;
using recognizer::StrokePoint;
using recognizer::tagOneStroke;
using recognizer::tagStrokeResult;
using recognizer::WordRecogResult;

}  // namespace tolvane
