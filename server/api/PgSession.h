#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "server/api/SqlSession.h"

namespace api {

class PgConnection;

// A PgConnection inside a transaction, speaking the statements written for every database. Each $N is
// sent with the type it was bound with (int8 or text), so PostgreSQL plans the statement the same way
// whatever column it meets; every value comes back as text and is read as the caller asks, sums and
// other numeric results included.
class PgSession : public SqlSession {
public:
    enum class Type : char { Unbound = 0, Integer = 'i', Text = 't' };

    explicit PgSession(PgConnection& connection) : connection_(connection) {}

    SqlQuery query(const std::string& sql) override;
    std::int64_t changes() override;

    // $N outside quoted text and comments becomes $N::int8 or $N::text by the type bound at N (from 1);
    // an unbound one stays as it is. `count` gets the highest N in the text.
    static std::string typedParameters(std::string_view sql, const std::vector<Type>& types, int& count);
    // A column's text as SQLite reads an integer out of it: leading digits with an optional sign (a
    // numeric's fraction is cut off), "t"/"f" for booleans, 0 for anything else. Throws StorageError when
    // the number does not fit 64 bits.
    static std::int64_t integerOf(std::string_view text);

private:
    PgConnection& connection_;
};

}  // namespace api
