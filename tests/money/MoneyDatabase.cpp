/*
 * Keeps the path of one SQLite file, handed out as a settings line and opened anew by every call
 * of open().
 */
#include "tests/money/MoneyDatabase.h"

#include "server/api/SqliteStorage.h"

MoneyDatabase::MoneyDatabase(const TemporaryFolder& folder)
    : backend_("sqlite"), location_(folder.file("money.sqlite")) {}

MoneyDatabase::~MoneyDatabase() = default;

std::string MoneyDatabase::settingsLines() const { return "database = " + location_ + "\n"; }

std::unique_ptr<api::Storage> MoneyDatabase::open() const { return std::make_unique<api::SqliteStorage>(location_); }
