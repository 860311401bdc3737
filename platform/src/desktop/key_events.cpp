// The recording and headless key-event sinks.
#include "platform/key_events.h"

#include <cstdio>

#include "key_translation.h"
#include "platform/pasteboard.h"

namespace platform {

void RecordingKeyEventSink::post(const KeyEvent& event) {
    posted_.push_back({event, observed_ ? observed_->stringForType() : std::nullopt});
}

struct HeadlessKeyEventSink::State {
    std::shared_ptr<Pasteboard> pasteboard;
    Writer text;
    Writer notes;
    KeyTranslator translator;
};

HeadlessKeyEventSink::HeadlessKeyEventSink(std::shared_ptr<Pasteboard> pasteboard, Writer text, Writer notes)
    : state_(new State{std::move(pasteboard), std::move(text), std::move(notes), {}}) {
    if (!state_->text)
        state_->text = [](const std::string& s) {
            std::fwrite(s.data(), 1, s.size(), stdout);
            std::fflush(stdout);
        };
    if (!state_->notes) state_->notes = [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); };
}

HeadlessKeyEventSink::~HeadlessKeyEventSink() = default;

void HeadlessKeyEventSink::post(const KeyEvent& event) {
    bool known = false;
    auto actions = state_->translator.translate(event, &known);
    if (!known) {
        if (event.keyDown)
            state_->notes("key " + std::to_string(event.virtualKey) + " has no desktop key; not typed");
        return;
    }
    bool control = false;
    for (const auto& a : actions) {
        if (!a.press) continue;
        switch (a.keysym) {
            case kKeysymControlL:
                control = true;
                break;
            case kKeysymV:
                if (!control) {
                    state_->text("v");
                } else if (auto text =
                               state_->pasteboard ? state_->pasteboard->stringForType() : std::nullopt) {
                    state_->text(*text);
                } else if (auto png = state_->pasteboard ? state_->pasteboard->dataForType(kPasteboardTypePNG)
                                                         : std::nullopt) {
                    state_->notes("pasted an image (" + std::to_string(png->size()) + " bytes of PNG)");
                } else {
                    state_->notes("pasted an empty pasteboard");
                }
                break;
            case kKeysymSpace:
                state_->text(" ");
                break;
            case kKeysymReturn:
                state_->text("\n");
                break;
            case kKeysymBackSpace:
                state_->text("\b");
                break;
            case kKeysymDelete:
                state_->text("\x7f");
                break;
            case kKeysymD:
                state_->text(control ? "" : "d");
                break;
            default:
                break;
        }
    }
}

}  // namespace platform
