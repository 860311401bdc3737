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

#include "calendar_test_service.h"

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
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "calendar-testserver: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port") {
            std::string v = value();
            char* end = nullptr;
            long p = std::strtol(v.c_str(), &end, 10);
            if (*end || p < 0 || p > 65535) {
                std::cerr << "calendar-testserver: bad port: " << v << "\n";
                return 2;
            }
            port = static_cast<int>(p);
        } else if (a == "--fixtures") {
            std::ifstream in(value());
            fixtures = nlohmann::json::parse(in, nullptr, false);
            if (!fixtures.is_object()) {
                std::cerr << "calendar-testserver: the fixtures are not a JSON object\n";
                return 2;
            }
        } else if (a == "--log") {
            options.logPath = value();
        } else if (a == "--fail-path") {
            options.failPath = value();
        } else if (a == "--401-once") {
            options.unauthorizedOnce = true;
        } else if (a == "--loop-next") {
            options.loopNext = true;
        } else if (a == "--client-id") {
            options.clientId = value();
        } else if (a == "--client-secret") {
            options.clientSecret = value();
        } else if (a == "--email") {
            options.email = value();
        } else {
            std::cerr << "calendar-testserver: unknown option: " << a << "\n";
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
