// The pen loop of the two recognition panels: point scaling, the recognition timer, the results, the rows'
// selections and typing the row; and the memo panel's ink records and tail.
#include <cmath>
#include <cstdlib>

#include "mainwindow/main_window_controller.h"
#include "qzrecognizer/code_conversion.h"
#include "qzrecognizer/result_convert.h"
#include "tolvane/send_word_controller.h"

namespace tolvane {

namespace {

constexpr double kDivisorX = 49.05314371257485;  // 65535 / 1336
constexpr double kDivisorY = 81.91875;           // 65535 / 800

// Narrowed to single precision, then rounded half away from zero.
double roundedFloat(double v) {
    return std::round(static_cast<float>(v));
}

}  // namespace

void MainWindowController::recogStrokeArrayWithPoint(platform::Point padPoint) {
    const StrokePoint p{roundedFloat(padPoint.x / kDivisorX), roundedFloat(padPoint.y / kDivisorY)};
    if (!strokeArray_.empty() && strokeArray_.back() == p) return;
    strokeArray_.push_back(p);
}

void MainWindowController::cancelRecogTimer() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

void MainWindowController::startRecogTimer() {
    if (timer_) return;
    timer_ = platform::MainLoop::main().scheduleTimer(kRecognitionDelaySeconds, false,
                                                      [this] { handleRecogTimer(); });
}

void MainWindowController::recognitionRequested(bool accepted) {
    if (accepted) ++pendingRecognitions_;
}

void MainWindowController::handleRecogTimer() {
    cancelRecogTimer();
    if (!recognizer_) return;
    if (limited_.window->isVisible())
        recognitionRequested(recognizer_->recognizeProcess());
    else
        recognitionRequested(recognizer_->recognizeOnlineTimeRFinal());
}

RecogResultHolder MainWindowController::holderFor(RecogResultStructEx* result) {
    std::shared_ptr<QZRecognizer> recognizer = recognizer_;
    return RecogResultHolder(result, [recognizer](RecogResultStructEx* r) {
        if (recognizer)
            recognizer->releaseRecogResultStructEx(r);
        else
            recognizer::freeRecogResultEx(r);
    });
}

void MainWindowController::recognizeProcessFinish(RecogResultStructEx* result, QZRecognizer* recognizer) {
    if (pendingRecognitions_ > 0) --pendingRecognitions_;
    if (!result) return;
    if (!recogContainer_) {
        recognizer->releaseRecogResultStructEx(result);
        return;
    }
    if (limited_.window->isVisible()) {
        std::string text;
        for (std::int16_t i = 0; i < result->count && result->results; ++i) {
            const WordRecogResult& unit = result->results[i];
            if (unit.counter > 0 && unit.word) text += QZRecognizer::Convert2UTF32(unit.word[0]);
        }
        SendWordController::sendWord(text);
        erasePadScreen();
        if (recognizer_) recognizer_->cleanStrokes();
        recognizer->releaseRecogResultStructEx(result);
        return;
    }
    recogContainer_->containerAddPhrase(holderFor(result));
}

void MainWindowController::mergeProcessFinish(RecogResultStructEx* result, QZRecognizer* recognizer) {
    if (result) recognizer->releaseRecogResultStructEx(result);
}

void MainWindowController::splitProcessFinish(RecogResultStructEx* result, QZRecognizer* recognizer) {
    if (result) recognizer->releaseRecogResultStructEx(result);
}

void MainWindowController::containerSeletedButton(RecognizeButtonContainer& container,
                                                  const WordRecogResult& wrr) {
    candidateContainer_->cleanContainer();
    candidateContainer_->setWrr(wrr, container.resultList());
}

void MainWindowController::containerSeletedButton(CandidateButtonContainer&, std::size_t index) {
    if (!isEndStrokes_) {
        erasePadScreen();
        isEndStrokes_ = true;
    }
    if (index != 0) recogContainer_->changeSelectedBtnWrrAtIndex(index);
}

void MainWindowController::containerSeletedButton(SymbolContainer&, const std::string& title) {
    SendWordController::sendWord(title);
}

std::string MainWindowController::stringConvert2UTF32(const std::string& text) {
    const std::u16string units = recognizer::utf8ToUtf16(text);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A character beyond U+FFFF is already a character, not a kernel code: taken as it stands rather
        // than as two halves that would each turn into a replacement character.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            out += recognizer::utf16ToUtf8(std::u16string_view(units).substr(i, 2));
            ++i;
            continue;
        }
        out += QZRecognizer::Convert2UTF32(static_cast<std::uint16_t>(u));
    }
    return out;
}

void MainWindowController::sendWordToTarget() {
    const std::string text = recogContainer_->getContainerWorld();
    if (text.empty()) return;
    SendWordController::sendWord(stringConvert2UTF32(text));
}

void MainWindowController::compensatePointRecord(platform::Point point, std::int64_t pressure) {
    lastSecondPoint_ = lastFirstPoint_;
    lastFirstPoint_ = PressurePoint{point, pressure};
}

platform::Point MainWindowController::compensatePenDownPtsAndPenUpPt() {
    int steps = 0;
    for (;;) {
        const PressurePoint first = lastFirstPoint_, second = lastSecondPoint_;
        const auto dx = static_cast<std::int64_t>(first.point.x - second.point.x);
        const auto dy = static_cast<std::int64_t>(first.point.y - second.point.y);
        const platform::Point next{first.point.x + 0.75 * static_cast<double>(dx),
                                   first.point.y + 0.75 * static_cast<double>(dy)};
        const auto pressure = static_cast<std::int64_t>(
            static_cast<double>(first.pressure) -
            0.75 * static_cast<double>(std::llabs(first.pressure - second.pressure)));
        lastSecondPoint_ = first;
        lastFirstPoint_ = PressurePoint{next, pressure};
        if (steps > 4) break;
        ++steps;
        if (pressure <= 0) break;
    }
    return lastFirstPoint_.point;
}

}  // namespace tolvane
