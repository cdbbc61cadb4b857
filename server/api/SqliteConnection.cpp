#include "server/api/SqliteConnection.h"

#include <sqlite3.h>

#include "server/api/StorageError.h"

namespace api {
namespace {

// SQLite counts every allocation under one process-wide mutex unless told not to, and every statement of
// every worker allocates: with eight readers that lock, not the database, set the pace. The setting only
// takes before SQLite starts; were SQLite started already, it keeps counting and nothing else changes.
void configureOnce() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

}  // namespace

SqliteConnection::Query::Query(sqlite3_stmt* statement, sqlite3* db) : statement_(statement), db_(db) {}

SqliteConnection::Query::~Query() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SqliteConnection::Query& SqliteConnection::Query::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) throw StorageError(sqlite3_errmsg(db_));
    return *this;
}

SqliteConnection::Query& SqliteConnection::Query::bind(int index, std::string_view value) {
    if (sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        throw StorageError(sqlite3_errmsg(db_));
    return *this;
}

bool SqliteConnection::Query::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The mask keeps the primary code of an extended one: 2067 (SQLITE_CONSTRAINT_UNIQUE) & 0xFF
    // is 19, SQLITE_CONSTRAINT. Failed CHECKs, foreign keys and RAISE(ABORT) in a trigger count as
    // well.
    constraintFailed_ = (rc & 0xFF) == SQLITE_CONSTRAINT;
    if (constraintFailed_) return false;
    throw StorageError(sqlite3_errmsg(db_));
}

std::int64_t SqliteConnection::Query::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteConnection::Query::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (data == nullptr) return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

bool SqliteConnection::Query::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool SqliteConnection::Query::readOnly() const { return sqlite3_stmt_readonly(statement_) != 0; }

SqliteConnection::SqliteConnection(const std::string& path) {
    configureOnce();
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open database " + path + ": " + message);
    }
    // Only writers wait here: under WAL a read never waits for a writer. SQLite's wait is no queue (each
    // waiter sleeps and tries again), so under a burst of writes from every worker one writer can lose for
    // seconds (2 s ran out under the money test's load of writes); 5 s does not. The wait
    // runs on a worker, never on a network thread, so a read waits for no writer at all.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    for (auto& [sql, statement] : translated_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteConnection::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StorageError(message);
    }
}

sqlite3_stmt* SqliteConnection::prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        throw StorageError(sqlite3_errmsg(db_));
    return statement;
}

SqliteConnection::Query SqliteConnection::query(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) found = statements_.emplace(sql, prepare(sql)).first;
    return Query(found->second, db_);
}

SqliteConnection::Query SqliteConnection::query(const std::string& sql, std::string (*translate)(std::string_view)) {
    auto found = translated_.find(sql);
    if (found == translated_.end()) found = translated_.emplace(sql, prepare(translate(sql))).first;
    return Query(found->second, db_);
}

void SqliteConnection::run(const std::string& sql) {
    auto statement = query(sql);
    while (statement.step()) {
    }
    // A COMMIT that a deferred constraint refuses is a failure, as it is from exec().
    if (statement.constraintFailed()) throw StorageError(sqlite3_errmsg(db_));
}

int SqliteConnection::changes() const { return sqlite3_changes(db_); }

}  // namespace api
