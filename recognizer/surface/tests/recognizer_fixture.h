// A recogniser over the fake kernel, with a delegate that records every message and the main loop to
// receive them on. The resource directory is a temporary folder holding a "qzenbig.bin".
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_kernel.h"
#include "platform/main_loop.h"
#include "qzrecognizer/qz_recognizer.h"
#include "qzrecognizer/result_convert.h"
#include "testsupport/temp_dir.h"

using recognizer::QZRecognizer;
using recognizer::RecogConfig;
using recognizer::RecognizeDelegate;
using recognizer::RecogResultStructEx;

struct DelegateMessage {
    std::string kind;  // "process", "merge", "split", "sentence"
    RecogResultStructEx* result = nullptr;
    std::optional<std::string> sentence;
    QZRecognizer* sender = nullptr;
    bool onMainQueue = false;
};

class RecordingDelegate : public RecognizeDelegate {
  public:
    ~RecordingDelegate() override {
        for (DelegateMessage& m : messages)
            recognizer::freeRecogResultEx(m.result);
    }
    void recognizeFinish(const std::string&) override { ADD_FAILURE() << "recognizeFinish is never sent"; }
    void recognizeProcessFinish(RecogResultStructEx* r, QZRecognizer* s) override {
        add("process", r, {}, s);
    }
    void mergeProcessFinish(RecogResultStructEx* r, QZRecognizer* s) override { add("merge", r, {}, s); }
    void splitProcessFinish(RecogResultStructEx* r, QZRecognizer* s) override { add("split", r, {}, s); }
    void engSentenceFinish(const std::optional<std::string>& text, QZRecognizer* s) override {
        add("sentence", nullptr, text, s);
    }

    std::vector<DelegateMessage> messages;

  private:
    void add(const char* kind, RecogResultStructEx* r, std::optional<std::string> text, QZRecognizer* s) {
        messages.push_back(
            DelegateMessage{kind, r, std::move(text), s, platform::MainLoop::main().isLoopThread()});
    }
};

class RecognizerFixture : public ::testing::Test {
  protected:
    RecognizerFixture() : env_{{"HWR_RESOURCE_DIR", dir.path().string()}} {
        std::ofstream(dir / "qzenbig.bin") << "data";
    }
    ~RecognizerFixture() override { release(); }

    std::shared_ptr<QZRecognizer> make(const RecogConfig& config) {
        auto r = QZRecognizer::initWithRecogConfig(&config, fake.builds());
        if (r) r->setRecognizeDelegate(&delegate);
        return r;
    }

    // Runs the main queue until `n` messages have arrived.
    void waitForMessages(std::size_t n) {
        ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return delegate.messages.size() >= n; }, 10.0))
            << "waiting for " << n << " messages, have " << delegate.messages.size();
    }

    // Sends a request after everything queued so far and waits for its answer, so that every message due
    // before it has arrived; the barrier's own message is taken away again.
    void barrier() {
        const std::size_t before = delegate.messages.size();
        ASSERT_TRUE(recognizer->mergeRecognize({{{0, 0}}}));
        waitForMessages(before + 1);
        ASSERT_EQ(delegate.messages.back().kind, "merge");
        recognizer::freeRecogResultEx(delegate.messages.back().result);
        delegate.messages.pop_back();
    }

    // Lets go of the recogniser and runs the main queue until its queued work and teardown are done.
    void release() {
        std::weak_ptr<QZRecognizer> weak = recognizer;
        recognizer.reset();
        EXPECT_TRUE(platform::MainLoop::main().runUntil([&] { return weak.expired(); }, 10.0));
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    testsupport::TempDir dir;

  private:
    testsupport::ScopedEnv env_;

  protected:
    FakeKernel fake;
    RecordingDelegate delegate;
    std::shared_ptr<QZRecognizer> recognizer;
};
