#include "server/api/ApiSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "server/api/PgConnectionString.h"

namespace api {
namespace {

// Which database the server keeps its data in, and where.
constexpr std::string_view kStorageKeys[] = {"storage", "postgres"};
// How long a signed-in session may last, however often its token is renewed.
constexpr std::string_view kSessionKeys[] = {"session_max_age"};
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

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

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
    std::string name = "RUMMY_API_";
    for (char c : key) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

}  // namespace

int ApiSettings::defaultThreads() {
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

ApiSettings ApiSettings::load(const std::string& filePath) {
    return load(filePath, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
}

ApiSettings ApiSettings::load(const std::string& filePath, const Lookup& environment) {
    ApiSettings settings;
    if (!filePath.empty()) {
        std::ifstream file(filePath);
        if (!file) throw SettingsError("cannot read the settings file " + filePath);
        std::string line;
        int number = 0;
        while (std::getline(file, line)) {
            ++number;
            const auto text = trim(line);
            if (text.empty() || text.front() == '#') continue;
            const auto eq = text.find('=');
            if (eq == std::string_view::npos)
                throw SettingsError(filePath + ":" + std::to_string(number) + ": expected key = value");
            settings.set(trim(text.substr(0, eq)), trim(text.substr(eq + 1)));
        }
    }
    for (const auto key : kKeys)
        if (const auto value = environment(environmentName(key))) settings.set(key, *value);
    for (const auto key : kStorageKeys)
        if (const auto value = environment(environmentName(key))) settings.set(key, *value);
    for (const auto key : kSessionKeys)
        if (const auto value = environment(environmentName(key))) settings.set(key, *value);
    settings.validate();
    return settings;
}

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
    else
        throw SettingsError("unknown setting " + std::string(key));
}

std::string ApiSettings::kycFolder() const { return kycDir.empty() ? databasePath + "-kyc" : kycDir; }

void ApiSettings::validate() const {
    if (tokenSecret.size() < 32)
        throw SettingsError("token_secret (RUMMY_API_TOKEN_SECRET) must be set to at least 32 characters");
    if (databaseBackend != "sqlite" && databaseBackend != "postgres")
        throw SettingsError("storage must be sqlite or postgres, not " + databaseBackend);
    if (!serviceKey.empty() && serviceKey.size() < 32)
        throw SettingsError("service_key (RUMMY_API_SERVICE_KEY) must be at least 32 characters when set");
    if (databaseBackend == "sqlite" && databasePath.empty()) throw SettingsError("database must name a file");
    // The messages never quote the connection string, which may hold a password.
    if (databaseBackend == "postgres" && postgres.empty())
        throw SettingsError("storage = postgres needs postgres (RUMMY_API_POSTGRES), a libpq connection string");
    if (databaseBackend == "postgres" && !PgConnectionString::parses(postgres))
        throw SettingsError("postgres (RUMMY_API_POSTGRES) is not a connection string libpq can read");
    if (listen.empty()) throw SettingsError("listen must name an address");
}

}  // namespace api
