#pragma once
#include <string>

#include "server/api/SqlQuery.h"

namespace api {

// One connection inside an open transaction (Storage::transaction), for statements written once for
// every database we run on. The rules for such statements are in server/api/README.md ("Statements for
// both databases").
class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlQuery query(const std::string& sql) = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE that ran to its end.
    virtual std::int64_t changes() = 0;
};

}  // namespace api
