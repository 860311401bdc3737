// Diagnostics: where the platform layer reports problems it recovers from (a damaged settings file set
// aside, a missing session bus). Standard error unless a program or test installs its own sink.
#pragma once

#include <functional>
#include <string>

namespace platform {

using DiagnosticSink = std::function<void(const std::string&)>;

void reportDiagnostic(const std::string& message);
// Installs a sink (an empty function restores standard error); answers the previous one.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

}  // namespace platform
