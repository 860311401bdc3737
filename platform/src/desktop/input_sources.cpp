// The recording catalogue of input sources.
#include "platform/input_sources.h"

namespace platform {

InputSource* RecordingInputSources::find(const std::string& id) {
    for (auto& s : installed_)
        if (s.id == id) return &s;
    return nullptr;
}

std::vector<InputSource> RecordingInputSources::list(const InputSourceFilter& filter,
                                                     bool includeAllInstalled) {
    std::vector<InputSource> out;
    for (const auto& s : installed_)
        if ((includeAllInstalled || s.enabled) && filter.matches(s)) out.push_back(s);
    return out;
}

bool RecordingInputSources::enable(const std::string& id) {
    calls_.push_back("enable:" + id);
    InputSource* s = find(id);
    if (!s) return false;
    s->enabled = true;
    return true;
}

bool RecordingInputSources::select(const std::string& id) {
    calls_.push_back("select:" + id);
    InputSource* s = find(id);
    if (!s || !s->enabled) return false;
    if (s->category == kTISCategoryKeyboardInputSource) selectedKeyboard_ = id;
    return true;
}

std::optional<InputSource> RecordingInputSources::currentKeyboardInputSource() {
    if (!selectedKeyboard_) return std::nullopt;
    InputSource* s = find(*selectedKeyboard_);
    return s ? std::optional<InputSource>(*s) : std::nullopt;
}

std::optional<InputSource> RecordingInputSources::inputSourceForLanguage(const std::string& language) {
    for (const auto& s : installed_)
        if (s.enabled && s.category == kTISCategoryKeyboardInputSource && !s.languages.empty() &&
            s.languages.front() == language)
            return s;
    return std::nullopt;
}

}  // namespace platform
