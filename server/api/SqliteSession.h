#pragma once
#include <string>
#include <string_view>

#include "server/api/SqlSession.h"

namespace api {

class SqliteConnection;

// A SqliteConnection inside a transaction, speaking the statements written for every database: their
// $N parameters become SQLite's ?N.
class SqliteSession : public SqlSession {
public:
    explicit SqliteSession(SqliteConnection& connection) : connection_(connection) {}

    SqlQuery query(const std::string& sql) override;
    std::int64_t changes() override;

    // $N outside quoted text becomes ?N.
    static std::string sqliteParameters(std::string_view sql);

private:
    SqliteConnection& connection_;
};

}  // namespace api
