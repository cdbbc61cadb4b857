#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/api/SqlSession.h"
#include "server/api/SqliteConnection.h"
#include "server/api/UserRecord.h"

namespace api {

// The account row read inside a caller's open transaction, with a statement written once for every
// database, so an operation can read the account together with the rest of what it answers.
class UserRows {
public:
    // The account with this id, or nothing when there is none.
    static std::optional<UserRecord> byId(SqlSession& session, std::int64_t id);
    // The account columns in the order read() takes them, for a statement that selects accounts otherwise.
    static const std::string& columns();
    // One row of those columns, from either database's query or straight from a SQLite connection's.
    static UserRecord read(const SqlQuery& row);
    static UserRecord read(const SqliteConnection::Query& row);
};

}  // namespace api
