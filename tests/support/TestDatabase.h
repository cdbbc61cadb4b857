#pragma once
#include <memory>
#include <optional>
#include <string>

#include "server/api/ApiSettings.h"
#include "server/api/Storage.h"
#include "tests/support/TemporaryFolder.h"

// A fresh, empty database for one test: a SQLite file in a folder of its own, or a PostgreSQL database of
// its own on the server that RUMMY_TEST_POSTGRES names (a libpq connection string, as
// scripts/postgres-cluster.sh prints it), created here and dropped with this object. Either way tests stay
// apart and run in parallel. Tests that go through storage take the backend from the environment, so one
// suite runs on both (the CTest label "storage" marks them).
class TestDatabase {
public:
    enum class Backend { Sqlite, Postgres };

    // The PostgreSQL server the tests are to use, when one is named.
    static std::optional<std::string> postgresServer();
    static Backend fromEnvironment() { return postgresServer() ? Backend::Postgres : Backend::Sqlite; }

    // Throws std::runtime_error for Postgres when no server is named or the database cannot be made.
    explicit TestDatabase(Backend backend = fromEnvironment());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Backend backend() const { return backend_; }
    // A storage on this database, its schema brought up to date; several may be open at once.
    std::unique_ptr<api::Storage> open() const;
    // Names this database in the server's settings (storage, database, postgres).
    void nameIn(api::ApiSettings& settings) const;
    // Runs SQL on the database outside any storage, as an operator or an older server would have.
    void exec(const std::string& sql) const;

    // What a read of the storage finds: the first value of the first row ("<none>" without one).
    static std::string text(api::Storage& storage, const std::string& sql);
    // The first value of every row, joined by ',' (a statement joins the columns it wants with ||).
    static std::string rows(api::Storage& storage, const std::string& sql);

private:
    Backend backend_;
    TemporaryFolder folder_{"rummy-test-db"};
    std::string path_;
    std::string server_;    // the PostgreSQL server's own connection string
    std::string name_;      // the database made there
    std::string postgres_;  // the connection string of that database
};
