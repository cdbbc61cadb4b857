/*
 * Reads a connection string with libpq's own parser, so pairs and URIs are handled alike, then
 * either tells whether that worked or writes the options back as pairs with another database name.
 * Both functions keep the parse result in one scoped object, so libpq's memory is freed on the
 * throwing path too.
 */
#include "server/api/PgConnectionString.h"

#include <libpq-fe.h>

#include "server/api/StorageError.h"

namespace api {
namespace {

// Frees what PQconninfoParse hands out, whatever happens in between. Its error text is never shown: it
// may quote the part of the string it could not read.
struct ParsedOptions {
    explicit ParsedOptions(const std::string& connectionString) {
        options = PQconninfoParse(connectionString.c_str(), &error);
    }
    ~ParsedOptions() {
        if (options != nullptr) PQconninfoFree(options);
        if (error != nullptr) PQfreemem(error);
    }
    ParsedOptions(const ParsedOptions&) = delete;
    ParsedOptions& operator=(const ParsedOptions&) = delete;

    PQconninfoOption* options = nullptr;
    char* error = nullptr;
};

// Within single quotes libpq needs a backslash before a quote or a backslash: a'b\c becomes
// 'a\'b\\c'. The quotes keep spaces and empty values intact.
std::string quoted(const std::string& value) {
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

bool PgConnectionString::parses(const std::string& connectionString) {
    const ParsedOptions parsed(connectionString);
    return parsed.options != nullptr;
}

std::string PgConnectionString::withDatabase(const std::string& connectionString, const std::string& database) {
    const ParsedOptions parsed(connectionString);
    if (parsed.options == nullptr) throw StorageError("the connection string is not one libpq can read");
    std::string out = "dbname=" + quoted(database);
    for (const auto* option = parsed.options; option->keyword != nullptr; ++option) {
        // Options the string did not set have a null value; the old dbname would override the new
        // one written first.
        if (option->val == nullptr || std::string(option->keyword) == "dbname") continue;
        out += " " + std::string(option->keyword) + "=" + quoted(option->val);
    }
    return out;
}

}  // namespace api
