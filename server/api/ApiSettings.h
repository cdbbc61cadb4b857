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
    int threads = defaultThreads();                 // threads: the network threads (see defaultThreads)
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
    // otp_outbox: the file one-time codes are appended to for the SMS or mail gateway; empty puts
    // otp-outbox.txt in the database's folder.
    std::string otpOutbox;
    int otpSendsPerHour = 5;  // otp_sends_per_hour: codes one number, address or account may get in an hour
    // upload_limit: the body of a multipart post to the API (a KYC document upload) may be this large; only
    // UPLOAD_FILE takes such a body, every other operation stays within body_limit.
    std::size_t uploadLimit = 5 * 1024 * 1024 + 64 * 1024;
    // kyc_dir: the folder the uploaded KYC documents are kept in (created 0700); empty: next to the
    // database, named after it with "-kyc" (as SQLite names its "-wal" file).
    std::string kycDir;
    int withdrawalDays = 3;  // withdrawal_days: the days a withdrawal takes to be paid, as the player is told
    std::int64_t paymentMaxRupees = 100000;  // payment_max_rupees: the largest deposit on the payment page
    std::int64_t referralBonusPaise = 5000;  // referral_bonus_paise: a referrer's bonus for a new player's deposit

    // session_max_age: a session ends this long after its log-in, however often USER_INFO renews its token,
    // so a stolen token cannot be kept alive for ever.
    std::int64_t sessionMaxAgeSeconds = 30 * 24 * 3600;
    // --- The transport: threads, queue and limits against one client taking the server's capacity ---
    // workers: the threads that run the operations (password hashing, the database, SQLite's busy wait), so
    // the network threads only read and write HTTP; 0 (the default) takes one per core the process may run on.
    int workers = 0;
    // queue_limit: requests waiting for a worker. Beyond it a request is answered "busy" (503, Retry-After)
    // at once; one address may fill at most a quarter of it, and the workers take the addresses in turn.
    int queueLimit = 256;
    // address_workers: the workers one address may keep busy at once; 0 (the default) leaves a quarter of
    // them (at least one, when there are two or more) to the other addresses. Behind a proxy, where every
    // client has the proxy's address, set it to the number of workers.
    int addressWorkers = 0;
    int maxConnections = 2048;          // max_connections: open connections in all
    int maxConnectionsPerAddress = 64;  // max_connections_per_address: open connections from one address
    // bodies_in_flight: bytes of request bodies being read or waiting for a worker at once, across all
    // connections; a request whose body would pass it is refused (503) before its body is read.
    std::size_t bodiesInFlight = 32 * 1024 * 1024;
    // body_seconds: how long a client may take to send a body once its headers are in, plus one second
    // for every 64 KiB it declared (a document upload on a slow link).
    int bodySeconds = 10;

    // The folder of the KYC documents, kyc_dir or its default.
    std::string kycFolder() const;

    // The cores this process may run on (its affinity mask, as taskset or a container sets it).
    static int usableCores();
    // Network threads: one per usable core. They read and write HTTP and answer the reads that wait for
    // nothing (ApiService::answerAtOnce) themselves, so they do most of the work.
    static int defaultThreads();
    // workers, or one per usable core when it is 0.
    int workerCount() const;
    // address_workers, or its default for workerCount().
    int addressWorkerCount() const;

    using Lookup = std::function<std::optional<std::string>(const std::string&)>;

    // Reads the file (when a path is given) and then the environment; validates the result.
    static ApiSettings load(const std::string& filePath);
    // The same with an explicit environment lookup, for tests.
    static ApiSettings load(const std::string& filePath, const Lookup& environment);

    // Applies one setting by its file key; throws SettingsError for an unknown key or a bad value.
    void set(std::string_view key, std::string_view value);
    // Throws SettingsError when the settings cannot run a server.
    void validate() const;

private:
    // Applies one of the transport's settings; false when the key is not one of them.
    bool setTransport(std::string_view key, std::string_view value);
    // Refuses a settings file holding a secret that others than its owner may read or change.
    static void checkPrivate(const std::string& filePath);
};

}  // namespace api
