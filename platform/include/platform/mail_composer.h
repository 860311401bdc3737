// Composing an e-mail in the user's mail program with a subject and attached files: xdg-email with an
// argument vector (--subject, one --attach per file), never through a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/ns_error.h"

namespace platform {

class MailComposer {
  public:
    virtual ~MailComposer() = default;
    virtual bool composeMail(const std::string& subject, const std::vector<std::string>& attachments,
                             NSErrorPtr* error = nullptr) = 0;
};

class XdgMailComposer : public MailComposer {
  public:
    explicit XdgMailComposer(std::string program = "xdg-email") : program_(std::move(program)) {}
    bool composeMail(const std::string& subject, const std::vector<std::string>& attachments,
                     NSErrorPtr* error = nullptr) override;
    // The arguments given to the program (after its name).
    static std::vector<std::string> arguments(const std::string& subject,
                                              const std::vector<std::string>& attachments);

  private:
    std::string program_;
};

class RecordingMailComposer : public MailComposer {
  public:
    struct Mail {
        std::string subject;
        std::vector<std::string> attachments;
    };
    bool composeMail(const std::string& subject, const std::vector<std::string>& attachments,
                     NSErrorPtr* = nullptr) override {
        mails_.push_back({subject, attachments});
        return true;
    }
    const std::vector<Mail>& mails() const { return mails_; }

  private:
    std::vector<Mail> mails_;
};

}  // namespace platform
