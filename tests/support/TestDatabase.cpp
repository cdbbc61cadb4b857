#include "tests/support/TestDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include <pqxx/connection>
#include <pqxx/nontransaction>

#include "server/api/PgConnectionString.h"
#include "server/api/PgStorage.h"
#include "server/api/SqliteStorage.h"

namespace {

// Unique across the parallel test processes on one server, and across a process id used again after a
// run that died before dropping its databases.
std::string freshName() {
    static std::atomic<int> made{0};
    std::random_device random;
    return "rummy_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made) + "_" +
           std::to_string(random() % 1'000'000'000u);
}

// CREATE and DROP DATABASE run outside a transaction, on the server's own database.
void onServer(const std::string& server, const std::string& sql) {
    pqxx::connection connection(server);
    pqxx::nontransaction work(connection);
    work.exec("SET client_min_messages = warning");
    work.exec(sql);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// libpqxx 6.4 drops one libpq result when the server closes a connection under a statement (2 KiB each
// time, in the library alone); the tests of a lost connection meet that on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx\n"; }
#endif

std::optional<std::string> TestDatabase::postgresServer() {
    const char* server = std::getenv("RUMMY_TEST_POSTGRES");
    if (server == nullptr || *server == '\0') return std::nullopt;
    return std::string(server);
}

TestDatabase::TestDatabase(Backend backend) : backend_(backend), path_(folder_.file("api.sqlite")) {
    if (backend_ == Backend::Sqlite) return;
    const auto server = postgresServer();
    if (!server) throw std::runtime_error("RUMMY_TEST_POSTGRES names no PostgreSQL server");
    server_ = *server;
    name_ = freshName();
    onServer(server_, "CREATE DATABASE " + name_ + " ENCODING 'UTF8' TEMPLATE template0");
    postgres_ = api::PgConnectionString::withDatabase(server_, name_);
}

TestDatabase::~TestDatabase() {
    if (name_.empty()) return;
    try {
        onServer(server_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The server went away first; it is a temporary one, and its databases go with it.
    }
}

std::unique_ptr<api::Storage> TestDatabase::open() const {
    if (backend_ == Backend::Postgres) return std::make_unique<api::PgStorage>(postgres_);
    return std::make_unique<api::SqliteStorage>(path_);
}

void TestDatabase::nameIn(api::ApiSettings& settings) const {
    settings.databasePath = path_;
    if (backend_ == Backend::Postgres) {
        settings.databaseBackend = "postgres";
        settings.postgres = postgres_;
    }
}

void TestDatabase::exec(const std::string& sql) const {
    if (backend_ == Backend::Postgres) {
        onServer(postgres_, sql);
        return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path_);
    }
    char* error = nullptr;
    const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (status != SQLITE_OK) throw std::runtime_error(message);
}

std::string TestDatabase::text(api::Storage& storage, const std::string& sql) {
    std::string value;
    storage.transaction(api::Storage::TransactionKind::Read, [&](api::SqlSession& session) {
        auto query = session.query(sql);
        value = query.step() ? query.text(0) : "<none>";
    });
    return value;
}

std::string TestDatabase::rows(api::Storage& storage, const std::string& sql) {
    std::string all;
    storage.transaction(api::Storage::TransactionKind::Read, [&](api::SqlSession& session) {
        all.clear();
        auto query = session.query(sql);
        for (bool first = true; query.step(); first = false) all += (first ? "" : ",") + query.text(0);
    });
    return all;
}
