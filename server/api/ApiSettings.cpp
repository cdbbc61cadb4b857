/*
 * Builds the server's settings in layers: the defaults of the type, then the lines of a file, then
 * environment variables, each overriding the one before. Every value from file or environment
 * passes through set(), which parses it and checks its own range, while validate() checks at the
 * end what depends on several values or must not be missing. Errors are thrown as SettingsError,
 * so load() returns either complete settings or none. The counts of threads and workers are worked
 * out from the usable cores where none is configured.
 */
#include "server/api/ApiSettings.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "server/api/PgConnectionString.h"
#include "server/auth/SecretPolicy.h"

namespace api {
namespace {

// Which database the server keeps its data in, and where.
constexpr std::string_view kStorageKeys[] = {"storage", "postgres"};
// How long a signed-in session may last, however often its token is renewed.
constexpr std::string_view kSessionKeys[] = {"session_max_age"};
// load() looks up just the keys in these lists in the environment. A new key needs a branch in
// set() or setTransport() for the file, and a place in one of the lists to be read from the
// environment as well.
constexpr std::string_view kKeys[] = {"listen",
                                      "port",
                                      "threads",
                                      "body_limit",
                                      "database_backend",
                                      "database",
                                      "token_secret",
                                      "token_lifetime",
                                      "room_host",
                                      "room_port",
                                      "room_api_key",
                                      "password_opslimit",
                                      "password_memlimit",
                                      "service_key",
                                      "offers_file",
                                      "reports_per_hour",
                                      "otp_outbox",
                                      "otp_sends_per_hour",
                                      "upload_limit",
                                      "kyc_dir",
                                      "withdrawal_days",
                                      "payment_max_rupees",
                                      "referral_bonus_paise"};
// The transport's threads, queue and limits.
constexpr std::string_view kTransportKeys[] = {
    "workers", "queue_limit", "max_connections", "max_connections_per_address", "bodies_in_flight", "body_seconds"};

// Returns a view into the caller's text, valid as long as that text is. The casts matter because
// isspace is undefined for negative char values.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The whole text must be a number in range. from_chars skips no blanks and takes no plus sign, so
// "80x", "+80" and an empty value are refused. A value too big for the type, such as 70000 for a
// 16-bit port, fails with the same message instead of wrapping round.
template <typename Number>
Number parseNumber(std::string_view key, std::string_view value, Number low, Number high) {
    Number number{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < low || number > high)
        throw SettingsError("setting " + std::string(key) + " must be a number from " + std::to_string(low) + " to " +
                            std::to_string(high));
    return number;
}

std::string environmentName(std::string_view key) {
    // The key "port" becomes RUMMY_API_PORT.
    std::string name = "RUMMY_API_";
    for (char c : key) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

}  // namespace

int ApiSettings::usableCores() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // The affinity mask counts the cores this process may run on, which can be fewer than the
    // machine has, for instance under taskset or in a container with a cpuset. If the call fails,
    // hardware_concurrency is used; that may return 0, hence the minimum of 1.
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) return std::max(1, CPU_COUNT(&mask));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int ApiSettings::defaultThreads() { return usableCores(); }

// A setting of 0 means one worker for each usable core.
int ApiSettings::workerCount() const { return workers > 0 ? workers : usableCores(); }

// The result lies between 1 and workerCount(). A configured 10 with 4 workers gives 4. Otherwise a
// quarter of the workers, but at least one, is held back: 8 workers give 6, 3 give 2, 2 give 1. A
// single worker cannot be split, so it gives 1.
int ApiSettings::addressWorkerCount() const {
    if (addressWorkers > 0) return std::min(addressWorkers, workerCount());
    const auto all = workerCount();
    return all == 1 ? 1 : all - std::max(1, all / 4);
}

ApiSettings ApiSettings::load(const std::string& filePath) {
    return load(filePath, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        // A variable that is set but empty comes back as an empty text and not as nullopt, so it
        // still overrides the file; for a numeric setting it is an error.
        return std::string(value);
    });
}

