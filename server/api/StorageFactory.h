#pragma once
#include <memory>

#include "server/api/ApiSettings.h"
#include "server/api/Storage.h"

namespace api {

// Opens the database the settings name (`storage`: the SQLite file `database`, or the PostgreSQL
// database of the connection string `postgres`), its schema brought up to date.
class StorageFactory {
public:
    static std::unique_ptr<Storage> open(const ApiSettings& settings);
};

}  // namespace api
