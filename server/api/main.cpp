// rummy-api-server [--config FILE]: the web API server. Settings come from FILE (or the file named by
// RUMMY_API_CONFIG) and RUMMY_API_* environment variables; --help lists them.
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/api/ApiPrivateFiles.h"
#include "server/api/ApiServer.h"
#include "server/api/ApiService.h"
#include "server/api/StorageFactory.h"

namespace {

// The defaults quoted in this text are typed in, not taken from the settings code, so a changed
// default has to be changed here as well.
constexpr const char* kUsage =
    "usage: rummy-api-server [--config FILE]\n"
    "\n"
    "The web API server: accounts, sessions and the lobby's tables, over HTTP form posts to /api/index.php.\n"
    "Prints \"listening on ADDRESS:PORT\" once it accepts connections; runs until SIGINT or SIGTERM.\n"
    "./play starts one on 127.0.0.1 with its settings in ~/.config/rummy/api-server.conf.\n"
    "\n"
    "  --config FILE  the settings, \"key = value\" lines (default: the file named by RUMMY_API_CONFIG)\n"
    "  --help, -h     print this and exit\n"
    "\n"
    "Settings (each also RUMMY_API_<KEY>, which wins over the file): token_secret (required, at least 32\n"
    "characters of at least 10 different ones; a FILE holding it must be private, chmod 600), listen\n"
    "(127.0.0.1), port (0 picks a free one), threads (network threads; half the cores it may run on),\n"
    "workers (threads running the operations; one per core), queue_limit (256), max_connections (2048),\n"
    "max_connections_per_address (64), bodies_in_flight (bytes, 32 MiB), body_seconds (10), body_limit,\n"
    "storage (sqlite or\n"
    "postgres), database (the SQLite file, rummy-api.sqlite), postgres (the libpq connection string of the\n"
    "PostgreSQL database when storage = postgres), token_lifetime (seconds), room_host, room_port,\n"
    "room_api_key (where the app's room link goes), service_key (what the room server proves itself with to\n"
    "settle cash tables, at least 32 characters; unset turns those operations off), password_opslimit,\n"
    "password_memlimit, offers_file (the table offers a new database starts with; rummy-api-admin edits them\n"
    "afterwards), reports_per_hour (10), otp_outbox (the file one-time codes are appended to for the SMS or\n"
    "mail gateway; default otp-outbox.txt beside the database), otp_sends_per_hour (5), upload_limit (the\n"
    "largest KYC document upload, bytes), kyc_dir (where the uploaded documents are kept; default: next to\n"
    "the database, its name with \"-kyc\").\n"
    "server/api/README.md describes each.\n";

}  // namespace

// Returns 0 after --help or an orderly stop, 1 when an exception ends the run, and 2 for a bad
// command line.
int main(int argc, char** argv) {
    std::string configPath;
    // The environment is read first so that --config can replace it. An unset variable leaves the
    // path empty, and load is then called with that empty path.
    if (const char* fromEnvironment = std::getenv("RUMMY_API_CONFIG")) configPath = fromEnvironment;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Arguments are taken in order, so --help ends the program at once, but an unknown
        // argument before it is reported instead.
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (argument == "--config" && i + 1 < argc) {
            // Steps past the file name so that it is not read as an option itself. If --config is
            // given twice, the last one wins.
            configPath = argv[++i];
        } else {
            // A --config in last place has no value after it and lands here, which is why it gets
            // a message of its own.
            const std::string problem =
                argument == "--config" ? "--config needs a FILE" : "unknown argument " + argument;
            std::cerr << "rummy-api-server: " << problem
                      << "\n(rummy-api-server --help lists the options and settings)\n";
            return 2;
        }
    }

    // Worker threads inherit this mask, so only the sigwait below sees the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This has to come before any thread is started, since a thread takes its mask from the one
    // that creates it. sigwait also needs the signals blocked: one that arrives during start-up
    // stays pending and is picked up there, instead of killing the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the whole process; with
    // the signal ignored, the write just fails with an error.
    std::signal(SIGPIPE, SIG_IGN);
    // The database (and its -wal and -shm files) and whatever else the server writes are its user's alone.
    umask(077);

    try {
        const auto settings = api::ApiSettings::load(configPath);
        const auto storage = api::StorageFactory::open(settings);
        // Each path returned is one that could not be restricted. That is only a warning, and the
        // server starts all the same.
        for (const auto& path : api::ApiPrivateFiles::restrict(settings))
            std::cerr << "rummy-api-server: warning: cannot make " << path << " private to this user (chmod 600)\n";
        // The service is given the storage and the server the service, so the order of these
        // declarations matters: they are destroyed in reverse, the server first and the storage
        // after both.
        api::ApiService service(settings, *storage);
        api::ApiServer server(service);
        const auto port = server.start();
        // Prints the port that start() returned rather than the configured one, because a setting
        // of 0 lets a free port be picked. std::endl flushes, so a program reading this through a
        // pipe sees the line at once.
        std::cout << "listening on " << settings.listen << ":" << port << std::endl;
        int received = 0;
        // The main thread sleeps here for the server's whole life; which of the two signals came
        // makes no difference.
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "rummy-api-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
