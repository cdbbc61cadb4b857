// rummy-api-server [--config FILE]: the web API server. Settings come from FILE (or the file named by
// RUMMY_API_CONFIG) and RUMMY_API_* environment variables. Prints "listening on <address>:<port>"
// once it accepts connections and runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/api/ApiServer.h"
#include "server/api/ApiService.h"
#include "server/api/SqliteStorage.h"

int main(int argc, char** argv) {
    std::string configPath;
    if (const char* fromEnvironment = std::getenv("RUMMY_API_CONFIG")) configPath = fromEnvironment;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--config" && i + 1 < argc) {
            configPath = argv[++i];
        } else {
            std::cerr << "usage: rummy-api-server [--config FILE]\n";
            return 2;
        }
    }

    // Worker threads inherit this mask, so only the sigwait below sees the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const auto settings = api::ApiSettings::load(configPath);
        api::SqliteStorage storage(settings.databasePath);
        api::ApiService service(settings, storage);
        api::ApiServer server(service);
        const auto port = server.start();
        std::cout << "listening on " << settings.listen << ":" << port << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "rummy-api-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