// Takes the environment as a function, so a caller can supply values without touching the process
// environment. An empty path means there is no file, and then the environment has to provide
// whatever validate() demands.
ApiSettings ApiSettings::load(const std::string& filePath, const Lookup& environment) {
    ApiSettings settings;
    bool fileHoldsSecret = false;
    if (!filePath.empty()) {
        std::ifstream file(filePath);
        if (!file) throw SettingsError("cannot read the settings file " + filePath);
        std::string line;
        int number = 0;
        while (std::getline(file, line)) {
            ++number;
            // key and value are views into line, which the next getline overwrites; set() copies
            // what it keeps.
            const auto text = trim(line);
            // A '#' starts a comment only at the beginning of a line; later in the line it belongs
            // to the value.
            if (text.empty() || text.front() == '#') continue;
            // Only the first '=' splits the line, so "postgres = host=db user=app" gives the value
            // "host=db user=app".
            const auto eq = text.find('=');
            if (eq == std::string_view::npos)
                throw SettingsError(filePath + ":" + std::to_string(number) + ": expected key = value");
            const auto key = trim(text.substr(0, eq));
            // If a key is repeated in the file, its last line wins.
            settings.set(key, trim(text.substr(eq + 1)));
            fileHoldsSecret = fileHoldsSecret || key == "token_secret" || key == "service_key";
        }
    }
    // Depends on which keys the file names, not on their values, and so also applies when the
    // environment replaces the secret afterwards. A file without secrets may stay readable for
    // others.
    if (fileHoldsSecret) checkPrivate(filePath);
    for (const auto key : kKeys)
        if (const auto value = environment(environmentName(key))) settings.set(key, *value);
    // Runs after the loop above, so RUMMY_API_STORAGE wins over RUMMY_API_DATABASE_BACKEND when
    // both are set.
    for (const auto key : kStorageKeys)
        if (const auto value = environment(environmentName(key))) settings.set(key, *value);
    for (const auto key : kSessionKeys)
        if (const auto value = environment(environmentName(key))) settings.set(key, *value);
    for (const auto key : kTransportKeys)
        if (const auto value = environment(environmentName(key))) settings.set(key, *value);
    // Comes last, because a value the file lacks may still arrive from the environment.
    settings.validate();
    return settings;
}

// Checks each value by itself; rules that span settings wait for validate(), since the keys may
// come in any order. A key without a branch here goes to setTransport(), and only when that does
// not know it either is it reported as unknown, so a misspelt key stops the start instead of being
// ignored.
void ApiSettings::set(std::string_view key, std::string_view value) {
    if (key == "listen")
        listen = value;
    else if (key == "port")
        port = parseNumber<std::uint16_t>(key, value, 0, 65535);
    else if (key == "threads")
        threads = parseNumber(key, value, 1, 256);
    else if (key == "body_limit")
        bodyLimit = parseNumber<std::size_t>(key, value, 1024, 64 * 1024 * 1024);
    else if (key == "storage" || key == "database_backend")  // database_backend: its name in older files
        databaseBackend = value;
    else if (key == "database")
        databasePath = value;
    else if (key == "postgres")
        postgres = value;
    else if (key == "token_secret")
        tokenSecret = value;
    else if (key == "token_lifetime")
        tokenLifetimeSeconds = parseNumber<std::int64_t>(key, value, 60, 366LL * 86400);
    else if (key == "room_host")
        roomHost = value;
    else if (key == "room_port")
        roomPort = parseNumber(key, value, 0, 65535);
    else if (key == "room_api_key")
        roomApiKey = value;
    else if (key == "service_key")
        serviceKey = value;
    else if (key == "password_opslimit")
        passwordOpsLimit = parseNumber<unsigned long long>(key, value, 1, 10);
    else if (key == "password_memlimit")
        passwordMemLimit = parseNumber<std::size_t>(key, value, 8192, std::size_t{1} << 30);
    else if (key == "offers_file")
        offersFile = value;
    else if (key == "reports_per_hour")
        reportsPerHour = parseNumber(key, value, 1, 1000);
    else if (key == "otp_outbox")
        otpOutbox = value;
    else if (key == "otp_sends_per_hour")
        otpSendsPerHour = parseNumber(key, value, 1, 100);
    else if (key == "upload_limit")
        uploadLimit = parseNumber<std::size_t>(key, value, 1024, 64 * 1024 * 1024);
    else if (key == "kyc_dir")
        kycDir = value;
    else if (key == "withdrawal_days")
        withdrawalDays = parseNumber(key, value, 1, 60);
    else if (key == "payment_max_rupees")
        paymentMaxRupees = parseNumber<std::int64_t>(key, value, 1, 10000000);
    else if (key == "referral_bonus_paise")
        referralBonusPaise = parseNumber<std::int64_t>(key, value, 0, 10000000);
    else if (key == "session_max_age")
        sessionMaxAgeSeconds = parseNumber<std::int64_t>(key, value, 3600, 366LL * 86400);
    else if (setTransport(key, value))
        return;
    else
        throw SettingsError("unknown setting " + std::string(key));
}

