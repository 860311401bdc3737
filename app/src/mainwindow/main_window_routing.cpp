// Routing of pen reports to the window in front, and the pad keys' actions in each window.
#include "mainwindow/main_window_controller.h"
#include "paddriver/touch_pad_report_delegate.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"

namespace tolvane {

namespace {

bool released(std::uint64_t flags, paddriver::TouchPadButtonFlag bit) {
    return (flags & bit) != 0;
}

bool setting(const char* key) {
    return platform::UserDefaults::standardUserDefaults().boolForKey(key);
}

platform::Point padPoint(std::int64_t x, std::int64_t y) {
    return {static_cast<double>(x), static_cast<double>(y)};
}

}  // namespace

void MainWindowController::PointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags,
                                       std::int64_t pressure) {
    // An open learn-string window takes every pen report.
    if (recognizer_ && recognizer_->learnStringWindowController()) {
        recognizer_->addPointForLearnString(padPoint(x, y), pen);
        return;
    }
    if (signPanelCtr_ && signPanelCtr_->window().isVisible())
        signPanelEventWithPointReport(pen, x, y, flags, pressure);
    else if (unLimited_.window && unLimited_.window->isVisible())
        unLimitedModePanelEventWithPointReport(pen, x, y, flags);
    else if (limited_.window && limited_.window->isVisible())
        limitedModePanelEventWithPointReport(pen, x, y, flags);
    else if (inkTestingTool_ && inkTestingTool_->window().isVisible())
        inkTestingPanelEventWithPointReport(pen, x, y, flags);
    else if (dictionaryPanelController_ && dictionaryPanelController_->window().isVisible())
        dictionaryPanelEventWithPointReport(pen, x, y, flags);
    else
        nonePanelEventWithPointReport(pen, x, y, flags);
}

void MainWindowController::signPanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y,
                                                         std::uint64_t flags, std::int64_t pressure) {
    if (released(flags, paddriver::kTouchPadButtonLUp) && !isPenDown_) sendOrRecallSignImage(true);
    if (released(flags, paddriver::kTouchPadButtonMUp) && !isPenDown_) sendMemoForManagementTag(0);
    if (released(flags, paddriver::kTouchPadButtonRUp) && !isPenDown_)
        signPanelCtr_->multiPagCountImageWithStroke();
    if (released(flags, paddriver::kTouchPadButtonClrUp)) {
        signPanelCtr_->cleanStrokeButtonClicked();
        isBeginPoint_ = true;
    }
    if (released(flags, paddriver::kTouchPadButtonExUp) && !isPenDown_) {
        const bool dict = setting(kKeyNameShowDictWindow);
        const bool recog = setting(kKeyNameShowRecogWindow);
        if (!dict && !recog) {
            signPanelCtr_->window().miniaturize();
            return;
        }
        sendStrokeImageToActiveAndCleanImage();
        if (dict)
            setVisiblePanel(VisiblePanelDictionary);
        else
            displayRecognizeModePanel();
    }

    const platform::Point p = padPoint(x, y);
    if (pen && isBeginPoint_) {
        signPanelCtr_->setInkImageBeginPoint(p);
        isPenDown_ = true;
        isBeginPoint_ = false;
    } else if (pen) {
        compensatePointRecord(p, pressure);
        signPanelCtr_->setInkImageMovePoint(p);
    } else if (isPenDown_) {
        signPanelCtr_->setInkImageEndPoint(compensatePenDownPtsAndPenUpPt());
        isPenDown_ = false;
        isBeginPoint_ = true;
    }
}

void MainWindowController::limitedModePanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y,
                                                                std::uint64_t flags) {
    if (released(flags, paddriver::kTouchPadButtonExUp)) {
        setVisiblePanel(VisiblePanelSign);
        signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(true);
    }

    if (pen && isBeginPoint_) {
        isPenDown_ = true;
        isBeginPoint_ = false;
    } else if (pen) {
        cancelRecogTimer();
        recogStrokeArrayWithPoint(padPoint(x, y));
    } else if (isPenDown_) {
        if (!strokeArray_.empty()) {
            if (recognizer_) recognizer_->addStrokes(strokeArray_);
            startRecogTimer();
            strokeArray_.clear();
        }
        isPenDown_ = false;
        isBeginPoint_ = true;
    }
}

