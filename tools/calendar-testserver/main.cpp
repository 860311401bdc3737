// calendar-testserver: the local stand-in of the online calendar services, for tests and trials.
//   calendar-testserver [--port N] [--fixtures FILE] [--log FILE] [--fail-path PREFIX] [--401-once]
//                       [--loop-next] [--client-id ID] [--client-secret S] [--email E]
// It listens on 127.0.0.1 only and prints "port N" once it listens; it runs until it is stopped.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include "calendar_test_service.h"
#include "toolcli/command_line.h"

namespace {
volatile sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    calendartest::ServiceOptions options;
    nlohmann::json fixtures = nlohmann::json::object();
    int port = 0;
    std::optional<std::string> portText, fixturesPath;
    toolcli::CommandLine line(
        "calendar-testserver",
        "usage: calendar-testserver [--port N] [--fixtures FILE] [--log FILE] [--fail-path PREFIX]\n"
        "                           [--401-once] [--loop-next] [--client-id ID]\n"
        "                           [--client-secret S] [--email E]\n"
        "Serves the online calendar services' stand-in on 127.0.0.1 (port N, or one free) and\n"
        "prints \"port N\" once it listens; it runs until it is stopped.\n");
    line.option("--port", [&](const std::string& v) { portText = v; })
        .option("--fixtures", [&](const std::string& v) { fixturesPath = v; })
        .option("--log", &options.logPath)
        .option("--fail-path", &options.failPath)
        .flag("--401-once", &options.unauthorizedOnce)
        .flag("--loop-next", &options.loopNext)
        .option("--client-id", &options.clientId)
        .option("--client-secret", &options.clientSecret)
        .option("--email", &options.email);
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (!line.arguments().empty()) return line.error(std::cerr, "unexpected argument " + line.arguments()[0]);
    if (portText) {
        char* end = nullptr;
        long p = std::strtol(portText->c_str(), &end, 10);
        if (*end || p < 0 || p > 65535) return line.error(std::cerr, "bad port: " + *portText);
        port = static_cast<int>(p);
    }
    if (fixturesPath) {
        std::ifstream in(*fixturesPath);
        fixtures = nlohmann::json::parse(in, nullptr, false);
        if (!fixtures.is_object()) {
            std::cerr << "calendar-testserver: the fixtures are not a JSON object\n";
            return 2;
        }
    }
    calendartest::CalendarTestService service(options, fixtures);
    if (!service.start(port)) {
        std::cerr << "calendar-testserver: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::printf("port %d\n", service.port());
    std::fflush(stdout);
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    while (!gStop)
        pause();
    service.stop();
    return 0;
}
