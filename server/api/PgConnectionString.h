#pragma once
#include <string>

namespace api {

// libpq connection strings: keyword = value pairs or a postgresql:// URI. They may hold a password, so
// nothing here puts one into a message.
class PgConnectionString {
public:
    // Whether libpq can read it.
    static bool parses(const std::string& connectionString);
    // The same server, user and options naming another database; throws StorageError for a string libpq
    // cannot read.
    static std::string withDatabase(const std::string& connectionString, const std::string& database);
};

}  // namespace api