void MainWindowController::unLimitedModePanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y,
                                                                  std::uint64_t flags) {
    if (released(flags, paddriver::kTouchPadButtonLUp)) {
        sendWordToTarget();
        mainWindowCleanAllContainer();
    }
    if (released(flags, paddriver::kTouchPadButtonClrUp)) mainWindowCleanAllContainer();
    if (released(flags, paddriver::kTouchPadButtonExUp))
        showRequestedDialogWithVisiblePanel(VisiblePanelSign);

    if (pen && isEndStrokes_) {
        // The first stroke after a chosen candidate: the finished row goes out before a new one begins.
        sendWordToTarget();
        if (recognizer_) recognizer_->cleanStrokes();
        recogContainer_->cleanContainer();
        candidateContainer_->cleanContainer();
        isEndStrokes_ = false;
    }
    if (pen && isBeginPoint_) {
        isPenDown_ = true;
        isBeginPoint_ = false;
        isEndStrokes_ = false;
    } else if (pen) {
        recogStrokeArrayWithPoint(padPoint(x, y));
    } else if (isPenDown_) {
        if (!strokeArray_.empty()) {
            if (recognizer_) {
                recognizer_->addStrokes(strokeArray_);
                recognitionRequested(recognizer_->recognizeOnlineTimeR());
            }
            cancelRecogTimer();
            startRecogTimer();
            strokeArray_.clear();
        }
        isPenDown_ = false;
        isBeginPoint_ = true;
    }
}

void MainWindowController::dictionaryPanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y,
                                                               std::uint64_t flags) {
    DictionaryPanelController& dictionary = *dictionaryPanelController_;
    if (released(flags, paddriver::kTouchPadButtonLUp) && !isPenDown_) dictionary.onClickTTS();
    if (released(flags, paddriver::kTouchPadButtonMUp) && !isPenDown_) dictionary.onClickSwitchLanguage();
    if (released(flags, paddriver::kTouchPadButtonClrUp) && !isPenDown_) {
        dictionary.setHaveRecog(false);
        dictionary.recognizerCleanStrokes();
        dictionary.searchField().setStringValue("");
        dictionary.onSearchWordAction();
    }
    if (released(flags, paddriver::kTouchPadButtonExUp) && !isPenDown_) {
        if (setting(kKeyNameShowRecogWindow)) {
            displayRecognizeModePanel();
        } else {
            dictionary.window().close();
            setVisiblePanel(VisiblePanelSign);
        }
    }

    if (pen) {
        dictionary.strokeMovePoint(padPoint(x, y));
        isPenDown_ = true;
    } else if (isPenDown_) {
        dictionary.strokeEndPoint(padPoint(x, y));
        isPenDown_ = false;
    }
}

void MainWindowController::inkTestingPanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y,
                                                               std::uint64_t flags) {
    if (released(flags, paddriver::kTouchPadButtonClrUp)) inkTestingTool_->cleanStrokeImageView();
    inkTestingTool_->setStrokePoint(padPoint(x, y), pen);
}

void MainWindowController::nonePanelEventWithPointReport(bool pen, std::int64_t, std::int64_t,
                                                         std::uint64_t flags) {
    if (reminder_.window && reminder_.window->isVisible()) return;
    const bool exReleased = released(flags, paddriver::kTouchPadButtonExUp);
    if (isSignMode_) {
        if (released(flags, paddriver::kTouchPadButtonLUp)) sendOrRecallSignImage(true);
        if (pen || exReleased) signPanelDeminiaturize();
    } else if (isDictMode_) {
        if (pen || exReleased) dictionaryPanelController_->window().makeKeyAndOrderFront();
    } else if (exReleased && previousMode_ == kPreviousModeUnlimited) {
        unLimited_.window->makeKeyAndOrderFront();
    }
}

}  // namespace tolvane
