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
    // A read-only session refuses every statement that would change the database.
    explicit SqliteSession(SqliteConnection& connection, bool readOnly = false)
        : connection_(connection), readOnly_(readOnly) {}

    SqlQuery query(const std::string& sql) override;
    std::int64_t changes() override;

    // $N outside quoted text becomes ?N.
    static std::string sqliteParameters(std::string_view sql);
    // Whether a statement failed, even if the body caught it: such a transaction is not committed, as
    // PostgreSQL would not commit it either.
    bool failed() const { return failed_; }

private:
    SqliteConnection& connection_;
    const bool readOnly_;
    bool failed_ = false;
};

}  // namespace api
