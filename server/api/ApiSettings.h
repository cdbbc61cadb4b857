#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace api {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The web API server's settings. A settings file holds `key = value` lines (# starts a comment);
// the environment variable RUMMY_API_<KEY in upper case> overrides the file, e.g. RUMMY_API_TOKEN_SECRET.
// There is no built-in token secret: without one the server refuses to start.
struct ApiSettings {
    std::string listen = "127.0.0.1";               // listen
    std::uint16_t port = 0;                         // port; 0 picks a free one
    int threads = defaultThreads();                 // threads; one per core up to 8
    std::size_t bodyLimit = 1024 * 1024;            // body_limit, bytes
    std::string databaseBackend = "sqlite";         // storage (or database_backend): sqlite or postgres
    std::string databasePath = "rummy-api.sqlite";  // database: the SQLite file
    // postgres: the libpq connection string of the PostgreSQL database (storage = postgres). It may hold a
    // password, so no message repeats it.
    std::string postgres;
    std::string tokenSecret;                            // token_secret, at least 32 characters
    std::int64_t tokenLifetimeSeconds = 7 * 24 * 3600;  // token_lifetime
    std::string roomHost = "127.0.0.1";                 // room_host, sent to the app as "ipAddress"
    int roomPort = 0;                                   // room_port, sent as "port"
    std::string roomApiKey;                             // room_api_key, sent as "api_key"
    // service_key: what the room server sends to settle cash tables; empty turns those operations off.
    std::string serviceKey;
    // argon2id cost: two passes over 19 MiB keeps a LOGIN at about 20 ms of one core.
    unsigned long long passwordOpsLimit = 2;          // password_opslimit
    std::size_t passwordMemLimit = 19 * 1024 * 1024;  // password_memlimit, bytes
    // offers_file: the lobby's first table offers, written into the database on the first start; empty
    // takes the offers built into the server (server/api/table-offers.json). The operator edits them
    // afterwards with rummy-api-admin.
    std::string offersFile;
    int reportsPerHour = 10;  // reports_per_hour: complaints one player may send in an hour

    static int defaultThreads();

    using Lookup = std::function<std::optional<std::string>(const std::string&)>;

    // Reads the file (when a path is given) and then the environment; validates the result.
    static ApiSettings load(const std::string& filePath);
    // The same with an explicit environment lookup, for tests.
    static ApiSettings load(const std::string& filePath, const Lookup& environment);

    // Applies one setting by its file key; throws SettingsError for an unknown key or a bad value.
    void set(std::string_view key, std::string_view value);
    // Throws SettingsError when the settings cannot run a server.
    void validate() const;
};

}  // namespace api
