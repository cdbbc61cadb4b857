#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace api {

// One SQLite connection in WAL mode with synchronous=FULL, and its prepared statements, kept for
// reuse. Used by one thread at a time (SqliteStorage hands connections out from a pool).
class SqliteConnection {
public:
    // A cached statement being bound and stepped; it is reset when the Query goes away.
    class Query {
    public:
        Query(sqlite3_stmt* statement, sqlite3* db);
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        ~Query();

        Query& bind(int index, std::int64_t value);
        Query& bind(int index, std::string_view value);
        // True while a row is available; false when done. Throws StorageError on failure,
        // with constraintFailed() telling a UNIQUE violation apart.
        bool step();
        std::int64_t integer(int column) const;
        std::string text(int column) const;
        bool isNull(int column) const;
        bool constraintFailed() const { return constraintFailed_; }
        // Whether the statement leaves the database as it is (reads, and transaction control).
        bool readOnly() const;

    private:
        sqlite3_stmt* statement_;
        sqlite3* db_;
        bool constraintFailed_ = false;
    };

    explicit SqliteConnection(const std::string& path);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    // Runs statements without parameters (pragmas, schema changes, transaction control).
    void exec(const std::string& sql);
    Query query(const std::string& sql);
    // A statement written for every database, kept under its own text: `translate` turns it into SQLite's
    // the first time only, so a request does not rewrite the same statements again and again.
    Query query(const std::string& sql, std::string (*translate)(std::string_view));
    // Runs a statement without parameters or rows (transaction control) from the kept statements, so it
    // is not compiled again on every transaction as exec() would.
    void run(const std::string& sql);
    int changes() const;

private:
    sqlite3_stmt* prepare(const std::string& sql);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    // Statements kept under the text they were written in before translation.
    std::unordered_map<std::string, sqlite3_stmt*> translated_;
};

}  // namespace api
