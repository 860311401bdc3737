// Composing e-mail through xdg-email.
#include "platform/mail_composer.h"

#include "spawn.h"

namespace platform {

std::vector<std::string> XdgMailComposer::arguments(const std::string& subject,
                                                    const std::vector<std::string>& attachments) {
    std::vector<std::string> args = {"--subject", subject};
    for (const std::string& file : attachments) {
        args.push_back("--attach");
        args.push_back(file);
    }
    return args;
}

bool XdgMailComposer::composeMail(const std::string& subject, const std::vector<std::string>& attachments,
                                  NSErrorPtr* error) {
    return spawnDetached(program_, arguments(subject, attachments), program_.find('/') == std::string::npos,
                         error);
}

}  // namespace platform
