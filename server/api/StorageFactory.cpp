/*
 * Chooses the database backend from the settings: exactly "postgres" opens PostgreSQL, and every
 * other value falls through to SQLite.
 */
#include "server/api/StorageFactory.h"

#include "server/api/PgStorage.h"
#include "server/api/SqliteStorage.h"

namespace api {

std::unique_ptr<Storage> StorageFactory::open(const ApiSettings& settings) {
    if (settings.databaseBackend == "postgres") return std::make_unique<PgStorage>(settings.postgres);
    return std::make_unique<SqliteStorage>(settings.databasePath);
}

}  // namespace api
