#pragma once
#include <memory>
#include <string>

#include "server/api/Storage.h"
#include "tests/support/TemporaryFolder.h"

// The fresh database one money test runs on: an SQLite file in the test's folder, or a PostgreSQL database
// of its own made for the test in the cluster RUMMY_TEST_POSTGRES names (and dropped afterwards).
class MoneyDatabase {
public:
    // SQLite in the folder.
    explicit MoneyDatabase(const TemporaryFolder& folder);
    ~MoneyDatabase();
    MoneyDatabase(const MoneyDatabase&) = delete;
    MoneyDatabase& operator=(const MoneyDatabase&) = delete;

    std::string backend() const { return backend_; }
    // The settings lines that point the server and the operator's tool at it.
    std::string settingsLines() const;
    // A connection of the test's own, beside the server's: the operator's decisions and the final audit.
    std::unique_ptr<api::Storage> open() const;

private:
    std::string backend_;
    std::string location_;  // the file, or the libpq connection string
};