void ApiSettings::checkPrivate(const std::string& filePath) {
    struct stat status {};
    // stat follows symbolic links, so the permissions of the file itself count. Any group or other
    // bit is refused: 0600 and 0700 pass, while 0640 leaves 0040 set and fails.
    if (stat(filePath.c_str(), &status) != 0) throw SettingsError("cannot read the settings file " + filePath);
    // Whoever reads the token secret can sign a session for any player; whoever changes it, swap it.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw SettingsError("the settings file " + filePath +
                            " holds a secret (token_secret or service_key) and others than its owner may read or "
                            "change it: make it private with chmod 600 " +
                            filePath);
}

// Returns false only for a key it does not know; a bad value for a known key throws from
// parseNumber. For both worker counts 0 is allowed and leaves the choice to workerCount() and
// addressWorkerCount().
bool ApiSettings::setTransport(std::string_view key, std::string_view value) {
    if (key == "workers")
        workers = parseNumber(key, value, 0, 256);
    else if (key == "queue_limit")
        queueLimit = parseNumber(key, value, 1, 1000000);
    else if (key == "address_workers")
        addressWorkers = parseNumber(key, value, 0, 256);
    else if (key == "max_connections")
        maxConnections = parseNumber(key, value, 1, 1000000);
    else if (key == "max_connections_per_address")
        maxConnectionsPerAddress = parseNumber(key, value, 1, 1000000);
    else if (key == "bodies_in_flight")
        bodiesInFlight = parseNumber<std::size_t>(key, value, 64 * 1024, std::size_t{1} << 34);
    else if (key == "body_seconds")
        bodySeconds = parseNumber(key, value, 1, 3600);
    else
        return false;
    return true;
}

// Without a folder of its own, the name follows the database: "data.db" gives "data.db-kyc" beside
// it.
std::string ApiSettings::kycFolder() const { return kycDir.empty() ? databasePath + "-kyc" : kycDir; }

// Throws at the first broken rule, so only one problem is reported at a time. It changes nothing
// and may be called again, as the ApiService constructor does after load(). The last rule compares
// sizes: with a body_limit of 1 MiB and an upload_limit of 8 MiB, bodies_in_flight must be at
// least 8 MiB.
void ApiSettings::validate() const {
    if (tokenSecret.empty())
        throw SettingsError("token_secret (RUMMY_API_TOKEN_SECRET) must be set, to at least " +
                            std::to_string(auth::SecretPolicy::kMinimumLength) + " random characters");
    if (const auto weakness = auth::SecretPolicy::weakness(tokenSecret))
        throw SettingsError("token_secret (RUMMY_API_TOKEN_SECRET) is " + *weakness);
    if (databaseBackend != "sqlite" && databaseBackend != "postgres")
        throw SettingsError("storage must be sqlite or postgres, not " + databaseBackend);
    // The service key may be left out, which keeps the room server's operations disabled; once
    // set, it has to meet the same policy as the token secret.
    if (const auto weakness = serviceKey.empty() ? std::nullopt : auth::SecretPolicy::weakness(serviceKey))
        throw SettingsError("service_key (RUMMY_API_SERVICE_KEY) is " + *weakness);
    if (databaseBackend == "sqlite" && databasePath.empty()) throw SettingsError("database must name a file");
    // The messages never quote the connection string, which may hold a password.
    if (databaseBackend == "postgres" && postgres.empty())
        throw SettingsError("storage = postgres needs postgres (RUMMY_API_POSTGRES), a libpq connection string");
    // Checks only that the text can be parsed; no connection is tried here.
    if (databaseBackend == "postgres" && !PgConnectionString::parses(postgres))
        throw SettingsError("postgres (RUMMY_API_POSTGRES) is not a connection string libpq can read");
    if (listen.empty()) throw SettingsError("listen must name an address");
    // Otherwise the largest request would be refused as "busy" every time.
    if (bodiesInFlight < std::max(bodyLimit, uploadLimit))
        throw SettingsError("bodies_in_flight must be at least body_limit and upload_limit");
}

}  // namespace api
