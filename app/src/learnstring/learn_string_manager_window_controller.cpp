// The learn-string manager: the list of learnt strings, adding with verification, deleting, editing, and
// replaying a string's ink.
#include "learnstring/learn_string_manager_window_controller.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/file_io.h"
#include "platform/graphics_context.h"
#include "platform/localization.h"
#include "platform/main_loop.h"
#include "qzrecognizer/code_conversion.h"
#include "qzrecognizer/point_list.h"
#include "qzrecognizer/result_convert.h"

namespace tolvane {

using platform::localizedString;

namespace {

const platform::Rect kInkViewFrame{240, 60, 260, 260};

bool isStrokeEnd(const point_type& p) {
    return p.x == -1 && p.y == -1;
}
bool isListEnd(const point_type& p) {
    return p.x == -1 && p.y == 0;
}

// Extends `path` by one entry of a learn string's ink; `moveNext` says that the next point starts a stroke.
void extendPath(platform::BezierPath& path, const point_type& p, bool& moveNext, double height) {
    if (isStrokeEnd(p)) {
        moveNext = true;
        return;
    }
    const platform::Point at{static_cast<double>(p.x), height - static_cast<double>(p.y)};
    if (moveNext)
        path.moveTo(at);
    else
        path.lineTo(at);
    moveNext = false;
}

platform::BezierPath inkPath() {
    platform::BezierPath path;
    path.setLineWidth(5);
    path.setLineCapStyle(platform::LineCapStyle::Round);
    path.setLineJoinStyle(platform::LineJoinStyle::Round);
    return path;
}

}  // namespace

LearnStringManagerWindowController::LearnStringManagerWindowController(
    platform::Application& application, const recognizer::KernelEntryPoints& kernel, HWRData* hwData,
    const RecogConfig& recogConfig)
    : application_(application),
      kernel_(kernel),
      mHwData_(hwData),
      recogConfig_(recogConfig),
      playInkDispatcher_(std::make_unique<platform::SerialQueue>(kPlayInkQueueLabel)) {
    awakeFromNib();
}

LearnStringManagerWindowController::~LearnStringManagerWindowController() {
    destroying_ = true;
    *alive_ = false;
    playInkDispatcher_.reset();
    table_->setDataSource(nullptr);
    window_->setWillCloseHandler({});
}

void LearnStringManagerWindowController::awakeFromNib() {
    window_ = platform::Window::make({0, 0, 520, 400},
                                     platform::kWindowStyleTitled | platform::kWindowStyleClosable);
    window_->center();
    window_->setTitle(localizedString("Learning Tool"));
    table_ = std::make_shared<platform::TableView>(platform::Rect{20, 60, 200, 320});
    table_->addColumn({kColumn, localizedString("Learning Tool"), 200, true});
    table_->setDataSource(this);
    table_->setAction([this](platform::Control&) { learnStringTableViewRowSelectedAction(); });
    strokeImageView_ = std::make_shared<platform::ImageView>(kInkViewFrame);
    strokeImageView_->setImageScaling(platform::ImageScaling::AxesIndependently);
    playInkButton_ =
        std::make_shared<platform::Button>(platform::Rect{240, 16, 80, 28}, localizedString("Play"));
    removeButton_ =
        std::make_shared<platform::Button>(platform::Rect{330, 16, 80, 28}, localizedString("Delete"));
    addButton_ = std::make_shared<platform::Button>(platform::Rect{420, 16, 80, 28}, localizedString("Add"));
    playInkButton_->setAction([this](platform::Control&) { playInkAction(); });
    removeButton_->setAction([this](platform::Control&) { removeAction(); });
    addButton_->setAction([this](platform::Control&) { addAction(); });
    for (const auto& v : std::initializer_list<platform::ViewPtr>{table_, strokeImageView_, playInkButton_,
                                                                  removeButton_, addButton_})
        window_->contentView().addSubview(v);
    playInkButton_->setEnabled(false);
    removeButton_->setEnabled(false);
    window_->setWillCloseHandler([this](platform::Window&) { application_.stopModalWithCode(0); });

    const std::string inkPath = inkFilePath();
    if (!inkPath.empty()) showStrokes_.loadLearnStringShowStroke(inkPath);
    currentStrokeImage_ = backgroundImage();
    strokeImageView_->setImage(currentStrokeImage_);
    table_->reloadData();
}

long LearnStringManagerWindowController::runModal() {
    return application_.runModalForWindow(*window_);
}

void LearnStringManagerWindowController::close() {
    window_->close();
}

std::string LearnStringManagerWindowController::inkFilePath() const {
    return recogConfig_.LearnStrPath ? LearnInkList::inkFilePath(*recogConfig_.LearnStrPath) : std::string();
}

platform::ImagePtr LearnStringManagerWindowController::backgroundImage() const {
    auto image = platform::Image::make(kInkViewFrame.size, platform::Color::white());
    if (auto background = platform::Image::named("b"))
        image->drawInto([&](platform::GraphicsContext& g) {
            g.drawImage(*background, {{0, 0}, image->size()});
        });
    return image;
}

std::vector<std::uint16_t> LearnStringManagerWindowController::kernelCodes(const std::string& text) const {
    return recognizer::stringToKernelCodes(kernel_, text);
}

void LearnStringManagerWindowController::eraseHardware() {
    if (mHardwareAction_) mHardwareAction_->eraseHardwareScreen();
}

void LearnStringManagerWindowController::addPoint(platform::Point padPoint, bool penDown) {
    if (lrnStrAddController_) lrnStrAddController_->addPoint(padPoint, penDown);
}

void LearnStringManagerWindowController::cleanStroke() {
    if (lrnStrAddController_) lrnStrAddController_->cleanStroke();
}

void LearnStringManagerWindowController::addAction() {
    const auto size = strokeImageView_->frame().size;
    lrnStrAddController_ = std::make_unique<LearnStringWritingWindowController>(
        application_, static_cast<std::int32_t>(size.height), static_cast<std::int32_t>(size.width), false,
        "", window_.get());
    const long code = lrnStrAddController_->runModal();
    eraseHardware();
    if (code != LearnStringWritingWindowController::kConfirmed) {
        lrnStrAddController_.reset();
        return;
    }
    const StrokeList strokes = lrnStrAddController_->getStrokeData();
    const std::string learnString = lrnStrAddController_->getLearnString();
    if (strokes.empty() || recognizer::getPointCountUsingNewFormat(strokes) == 0) {
        lrnStrAddController_.reset();
        return;
    }
    const std::vector<point_type> points = recognizer::sentenceFormatList(strokes);
    const std::vector<std::uint16_t> codes = kernelCodes(learnString);
    std::uint16_t status;
    {
        std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
        status = kernel_.QZHWRBuildLearnRecord(mHwData_, static_cast<std::int16_t>(codes.size()),
                                               codes.data(), points.data());
    }
    lrnStrAddController_.reset();
    if (status != HWR_OK) return;

    if (verifyLearnString(learnString)) {
        showStrokes_.appendLearnStringStrokes(strokes);
        saveLearnString2File();
        table_->reloadData();
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
        std::int16_t count = 0;
        kernel_.QZHWRGetLearnRecordCount(mHwData_, &count);
        if (count > 0) kernel_.QZHWRDeleteLearnRecord(mHwData_, static_cast<std::int16_t>(count - 1));
    }
    platform::Alert alert;
    alert.setMessageText(localizedString("Learning Tool"));
    alert.setInformativeText(localizedString("Learn Failed!"));
    alert.addButtonWithTitle(localizedString("OK"));
    alert.runModal();
}

bool LearnStringManagerWindowController::verifyLearnString(const std::string& learnString) {
    const auto size = strokeImageView_->frame().size;
    lrnStrAddController_ = std::make_unique<LearnStringWritingWindowController>(
        application_, static_cast<std::int32_t>(size.height), static_cast<std::int32_t>(size.width), true,
        learnString, window_.get());
    const long code = lrnStrAddController_->runModal();
    eraseHardware();
    const StrokeList strokes = lrnStrAddController_->getStrokeData();
    lrnStrAddController_.reset();
    if (code != LearnStringWritingWindowController::kConfirmed ||
        recognizer::getPointCountUsingNewFormat(strokes) <= 0)
        return false;
    const std::vector<point_type> points = recognizer::sentenceFormatList(strokes);
    std::vector<std::int16_t> out(HWR_RESULT_WORDS, 0);
    std::uint16_t status;
    {
        std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
        status = kernel_.QZHWRRecognize(mHwData_, points.data(), out.data());
    }
    if (status != HWR_OK) return false;
    auto result = std::make_unique<RecogResultStruct>();
    recognizer::ConvertCodeArray2RecogResultStruct(out.data(), out.size(), result.get());
    if (result->flag != kResultCodeSequence || result->count < 0) return false;
    const std::vector<std::uint16_t> wanted = kernelCodes(learnString);
    const auto count = static_cast<std::size_t>(result->count);
    return count == wanted.size() && std::equal(wanted.begin(), wanted.end(), result->codes);
}

void LearnStringManagerWindowController::removeAction() {
    if (currentSelectedIndex_ >= 0) {
        std::uint16_t status;
        {
            std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
            status =
                kernel_.QZHWRDeleteLearnRecord(mHwData_, static_cast<std::int16_t>(currentSelectedIndex_));
        }
        if (status == HWR_OK) {
            showStrokes_.removeLearnStringStrokeWithIndex(currentSelectedIndex_);
            saveLearnString2File();
        }
    }
    table_->reloadData();
    const long row =
        currentSelectedIndex_ < table_->numberOfRows() ? static_cast<long>(currentSelectedIndex_) : -1;
    table_->selectRow(row);
    learnStringTableViewRowSelectedAction();
}

void LearnStringManagerWindowController::learnStringTableViewRowSelectedAction() {
    currentSelectedIndex_ = table_->selectedRow();
    const bool selected = currentSelectedIndex_ >= 0;
    removeButton_->setEnabled(selected);
    playInkButton_->setEnabled(selected);
    drawPoint(currentSelectedIndex_);
}

void LearnStringManagerWindowController::drawPoint(std::int64_t row) {
    auto image = backgroundImage();
    if (auto start = showStrokes_.getShowStrokesWithIndex(row)) {
        const auto& entries = showStrokes_.entries();
        platform::BezierPath path = inkPath();
        bool moveNext = true;
        for (std::size_t i = *start; i < entries.size() && !isListEnd(entries[i]); ++i)
            extendPath(path, entries[i], moveNext, image->size().height);
        image->drawInto([&](platform::GraphicsContext& g) { g.strokePath(path, platform::Color::black()); });
    }
    currentStrokeImage_ = image;
    strokeImageView_->setImage(currentStrokeImage_);
}

void LearnStringManagerWindowController::disableButton() {
    addButton_->setEnabled(false);
    removeButton_->setEnabled(false);
    playInkButton_->setEnabled(false);
    table_->setEnabled(false);
}

void LearnStringManagerWindowController::enableButton() {
    addButton_->setEnabled(true);
    removeButton_->setEnabled(currentSelectedIndex_ >= 0);
    playInkButton_->setEnabled(currentSelectedIndex_ >= 0);
    table_->setEnabled(true);
}

void LearnStringManagerWindowController::playInkAction() {
    auto start = showStrokes_.getShowStrokesWithIndex(currentSelectedIndex_);
    if (!start) return;
    // The replay works on its own copy of the ink and its own image; only finished frames reach the view.
    const auto& entries = showStrokes_.entries();
    std::vector<point_type> ink;
    for (std::size_t i = *start; i < entries.size() && !isListEnd(entries[i]); ++i)
        ink.push_back(entries[i]);
    if (ink.empty()) return;
    auto background = backgroundImage();
    platform::MainLoop& main = platform::MainLoop::main();
    std::shared_ptr<std::atomic<bool>> alive = alive_;
    playInkDispatcher_->async([this, &main, alive, ink = std::move(ink), background] {
        main.post([this, alive] {
            if (*alive) disableButton();
        });
        auto image = background->copy();
        main.post([this, alive, shown = image->copy()] {
            if (*alive) strokeImageView_->setImage(shown);
        });
        platform::BezierPath path = inkPath();
        bool moveNext = true;
        extendPath(path, ink.front(), moveNext, image->size().height);
        for (std::size_t i = 1; i < ink.size() && *alive; ++i) {
            extendPath(path, ink[i], moveNext, image->size().height);
            image->fill(platform::Color::clear());
            image->drawInto([&](platform::GraphicsContext& g) {
                g.drawImage(*background, {{0, 0}, image->size()}, platform::CompositingOperation::Copy);
                g.strokePath(path, platform::Color::black());
            });
            main.post([this, alive, shown = image->copy()] {
                if (!*alive) return;
                strokeImageView_->setImage(shown);
                ++playInkFrames_;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        main.post([this, alive] {
            if (!*alive) return;
            strokeImageView_->setImage(currentStrokeImage_);
            enableButton();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
}

bool LearnStringManagerWindowController::writeLearnBuffer() const {
    if (!recogConfig_.LearnStrPath || !mHwData_ || !mHwData_->pLearnDict) return false;
    std::uint32_t length = 0;
    std::memcpy(&length, mHwData_->pLearnDict, sizeof length);
    // The buffer holds the length word and at most a learn file's bytes; a larger word is not to be trusted.
    if (length > HWR_LEARN_FILE_SIZE) return false;
    return platform::writeFileAtomically(*recogConfig_.LearnStrPath, mHwData_->pLearnDict,
                                         sizeof length + length, 0600);
}

void LearnStringManagerWindowController::saveLearnString2File() {
    writeLearnBuffer();
    const std::string inkPath = inkFilePath();
    if (!inkPath.empty()) showStrokes_.saveLearnStringShowStroke(inkPath);
}

long LearnStringManagerWindowController::numberOfRows(const platform::TableView&) {
    if (destroying_) return 0;
    std::int16_t count = 0;
    std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
    kernel_.QZHWRGetLearnRecordCount(mHwData_, &count);
    return count;
}

platform::Value LearnStringManagerWindowController::objectValue(const platform::TableView&,
                                                                const std::string&, long row) {
    HWRLearnRecord record{};
    {
        std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
        if (kernel_.QZHWRGetLearnRecord(mHwData_, static_cast<std::int16_t>(row), &record) != HWR_OK)
            return "";
    }
    std::string text;
    const int n = std::min<int>(record.codeCount, HWR_MAX_SEQUENCE);
    for (int i = 0; i < n; ++i)
        text += recognizer::kernelCodeToString(kernel_, static_cast<std::uint16_t>(record.codes[i]));
    return text;
}

void LearnStringManagerWindowController::setObjectValue(platform::TableView&, const platform::Value& value,
                                                        const std::string&, long row) {
    const std::string text = value.string() ? *value.string() : value.description();
    const std::vector<std::uint16_t> codes = kernelCodes(text);
    {
        std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
        kernel_.QZHWRUpdateLearnStringInRecord(mHwData_, static_cast<std::int16_t>(row),
                                               static_cast<std::int16_t>(codes.size()), codes.data());
    }
    saveLearnString2File();
}

}  // namespace tolvane
